/*
 * Tests the expert opinion that BusinessRules writes into a project row, and the full refresh that
 * reads a schedule file into that row. wellKept builds a project that draws no remark. Each test
 * stores a variant of it through the shared data object, runs GetExpertOpinion or RefreshProject,
 * and reads the row back to check the opinion text, the confidence figures and the refresh stamps.
 * The opinion text is compared exactly, including its headings and CR LF line ends, so the wording
 * and the order of remarks are part of what is tested. The last tests make writes fail or race a
 * concurrent save, and check that the outcome text and the stored row agree.
 */
#include "business/businessrules.h"
#include "business/refresh.h"
#include "platform/component/componentregistry.h"
#include "records/documentrecord.h"
#include "records/minuterecord.h"
#include "data/datarules.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace hv;
using hv::business::BusinessRules;

namespace {

// A project that gives no reason for any remark: defined, documented, on time.
ProjectRecord wellKept()
{
    const Date now = Date::now();
    ProjectRecord p;
    p.Name = "Roof";
    p.Folder = "/srv/roof";
    p.Sponsor = "Sam";
    p.Owner = "Olga";
    p.Manager = "ann";
    p.Goal = "Dry";
    p.Objectives = "No leaks";
    p.Scope = "Roof only";
    p.AcceptanceCriteria = "Survey";
    p.StatusID = 1;
    p.PhaseID = 9; // beyond the phase list: no update reminder, no cost check
    p.MSprojectDocumentID = 1;
    p.NumberOfTasks = 5;
    p.NumberOfMilestones = 1;
    p.NumberOfResources = 2;
    p.ActualStart = now.addDays(-10);
    // Baselines equal to the actual start and finish give a start slip of 0 and no slip remark.
    p.BaselineStart = p.ActualStart;
    p.ActualFinish = now.addDays(10);
    p.BaselineFinish = p.ActualFinish;
    // Duration 60 of 100 and cost 500 of 1000 give the 0.6 and 0.5 percentages the first test
    // expects.
    p.BaselineDuration = 100;
    p.ActualDuration = 60;
    p.BaselineWork = 100;
    p.ActualWork = 60;
    p.BaselineCost = 1000;
    p.ActualCost = 500;
    p.RepEmailTo = "sam@example.org";
    // Report and minutes were both sent today, so neither is overdue.
    p.RepLastSent = now;
    p.MinutesLastSent = now;
    p.CreatedDate = now;
    p.ProjectFinish = now.addDays(300);
    return p;
}

class ExpertTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        test::useDatabaseSettings("HVCorvena", db());
        business = std::make_unique<BusinessRules>();
        business->Init(db().dsn(), "ann");
    }

    // The data object is static in BusinessRules, so these helpers use the same one the business
    // object uses.
    data::DataRules &data() { return BusinessRules::dataObject(); }

    // PutProject returns the new key. With items, two rows keyed id * 10 are added: a milestone
    // whose baseline start is in 2099 and so is not late, and a non-mandatory document with status
    // 4.
    qint32 store(const ProjectRecord &p, bool withItems = true)
    {
        const qint32 id = data().PutProject(db().dsn(), p).toLong();
        if (withItems) {
            auto c = db().connect();
            c->execute(QStringLiteral("INSERT INTO \"Milestones\" (\"MilestoneID\", \"ProjectID\", \"Name\", "
                                      "\"PercentComplete\", \"BaselineStart\") VALUES (%1, %2, 'Gate', 0, '2099-01-01 00:00:00')")
                           .arg(id * 10)
                           .arg(id));
            c->execute(QStringLiteral("INSERT INTO \"Documents\" (\"DocumentID\", \"ProjectID\", \"Name\", \"Mandatory\", "
                                      "\"DocumentStatusID\") VALUES (%1, %2, 'Plan', 0, 4)")
                           .arg(id * 10)
                           .arg(id));
        }
        return id;
    }

    ProjectRecord read(qint32 id) { return *data().GetProject(db().dsn(), QString::number(id)).recordAs<ProjectRecord>(); }

    // GetExpertOpinion writes into the stored row, so the text is read back from the database
    // rather than taken from the call.
    QString opinionOf(qint32 id)
    {
        business->GetExpertOpinion(db().dsn(), id);
        return read(id).ExpertOpinion;
    }

    std::unique_ptr<BusinessRules> business;
};

// Both headings end in CR LF and the administration heading also starts with one, so the exact
// comparisons below must include them.
const QString kTitle = QStringLiteral("Expert opinion on the project performance:\r\n");
const QString kAdminTitle = QStringLiteral("\r\nProject administration comments:\r\n");

} // namespace

TEST_P(ExpertTest, AWellKeptProjectIsOnTrack)
{
    const qint32 id = store(wellKept());
    // With the single well-kept document that store adds, the summary counts one document.
    EXPECT_EQ(opinionOf(id), kTitle + "Project on track." + kAdminTitle + "All project parameters are defined.\r\n"
                                 + "All 1 documents are well kept.\r\n");
    const ProjectRecord p = read(id);
    EXPECT_FLOAT_EQ(p.ConfidenceWork, 1);
    EXPECT_FLOAT_EQ(p.ConfidenceCost, 1);
    EXPECT_FLOAT_EQ(p.ConfidenceDuration, 1);
    EXPECT_FLOAT_EQ(p.ConfidenceResources, 1);
    EXPECT_FLOAT_EQ(p.ConfidenceMilestones, 1);
    EXPECT_FLOAT_EQ(p.ConfidenceProject, 1);
    EXPECT_FLOAT_EQ(p.ConfidenceAdmin, 1);
    // 60 of 100 duration days and 500 of 1000 cost units.
    EXPECT_FLOAT_EQ(p.PercentDurationComplete, 0.6f);
    EXPECT_FLOAT_EQ(p.PercentCostComplete, 0.5f);
    EXPECT_FLOAT_EQ(p.StartSlip, 0);
    EXPECT_FLOAT_EQ(p.AdminKPI, 1);
    // The first run starts the administration KPI at that day's sample, 1, counted once and dated
    // today.
    EXPECT_FLOAT_EQ(p.AdminKPIcount, 1);
    EXPECT_EQ(p.AdminKPIdate, Date::today());
}

// On hold or finished, the status says it all; the figures are still computed.
TEST_P(ExpertTest, StatusReplacesTheRemarks)
{
    ProjectRecord held = wellKept();
    held.StatusID = 2;
    held.NumberOfResources = 4;
    held.ResourcesOverallocated = 1;
    const qint32 id = store(held);
    EXPECT_TRUE(opinionOf(id).startsWith(kTitle + "This project is on hold." + kAdminTitle));
    // One of four resources overallocated gives a resource confidence of 0.75; later, one of two
    // gives 0.5.
    EXPECT_FLOAT_EQ(read(id).ConfidenceResources, 0.75f);

    ProjectRecord finished = wellKept();
    finished.StatusID = 3;
    EXPECT_TRUE(opinionOf(store(finished)).startsWith(kTitle + "This project is finished." + kAdminTitle));
}

TEST_P(ExpertTest, RemarksComeInTheOrderOfTheChecks)
{
    ProjectRecord late = wellKept();
    late.ResourcesOverallocated = 1;
    late.BaselineStart = late.ActualStart.addDays(-3);
    late.ActualFinish = Date::now().addDays(-1); // time is up
    // The baseline finish lies 12.4 days before the actual finish: the remark shows 12 whole days
    // while FinishSlip keeps 12.4.
    late.BaselineFinish = late.ActualFinish.addDays(-12.4);
    late.ActualWork = 30;
    // Fifty tasks against two milestones draws the remark asking for more milestones.
    late.NumberOfTasks = 50;
    const qint32 id = store(late, false);
    auto c = db().connect();
    // Both milestones were due in 2020; the remark and a milestone confidence of 0.5 count one of
    // the two as late.
    c->execute(QStringLiteral("INSERT INTO \"Milestones\" (\"MilestoneID\", \"ProjectID\", \"PercentComplete\", "
                              "\"BaselineStart\") VALUES (1, %1, 0, '2020-01-01 00:00:00'), (2, %1, 50, '2020-01-01 00:00:00')")
                   .arg(id));
    // Of the four minutes, only the first is of type 0, past its due date and not done, so one
    // late action is reported.
    c->execute(QStringLiteral("INSERT INTO \"Minutes\" (\"MinuteID\", \"ProjectID\", \"Type\", \"DueBy\", \"Done\") VALUES "
                              "(1, %1, 0, '2020-01-01 00:00:00', 0), (2, %1, 0, '2020-01-01 00:00:00', 1), "
                              "(3, %1, 1, '2020-01-01 00:00:00', 0), (4, %1, 0, '2099-01-01 00:00:00', 0)")
                   .arg(id));
    const QString opinion = opinionOf(id);
    const QStringList expected = {
        "Resources: 1 out of 2 resources are over burdened with work.",
        "Milestones: 1 out of 2 milestones are late.",
        "Recommend: This project should have more milestones, examine project plan.",
        "Actions: There are 1 late actions.",
        "This project should be baselined.",
        "Reminder: not enough work done to date, project completion may slip.",
        "Reminder: Project finish date has slipped by 12 days.",
    };
    // Each remark is searched from where the previous one was found, so a remark out of order is
    // not found there; taking the maximum keeps a missing remark, found at -1, from moving the
    // search back.
    qsizetype at = 0;
    for (const QString &line : expected) {
        SCOPED_TRACE(line.toStdString());
        const qsizetype found = opinion.indexOf(line + "\r\n", at);
        EXPECT_GE(found, at) << opinion.toStdString();
        at = std::max(at, found);
    }
    const ProjectRecord p = read(id);
    EXPECT_FLOAT_EQ(p.ConfidenceMilestones, 0.5f);
    EXPECT_FLOAT_EQ(p.ConfidenceResources, 0.5f);
    EXPECT_NEAR(p.FinishSlip, 12.4, 1e-4);
}

// The administration checks gather their comments group by group.
TEST_P(ExpertTest, AdministrationChecksCommentAndLowerTheConfidence)
{
    ProjectRecord untidy = wellKept();
    untidy.Sponsor.clear();
    untidy.Goal.clear();
    untidy.RepPeriod = 7;
    // A 7-day report period with the last report sent 10 days ago is 3 days overdue.
    untidy.RepLastSent = Date::today().addDays(-10);
    const qint32 id = store(untidy, false);
    // Charter is mandatory with status 1 and Notes is optional with status 0, and both draw a
    // comment; Budget, mandatory with status 4, draws none, which gives 2 of 3 to check.
    db().connect()->execute(QStringLiteral("INSERT INTO \"Documents\" (\"DocumentID\", \"ProjectID\", \"Name\", "
                                           "\"Mandatory\", \"DocumentStatusID\") VALUES "
                                           "(1, %1, 'Charter', 1, 1), (2, %1, 'Notes', 0, 0), (3, %1, 'Budget', 1, 4)")
                                .arg(id));
    const QString opinion = opinionOf(id);
    EXPECT_TRUE(opinion.endsWith(kAdminTitle + "You need to identify a project sponsor.\r\n"
                                 + "You need to specify a project goal.\r\n"
                                 + "Mandatory document 'Charter' does not exist.\r\n"
                                 + "Document 'Notes' needs to be updated.\r\n"
                                 + "Summary of your documents: 2 of 3 need to be checked.\r\n"
                                 + "Status report overdue by 3 days!\r\n"))
        << opinion.toStdString();
    // The expected value multiplies the listed factors: 0.9025 * 0.855 * 0.85 is about 0.656,
    // compared to within 1e-5.
    const float expected = 0.95f * 0.95f * (0.9f * 0.95f) * float(0.8 + 0.15 / 3);
    EXPECT_NEAR(read(id).ConfidenceAdmin, expected, 1e-5);
}

TEST_P(ExpertTest, AdminKpiTakesOneSampleADay)
{
    ProjectRecord p = wellKept();
    p.AdminKPI = 0.5f;
    p.AdminKPIcount = 1;
    p.AdminKPIdate = Date::today().addDays(-1);
    const qint32 id = store(p, false); // no documents: administration confidence 0.7
    business->GetExpertOpinion(db().dsn(), id);
    EXPECT_FLOAT_EQ(read(id).ConfidenceAdmin, 0.7f);
    // The new KPI averages the stored one with today's sample, (0.5 * 1 + 0.7) / 2 = 0.6, and the
    // count rises to 2.
    EXPECT_NEAR(read(id).AdminKPI, 0.6, 1e-6);
    EXPECT_FLOAT_EQ(read(id).AdminKPIcount, 2);
    business->GetExpertOpinion(db().dsn(), id);
    EXPECT_NEAR(read(id).AdminKPI, 0.6, 1e-6) << "a second run the same day adds nothing";
    EXPECT_FLOAT_EQ(read(id).AdminKPIcount, 2);
}

TEST_P(ExpertTest, AMissingProjectRaisesAndChangesNothing)
{
    clearError();
    // Project 999 was never stored; the call must raise an error and must not create a row.
    EXPECT_FALSE(tryStep([&] { business->GetExpertOpinion(db().dsn(), 999); }));
    EXPECT_NE(currentError().number, 0);
    auto c = db().connect();
    odbc::OdbcStatement s(*c);
    s.executeDirect("SELECT COUNT(*) FROM \"Projects\"");
    s.fetch();
    EXPECT_EQ(s.integer(1), 0);
}

// A whole refresh: the schedule's figures, a snapshot, milestones, the opinion and the stamps.
TEST_P(ExpertTest, RefreshProjectRunsEveryStepAndStampsTheRow)
{
    const QString path = test::Sandbox::newFolder("plans") + "/roof.xml";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The comments carry &#13; references so the CR survives XML line-end normalisation; the one
    // task with zero duration becomes the single milestone.
    f.write("<Project><Name>roof.xml</Name><Title>Roof repair</Title><Comments>Summary&#13;\nAll well&#13;\n</Comments>"
            "<StartDate>2026-01-12T08:00:00</StartDate><FinishDate>2026-04-30T17:00:00</FinishDate><Tasks>"
            "<Task><UID>1</UID><Name>Gate</Name><Duration>PT0H0M0S</Duration><PercentComplete>0</PercentComplete>"
            "<Start>2026-03-01T17:00:00</Start></Task></Tasks></Project>");
    f.close();
    ProjectRecord p = wellKept();
    // RepReadFromProject 1 lets the refresh cut the comments into report sections, which gives
    // RepSummary "All well\r\n".
    p.RepReadFromProject = 1;
    const qint32 id = store(p, false);
    DocumentRecord plan;
    plan.ProjectID = id;
    plan.Name = "Schedule";
    plan.FileName = path;
    const qint32 doc = data().PutDocument(db().dsn(), plan).toLong();
    p = read(id);
    p.MSprojectDocumentID = doc;
    // The project must name the document that holds the schedule before a refresh can open it.
    data().PutProject(db().dsn(), p);

    EXPECT_EQ(business->RefreshProject(db().dsn(), Variant("ann"), id), "Refreshed project OK");
    const ProjectRecord after = read(id);
    EXPECT_EQ(after.Title, "Roof repair");
    EXPECT_EQ(after.RefreshStatus, "Refreshed project OK");
    EXPECT_EQ(after.RefreshedBy, "ann");
    EXPECT_NE(after.RefreshedDate.timePart().toDouble(), 0.0) << "stamped with the time of day";
    EXPECT_EQ(after.RepSummary, "All well\r\n");
    EXPECT_FLOAT_EQ(after.NumberOfMilestones, 1);
    EXPECT_TRUE(after.ExpertOpinion.startsWith(kTitle));
    // A positive HistoryID shows that the refresh took a snapshot.
    EXPECT_GT(after.HistoryID, 0);

    // Failures are reported in the outcome text, and the row is still stamped.
    QFile::remove(path);
    const QString missing = business->RefreshProject(db().dsn(), Variant("ann"), id);
    // The outcome names the file, the error number and its text, and the same text is stored in
    // RefreshStatus.
    EXPECT_EQ(missing, QStringLiteral("Can not open file '%1'.\r\nError 53: File not found").arg(path));
    EXPECT_EQ(read(id).RefreshStatus, missing);

    f.open(QIODevice::WriteOnly);
    // Replacing the plan with raw bytes makes creating the schedule object fail with error 432;
    // only the start of that message is fixed.
    f.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(32, 'x'));
    f.close();
    EXPECT_TRUE(business->RefreshProject(db().dsn(), Variant("ann"), id)
                    .startsWith(QStringLiteral("Can not create the MSproject object for file '%1'.\r\nError 432: ").arg(path)));

    p = read(id);
    p.MSprojectDocumentID = 0;
    data().PutProject(db().dsn(), p);
    // With no schedule document the refresh stops at once and stores this message.
    EXPECT_EQ(business->RefreshProject(db().dsn(), Variant("ann"), id),
              "Error, no MS-Project schedule specified (ThisDocumentID=0)");
    EXPECT_EQ(read(id).RefreshStatus, "Error, no MS-Project schedule specified (ThisDocumentID=0)");
}

// A refused final save or milestone write still answered "Refreshed project OK"
// while the project row or its milestones were not written.
TEST_P(ExpertTest, ARefusedWriteOfARefreshIsReportedAsAnError)
{
    // The engines refuse the title in different ways: the server rejects a 300-character title by
    // itself, while the other engine needs a trigger for it. On both, a trigger refuses inserting
    // a milestone named M3.
    const bool server = db().engine() == test::TestEngine::PostgreSQL;
    auto c = db().connect();
    if (server) {
        // A title of 300 characters does not fit its column on the server; Milestones refuse "M3".
        c->execute("CREATE FUNCTION refuse_m3() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$BEGIN IF NEW.\"Name\" = 'M3' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END$$");
        c->execute("CREATE TRIGGER refuse_m3 BEFORE INSERT ON \"Milestones\" FOR EACH ROW EXECUTE FUNCTION refuse_m3()");
    } else {
        c->execute("CREATE TRIGGER long_title BEFORE UPDATE ON \"Projects\" WHEN length(NEW.\"Title\") > 255 "
                   "BEGIN SELECT RAISE(ABORT, 'value too long'); END");
        c->execute("CREATE TRIGGER refuse_m3 BEFORE INSERT ON \"Milestones\" WHEN NEW.\"Name\" = 'M3' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    const QString path = test::Sandbox::newFolder("plans") + "/long.xml";
    // Writes a plan with the given title and one zero-duration task per name, which the refresh
    // takes as milestones.
    const auto writePlan = [&](const QString &title, const QStringList &milestones) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString tasks;
        int uid = 0;
        for (const QString &m : milestones)
            tasks += QStringLiteral("<Task><UID>%1</UID><Name>%2</Name><Duration>PT0H0M0S</Duration>"
                                    "<Start>2026-03-01T17:00:00</Start></Task>")
                         .arg(++uid)
                         .arg(m);
        f.write(QStringLiteral("<Project><Name>long.xml</Name><Title>%1</Title><Tasks>%2</Tasks></Project>")
                    .arg(title, tasks)
                    .toUtf8());
    };
    ProjectRecord p = wellKept();
    p.Title = "Before";
    const qint32 id = store(p, false);
    DocumentRecord plan;
    plan.ProjectID = id;
    plan.Name = "Schedule";
    plan.FileName = path;
    p = read(id);
    p.MSprojectDocumentID = data().PutDocument(db().dsn(), plan).toLong();
    data().PutProject(db().dsn(), p);

    // The title does not fit, so the project row is refused, yet M1 and M2 are written and the
    // outcome and the user stamp still reach the row.
    writePlan(QString(300, u'x'), {"M1", "M2"});
    const QString outcome = business->RefreshProject(db().dsn(), Variant("ann"), id);
    EXPECT_TRUE(outcome.startsWith("Error, the project was not stored: ")) << outcome.toStdString();
    EXPECT_EQ(read(id).Title, "Before");
    EXPECT_EQ(read(id).RefreshStatus, outcome) << "the outcome is stored where it can be";
    EXPECT_EQ(read(id).RefreshedBy, "ann");

    // M3 is refused, so the whole milestone write fails and none of it is kept.
    writePlan("Fine", {"M1", "M2", "M3"});
    const QString milestones = business->RefreshProject(db().dsn(), Variant("ann"), id);
    EXPECT_TRUE(milestones.startsWith("Error, the milestones were not stored: ")) << milestones.toStdString();
    EXPECT_EQ(read(id).RefreshStatus, milestones);
    // All or nothing: the two rows written by the first refresh are still the only ones.
    odbc::OdbcStatement s(*c);
    s.executeDirect(QStringLiteral("SELECT COUNT(*) FROM \"Milestones\" WHERE \"ProjectID\" = %1").arg(id));
    s.fetch();
    EXPECT_EQ(s.integer(1), 2);

    // With M4 in place of M3 every write succeeds and the milestone count becomes 3.
    writePlan("Fine", {"M1", "M2", "M4"});
    EXPECT_EQ(business->RefreshProject(db().dsn(), Variant("ann"), id), "Refreshed project OK");
    EXPECT_EQ(read(id).Title, "Fine");
    EXPECT_FLOAT_EQ(read(id).NumberOfMilestones, 3);
}

// A data object through which another window saves the project while a
// refresh is under way: at the refresh's first new key.
class SavingMeanwhile : public data::DataRules
{
public:
    // Set once per test. The exchange clears it before it runs, so it fires on the first new key
    // only, even if the hook itself asks for a key.
    std::function<void()> meanwhile;
    qint32 GetUniqueID(const QString &ThisDatabase, const QString &UniqueName) override
    {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        // After the hook, keys come from the ordinary data object, so the refresh goes on
        // unchanged.
        return DataRules::GetUniqueID(ThisDatabase, UniqueName);
    }
};

// A refresh or expert opinion meeting a row that a window saved meanwhile
// failed with "Row cannot be located for updating": its figures now go onto
// the row as it stands, and the window's save stays.
TEST_P(ExpertTest, ARowSavedMeanwhileTakesTheFiguresOnTheNewerRow)
{
    const QString path = test::Sandbox::newFolder("plans") + "/meanwhile.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Project><Name>meanwhile.xml</Name><Title>From the plan</Title><Tasks/></Project>");
    f.close();
    ProjectRecord p = wellKept();
    p.RepReadFromProject = 1;
    const qint32 id = store(p, false);
    DocumentRecord plan;
    plan.ProjectID = id;
    plan.Name = "Schedule";
    plan.FileName = path;
    p = read(id);
    p.MSprojectDocumentID = data().PutDocument(db().dsn(), plan).toLong();
    data().PutProject(db().dsn(), p);

    const QString progId = QString::fromLatin1(data::DataRules::progId);
    // Shared ownership lets the factory hand out this very instance while the test still checks
    // its hook afterwards.
    auto racing = std::make_shared<SavingMeanwhile>();
    racing->meanwhile = [&] {
        db().connect()->execute(
            QStringLiteral("UPDATE \"Projects\" SET \"Sponsor\" = 'Window' WHERE \"ProjectID\" = %1").arg(id));
    };
    // The business objects of a thread share one data object, made by ProgID.
    const auto useData = [&](ComponentRegistry::Factory factory) {
        // The old business object is dropped first and the new one made after registering, so the
        // next data object comes from the new factory.
        business.reset();
        ComponentRegistry::registerClass(progId, std::move(factory));
        business = std::make_unique<BusinessRules>();
        business->Init(db().dsn(), "ann");
    };
    useData([racing] { return racing; });
    const QString outcome = business->RefreshProject(db().dsn(), Variant("ann"), id);
    // Restores the ordinary factory so that later code gets a plain data object.
    useData([] { return std::make_shared<data::DataRules>(); });
    EXPECT_FALSE(racing->meanwhile) << "the other save came in between";
    EXPECT_EQ(outcome, "Refreshed project OK");
    const ProjectRecord after = read(id);
    EXPECT_EQ(after.Title, "From the plan");
    EXPECT_EQ(after.RefreshStatus, "Refreshed project OK");
    // The window's sponsor and the plan's title both end up on the row.
    EXPECT_EQ(after.Sponsor, "Window");

    // The row the working copy names is gone: said plainly, nothing stored.
    qint32 key = id;
    bool canEdit = true;
    // A working copy of the row is opened and changed, and then its row is deleted underneath it.
    auto gone = data().EditProject(db().dsn(), key, canEdit).objectAs<Recordset>();
    gone->moveFirst();
    gone->setValue("ExpertOpinion", Variant(QStringLiteral("Late")));
    db().connect()->execute(QStringLiteral("DELETE FROM \"Projects\" WHERE \"ProjectID\" = %1").arg(id));
    // Storing must then return false and say the row no longer exists, with nothing stored.
    EXPECT_FALSE(business::Refresh::StoreProjectRow(db().dsn(), gone));
    EXPECT_TRUE(currentError().description.contains("no longer exists")) << currentError().description.toStdString();
}

HV_INSTANTIATE_ENGINE_TESTS(ExpertTest);
