#include "platform/odbc/odbcconnection.h"

#include "platform/odbc/cataloguecache.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/odbcenvironment.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"

#include <QMap>

#include <sqlext.h>

namespace hv::odbc {

namespace {

QString completedConnectionString(const QString &text, bool sqliteSource)
{
    // An empty item means "not given": the data source's own value stands
    // (the PostgreSQL driver would otherwise take an empty server name).
    ConnectionString given = ConnectionString::parse(text);
    ConnectionString out;
    for (const auto &item : given.items())
        if (!item.second.isEmpty())
            out.add(item.first, item.second);
    // The PostgreSQL driver would otherwise hand booleans over as text.
    if (!out.contains(QStringLiteral("BoolsAsChar")))
        out.add(QStringLiteral("BoolsAsChar"), QStringLiteral("0"));
    // The PostgreSQL driver would otherwise read a whole result into its own
    // memory before it hands over the first row: a cursor fetches it in parts.
    // The SQLite driver takes neither key.
    if (!out.contains(QStringLiteral("UseDeclareFetch")))
        out.add(QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
    if (!out.contains(QStringLiteral("Fetch")))
        out.add(QStringLiteral("Fetch"), QStringLiteral("1000"));
    // A statement the PostgreSQL driver prepares on the server costs round
    // trips of its own (parse, describe, and a savepoint and deallocate after
    // each run), which an office of users at once pays in waiting: the driver
    // puts the bound values into the statement itself, quoted as literals.
    if (!out.contains(QStringLiteral("UseServerSidePrepare")))
        out.add(QStringLiteral("UseServerSidePrepare"), QStringLiteral("0"));
    // Only the set-up makes a database: the SQLite driver would otherwise make an empty file on connect.
    if (sqliteSource)
        out.set(QStringLiteral("NoCreat"), QStringLiteral("1"));
    return out.toString();
}

bool isSqliteSource(const ConnectionString &given)
{
    return given.value(QStringLiteral("Driver")).isEmpty()
           && OdbcInstaller::isSqliteSource(given.value(QStringLiteral("DSN")));
}

} // namespace

QString OdbcConnection::driverConnectionString(const QString &connectionString)
{
    return completedConnectionString(connectionString, isSqliteSource(ConnectionString::parse(connectionString)));
}

OdbcConnection::OdbcConnection(const QString &connectionString)
{
    // An empty string would let the driver manager pick a default data source.
    if (connectionString.trimmed().isEmpty())
        throw OdbcError(QStringLiteral("Connect"),
                        {{QStringLiteral("08001"), 0, QStringLiteral("No connection string was given")}});
    const SQLHENV env = OdbcEnvironment::handle();
    // A data source whose database file is gone is said so, by its file, before the driver is asked.
    const ConnectionString given = ConnectionString::parse(connectionString);
    const QString dsn = given.value(QStringLiteral("DSN"));
    const bool sqliteSource = isSqliteSource(given);
    const QString missing = sqliteSource ? OdbcInstaller::missingDatabaseFile(connectionString) : QString();
    if (!missing.isEmpty())
        throw OdbcError(QStringLiteral("Connect"),
                        {{QStringLiteral("08001"), 0,
                          QStringLiteral("Cannot connect: the database file %1 of the data source \"%2\" does not exist")
                              .arg(missing, dsn)}});
    OdbcError::check(SQLAllocHandle(SQL_HANDLE_DBC, env, &m_dbc), SQL_HANDLE_ENV, env,
                     QStringLiteral("SQLAllocHandle(DBC)"));
    const QByteArray in = completedConnectionString(connectionString, sqliteSource).toUtf8();
    SQLCHAR out[2048];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(in.constData())),
                                          SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    // The completed string may hold the password: it is dropped unread.
    if (!SQL_SUCCEEDED(rc)) {
        OdbcError error(QStringLiteral("Connect"), OdbcError::collect(SQL_HANDLE_DBC, m_dbc));
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
        throw error;
    }
    m_dialect = Dialect::fromDbmsName(dbmsName());
}

OdbcConnection::~OdbcConnection()
{
    if (!m_dbc)
        return;
    if (!m_autoCommit)
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
}

QString OdbcConnection::dbmsName() const
{
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    OdbcError::check(SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_HANDLE_DBC, m_dbc,
                     QStringLiteral("SQLGetInfo"));
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

void OdbcConnection::execute(const QString &sql)
{
    OdbcStatement statement(*this);
    statement.executeDirect(sql);
}

void OdbcConnection::check(SQLRETURN rc, const QString &step)
{
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return;
    OdbcError error(step, OdbcError::collect(SQL_HANDLE_DBC, m_dbc));
    noteError(error);
    throw error;
}

void OdbcConnection::setAutoCommit(bool on)
{
    check(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
          QStringLiteral("SetAutoCommit"));
    m_autoCommit = on;
}

void OdbcConnection::commit()
{
    check(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), QStringLiteral("Commit"));
}

void OdbcConnection::rollback()
{
    check(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK), QStringLiteral("Rollback"));
}

bool OdbcConnection::isConnectionLost(const QString &sqlState)
{
    // Class 08 is a connection failure; 57P01 to 57P03 a server that shut
    // down, crashed or is still starting.
    return sqlState.startsWith(QStringLiteral("08")) || sqlState == u"57P01" || sqlState == u"57P02"
           || sqlState == u"57P03";
}

void OdbcConnection::noteError(const OdbcError &error)
{
    for (const Diagnostic &d : error.diagnostics())
        if (isConnectionLost(d.state))
            m_lost = true;
}

bool OdbcConnection::alive() const
{
    if (m_lost || !m_dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return !SQL_SUCCEEDED(rc) || dead != SQL_CD_TRUE;
}

QStringList OdbcConnection::tableNames(bool withViews) const
{
    OdbcStatement statement(const_cast<OdbcConnection &>(*this));
    const QByteArray types = withViews ? QByteArrayLiteral("TABLE,VIEW") : QByteArrayLiteral("TABLE");
    OdbcError::check(SQLTables(statement.handle(), nullptr, 0, nullptr, 0,
                               reinterpret_cast<SQLCHAR *>(const_cast<char *>("%")), SQL_NTS,
                               reinterpret_cast<SQLCHAR *>(const_cast<char *>(types.constData())), SQL_NTS),
                     SQL_HANDLE_STMT, statement.handle(), QStringLiteral("SQLTables"));
    QStringList names;
    while (statement.fetch()) {
        // Column 3 is TABLE_NAME; the catalogue also lists system tables, which we skip.
        const QString name = statement.text(3).value_or(QString());
        const QString type = statement.text(4).value_or(QString());
        if (type.compare(QStringLiteral("TABLE"), Qt::CaseInsensitive) == 0 || type.compare(QStringLiteral("VIEW"), Qt::CaseInsensitive) == 0)
            names.append(name);
    }
    return names;
}

QStringList OdbcConnection::primaryKey(const QString &table) const
{
    const QString cacheKey = m_catalogueKey.isEmpty() ? QString() : CatalogueCache::key(m_catalogueKey, u"key", table);
    if (!cacheKey.isEmpty())
        if (const auto known = CatalogueCache::find(cacheKey))
            return *known;
    OdbcStatement statement(const_cast<OdbcConnection &>(*this));
    const QByteArray name = table.toUtf8();
    OdbcError::check(SQLPrimaryKeys(statement.handle(), nullptr, 0, nullptr, 0,
                                    reinterpret_cast<SQLCHAR *>(const_cast<char *>(name.constData())), SQL_NTS),
                     SQL_HANDLE_STMT, statement.handle(), QStringLiteral("SQLPrimaryKeys"));
    QMap<int, QString> columns;
    while (statement.fetch())
        columns.insert(int(statement.integer(5).value_or(0)), statement.text(4).value_or(QString()));
    const QStringList key = columns.values();
    if (!cacheKey.isEmpty())
        CatalogueCache::store(cacheKey, key);
    return key;
}

Transaction::Transaction(OdbcConnection &connection) : m_connection(connection)
{
    // SQLite takes its write lock at the start, so two writers queue instead
    // of both reading and then failing to write.
    if (m_connection.dialect().engine() == Engine::SQLite)
        m_connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    else
        m_connection.setAutoCommit(false);
    m_connection.m_inTransaction = true;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        if (m_connection.dialect().engine() == Engine::SQLite) {
            m_connection.execute(QStringLiteral("ROLLBACK"));
        } else {
            m_connection.rollback();
            m_connection.setAutoCommit(true);
        }
        m_connection.m_inTransaction = false;
    } catch (...) {
        // Still open as far as we know: the pool will not hand it out again.
    }
}

void Transaction::commit()
{
    if (m_connection.dialect().engine() == Engine::SQLite) {
        m_connection.execute(QStringLiteral("COMMIT"));
    } else {
        m_connection.commit();
        m_connection.setAutoCommit(true);
    }
    m_connection.m_inTransaction = false;
    m_done = true;
}

} // namespace hv::odbc
