#pragma once

#include "platform/odbc/odbcconnection.h"
#include "platform/values/dates.h"
#include "testsupport/testdatabase.h"
#include "utility/tokens/tests/tokenfixture.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace hv::test {

// A database with only the logon tables, a data source the data object opens
// with its empty user and password, a fixed clock and a fast password hash
// for the thread's logon rules.
class LogonSource
{
public:
    explicit LogonSource(TestEngine engine);
    ~LogonSource();
    LogonSource(const LogonSource &) = delete;
    LogonSource &operator=(const LogonSource &) = delete;

    const QString &dsn() const { return m_source->dsn(); }
    TestDatabase &db() { return *m_db; }

    Date now = Date::fromParts(2026, 6, 15, 10, 30);
    Date today() const { return now.datePart(); }

    struct Event
    {
        QString type;
        double code;
        QString text;
    };

    // A user row; the password is hashed unless it is empty. Extra columns as numbers, texts or dates.
    qint32 addUser(const QString &name, const QString &password, const std::map<QString, QVariant> &columns = {});
    void addHistory(qint32 userId, const QString &password, const Date &when);
    void setOption(const QString &item, const QString &value);
    // One column of a user as text ("" for NULL); dates as "yyyy-MM-dd hh:mm".
    QString value(const QString &name, const QString &column) const;
    QStringList userNames() const;
    QList<Event> events() const;
    int historyRows(qint32 userId) const;

private:
    // One connection for the fixture's own reads and writes: on a server each
    // new one is a new backend, and tests add a hundred users.
    odbc::OdbcConnection &connection() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<KeptCredentialsSource> m_source;
    mutable std::unique_ptr<odbc::OdbcConnection> m_connection; // goes before the database
    qint32 m_nextId = 1000; // clear of the counter the data object draws keys from
};

} // namespace hv::test
