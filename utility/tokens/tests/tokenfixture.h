#pragma once

#include "testsupport/testdatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace hv::test {

// A data source that the utility library can open with its empty user and
// password: the test database's own on SQLite, on PostgreSQL a second data
// source that keeps the test server's credentials, as an installation's does.
class KeptCredentialsSource
{
public:
    explicit KeptCredentialsSource(TestDatabase &db);
    ~KeptCredentialsSource();
    KeptCredentialsSource(const KeptCredentialsSource &) = delete;
    KeptCredentialsSource &operator=(const KeptCredentialsSource &) = delete;
    const QString &dsn() const { return m_dsn; }

private:
    QString m_dsn;
    bool m_alias = false;
};

// A test database with table Tokens, and a data source that the token store
// can open with its empty user and password: on PostgreSQL a second data
// source that keeps the test server's credentials, as an installation's does.
class TokenSource
{
public:
    explicit TokenSource(TestDatabase &db);
    ~TokenSource();
    TokenSource(const TokenSource &) = delete;
    TokenSource &operator=(const TokenSource &) = delete;

    const QString &dsn() const { return m_dsn; }
    // The stored names, in order.
    QStringList names() const;
    void insert(const QString &name, int active);
    // One column of a row as text ("" for NULL); dates as "yyyy-MM-dd hh:mm:ss".
    QString value(const QString &name, const QString &column) const;

private:
    TestDatabase &m_db;
    KeptCredentialsSource m_source;
    QString m_dsn;
};

} // namespace hv::test
