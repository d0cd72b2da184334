#include "platform/odbc/connectionpool.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"
#include "testsupport/testdatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

using namespace hv::odbc;
using hv::test::EngineTest;
using hv::test::TestDatabase;
using hv::test::TestEngine;

namespace {

qint64 count(OdbcConnection &c, const QString &sql)
{
    OdbcStatement s(c);
    s.executeDirect(sql);
    return s.fetch() ? s.integer(1).value_or(-1) : -1;
}

class ConnectionPoolTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ConnectionPool::clear();
        db().connect()->execute("CREATE TABLE \"Marker\" (\"Id\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20))");
    }
};

// A connection must come back for the next operation (or every call pays a
// new connection), but never with a transaction someone left open.
TEST_P(ConnectionPoolTest, ReusesConnectionsButNeverOneWithAnOpenTransaction)
{
    SQLHDBC first = nullptr;
    {
        PooledConnection c(db().connectionString());
        EXPECT_FALSE(c.reused());
        first = c->handle();
    }
    EXPECT_EQ(ConnectionPool::idleCount(), 1);
    {
        PooledConnection c(db().connectionString());
        EXPECT_TRUE(c.reused());
        EXPECT_EQ(c->handle(), first);
        c->setAutoCommit(false);
        c->execute("INSERT INTO \"Marker\" VALUES (1, 'left open')");
    }
    EXPECT_EQ(ConnectionPool::idleCount(), 0);
    {
        PooledConnection next(db().connectionString());
        EXPECT_FALSE(next.reused());
        EXPECT_EQ(count(*next, "SELECT COUNT(*) FROM \"Marker\""), 0) << "the half-done work was not rolled back";
    }

    // Idle connections go when they have been idle for long enough.
    EXPECT_EQ(ConnectionPool::idleCount(), 1);
    ConnectionPool::closeIdle(std::chrono::hours(1));
    EXPECT_EQ(ConnectionPool::idleCount(), 1);
    ConnectionPool::closeIdle(std::chrono::milliseconds(0));
    EXPECT_EQ(ConnectionPool::idleCount(), 0);
}

// A user who reads a project for some minutes must not pay a new connection
// on the next click: a connection idle past the quick-reuse moment is checked
// and handed out again, not closed for its age.
TEST_P(ConnectionPoolTest, ConnectionIdleThroughAUsersPauseIsCheckedAndReused)
{
    static_assert(ConnectionPool::idleLimit >= std::chrono::minutes(10));
    SQLHDBC first = nullptr;
    {
        PooledConnection c(db().connectionString());
        first = c->handle();
    }
    // Past the moment after which a server connection is asked before reuse.
    ConnectionPool::closeIdle(std::chrono::minutes(10));
    std::this_thread::sleep_for(ConnectionPool::checkAfter + std::chrono::milliseconds(50));
    PooledConnection again(db().connectionString());
    EXPECT_TRUE(again.reused());
    EXPECT_EQ(again->handle(), first);
    EXPECT_EQ(count(*again, "SELECT COUNT(*) FROM \"Marker\""), 0);
}

HV_INSTANTIATE_ENGINE_TESTS(ConnectionPoolTest);

// A connection that the server dropped must not be handed out again, or every
// later call of the thread would fail. (A SQLite connection cannot be lost.)
TEST(ConnectionPool, LostServerConnectionIsDroppedAndTheNextOneWorks)
{
    if (!hv::test::engineAvailable(TestEngine::PostgreSQL)) {
        if (qEnvironmentVariableIsSet("HV_TEST_REQUIRE_PG"))
            FAIL() << "the test command promised a PostgreSQL server, but HV_TEST_PG_* is not set";
        GTEST_SKIP() << "PostgreSQL is not running for this test run";
    }
    ConnectionPool::clear();
    TestDatabase db(TestEngine::PostgreSQL, false);
    {
        PooledConnection c(db.connectionString());
        const qint64 pid = count(*c, "SELECT pg_backend_pid()");
        db.connect()->execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        try {
            c->execute("SELECT 1");
            ADD_FAILURE() << "a terminated backend answered";
        } catch (const OdbcError &e) {
            EXPECT_FALSE(c->alive()) << e.what();
        }
    }
    EXPECT_EQ(ConnectionPool::idleCount(), 0);
    PooledConnection next(db.connectionString());
    EXPECT_FALSE(next.reused());
    EXPECT_EQ(count(*next, "SELECT 2"), 2);
}

// Guards against a connection to a server data source made without the
// cursor settings (as one made before they were written) on which the
// driver reads a whole result into its memory before the first row: the
// connection the components build fetches through a server cursor.
TEST(OdbcConnection, AServerDataSourceFetchesThroughACursor)
{
    if (!hv::test::engineAvailable(TestEngine::PostgreSQL)) {
        if (qEnvironmentVariableIsSet("HV_TEST_REQUIRE_PG"))
            FAIL() << "the test command promised a PostgreSQL server, but HV_TEST_PG_* is not set";
        GTEST_SKIP() << "PostgreSQL is not running for this test run";
    }
    TestDatabase db(TestEngine::PostgreSQL, false);
    ASSERT_TRUE(OdbcInstaller::dataSourceAttribute(db.dsn(), QStringLiteral("UseDeclareFetch")).isEmpty());
    const auto c = db.connect();
    OdbcStatement rows(*c);
    rows.executeDirect(QStringLiteral("SELECT g FROM generate_series(1, 5000) AS g"));
    ASSERT_TRUE(rows.fetch());
    EXPECT_EQ(rows.integer(1), 1);
    // Open cursors of this session: the rows' (the count's own is one too); none when the rows came whole.
    EXPECT_GE(count(*c, "SELECT count(*) FROM pg_cursors"), 1) << "the rows came whole, not through a cursor";
    int read = 1;
    while (rows.fetch())
        ++read;
    EXPECT_EQ(read, 5000);
}

// A database file replaced under the same data source name (copied over,
// or the data source pointed elsewhere) must be read afresh: an old
// connection would still read the old, unlinked file, and the catalogue
// cache would describe the old tables.
// Guards against bound values that the server driver, now putting them into
// the statement's text itself instead of preparing it on the server, would
// quote wrongly (a quote, a backslash or a marker in a value changing what the
// statement does), and against a prepared statement per write again.
TEST_P(ConnectionPoolTest, BoundValuesArriveAsTheyAreWithoutAPreparedStatement)
{
    const QStringList texts = {QStringLiteral("O'Brien"),
                               QStringLiteral("back\\slash\\"),
                               QStringLiteral("x'); DROP TABLE \"Bound\"; --"),
                               QStringLiteral("\\'; SELECT 1; --"),
                               QStringLiteral("? and $1 and :name"),
                               QStringLiteral("E'\\x41'"),
                               QStringLiteral("Zo\u00eb \u2713 \U0001F600"),
                               QStringLiteral("line\nbreak\ttab"),
                               QString()};
    auto c = db().connect();
    c->execute(QStringLiteral("CREATE TABLE \"Bound\" (\"Id\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(100))"));
    for (int i = 0; i < texts.size(); ++i) {
        OdbcStatement insert(*c);
        insert.execute(QStringLiteral("INSERT INTO \"Bound\" (\"Id\", \"Name\") VALUES (?, ?)"),
                       {Parameter{qint64(i)}, Parameter{texts[i]}});
    }
    for (int i = 0; i < texts.size(); ++i) {
        OdbcStatement read(*c);
        read.execute(QStringLiteral("SELECT \"Name\" FROM \"Bound\" WHERE \"Id\" = ? AND \"Name\" = ?"),
                     {Parameter{qint64(i)}, Parameter{texts[i]}});
        ASSERT_TRUE(read.fetch()) << "value " << i << " was not found by itself";
        EXPECT_EQ(read.text(1).value_or(QStringLiteral("<null>")), texts[i]) << "value " << i;
    }
    EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM \"Bound\"")), texts.size());
    if (GetParam() == TestEngine::PostgreSQL) {
        // Asked while a bound write is still open, when a prepared one would be there.
        OdbcStatement update(*c);
        update.execute(QStringLiteral("UPDATE \"Bound\" SET \"Name\" = ? WHERE \"Id\" = ?"),
                       {Parameter{QStringLiteral("again")}, Parameter{qint64(0)}});
        EXPECT_EQ(count(*c, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")), 0)
            << "a bound statement was prepared on the server";
    }
}

TEST(ConnectionPool, ReplacedSqliteDatabaseIsReadAfresh)
{
    for (const bool repoint : {false, true}) {
        SCOPED_TRACE(repoint ? "data source pointed at another file" : "file replaced");
        ConnectionPool::clear();
        TestDatabase used(TestEngine::SQLite, false);
        TestDatabase other(TestEngine::SQLite, false);
        used.connect()->execute("CREATE TABLE \"Marker\" (\"Id\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20))");
        used.connect()->execute("INSERT INTO \"Marker\" VALUES (1, 'old')");
        other.connect()->execute("CREATE TABLE \"Marker\" (\"Code\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20))");
        other.connect()->execute("INSERT INTO \"Marker\" VALUES (1, 'new')");
        const auto name = [&] {
            PooledConnection c(used.connectionString());
            OdbcStatement s(*c);
            s.executeDirect("SELECT \"Name\" FROM \"Marker\"");
            return s.fetch() ? s.text(1).value_or(QString()) : QString();
        };
        const auto key = [&] { return PooledConnection(used.connectionString())->primaryKey("Marker"); };
        ASSERT_EQ(name().toStdString(), "old");
        ASSERT_EQ(key(), QStringList{"Id"});

        const QString usedFile = OdbcInstaller::dataSourceAttribute(used.dsn(), "Database");
        const QString otherFile = OdbcInstaller::dataSourceAttribute(other.dsn(), "Database");
        if (repoint)
            OdbcInstaller::addDataSource("SQLite3", used.dsn(), {{"Database", otherFile}});
        else
            ASSERT_EQ(std::rename(QFile::encodeName(otherFile).constData(), QFile::encodeName(usedFile).constData()),
                      0);
        EXPECT_EQ(name().toStdString(), "new");
        EXPECT_EQ(key(), QStringList{"Code"});
    }
}

} // namespace
