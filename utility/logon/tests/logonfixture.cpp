/*
 * Builds a test database holding the logon tables and sets the thread's logon settings to a fixed
 * clock, the minimum hash cost, and no expired-password prompt or system user name; the destructor
 * releases the data and clears the clock and prompt again. Tests seed rows through addUser,
 * addHistory and setOption, and read results back through value, userNames, events and
 * historyRows. All of these share one connection, opened on first use and kept in m_connection.
 */
#include "utility/logon/tests/logonfixture.h"

#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/password/passwordhash.h"
#include "utility/logon/datacomponent.h"
#include "utility/logon/logondb.h"

namespace hv::test {

namespace {

// Picks the parameter kind from the variant's type: date-times, strings and doubles keep their
// kind, and anything else goes as a 64-bit integer, so an int 1 or a bool true both become qint64
// 1. Only that last branch checks for null.
odbc::Parameter parameterOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return {value.toDateTime()};
    case QMetaType::QString:
        return {value.toString()};
    case QMetaType::Double:
        return {value.toDouble()};
    default:
        return value.isNull() ? odbc::Parameter::null() : odbc::Parameter{qint64(value.toLongLong())};
    }
}

} // namespace

LogonSource::LogonSource(TestEngine engine)
    : m_db(std::make_unique<TestDatabase>(engine, false)), m_source(std::make_unique<KeptCredentialsSource>(*m_db))
{
    QString error;
    // A failure here is recorded against the test, but construction carries on, so later
    // statements may fail as well.
    if (!utility::createLogonTables(m_db->dsn(), m_db->uid(), m_db->pwd(), &error))
        ADD_FAILURE() << "the logon tables cannot be made: " << error.toStdString();
    namespace L = utility::LogonDB;
    // ReleaseData runs before the new settings are installed and again in the destructor, so each
    // fixture's logon state sits between two releases.
    L::ReleaseData();
    // The clock reads the public now member on every call, so a test may move now after
    // construction. Because the lambda captures this, the clock must be cleared before the fixture
    // dies, as the destructor does.
    L::setClock([this] { return now; });
    // The same minimum cost is used when hashing in addUser and addHistory, so stored hashes and
    // the rules' hashes stay cheap alike.
    L::setHashCost(PasswordHash::Cost::minimum());
    L::setExpiredPasswordPrompt({});
    L::setSystemUserName({});
}

LogonSource::~LogonSource()
{
    namespace L = utility::LogonDB;
    L::ReleaseData();
    // Clearing the clock drops the captured this pointer.
    L::setClock({});
    L::setExpiredPasswordPrompt({});
}

odbc::OdbcConnection &LogonSource::connection() const
{
    // Opened lazily; the member is mutable so that const readers can open it too.
    if (!m_connection)
        m_connection = m_db->connect();
    return *m_connection;
}

qint32 LogonSource::addUser(const QString &name, const QString &password, const std::map<QString, QVariant> &columns)
{
    // emplace never overwrites, so the caller's columns win over the defaults below. Passing
    // PasswordChangeDate keeps the caller's date. m_nextId is still advanced even when the caller
    // supplies its own UserID.
    std::map<QString, QVariant> row = columns;
    row.emplace(QStringLiteral("UserID"), m_nextId++);
    row.emplace(QStringLiteral("Name"), name);
    row.emplace(QStringLiteral("State"), QStringLiteral("Active"));
    // An empty password is stored as a null QString rather than a hash.
    row.emplace(QStringLiteral("Password"),
                password.isEmpty() ? QString() : PasswordHash::hash(password, PasswordHash::Cost::minimum()));
    // The default change date is one day before today(), taken from the fixture's fixed clock.
    row.emplace(QStringLiteral("PasswordChangeDate"), today().addDays(-1).toDateTime());
    QStringList names, marks;
    QList<odbc::Parameter> values;
    // std::map iterates in key order, so columns go out sorted by name, and names, marks and
    // values stay aligned index for index.
    for (const auto &[column, value] : row) {
        names.append(odbc::Dialect::quoteIdentifier(column));
        marks.append(QStringLiteral("?"));
        values.append(parameterOf(value));
    }
    odbc::OdbcStatement statement(connection());
    statement.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(odbc::Dialect::quoteIdentifier(QStringLiteral("Users")), names.join(u','),
                               marks.join(u',')),
                      values);
    // Returns the id actually written, which is the caller's UserID if one was passed in columns.
    return row.at(QStringLiteral("UserID")).toInt();
}

void LogonSource::addHistory(qint32 userId, const QString &password, const Date &when)
{
    // A function-static counter, shared by every fixture in the process and never reset. Keys
    // therefore keep rising from 1000 across tests.
    static qint64 nextId = 1000;
    odbc::OdbcStatement statement(connection());
    statement.execute(odbc::sql("INSERT INTO {PasswordHistory} ({PasswordID}, {UserID}, {Password}, {PasswordDate}) "
                                "VALUES (?, ?, ?, ?)"),
                      {{nextId++},
                       {qint64(userId)},
                       {PasswordHash::hash(password, PasswordHash::Cost::minimum())},
                       {when.toDateTime()}});
}

void LogonSource::setOption(const QString &item, const QString &value)
{
    // Like the history counter, this one is process-wide and starts at 1.
    static qint64 nextId = 1;
    odbc::OdbcStatement statement(connection());
    statement.execute(odbc::sql("INSERT INTO {Options} ({OptionID}, {Category}, {Item}, {Value}) VALUES (?, ?, ?, ?)"),
                      {{nextId++}, {QStringLiteral("Logon")}, {item}, {value}});
}

QString LogonSource::value(const QString &name, const QString &column) const
{
    odbc::OdbcStatement statement(connection());
    statement.execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(odbc::Dialect::quoteIdentifier(column),
                               odbc::Dialect::quoteIdentifier(QStringLiteral("Users")),
                               odbc::Dialect::quoteIdentifier(QStringLiteral("Name"))),
                      {{name}});
    // A missing user yields "<no row>", which keeps it apart from a NULL column, which yields "".
    if (!statement.fetch())
        return QStringLiteral("<no row>");
    // Any column whose name ends in "Date" is read as a timestamp and cut to the minute. A NULL
    // timestamp gives "".
    if (column.endsWith(QStringLiteral("Date"))) {
        const auto stamp = statement.timestamp(1);
        return stamp ? stamp->toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
    }
    return statement.text(1).value_or(QString());
}

QStringList LogonSource::userNames() const
{
    odbc::OdbcStatement statement(connection());
    statement.execute(odbc::sql("SELECT {Name} FROM {Users} ORDER BY {UserID}"));
    QStringList out;
    while (statement.fetch())
        out.append(statement.text(1).value_or(QString()));
    return out;
}

QList<LogonSource::Event> LogonSource::events() const
{
    odbc::OdbcStatement statement(connection());
    statement.execute(odbc::sql("SELECT {Type}, {Code}, {Text} FROM {Events} ORDER BY {EventID}"));
    QList<Event> out;
    while (statement.fetch())
        out.append({statement.text(1).value_or(QString()), statement.text(2).value_or(QString()).toDouble(),
                    statement.text(3).value_or(QString())});
    return out;
}

int LogonSource::historyRows(qint32 userId) const
{
    odbc::OdbcStatement statement(connection());
    statement.execute(odbc::sql("SELECT COUNT(*) FROM {PasswordHistory} WHERE {UserID} = ?"), {{qint64(userId)}});
    // COUNT(*) always returns one row, so the fetch result is not checked.
    statement.fetch();
    return statement.text(1).value_or(QString()).toInt();
}

} // namespace hv::test
