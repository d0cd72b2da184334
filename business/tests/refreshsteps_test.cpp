/*
 * Tests the single steps of a refresh one at a time against a fixed project 1, and also tests the
 * line-break helper. The fixture inserts project 1, sets the static database name and user on
 * BusinessRules, and opens the static project and milestone recordsets that the steps work on. A
 * test then loads a generated Project XML plan as the business object's schedule, runs a step, and
 * saves the project recordset before reading back. TearDown releases the static recordsets so no
 * test sees another's. The last test hands a Refresh and an ExpertOpinion their own WorkingState
 * and checks that the statics stay untouched.
 */
#include "business/businessrules.h"
#include "business/expertopinion.h"
#include "business/refresh.h"
#include "data/datarules.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/schedule/scheduleproject.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFile>

#include <utility>

#include <gtest/gtest.h>

using namespace hv;
using hv::business::BusinessRules;

namespace {

// A Project XML plan: the given tasks as (name, duration in hours) and resources as over-allocated flags.
QString plan(const QList<QPair<QString, int>> &tasks, const QList<bool> &resources,
             const QString &comments = QStringLiteral("Notes"))
{
    // Task UID 0 carries the project totals and baseline. Costs come back divided by 100, so
    // 250000 reads as 2500, and hours come back as minutes, so 1200 h reads as 72000. The comments
    // are escaped and each CR is written as &#13; so it survives XML line-end normalisation.
    QString xml = QStringLiteral(
        "<Project><Name>p.xml</Name><Title>Roof</Title><Subject>Estates</Subject><Author>Ann</Author>"
        "<Company>Halvenor</Company><Keywords>k</Keywords><Comments>%1</Comments>"
        "<CreationDate>2026-01-05T08:00:00</CreationDate><LastSaved>2026-03-02T17:45:10</LastSaved>"
        "<StartDate>2026-01-12T08:00:00</StartDate><FinishDate>2026-04-30T17:00:00</FinishDate><Tasks>"
        "<Task><UID>0</UID><ActualCost>250000</ActualCost><RemainingCost>150000</RemainingCost>"
        "<ActualDuration>PT300H0M0S</ActualDuration><ActualWork>PT900H0M0S</ActualWork>"
        "<RemainingDuration>PT300H0M0S</RemainingDuration><RemainingWork>PT60H0M0S</RemainingWork>"
        "<Baseline><Number>0</Number><Start>2026-01-10T08:00:00</Start><Finish>2026-04-15T17:00:00</Finish>"
        "<Duration>PT600H0M0S</Duration><Work>PT1200H0M0S</Work><Cost>400000</Cost></Baseline></Task>")
                      .arg(comments.toHtmlEscaped().replace(QChar(13), QStringLiteral("&#13;")));
    // Listed tasks start at UID 10, clear of the summary task's UID 0.
    int uid = 10;
    for (const auto &[name, hours] : tasks) {
        // (uid + 1) % 8 lies in 0..7, so the day is 1 to 8 and the single-digit "0%5" always forms
        // a valid date: UID 10 starts on 4 February and UID 11 on 5 February.
        const int day = 1 + (uid + 1) % 8;
        // A task of 0 hours is a milestone and is written as 50 percent complete; any other task
        // is 10 percent complete.
        xml += QStringLiteral("<Task><UID>%1</UID><Name>%2</Name><Duration>PT%3H0M0S</Duration>"
                              "<PercentComplete>%4</PercentComplete><Start>2026-02-0%5T08:00:00</Start>"
                              "<Baseline><Number>0</Number><Start>2026-02-01T08:00:00</Start></Baseline></Task>")
                   .arg(uid++)
                   .arg(name)
                   .arg(hours)
                   .arg(hours == 0 ? 50 : 10)
                   .arg(day);
    }
    // Resource UID 0 comes first and is not counted: three listed resources give NumberOfResources
    // 3.
    xml += QStringLiteral("</Tasks><Resources><Resource><UID>0</UID></Resource>");
    int rid = 1;
    for (bool over : resources)
        xml += QStringLiteral("<Resource><UID>%1</UID><Name>R%1</Name><OverAllocated>%2</OverAllocated></Resource>")
                   .arg(rid++)
                   .arg(over ? 1 : 0);
    return xml + QStringLiteral("</Resources></Project>");
}

class RefreshStepsTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        test::useDatabaseSettings("HVCorvena", db());
        // Project 1 starts with 30 percent of its work done, computed costs (TypeInCosts 0),
        // baseline cost 10, actual cost 4, and reading the report from the plan switched on.
        db().connect()->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"PercentWorkComplete\", "
                                "\"TypeInCosts\", \"BaselineCost\", \"ActualCost\", \"RepReadFromProject\") "
                                "VALUES (1, 'Roof', 0.3, 0, 10, 4, 1)");
        business = std::make_unique<BusinessRules>();
        business->Init(db().dsn(), "ann");
        // Steps called through BusinessRules read the static database name and the object's user
        // name, so both are set here.
        BusinessRules::DatabaseName() = db().dsn();
        business->UsersName = QStringLiteral("ann");
        openWorkingState();
    }
    void TearDown() override
    {
        // The recordsets are static; resetting them keeps the next test from starting with this
        // test's open recordsets.
        BusinessRules::ProjectRS().reset();
        BusinessRules::MilestonesRS().reset();
    }

    void openWorkingState()
    {
        qint32 id = 1;
        bool canEdit = true;
        // The steps work on these static recordsets; reopening them reads back what the previous
        // step saved.
        BusinessRules::ProjectRS() = business->EditProject(db().dsn(), id, canEdit).objectAs<Recordset>();
        data::DataRules dataObject;
        BusinessRules::MilestonesRS() = dataObject.EditProjectMilestones(db().dsn(), 1).objectAs<Recordset>();
    }

    void useSchedule(const QString &xml)
    {
        const QString path = test::Sandbox::newFolder("plan") + "/plan.xml";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(xml.toUtf8());
        f.close();
        // Each call writes the plan into a new folder and replaces the schedule the steps read.
        business->Schedule = ScheduleProject::open(path);
    }

    Variant column(const char *name) { return BusinessRules::ProjectRS()->value(QString::fromLatin1(name)); }
    void save() { BusinessRules::ProjectRS()->update(); }

    qint64 count(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        return s.integer(1).value_or(-1);
    }

    QStringList milestones()
    {
        auto rs = std::make_shared<Recordset>();
        // Rows come out ordered by key as "key:name", so a test can check key reuse with one
        // joined string.
        rs->open("SELECT \"MilestoneID\", \"Name\" FROM \"Milestones\" WHERE \"ProjectID\" = 1 ORDER BY \"MilestoneID\"",
                 db().connectionString());
        QStringList out;
        while (!rs->eof()) {
            out << QStringLiteral("%1:%2").arg(rs->value(0).toLong()).arg(cstr(rs->value(1)));
            rs->moveNext();
        }
        return out;
    }

    std::unique_ptr<BusinessRules> business;
};

} // namespace

// The snapshot keeps the project as it was before this refresh.
TEST_P(RefreshStepsTest, HistorySnapshotKeepsThePreviousState)
{
    business->RefreshHistory();
    save();
    // The snapshot copies the row as it was before the refresh: RefreshedDate is still null, and
    // the stored 0.3 is compared as above 0.29 so float storage does not matter.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"History\" WHERE \"HistoryID\" = 1 AND \"ProjectID\" = 1 AND "
                    "\"RefreshedDate\" IS NULL AND \"Name\" = 'Roof' AND \"PercentWorkComplete\" > 0.29"),
              1);
    // count reads the first row only, so this checks that the single project now points at
    // snapshot 1.
    EXPECT_EQ(count("SELECT \"HistoryID\" FROM \"Projects\""), 1);
    // RefreshHistory stamps today's date with no time, and the user name.
    EXPECT_TRUE(column("RefreshedDate").identical(Variant(Date::today())));
    EXPECT_EQ(cstr(column("RefreshedBy")), "ann");

    // A stored refresh of exactly midnight today: no second snapshot.
    openWorkingState();
    // Reopened, the row holds the midnight stamp from above, and no second snapshot is taken.
    business->RefreshHistory();
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"History\""), 1);

    // One with a time of day, as a full refresh stamps it: a new snapshot.
    BusinessRules::ProjectRS()->setValue("RefreshedDate", Variant(Date::now()));
    save();
    business->RefreshHistory();
    save();
    // The time-of-day stamp leads to snapshot 2, and the project's HistoryID follows it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"History\""), 2);
    EXPECT_EQ(count("SELECT \"HistoryID\" FROM \"Projects\""), 2);
}

TEST(RefreshSteps, NormaliseLineBreaks)
{
    // Runs of CR collapse into one CR LF, a lone CR or LF becomes CR LF, outer spaces go, a final
    // lone CR stays, and empty input stays empty.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"one\r\rtwo", "one\r\ntwo"},
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"  word  ", "word"},
        {"a\rb", "a\r\nb"},
        {"a\nb", "a\r\nb"}, // an XML reader turns CR LF into LF
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"end\r", "end\r"},
        {"a\r\r\r\nb", "a\r\nb"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(BusinessRules::NormaliseLineBreaks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST_P(RefreshStepsTest, HeaderComesFromTheSchedule)
{
    // Two tasks, three resources with the first overallocated, and comments with a double CR that
    // the header must turn into one CR LF.
    useSchedule(plan({{"A", 8}, {"M", 0}}, {true, false, false}, "Summary\r\rDone"));
    business->RefreshProjectHeader(1);
    save();
    EXPECT_EQ(cstr(column("Title")), "Roof");
    EXPECT_EQ(cstr(column("Comments")), "Summary\r\nDone");
    // The actual start is taken as the project start, and the actual finish is the plan's finish
    // of 30 April at 17:00.
    EXPECT_TRUE(column("ActualStart").identical(column("ProjectStart")));
    EXPECT_TRUE(column("ActualFinish").identical(Variant(Date::fromParts(2026, 4, 30, 17, 0, 0))));
    // The summary task's 400000 becomes 4000, and its 1200 hours of baseline work become 72000.
    EXPECT_DOUBLE_EQ(cdbl(column("BaselineCost")), 4000);
    EXPECT_DOUBLE_EQ(cdbl(column("ActualCost")), 2500);
    EXPECT_DOUBLE_EQ(cdbl(column("RemainingCost")), 1500);
    EXPECT_DOUBLE_EQ(cdbl(column("BaselineWork")), 72000);
    // Only the listed tasks and resources are counted, not the summary task or resource UID 0.
    EXPECT_DOUBLE_EQ(cdbl(column("NumberOfTasks")), 2);
    EXPECT_DOUBLE_EQ(cdbl(column("NumberOfResources")), 3);
    EXPECT_DOUBLE_EQ(cdbl(column("ResourcesOverallocated")), 1);
}

// Typed-in costs stay; only the remaining cost follows from them.
TEST_P(RefreshStepsTest, TypedInCostsAreKept)
{
    db().connect()->execute("UPDATE \"Projects\" SET \"TypeInCosts\" = 1");
    openWorkingState();
    useSchedule(plan({}, {}));
    business->RefreshProjectHeader(1);
    save();
    EXPECT_DOUBLE_EQ(cdbl(column("BaselineCost")), 10);
    // Remaining cost is baseline less actual: 10 - 4 = 6.
    EXPECT_DOUBLE_EQ(cdbl(column("RemainingCost")), 6);
    EXPECT_DOUBLE_EQ(cdbl(column("ResourcesOverallocated")), 0);

    // With the actual cost unknown, the remaining cost stays null as well.
    db().connect()->execute("UPDATE \"Projects\" SET \"TypeInCosts\" = NULL, \"ActualCost\" = NULL");
    openWorkingState();
    useSchedule(plan({}, {}));
    business->RefreshProjectHeader(1);
    save();
    EXPECT_DOUBLE_EQ(cdbl(column("BaselineCost")), 10) << "Null counts as typed-in";
    EXPECT_TRUE(column("RemainingCost").isNull());
}

TEST_P(RefreshStepsTest, MilestoneRowsAreReusedAddedAndRemoved)
{
    auto c = db().connect();
    c->execute("INSERT INTO \"Milestones\" (\"MilestoneID\", \"ProjectID\", \"Name\") VALUES "
               "(1, 1, 'old1'), (2, 1, 'old2'), (3, 1, 'old3')");
    // The key counter stands at 3, so the next new milestone key is 4.
    c->execute("UPDATE \"UniqueID\" SET \"UniqueID\" = 3 WHERE \"UniqueName\" = 'MilestoneID'");
    openWorkingState();
    // Two of the four tasks have zero hours, so rows 1 and 2 are reused for Gate A and Gate B and
    // row 3 is removed.
    useSchedule(plan({{"Design", 40}, {"Gate A", 0}, {"Build", 16}, {"Gate B", 0}}, {}));
    business->RefreshMilestones(1);
    save();
    EXPECT_EQ(milestones().size(), 2);
    EXPECT_EQ(milestones().join(","), "1:Gate A,2:Gate B");
    EXPECT_DOUBLE_EQ(cdbl(column("NumberOfMilestones")), 2);

    openWorkingState();
    useSchedule(plan({{"G1", 0}, {"G2", 0}, {"G3", 0}, {"G4", 0}}, {}));
    business->RefreshMilestones(1);
    save();
    // Four milestones reuse keys 1 and 2 and take the new keys 4 and 5; key 3 is not given out
    // again.
    EXPECT_EQ(milestones().join(","), "1:G1,2:G2,4:G3,5:G4");

    openWorkingState();
    // A plan without zero-duration tasks removes every milestone row and sets the count to 0.
    useSchedule(plan({{"Work", 8}}, {}));
    business->RefreshMilestones(1);
    save();
    EXPECT_TRUE(milestones().isEmpty());
    EXPECT_DOUBLE_EQ(cdbl(column("NumberOfMilestones")), 0);
}

TEST_P(RefreshStepsTest, CommentsAreCutIntoTheReportSections)
{
    // Headings match in any case and in any order, and text before the first heading is dropped.
    // Empty issues become "None." with flag 0, while issue text sets flag 1. A heading with no
    // line break after it stays text of the section before.
    const struct
    {
        const char *comments;
        const char *summary, *issues, *done, *todo;
        int flag;
    } cases[] = {
        {"Summary\r\nAll well\r\nIssues\r\nWork Done\r\nWalls\r\nWork To Do\r\nRoof", "All well\r\n", "None.",
         "Walls\r\n", "Roof", 0},
        {"Work To Do\r\nRoof\r\nSUMMARY\r\nFine\r\nissues\r\nRain\r\n", "Fine\r\n", "Rain\r\n", "", "Roof\r\n", 1},
        {"Intro\r\nSummary\r\nOnly\r\nIssues", "Only\r\nIssues", "None.", "", "", 0},
        {"", "", "None.", "", "", 0},
    };
    // Comments with LF alone (as an XML reader hands over CR LF) cut alike; they came out empty.
    for (const auto &c : cases)
        for (const char *lineBreak : {"\r\n", "\n"}) {
            QString comments = QString::fromUtf8(c.comments);
            // Each case runs once with CR LF and once with LF alone, the form an XML reader hands
            // over.
            comments.replace(QStringLiteral("\r\n"), QString::fromLatin1(lineBreak));
            SCOPED_TRACE(comments.toStdString());
            BusinessRules::ProjectRS()->setValue("Comments", Variant(comments));
            business->ConvertCommentsToReport();
            EXPECT_EQ(cstr(column("RepSummary")), QString::fromUtf8(c.summary));
            EXPECT_EQ(cstr(column("RepIssues")), QString::fromUtf8(c.issues));
            EXPECT_EQ(cstr(column("RepWorkDone")), QString::fromUtf8(c.done));
            EXPECT_EQ(cstr(column("RepWorkToDo")), QString::fromUtf8(c.todo));
            EXPECT_EQ(clng(column("RepIssuesFlag")), c.flag);
        }
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Options\" WHERE \"Category\" = 'Reports'"), 5)
        << "the headings and the no-issues text are stored as options";

    // Switched off, the typed report stays.
    BusinessRules::ProjectRS()->setValue("RepReadFromProject", Variant(0));
    BusinessRules::ProjectRS()->setValue("RepSummary", Variant(QStringLiteral("Typed")));
    BusinessRules::ProjectRS()->setValue("Comments", Variant(QStringLiteral("Summary\r\nFrom file\r\n")));
    business->ConvertCommentsToReport();
    EXPECT_EQ(cstr(column("RepSummary")), "Typed");
}

// Steps or an opinion that read the thread's state or the object's members, not what they are handed.
TEST_P(RefreshStepsTest, StepsAndOpinionWorkOnTheStateTheyAreHanded)
{
    // The stored title option shows that the opinion read its options through the database name it
    // was handed.
    business->SetDBoption(Variant(db().dsn()), Variant("ExpertOpinion"), Variant("ProjectPerformanceTitle"),
                          Variant("Opinion:"));
    // The handed state takes over the static recordsets and adds minutes and documents. The
    // statics are then cleared and the static database name pointed at a source that does not
    // exist, so any step still reading them would fail or differ.
    business::WorkingState own;
    own.databaseName = db().dsn();
    own.project = BusinessRules::ProjectRS();
    own.milestones = BusinessRules::MilestonesRS();
    own.minutes = business->GetProjectMinutesRS(db().dsn(), 1).objectAs<Recordset>();
    own.documents = business->GetProjectDocumentsRS(db().dsn(), 1).objectAs<Recordset>();
    BusinessRules::ProjectRS().reset();
    BusinessRules::MilestonesRS().reset();
    BusinessRules::DatabaseName() = QStringLiteral("NoSuchSource");

    business::Refresh refresh(*business, own);
    refresh.usersName = QStringLiteral("bob");
    useSchedule(plan({{"Gate A", 0}, {"Build", 16}}, {true}, "Summary\r\nOn time"));
    // The schedule moves to the Refresh and the business object's user name is cleared, so only
    // the handed user "bob" can stamp the row.
    refresh.schedule = std::exchange(business->Schedule, nullptr);
    business->UsersName.clear();

    refresh.RefreshHistory();
    refresh.RefreshProjectHeader(1);
    refresh.RefreshMilestones(1);
    refresh.ConvertCommentsToReport();
    business::ExpertOpinion(*business, own).BuildExpertOpinion();
    // The steps only change the recordset; this update writes it to the database.
    own.project->update();

    EXPECT_EQ(count("SELECT COUNT(*) FROM \"History\" WHERE \"ProjectID\" = 1"), 1);
    // Only Gate A has zero hours, hence one milestone, and the one resource is overallocated.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\" WHERE \"Title\" = 'Roof' AND \"RefreshedBy\" = 'bob' "
                    "AND \"NumberOfMilestones\" = 1 AND \"ResourcesOverallocated\" = 1"),
              1);
    EXPECT_EQ(milestones().join(","), "1:Gate A");
    EXPECT_EQ(cstr(own.project->value("RepSummary")), "On time");
    EXPECT_TRUE(cstr(own.project->value("ExpertOpinion")).startsWith("Opinion:\r\n"));
    // The statics stay exactly as they were left before the steps ran.
    EXPECT_FALSE(BusinessRules::ProjectRS());
    EXPECT_FALSE(BusinessRules::MilestonesRS());
    EXPECT_EQ(BusinessRules::DatabaseName(), "NoSuchSource");
}

HV_INSTANTIATE_ENGINE_TESTS(RefreshStepsTest);
