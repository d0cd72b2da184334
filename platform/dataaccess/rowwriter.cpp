/*
 * Writes single recordset rows back to the table their fields came from, using parameterized
 * INSERT, UPDATE and DELETE statements over one ODBC connection. The constructor decides which
 * fields are columns of the table and which of them form the key. Every statement quotes those
 * columns through the dialect and binds parameters in the same order as its placeholders. update()
 * and remove() first read the row again by its key as read and compare each writable column;
 * updateIfUnchanged() puts that comparison into the UPDATE's own WHERE clause instead.
 */
#include "platform/dataaccess/rowwriter.h"

#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"

#include <algorithm>
#include <vector>

namespace hv {

using odbc::Dialect;
using odbc::OdbcValue;

namespace {

// Re-check statements by table, columns and engine, for as long as the
// columns are described alike.
struct Recheck
{
    // The lock clause is part of the match because the dialect may give a different one for a kept
    // and a changed key, so the same table and fields can need two entries.
    QString table;
    QList<FieldInfo> fields;
    QString lockClause;
    QString statement;
};

// At this many entries the oldest is dropped before a new one is added, so each thread's list
// stays at 32.
constexpr int kRechecksKept = 32;

std::vector<Recheck> &rechecks()
{
    thread_local std::vector<Recheck> kept;
    return kept;
}

// Columns whose values the database compares as the recordset reads them,
// or more strictly: text, numbers and dates.
bool comparedInTheDatabase(const FieldInfo &f)
{
    // Any type not listed, such as SQL_TYPE_TIME or a binary column, returns false, which makes
    // updateIfUnchanged() write nothing.
    switch (f.sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
    case SQL_TIMESTAMP:
        return true;
    default:
        return false;
    }
}

} // namespace

RowWriter::RowWriter(odbc::OdbcConnection &connection, const QString &table, const QList<FieldInfo> &fields)
    : m_connection(connection), m_table(table), m_fields(fields)
{
    // Example: writing T with fields id (key, of T), name (of T) and total (of V) gives m_writable
    // [0, 1] and m_key [0]. Base tables are compared ignoring case.
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldInfo &f = m_fields[i];
        if (f.baseColumn.isEmpty() || f.baseTable.compare(m_table, Qt::CaseInsensitive) != 0)
            continue;
        m_writable.append(i);
        if (f.key)
            m_key.append(i);
    }
    m_tableKey = !m_key.isEmpty();
    // With no key flag on any writable field, the first writable column is used as the key and
    // m_tableKey stays false.
    if (m_key.isEmpty() && !m_writable.isEmpty())
        m_key.append(m_writable.first());
}

QString RowWriter::keyCondition() const
{
    QStringList parts;
    // Key columns a and b give "a = ? AND b = ?"; keyParameters() yields values in the same m_key
    // order, which the placeholders depend on.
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

const QString &RowWriter::recheckStatement(bool keyKept)
{
    QString &recheck = m_recheck[keyKept ? 1 : 0];
    if (!recheck.isEmpty())
        return recheck;
    const QString lockClause = m_connection.dialect().lockRowsClause(keyKept);
    auto &kept = rechecks();
    // Descriptions reused from an earlier read share their list, so the usual
    // comparison ends at the first step.
    for (const Recheck &r : kept)
        if (r.table == m_table && r.lockClause == lockClause && r.fields == m_fields)
            return recheck = r.statement;
    // Columns are selected in m_writable order, which unchangedSinceRead() follows when it numbers
    // the result columns from 1.
    QStringList columns;
    for (int i : m_writable)
        columns.append(Dialect::quoteIdentifier(m_fields[i].baseColumn));
    recheck = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(columns.join(QStringLiteral(", ")), Dialect::quoteIdentifier(m_table), keyCondition())
              + lockClause;
    if (int(kept.size()) >= kRechecksKept)
        kept.erase(kept.begin());
    kept.push_back({m_table, m_fields, lockClause, recheck});
    return recheck;
}

bool RowWriter::unchangedSinceRead(const QList<Variant> &asRead, bool keyKept)
{
    // The row is read again inside the caller's transaction (and locked where
    // the engine can) and compared as the recordset itself would read it.
    odbc::OdbcStatement statement(m_connection);
    // The key values as read are used, so if another writer changed the key, no row is found and
    // the row is refused.
    statement.execute(recheckStatement(keyKept), keyParameters(asRead));
    if (!statement.fetch())
        return false;
    SQLUSMALLINT column = 0;
    for (int i : m_writable) {
        const Variant now = OdbcValue::read(statement, ++column, m_fields[i].type);
        const Variant &then = asRead[i];
        // Null and Empty count as the same missing value, so a column read as Null that now reads
        // Empty is still unchanged.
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
        // Empty values are left out of the column list rather than bound. If every value is Empty,
        // nothing is executed and the insert is refused.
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

QStringList RowWriter::assignments(const QList<Variant> &asRead, const QList<Variant> &values,
                                   QList<odbc::Parameter> &parameters) const
{
    QStringList out;
    for (int i : m_writable) {
        if (values[i].identical(asRead[i]))
            continue;
        out.append(Dialect::quoteIdentifier(m_fields[i].baseColumn) + QStringLiteral(" = ?"));
        parameters.append(OdbcValue::parameter(values[i], m_fields[i].sqlType));
    }
    return out;
}

bool RowWriter::update(const QList<Variant> &asRead, const QList<Variant> &values)
{
    // keyKept is true only when every key value is unchanged; it chooses which locking re-read
    // runs.
    const bool keyKept = std::all_of(m_key.cbegin(), m_key.cend(),
                                     [&](int i) { return values[i].identical(asRead[i]); });
    if (!unchangedSinceRead(asRead, keyKept))
        return false;
    QList<odbc::Parameter> parameters;
    const QStringList changed = assignments(asRead, values, parameters);
    if (changed.isEmpty())
        return true;
    // The SET parameters come first and the key values as read after them, matching the
    // placeholder order. A changed key is therefore written through SET.
    parameters.append(keyParameters(asRead));
    odbc::OdbcStatement statement(m_connection);
    statement.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(Dialect::quoteIdentifier(m_table), changed.join(QStringLiteral(", ")), keyCondition()),
                      parameters);
    return statement.rowCount() == 1;
}

bool RowWriter::updateIfUnchanged(const QList<Variant> &asRead, const QList<Variant> &values)
{
    // A stand-in key may match several rows, which one statement would all write.
    if (!m_tableKey)
        return false;
    QList<odbc::Parameter> parameters;
    const QStringList changed = assignments(asRead, values, parameters);
    // Unlike update(), an update in which no column changed returns false here.
    if (changed.isEmpty())
        return false;
    // A value the database holds equal to the one read is one the recordset
    // reads back identical; the reverse need not hold, and is update()'s to judge.
    QStringList asFound;
    for (int i : m_writable) {
        const FieldInfo &f = m_fields[i];
        if (!comparedInTheDatabase(f))
            return false;
        const QString column = Dialect::quoteIdentifier(f.baseColumn);
        // A value read as Null or Empty is matched with IS NULL, because "= ?" with a NULL
        // parameter matches no row in SQL.
        if (asRead[i].isNull() || asRead[i].isEmpty()) {
            asFound.append(column + QStringLiteral(" IS NULL"));
        } else {
            asFound.append(column + QStringLiteral(" = ?"));
            parameters.append(OdbcValue::parameter(asRead[i], f.sqlType));
        }
    }
    odbc::OdbcStatement statement(m_connection);
    statement.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(Dialect::quoteIdentifier(m_table), changed.join(QStringLiteral(", ")),
                               asFound.join(QStringLiteral(" AND "))),
                      parameters);
    return statement.rowCount() == 1;
}

bool RowWriter::remove(const QList<Variant> &asRead)
{
    // A deletion always uses the re-read for a changed key.
    if (!unchangedSinceRead(asRead, false))
        return false;
    odbc::OdbcStatement statement(m_connection);
    statement.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Dialect::quoteIdentifier(m_table), keyCondition()),
                      keyParameters(asRead));
    return statement.rowCount() == 1;
}

} // namespace hv
