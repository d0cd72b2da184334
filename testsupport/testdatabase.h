#pragma once

#include "platform/odbc/odbcconnection.h"
#include "testsupport/pgserver.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hv::test {

enum class TestEngine { SQLite, PostgreSQL };

std::vector<TestEngine> allEngines();
std::string engineName(TestEngine engine);
inline void PrintTo(TestEngine engine, std::ostream *os)
{
    *os << engineName(engine);
}
// The PostgreSQL server of the test command, named by HV_TEST_PG_* variables.
bool engineAvailable(TestEngine engine);

// A fresh database registered as its own data source, with the schema unless
// asked otherwise; dropped again when the object goes.
class TestDatabase
{
public:
    explicit TestDatabase(TestEngine engine, bool withSchema = true);
    // A PostgreSQL database on the given server.
    explicit TestDatabase(const PgServerAddress &server, bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    TestEngine engine() const { return m_engine; }
    const QString &dsn() const { return m_dsn; }
    const QString &uid() const { return m_uid; }
    const QString &pwd() const { return m_pwd; }
    // "server=;uid=<u>;pwd=<p>;dsn=<name>", the form the data components build.
    QString connectionString() const;
    std::unique_ptr<odbc::OdbcConnection> connect() const;

private:
    void create(bool withSchema);

    TestEngine m_engine;
    PgServerAddress m_server;
    QString m_dsn;
    QString m_uid;
    QString m_pwd;
    QString m_databaseName; // file path or PostgreSQL database
};

// A fresh settings folder for the process, in which each application's
// database user and password ("Database" section) are those of db.
void useDatabaseSettings(const QStringList &applications, const TestDatabase &db);
void useDatabaseSettings(const QString &application, const TestDatabase &db);
// The program's two: its own components and the logon tier.
inline const QStringList programApplications = {QStringLiteral("HVCorvena"), QStringLiteral("HVLogonDB")};

// The logon tier's settings in the current settings folder: db's user and
// password, and password hashing cheap enough for tests.
void useLogonTierSettings(const TestDatabase &db);
void useCheapPasswordHashes();

// Base of the tests that run once per engine; a missing PostgreSQL server
// skips them, or fails them when HV_TEST_REQUIRE_PG is set.
class EngineTest : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override;
    TestDatabase &db();

private:
    std::unique_ptr<TestDatabase> m_db;
};

struct EngineParamName
{
    std::string operator()(const testing::TestParamInfo<TestEngine> &info) const { return engineName(info.param); }
};

} // namespace hv::test

#define HV_INSTANTIATE_ENGINE_TESTS(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, testing::ValuesIn(hv::test::allEngines()), hv::test::EngineParamName())
