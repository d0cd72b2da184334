/*
 * Tests BusinessRules as a front end over its data object. It covers three things: how creation
 * reports success or failure through the thread's error, how calls behave when no data object
 * could be made, and how project requests, deletion and archiving reach the database.
 * BusinessFrameTest needs no database and only isolates the settings. BusinessTest runs on each
 * test engine, points the HVCorvena settings at the test database, and calls Init with user "ann"
 * before each test. The helpers seed projects with known keys and count rows with plain SQL, so
 * results are checked apart from BusinessRules itself.
 */
#include "business/businessrules.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "platform/component/componentregistry.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/error.h"
#include "platform/odbc/dialect.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::business::BusinessRules;

namespace {

// Stores the server name for the data object; the failed-creation test shows that a non-empty name
// makes creation fail with RemoteServerUnavailable.
void serverSetting(const QString &value)
{
    SettingsStore::saveSetting("HVCorvena", "Server", "ServerForDataObject", value);
}

class BusinessFrameTest : public testing::Test
{
protected:
    // Points XDG_CONFIG_HOME at a new sandbox folder for each test, so settings written under it
    // start empty and creation finds no server setting.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8()); }
};

class BusinessTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the engine's setup skipped the test or failed fatally there is no database to
        // configure, so the fixture stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        test::useDatabaseSettings("HVCorvena", db());
        business = std::make_unique<BusinessRules>();
        business->Init(db().dsn(), "ann");
    }

    // Runs a single-value query on its own connection and returns the first column of the first
    // row, or -1 when that value is null.
    qint64 count(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        return s.integer(1).value_or(-1);
    }

    // A project with two rows in each associated table, and one other project's rows.
    void projectWithItems(int id)
    {
        auto c = db().connect();
        c->execute(QStringLiteral("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\") VALUES (%1, 'P%1')").arg(id));
        for (int k = 1; k <= 2; ++k) {
            // Keys are id * 10 + k, so project 1 gets 11 and 12 and project 2 gets 21 and 22, and
            // two seeded projects never collide in any table.
            const int key = id * 10 + k;
            c->execute(QStringLiteral("INSERT INTO \"History\" (\"HistoryID\", \"ProjectID\") VALUES (%1, %2)").arg(key).arg(id));
            c->execute(QStringLiteral("INSERT INTO \"Milestones\" (\"MilestoneID\", \"ProjectID\") VALUES (%1, %2)").arg(key).arg(id));
            c->execute(QStringLiteral("INSERT INTO \"Documents\" (\"DocumentID\", \"ProjectID\") VALUES (%1, %2)").arg(key).arg(id));
            c->execute(QStringLiteral("INSERT INTO \"Minutes\" (\"MinuteID\", \"ProjectID\") VALUES (%1, %2)").arg(key).arg(id));
        }
    }

    qint64 rowsOf(const char *table, int project)
    {
        // The table name goes through the dialect's identifier quoting because the tables have
        // mixed-case names such as ArchiveProjects.
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"ProjectID\" = %2")
                         .arg(odbc::Dialect::quoteIdentifier(QString::fromLatin1(table)))
                         .arg(project));
    }

    std::unique_ptr<BusinessRules> business;
};

} // namespace

// Creation reports through the thread's error: OK, or the failed creation.
TEST_F(BusinessFrameTest, CreationMakesTheDataObjectHereAndSaysSo)
{
    {
        BusinessRules business;
        EXPECT_EQ(currentError().number, 0);
        EXPECT_EQ(currentError().description, "HV Corvena business object initialized OK");
        EXPECT_EQ(SettingsStore::value("HVCorvena", "Server", "ServerForDataObject"), QString());
        // Version with no argument must answer as Version(false), and both equal the build's
        // project version.
        EXPECT_EQ(business.Version(), business.Version(Variant(false)));
        EXPECT_EQ(business.Version(Variant(true)), QStringLiteral(HV_PROJECT_VERSION));
        EXPECT_EQ(business.Version(), QStringLiteral(HV_PROJECT_VERSION));
    }
    // Creating by ProgID goes through the component registry and must yield a BusinessRules, not
    // merely some object.
    auto object = createObject("HVCorvenaBusiness.BusinessRules", "");
    EXPECT_TRUE(std::dynamic_pointer_cast<BusinessRules>(object));
}

TEST_F(BusinessFrameTest, AFailedCreationReachesTheCallers)
{
    serverSetting("dbserver.example.org");
    BusinessRules business;
    EXPECT_EQ(currentError().number, errnum::RemoteServerUnavailable);
    EXPECT_EQ(currentError().description, "Failed to create 'HVCorvenaData.DataRules'");

    // Clearing first makes sure the error checked next comes from the call and not from the failed
    // creation.
    clearError();
    // Requests that need the data object raise ObjectNotSet; GetDBoption and PutProject instead
    // answer empty, and UpdateRS does not raise at all.
    EXPECT_FALSE(tryStep([&] { business.GetProjectSummary("any", ""); }));
    EXPECT_EQ(currentError().number, errnum::ObjectNotSet);
    EXPECT_FALSE(tryStep([&] { business.Version(Variant(true)); }));
    EXPECT_TRUE(business.GetDBoption(Variant("any"), Variant("A"), Variant("B"), Variant(1)).isEmpty());
    ProjectRecord project;
    EXPECT_TRUE(business.PutProject("any", project).isEmpty());
    Variant db("any");
    Variant rs;
    EXPECT_TRUE(tryStep([&] { business.UpdateRS(db, rs); }));
    EXPECT_EQ(business.Version(), QStringLiteral(HV_PROJECT_VERSION)) << "its own version needs no data object";
}

TEST_P(BusinessTest, RequestsReachTheDataObject)
{
    qint32 id = 0;
    bool canEdit = true;
    // Project id 0 asks for a new project: EditProject fills in the new key and the edit flag and
    // returns a one-row recordset.
    auto rs = business->EditProject(db().dsn(), id, canEdit).objectAs<Recordset>();
    EXPECT_GT(id, 0);
    EXPECT_TRUE(canEdit);
    ASSERT_EQ(rs->recordCount(), 1);

    qint32 asLong = id;
    EXPECT_EQ(business->GetProject(db().dsn(), asLong).recordAs<ProjectRecord>()->ProjectID, id);
    EXPECT_EQ(business->GetProjectRS(db().dsn(), asLong).objectAs<Recordset>()->recordCount(), 1);
    EXPECT_EQ(RecordArray<ProjectSummaryRecord>::fromVariant(business->GetProjectSummary(db().dsn(), "")).upperBound(), 1);

    db().connect()->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'On', 1), (2, 'Off', 0)");
    EXPECT_EQ(business->GetListRS(db().dsn(), "ListProgrammes").objectAs<Recordset>()->recordCount(), 2);
    // The extra argument narrows the list to one of the two rows just inserted.
    EXPECT_EQ(business->GetListRS(db().dsn(), "ListProgrammes", Variant(0)).objectAs<Recordset>()->recordCount(), 1);
    // The option is not stored in the fresh database, so the default 5 comes back.
    EXPECT_EQ(business->GetDBoption(Variant(db().dsn()), Variant("Logon"), Variant("HackerProtectCount"), Variant(5))
                  .toLong(),
              5);

    // InitData reads the static database name, not the one given to Init, so it is set first; the
    // test database holds five phases.
    BusinessRules::DatabaseName() = db().dsn();
    business->InitData();
    EXPECT_EQ(BusinessRules::PhaseCount(), 5);
    EXPECT_EQ(BusinessRules::PhasesRS()->recordCount(), 5);
}

TEST_P(BusinessTest, DeleteProjectTakesItsRowsAlong)
{
    projectWithItems(1);
    projectWithItems(2);
    business->DeleteProject(db().dsn(), 1);
    for (const char *table : {"Projects", "History", "Milestones", "Documents", "Minutes"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rowsOf(table, 1), 0);
        // Project 2 was seeded too, so its one project row and two rows in each other table must
        // survive the deletion of project 1.
        EXPECT_EQ(rowsOf(table, 2), std::string(table) == "Projects" ? 1 : 2);
    }
}

TEST_P(BusinessTest, ArchiveProjectMovesEveryTable)
{
    projectWithItems(1);
    projectWithItems(2);
    business->ArchiveProject(db().dsn(), 1);
    for (const char *table : {"Projects", "History", "Milestones", "Documents", "Minutes"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rowsOf(table, 1), 0);
        // Each archived table has the same name with an Archive prefix, and the rows move there
        // with their counts unchanged.
        EXPECT_EQ(rowsOf(QStringLiteral("Archive%1").arg(table).toUtf8().constData(), 1),
                  std::string(table) == "Projects" ? 1 : 2);
    }
    EXPECT_EQ(rowsOf("Minutes", 2), 2);
    // The other project's history stays readable through the business object after the archive.
    EXPECT_EQ(business->GetProjectHistory(db().dsn(), 2).objectAs<Recordset>()->recordCount(), 2);
}

// A project is archived as one unit: when one table cannot be archived, no table is.
TEST_P(BusinessTest, ArchiveProjectIsAllOrNothing)
{
    projectWithItems(1);
    // Without the milestones archive table that copy fails, and the checks below show that no
    // table moved, including Projects and History.
    db().connect()->execute("DROP TABLE \"ArchiveMilestones\"");
    business->ArchiveProject(db().dsn(), 1);
    for (const char *table : {"Projects", "History", "Milestones", "Documents", "Minutes"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rowsOf(table, 1), std::string(table) == "Projects" ? 1 : 2);
    }
    EXPECT_EQ(rowsOf("ArchiveProjects", 1), 0);
    EXPECT_EQ(rowsOf("ArchiveHistory", 1), 0);
}

HV_INSTANTIATE_ENGINE_TESTS(BusinessTest);
