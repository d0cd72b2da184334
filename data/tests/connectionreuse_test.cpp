#include "records/projectrecord.h"
#include "data/datarules.h"
#include "platform/odbc/odbcstatement.h"
#include "testsupport/pgserver.h"
#include "testsupport/testdatabase.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hv;
using hv::data::DataRules;
using hv::test::PgServer;
using hv::test::TestDatabase;

namespace {

// The project's name as the database holds it, read on a connection of its own.
QString storedName(const TestDatabase &db, qint32 id)
{
    auto c = db.connect();
    odbc::OdbcStatement s(*c);
    s.execute("SELECT \"Name\" FROM \"Projects\" WHERE \"ProjectID\" = ?", {{qint64(id)}});
    return s.fetch() ? s.text(1).value_or(QString()) : QString();
}

} // namespace

// The server restarts between two member calls, so the thread's kept
// connections are dead. The next call must work, or fail once with a clear
// error after which the following call works; no call may report as stored
// what the database does not hold.
TEST(ConnectionReuse, MemberCallsGoOnAfterTheServerRestarts)
{
    if (!PgServer::available()) {
        if (qEnvironmentVariableIsSet("HV_TEST_REQUIRE_PG"))
            FAIL() << "the test command promised PostgreSQL, but HV_TEST_PG_BIN names no server programs";
        GTEST_SKIP() << "no PostgreSQL server programs for this run";
    }
    PgServer server;
    TestDatabase db(server.address());
    test::useDatabaseSettings("HVCorvena", db);
    DataRules rules;
    ProjectRecord project;
    project.Name = QStringLiteral("Before");
    const qint32 id = rules.PutProject(db.dsn(), project).toLong();
    ASSERT_GT(id, 0);
    project.ProjectID = id;
    const auto nameRead = [&] {
        return rules.GetProject(db.dsn(), QString::number(id)).recordAs<ProjectRecord>()->Name;
    };
    ASSERT_EQ(nameRead().toStdString(), "Before");

    // A read after a restart.
    server.stop();
    server.start();
    clearError();
    QString read = nameRead();
    if (read.isEmpty()) {
        EXPECT_NE(currentError().number, 0);
        EXPECT_FALSE(currentError().description.isEmpty());
        clearError();
        read = nameRead();
    }
    EXPECT_EQ(read.toStdString(), "Before");
    EXPECT_EQ(currentError().number, 0) << currentError().description.toStdString();

    // A write after a restart.
    server.stop();
    server.start();
    project.Name = QStringLiteral("After");
    clearError();
    qint32 stored = rules.PutProject(db.dsn(), project).toLong();
    if (stored == 0) {
        EXPECT_NE(currentError().number, 0);
        EXPECT_FALSE(currentError().description.isEmpty());
        EXPECT_EQ(storedName(db, id).toStdString(), "Before") << "a failed save changed the row";
        clearError();
        stored = rules.PutProject(db.dsn(), project).toLong();
    }
    EXPECT_EQ(stored, id);
    EXPECT_EQ(storedName(db, id).toStdString(), "After") << "reported as stored, but the row was not written";
    EXPECT_EQ(nameRead().toStdString(), "After");
}

// Guards against a read or save while the server is down reporting "the object is closed"
// instead of the connection's own error.
TEST(ConnectionReuse, ServerDownReportsTheConnectionError)
{
    if (!PgServer::available()) {
        if (qEnvironmentVariableIsSet("HV_TEST_REQUIRE_PG"))
            FAIL() << "the test command promised PostgreSQL, but HV_TEST_PG_BIN names no server programs";
        GTEST_SKIP() << "no PostgreSQL server programs for this run";
    }
    PgServer server;
    TestDatabase db(server.address());
    test::useDatabaseSettings("HVCorvena", db);
    DataRules rules;
    ProjectRecord project;
    project.Name = QStringLiteral("Kept");
    const qint32 id = rules.PutProject(db.dsn(), project).toLong();
    ASSERT_GT(id, 0);
    server.stop();

    ProjectRecord existing = project;
    existing.ProjectID = id;
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"GetProject", [&] { EXPECT_EQ(rules.GetProject(db.dsn(), QString::number(id)).recordAs<ProjectRecord>()->ProjectID, 0); }},
        {"PutProject of a stored project", [&] { EXPECT_EQ(rules.PutProject(db.dsn(), existing).toLong(), 0); }},
        {"PutProject of a new project", [&] { EXPECT_EQ(rules.PutProject(db.dsn(), project).toLong(), 0); }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        clearError();
        call();
        EXPECT_NE(currentError().number, 0);
        EXPECT_NE(currentError().number, errnum::ObjectClosed) << currentError().description.toStdString();
        EXPECT_FALSE(currentError().description.contains(u"not allowed when the object is closed"))
            << currentError().description.toStdString();
    }
    server.start();
}
