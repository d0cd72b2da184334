#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

#include <sql.h>
#include <sqlext.h>

namespace hv::odbc {

class OdbcConnection;

// What the driver reports about one result column.
struct ColumnDescription
{
    QString name;
    SQLSMALLINT sqlType = 0; // SQL_REAL for single-precision columns on every engine
    QString typeName;        // the type as the database names it
    SQLULEN size = 0;
    SQLSMALLINT decimalDigits = 0;
    bool nullable = true;
    QString baseTable;
    QString baseColumn;
};

// What the driver tells of a column from the result alone, without looking
// up the table it comes from: enough to see that a statement's result still
// has the columns it had (name, type, length and scale).
struct ColumnShape
{
    QByteArray name;
    SQLLEN descType = 0;
    QByteArray typeName;
    SQLLEN length = 0;
    SQLLEN scale = 0;

    bool operator==(const ColumnShape &) const = default;
};

// A value handed to a statement as a bound parameter.
struct Parameter
{
    struct Null
    {
        SQLSMALLINT sqlType = SQL_VARCHAR;
    };
    using Value = std::variant<Null, qint64, double, QString, QDateTime>;
    Value value;

    static Parameter null(SQLSMALLINT sqlType = SQL_VARCHAR) { return {Null{sqlType}}; }
};

// One statement handle. Column and parameter numbers start at 1, as in ODBC.
class OdbcStatement
{
public:
    explicit OdbcStatement(OdbcConnection &connection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    SQLHSTMT handle() const { return m_stmt; }

    void executeDirect(const QString &sql);
    // Prepares and runs sql with every caller value bound as a parameter.
    void execute(const QString &sql, const QList<Parameter> &parameters = {});

    SQLSMALLINT columnCount() const;
    // withBase: also the base table and column, which only a writer needs.
    ColumnDescription describe(SQLUSMALLINT column, bool withBase = true) const;
    ColumnShape shape(SQLUSMALLINT column) const;
    // Whether the column is still as shape says, at the cost of its shape.
    bool hasShape(SQLUSMALLINT column, const ColumnShape &shape) const;
    SQLLEN rowCount() const; // rows touched by INSERT/UPDATE/DELETE

    bool fetch();
    // Text of a column of the current row; nullopt for NULL. Read in chunks.
    std::optional<QString> text(SQLUSMALLINT column);
    // The same as UTF-8 bytes into a buffer the caller reuses; false for NULL.
    bool textUtf8(SQLUSMALLINT column, QByteArray &utf8);
    std::optional<qint64> integer(SQLUSMALLINT column);
    std::optional<double> real(SQLUSMALLINT column);
    std::optional<QDateTime> timestamp(SQLUSMALLINT column);
    std::optional<SQL_TIMESTAMP_STRUCT> timestampParts(SQLUSMALLINT column);

    void closeCursor();

private:
    void bind(const QList<Parameter> &parameters);
    template<class T>
    std::optional<T> fixed(SQLUSMALLINT column, SQLSMALLINT cType);
    QString attributeText(SQLUSMALLINT column, SQLUSMALLINT field) const;
    // Throws the statement's failure, noting a lost connection on it first.
    void check(SQLRETURN rc, const QString &step) const;

    OdbcConnection &m_connection;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    // Buffers of the bound parameters; they must live until the statement runs.
    QList<QByteArray> m_buffers;
    QList<SQLLEN> m_indicators;
};

} // namespace hv::odbc
