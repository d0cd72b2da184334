#pragma once

#include "platform/values/variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace hv {
class Recordset;
}

namespace hv::report {

// The rows a report reads, one table per bound name: a copy of each bound
// recordset taken when it is bound, so that the report neither moves nor
// changes the caller's recordset while it is laid out.
class ReportData
{
public:
    struct Table
    {
        QStringList fields;
        QHash<QString, int> fieldIndex; // upper-cased name to position
        QList<QList<Variant>> rows;

        int indexOf(const QString &field) const { return fieldIndex.value(field.toUpper(), -1); }
    };

    // Replaces what was bound under the name (compared upper-cased). The
    // recordset's current row is kept as it was.
    void bind(const QString &name, Recordset &recordset);
    void bind(const QString &name, const QStringList &fields, const QList<QList<Variant>> &rows);
    void unbind(const QString &name);
    void clear() { m_tables.clear(); }

    bool has(const QString &name) const { return m_tables.contains(name.toUpper()); }
    // An empty table when nothing is bound under the name.
    const Table &table(const QString &name) const;
    qint64 rowCount(const QString &name) const { return table(name).rows.size(); }

private:
    QHash<QString, Table> m_tables;
};

} // namespace hv::report
