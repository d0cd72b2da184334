/*
 * Copies the rows of a recordset, or of given lists, into tables keyed by upper-cased name, each
 * with its field names and an upper-cased name-to-position index; layout reads only these copies.
 */
#include "platform/report/reportdata.h"

#include "platform/recordset/recordset.h"
#include "platform/values/error.h"

namespace hv::report {

void ReportData::bind(const QString &name, Recordset &recordset)
{
    Table table;
    // A closed recordset still binds its name, as a table with no fields or rows.
    if (recordset.isOpen()) {
        for (int i = 0; i < recordset.fieldCount(); ++i) {
            table.fields.append(recordset.fieldName(i));
            // Field names that differ only in case share one key, and the later position wins.
            table.fieldIndex.insert(recordset.fieldName(i).toUpper(), i);
        }
        // A position is saved only when the recordset stands on a row; otherwise, after the copy,
        // it is left on its first row.
        const qint32 position = recordset.recordCount() > 0 && !recordset.bof() && !recordset.eof()
                                    ? recordset.absolutePosition()
                                    : 0;
        if (recordset.recordCount() > 0) {
            table.rows.reserve(recordset.recordCount());
            recordset.moveFirst();
            while (!recordset.eof()) {
                QList<Variant> row;
                row.reserve(table.fields.size());
                for (int i = 0; i < table.fields.size(); ++i)
                    row.append(recordset.value(i));
                table.rows.append(std::move(row));
                recordset.moveNext();
            }
            if (position > 0)
                recordset.setAbsolutePosition(position);
            else
                recordset.moveFirst();
        }
    }
    m_tables.insert(name.toUpper(), std::move(table));
}

void ReportData::bind(const QString &name, const QStringList &fields, const QList<QList<Variant>> &rows)
{
    Table table;
    table.fields = fields;
    for (qsizetype i = 0; i < fields.size(); ++i)
        table.fieldIndex.insert(fields.at(i).toUpper(), int(i));
    table.rows = rows;
    m_tables.insert(name.toUpper(), std::move(table));
}

void ReportData::unbind(const QString &name)
{
    m_tables.remove(name.toUpper());
}

const ReportData::Table &ReportData::table(const QString &name) const
{
    // Every unbound name gets this one static empty table.
    static const Table empty;
    const auto it = m_tables.constFind(name.toUpper());
    return it == m_tables.constEnd() ? empty : *it;
}

} // namespace hv::report
