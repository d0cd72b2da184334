#include "platform/dataaccess/rowwriter.h"

#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"

namespace hv {

using odbc::Dialect;
using odbc::OdbcValue;

RowWriter::RowWriter(odbc::OdbcConnection &connection, const QString &table, const QList<FieldInfo> &fields)
    : m_connection(connection), m_table(table), m_fields(fields)
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldInfo &f = m_fields[i];
        if (f.baseColumn.isEmpty() || f.baseTable.compare(m_table, Qt::CaseInsensitive) != 0)
            continue;
        m_writable.append(i);
        if (f.key)
            m_key.append(i);
    }
    if (m_key.isEmpty() && !m_writable.isEmpty())
        m_key.append(m_writable.first());
}

QString RowWriter::keyCondition() const
{
    QStringList parts;
    for (int i : m_key)
        parts.append(Dialect::quoteIdentifier(m_fields[i].baseColumn) + QStringLiteral(" = ?"));
    return parts.join(QStringLiteral(" AND "));
}

QList<odbc::Parameter> RowWriter::keyParameters(const QList<Variant> &asRead) const
{
    QList<odbc::Parameter> out;
    for (int i : m_key)
        out.append(OdbcValue::parameter(asRead[i], m_fields[i].sqlType));
    return out;
}

bool RowWriter::unchangedSinceRead(const QList<Variant> &asRead)
{
    // The row is read again inside the caller's transaction (and locked where
    // the engine can) and compared as the recordset itself would read it.
    QStringList columns;
    for (int i : m_writable)
        columns.append(Dialect::quoteIdentifier(m_fields[i].baseColumn));
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(columns.join(QStringLiteral(", ")), Dialect::quoteIdentifier(m_table), keyCondition());
    sql += m_connection.dialect().lockRowsClause();
    odbc::OdbcStatement statement(m_connection);
    statement.execute(sql, keyParameters(asRead));
    if (!statement.fetch())
        return false;
    SQLUSMALLINT column = 0;
    for (int i : m_writable) {
        const Variant now = OdbcValue::read(statement, ++column, m_fields[i].type);
        const Variant &then = asRead[i];
        const bool bothMissing = (now.isNull() || now.isEmpty()) && (then.isNull() || then.isEmpty());
        if (!bothMissing && !now.identical(then))
            return false;
    }
    return !statement.fetch(); // a key that matches several rows names no row
}

bool RowWriter::insert(const QList<Variant> &values)
{
    QStringList columns;
    QStringList marks;
    QList<odbc::Parameter> parameters;
    for (int i : m_writable) {
        if (values[i].isEmpty())
            continue;
        columns.append(Dialect::quoteIdentifier(m_fields[i].baseColumn));
        marks.append(QStringLiteral("?"));
        parameters.append(OdbcValue::parameter(values[i], m_fields[i].sqlType));
    }
    if (columns.isEmpty())
        return false;
    odbc::OdbcStatement statement(m_connection);
    statement.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(Dialect::quoteIdentifier(m_table), columns.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))),
                      parameters);
    return statement.rowCount() == 1;
}

bool RowWriter::update(const QList<Variant> &asRead, const QList<Variant> &values)
{
    if (!unchangedSinceRead(asRead))
        return false;
    QStringList assignments;
    QList<odbc::Parameter> parameters;
    for (int i : m_writable) {
        if (values[i].identical(asRead[i]))
            continue;
        assignments.append(Dialect::quoteIdentifier(m_fields[i].baseColumn) + QStringLiteral(" = ?"));
        parameters.append(OdbcValue::parameter(values[i], m_fields[i].sqlType));
    }
    if (assignments.isEmpty())
        return true;
    parameters.append(keyParameters(asRead));
    odbc::OdbcStatement statement(m_connection);
    statement.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(Dialect::quoteIdentifier(m_table), assignments.join(QStringLiteral(", ")),
                               keyCondition()),
                      parameters);
    return statement.rowCount() == 1;
}

bool RowWriter::remove(const QList<Variant> &asRead)
{
    if (!unchangedSinceRead(asRead))
        return false;
    odbc::OdbcStatement statement(m_connection);
    statement.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Dialect::quoteIdentifier(m_table), keyCondition()),
                      keyParameters(asRead));
    return statement.rowCount() == 1;
}

} // namespace hv
