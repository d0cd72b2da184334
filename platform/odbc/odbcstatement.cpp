/*
 * Owns one ODBC statement handle allocated on an OdbcConnection and runs it through execute,
 * describe, fetch and per-column reads. Every return code goes through check. Success, success
 * with info and SQL_NO_DATA pass; anything else gathers the statement's diagnostics, lets the
 * connection note the error and throws OdbcError. Bound parameter values and their indicators live
 * in members, because the driver reads them through stored addresses when the statement runs.
 * Reads follow the usual ODBC order: execute, fetch a row, then one SQLGetData per column, with
 * NULL returned as nullopt or false.
 */
#include "platform/odbc/odbcstatement.h"

#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"

namespace hv::odbc {

OdbcStatement::OdbcStatement(OdbcConnection &connection) : m_connection(connection)
{
    // Diagnostics come from the connection handle because no statement handle exists if allocation
    // fails.
    OdbcError::check(SQLAllocHandle(SQL_HANDLE_STMT, connection.handle(), &m_stmt), SQL_HANDLE_DBC,
                     connection.handle(), QStringLiteral("SQLAllocHandle(STMT)"));
}

OdbcStatement::~OdbcStatement()
{
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

void OdbcStatement::check(SQLRETURN rc, const QString &step) const
{
    // SQL_NO_DATA passes so that a searched UPDATE or DELETE touching no rows does not throw;
    // fetch catches end of rows itself before calling check.
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return;
    OdbcError error(step, OdbcError::collect(SQL_HANDLE_STMT, m_stmt));
    // The connection notes the error before the throw, so it learns of the failure even when the
    // caller catches the exception.
    m_connection.noteError(error);
    throw error;
}

void OdbcStatement::executeDirect(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    // The UTF-8 copy is zero-terminated, hence SQL_NTS. The const_cast only meets the non-const
    // signature.
    const SQLRETURN rc = SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())),
                                       SQL_NTS);
    check(rc, QStringLiteral("Execute"));
}

void OdbcStatement::execute(const QString &sql, const QList<Parameter> &parameters)
{
    // Without parameters there is nothing to prepare for; the SQLite driver
    // would otherwise do the statement's first steps twice.
    if (parameters.isEmpty()) {
        executeDirect(sql);
        return;
    }
    const QByteArray text = sql.toUtf8();
    // The order is prepare, bind, then execute, because the bindings apply to the prepared
    // statement and their buffers are read at SQLExecute.
    check(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())), SQL_NTS), QStringLiteral("Prepare"));
    bind(parameters);
    check(SQLExecute(m_stmt), QStringLiteral("Execute"));
}

void OdbcStatement::bind(const QList<Parameter> &parameters)
{
    m_buffers.clear();
    m_indicators.clear();
    m_buffers.reserve(parameters.size());
    // Indicators are sized once before any binding, because each binding keeps the address of its
    // slot and later growth could move it.
    m_indicators.resize(parameters.size());
    SQLUSMALLINT number = 0;
    for (const Parameter &p : parameters) {
        ++number;
        SQLLEN &indicator = m_indicators[number - 1];
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN columnSize = 0;
        SQLSMALLINT digits = 0;
        QByteArray buffer;
        if (const auto *n = std::get_if<Parameter::Null>(&p.value)) {
            sqlType = n->sqlType;
            indicator = SQL_NULL_DATA;
            // A NULL keeps the caller's SQL type. Only the SQL_NULL_DATA indicator marks the
            // missing value; the 8-byte zero buffer and size 1 just give the binding something to
            // point at.
            buffer = QByteArray(8, '\0');
            columnSize = 1;
        } else if (const auto *i = std::get_if<qint64>(&p.value)) {
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            // The integer's own eight bytes are copied, which is the layout SQL_C_SBIGINT reads.
            buffer = QByteArray(reinterpret_cast<const char *>(i), sizeof *i);
            indicator = 0;
        } else if (const auto *d = std::get_if<double>(&p.value)) {
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            buffer = QByteArray(reinterpret_cast<const char *>(d), sizeof *d);
            indicator = 0;
        } else if (const auto *s = std::get_if<QString>(&p.value)) {
            buffer = s->toUtf8();
            // The indicator carries the byte length, so no terminator is needed. The column size
            // is at least 1 so that an empty string still declares a width. Past 4000 bytes the
            // type becomes SQL_LONGVARCHAR; for example, 5000 bytes binds as LONGVARCHAR with size
            // 5000.
            indicator = buffer.size();
            columnSize = std::max<SQLULEN>(1, buffer.size());
            sqlType = buffer.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
        } else if (const auto *t = std::get_if<QDateTime>(&p.value)) {
            // The fraction stays zero, so milliseconds are dropped. Size 19 is the length of
            // "yyyy-mm-dd hh:mm:ss".
            SQL_TIMESTAMP_STRUCT ts{};
            const QDate date = t->date();
            const QTime time = t->time();
            ts.year = static_cast<SQLSMALLINT>(date.year());
            ts.month = static_cast<SQLUSMALLINT>(date.month());
            ts.day = static_cast<SQLUSMALLINT>(date.day());
            ts.hour = static_cast<SQLUSMALLINT>(time.hour());
            ts.minute = static_cast<SQLUSMALLINT>(time.minute());
            ts.second = static_cast<SQLUSMALLINT>(time.second());
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            columnSize = 19;
            buffer = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
            indicator = 0;
        }
        m_buffers.append(buffer);
        // The driver must get the list's copy, not the local buffer, which dies at the end of this
        // iteration.
        QByteArray &kept = m_buffers.last();
        check(SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits,
                                          kept.data(), kept.size(), &indicator), QStringLiteral("BindParameter"));
    }
}

SQLSMALLINT OdbcStatement::columnCount() const
{
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(m_stmt, &count), QStringLiteral("NumResultCols"));
    return count;
}

QString OdbcStatement::attributeText(SQLUSMALLINT column, SQLUSMALLINT field) const
{
    SQLCHAR buffer[512] = {};
    SQLSMALLINT length = 0;
    // Any failure, such as a field the driver does not answer, gives an empty string instead of an
    // error. The text is read up to its first zero byte.
    const SQLRETURN rc = SQLColAttribute(m_stmt, column, field, buffer, sizeof buffer, &length, nullptr);
    if (!SQL_SUCCEEDED(rc))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer));
}

ColumnDescription OdbcStatement::describe(SQLUSMALLINT column, bool withBase) const
{
    ColumnDescription d;
    SQLCHAR name[512] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
    check(SQLDescribeCol(m_stmt, column, name, sizeof name, &nameLength, &d.sqlType, &d.size,
                                    &d.decimalDigits, &nullable), QStringLiteral("DescribeCol"));
    d.name = QString::fromUtf8(reinterpret_cast<const char *>(name));
    // SQL_NULLABLE_UNKNOWN counts as nullable; only SQL_NO_NULLS clears it.
    d.nullable = nullable != SQL_NO_NULLS;
    d.typeName = attributeText(column, SQL_DESC_TYPE_NAME);
    // The driver's type is passed through the dialect with the database's type name, so the stored
    // sqlType may differ from what SQLDescribeCol returned.
    d.sqlType = Dialect::columnType(d.sqlType, d.typeName);
    if (withBase) {
        // The two base-name lookups are extra driver calls and run only when withBase is set.
        d.baseTable = attributeText(column, SQL_DESC_BASE_TABLE_NAME);
        d.baseColumn = attributeText(column, SQL_DESC_BASE_COLUMN_NAME);
    }
    return d;
}

ColumnShape OdbcStatement::shape(SQLUSMALLINT column) const
{
    // Only attributes the driver answers from the result itself: the
    // PostgreSQL driver answers a type or nullability by looking the column
    // up in its table, a cost every read of a wide row would pay per column.
    const auto number = [&](SQLUSMALLINT field) {
        SQLLEN value = 0;
        // A numeric field the driver refuses reads as -1, so the same refusal on both sides still
        // compares equal.
        return SQL_SUCCEEDED(SQLColAttribute(m_stmt, column, field, nullptr, 0, nullptr, &value)) ? value : SQLLEN(-1);
    };
    ColumnShape s;
    s.name = attributeText(column, SQL_DESC_NAME).toUtf8();
    s.descType = number(SQL_DESC_TYPE);
    s.typeName = attributeText(column, SQL_DESC_LOCAL_TYPE_NAME).toUtf8();
    // A driver without a local name tells the declared one (REAL or DOUBLE in one affinity).
    if (s.typeName.isEmpty())
        s.typeName = attributeText(column, SQL_DESC_TYPE_NAME).toUtf8();
    s.length = number(SQL_DESC_LENGTH);
    s.scale = number(SQL_DESC_SCALE);
    return s;
}

bool OdbcStatement::hasShape(SQLUSMALLINT column, const ColumnShape &shape) const
{
    // Every call asks the driver again for all five attributes and compares them field by field.
    return this->shape(column) == shape;
}

SQLLEN OdbcStatement::rowCount() const
{
    SQLLEN count = 0;
    check(SQLRowCount(m_stmt, &count), QStringLiteral("RowCount"));
    return count;
}

bool OdbcStatement::fetch()
{
    const SQLRETURN rc = SQLFetch(m_stmt);
    // End of rows returns false before check sees the code; any other failure throws.
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, QStringLiteral("Fetch"));
    return true;
}

bool OdbcStatement::textUtf8(SQLUSMALLINT column, QByteArray &utf8)
{
    // resize(0) empties the caller's buffer so stale bytes never stay in front of the new value.
    utf8.resize(0);
    char chunk[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, column, SQL_C_CHAR, chunk, sizeof chunk, &indicator);
        // SQL_NO_DATA means the value has been read fully; on the very first call it leaves an
        // empty buffer and returns true.
        if (rc == SQL_NO_DATA)
            break;
        check(rc, QStringLiteral("GetData"));
        if (indicator == SQL_NULL_DATA)
            return false;
        // A truncated chunk fills the buffer but for its terminating zero.
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof chunk));
        // A cut chunk holds 4095 data bytes before its zero, and the last chunk is measured up to
        // its zero. A 10000-byte value therefore arrives as 4095, 4095 and 1810 bytes.
        utf8.append(chunk, more ? qsizetype(sizeof chunk - 1) : qsizetype(qstrnlen(chunk, sizeof chunk)));
        if (!more)
            break;
    }
    return true;
}

std::optional<QString> OdbcStatement::text(SQLUSMALLINT column)
{
    QByteArray utf8;
    if (!textUtf8(column, utf8))
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

template<class T>
std::optional<T> OdbcStatement::fixed(SQLUSMALLINT column, SQLSMALLINT cType)
{
    T value{};
    SQLLEN indicator = 0;
    // One SQLGetData into a zeroed T of its own size, with the driver converting to cType; NULL is
    // recognised only by the indicator.
    check(SQLGetData(m_stmt, column, cType, &value, sizeof value, &indicator), QStringLiteral("GetData"));
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

std::optional<qint64> OdbcStatement::integer(SQLUSMALLINT column)
{
    return fixed<qint64>(column, SQL_C_SBIGINT);
}

std::optional<double> OdbcStatement::real(SQLUSMALLINT column)
{
    return fixed<double>(column, SQL_C_DOUBLE);
}

std::optional<SQL_TIMESTAMP_STRUCT> OdbcStatement::timestampParts(SQLUSMALLINT column)
{
    return fixed<SQL_TIMESTAMP_STRUCT>(column, SQL_C_TYPE_TIMESTAMP);
}

std::optional<QDateTime> OdbcStatement::timestamp(SQLUSMALLINT column)
{
    const auto ts = timestampParts(column);
    if (!ts)
        return std::nullopt;
    // The fraction from the driver is not carried over. The parts are put together as a local
    // QDateTime.
    return QDateTime(QDate(ts->year, ts->month, ts->day), QTime(ts->hour, ts->minute, ts->second));
}

void OdbcStatement::closeCursor()
{
    // SQL_CLOSE closes the open result so the handle can run another statement; the handle itself
    // stays allocated.
    SQLFreeStmt(m_stmt, SQL_CLOSE);
}

} // namespace hv::odbc
