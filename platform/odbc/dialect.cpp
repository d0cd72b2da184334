/*
 * Maps the DBMS name a driver reports to an engine and writes the SQL text that differs between
 * SQLite and PostgreSQL. statement() turns brace-marked plain names into double-quoted identifiers
 * through quoteIdentifier, and counterStatements builds on it. moveRowsStatements quotes the table
 * names itself but takes the column list and condition as written. The Dialect only holds its
 * engine, so every method answers from that value alone.
 */
#include "platform/odbc/dialect.h"

#include <sqlext.h>

namespace hv::odbc {

// Matching is by substring and ignores case, and "sqlite" is tried first: "PostgreSQL 16" gives
// PostgreSQL, while a name holding neither word gives Other.
Dialect Dialect::fromDbmsName(const QString &dbmsName)
{
    if (dbmsName.contains(QStringLiteral("sqlite"), Qt::CaseInsensitive))
        return Dialect(Engine::SQLite);
    if (dbmsName.contains(QStringLiteral("postgres"), Qt::CaseInsensitive))
        return Dialect(Engine::PostgreSQL);
    return Dialect(Engine::Other);
}

QString Dialect::name() const
{
    switch (m_engine) {
    case Engine::SQLite:
        return QStringLiteral("sqlite");
    case Engine::PostgreSQL:
        return QStringLiteral("postgresql");
    case Engine::Other:
        break;
    }
    return QStringLiteral("other");
}

QString Dialect::quoteIdentifier(const QString &name)
{
    QString inner = name;
    // A quote inside the name is doubled so it cannot end the identifier: a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString Dialect::statement(const QString &text)
{
    const auto plain = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            qsizetype end = i + 1;
            // Scans a run of letters, digits and '_' after the brace: "{Projects}" becomes
            // "Projects" in double quotes, while "{a b}", "{}" and an unclosed "{x" are copied
            // unchanged.
            while (end < text.size() && plain(text[end]))
                ++end;
            if (end > i + 1 && end < text.size() && text[end] == u'}') {
                out += quoteIdentifier(text.mid(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

QString Dialect::lockRowsClause(bool keyKept) const
{
    if (m_engine != Engine::PostgreSQL)
        return {};
    return keyKept ? QStringLiteral(" FOR NO KEY UPDATE") : QStringLiteral(" FOR UPDATE");
}

QStringList Dialect::moveRowsStatements(const QString &source, const QString &archive, const QString &columns,
                                        const QString &condition) const
{
    const QString from = quoteIdentifier(source);
    const QString into = quoteIdentifier(archive);
    // The leading comment keeps the PostgreSQL driver from reading the
    // statement as a query to fetch through a cursor: a cursor cannot hold a
    // statement that changes rows.
    if (m_engine == Engine::PostgreSQL)
        return {QStringLiteral("/* move */ WITH \"moved\" AS (DELETE FROM %1 WHERE %2 RETURNING %3) "
                               "INSERT INTO %4 (%3) SELECT %3 FROM \"moved\"")
                    .arg(from, condition, columns, into)};
    // The rows are copied before they are deleted, and both statements carry the same condition,
    // so the caller binds its parameters to each.
    return {QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4").arg(into, columns, from, condition),
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(from, condition)};
}

Dialect::CounterStatements Dialect::counterStatements() const
{
    // When the row exists, the WHERE refuses a sum past 2147483647: a stored 2147483640 plus 10
    // fails 2147483640 <= 2147483637, so no row changes.
    const QString add = statement(QStringLiteral(
        "INSERT INTO {UniqueID} ({UniqueName}, {UniqueID}) VALUES (?, ?) "
        "ON CONFLICT ({UniqueName}) DO UPDATE SET {UniqueID} = COALESCE({UniqueID}.{UniqueID}, 0) + excluded.{UniqueID} "
        "WHERE COALESCE({UniqueID}.{UniqueID}, 0) <= 2147483647 - excluded.{UniqueID}"));
    // PostgreSQL returns the new value itself and needs no read statement.
    if (m_engine == Engine::PostgreSQL)
        return {add + statement(QStringLiteral(" RETURNING {UniqueID}")), {}};
    return {add, statement(QStringLiteral("SELECT {UniqueID} FROM {UniqueID} WHERE {UniqueName} = ?"))};
}

short Dialect::columnType(short driverType, const QString &typeName)
{
    // A REAL, FLOAT4 or real(n) column that the driver reports as double or float is given as
    // SQL_REAL; "double precision" keeps the driver's type.
    if (driverType == SQL_DOUBLE || driverType == SQL_FLOAT) {
        const QString t = typeName.trimmed().toLower();
        if (t == u"real" || t == u"float4" || t.startsWith(QStringLiteral("real(")))
            return SQL_REAL;
    }
    return driverType;
}

} // namespace hv::odbc
