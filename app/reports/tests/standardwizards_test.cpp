/*
 * Checks the standard wizards: writing them adds each group's steps once, with kinds, actions and
 * targets the answer code accepts, and running every group with typical answers on a stored
 * project leaves the expected values after a database round trip. A third test checks that a newly
 * created default database file already holds each group's rows. The fixture's steps() reads a
 * group back through the business object, and typicalAnswer() supplies one answer per step from
 * its kind.
 */
#include "app/reports/tests/analysesfixture.h"

#include "app/reports/answertargets.h"
#include "app/reports/wizardanswers.h"

#include "db/defaultdatabase.h"
#include "db/standardwizards.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcconnection.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::db::StandardWizards;
using hv::reports::AnswerTargets;
using hv::reports::WizardAnswers;

namespace {

// What a person would answer to a step of each kind; numbers for the fields
// that hold numbers.
Variant typicalAnswer(const WizardStepRecord &step)
{
    // Kinds are compared upper-cased, so a stored "Happy" or "flag" gets the same answer as the
    // capitalised form.
    const QString type = step.Type.toUpper();
    if (type == u"FLAG")
        return Variant(qint16(1));
    if (type == u"DATE")
        return Variant(Date::fromParts(2027, 3, 31));
    if (type == u"HAPPY" || type == u"SMILEY")
        return Variant(0.75);
    // Odd steps get 0.5 and even steps 1.0, so four sizing steps averaged give (0.5 + 1 + 0.5 + 1)
    // / 4 = 0.75, which is the Complexity the run test expects.
    if (type == u"LOWMEDIUMHIGH")
        return Variant(step.Step % 2 ? 0.5 : 1.0);
    // This check runs after the numeric kinds but before the text kinds, so a text step that
    // targets a cost field gets the number string "12500" instead of "<name> answer".
    if (step.Field.compare(u"BaselineCost", Qt::CaseInsensitive) == 0
        || step.Field.compare(u"ActualCost", Qt::CaseInsensitive) == 0)
        return Variant(QStringLiteral("12500"));
    if (type == u"TEXT" || type == u"MEMO" || type == u"PERSON" || type == u"PEOPLE" || type == u"FOLDER")
        return Variant(QStringLiteral("%1 answer").arg(step.Name));
    // Any other kind, such as INFO, gets an empty Variant.
    return {};
}

} // namespace

class StandardWizardsTest : public test::AnalysesTest
{
protected:
    // Converts the Variant returned by GetWizard for this group into typed step rows.
    RecordArray<WizardStepRecord> steps(const QString &group)
    {
        return RecordArray<WizardStepRecord>::fromVariant(context.business.object()->GetWizard(Variant(context.database), group));
    }
};

// Guards against a set-up that leaves the program's wizards missing, binds a
// step to a target or kind the wizard does not know, or hands out a key twice.
TEST_P(StandardWizardsTest, EveryGroupIsWrittenOnceWithKnownKindsAndTargets)
{
    auto connection = db().connect();
    // write returns how many rows it added; the second call returning 0 shows that an existing
    // set-up is left as it is.
    const int added = StandardWizards::write(*connection);
    EXPECT_GT(added, 20);
    EXPECT_EQ(StandardWizards::write(*connection), 0); // a second run adds nothing

    // Both lists are sorted before comparing, so only membership counts, not order.
    const QStringList groups{"New project", "NextPhase", "Resize", "SimpleProjectUpdate", "Project completion"};
    QStringList written = StandardWizards::groups();
    written.sort();
    QStringList wanted = groups;
    wanted.sort();
    EXPECT_EQ(written, wanted);
    const QStringList kinds{"FLAG", "DATE", "PEOPLE", "PERSON", "FOLDER", "TEXT", "MEMO", "HAPPY", "SMILEY",
                            "LOWMEDIUMHIGH", "INFO"};
    int total = 0;
    for (const QString &group : groups) {
        const auto rows = steps(group);
        // upperBound is used as the row count, matching how the run test indexes steps 1 through
        // stepCount.
        ASSERT_EQ(rows.upperBound(), StandardWizards::stepCount(group)) << group.toStdString();
        ASSERT_GE(rows.upperBound(), 4) << group.toStdString();
        total += rows.upperBound();
        for (const WizardStepRecord &step : rows.rows()) {
            EXPECT_FALSE(step.Name.isEmpty());
            EXPECT_FALSE(step.Question.isEmpty());
            EXPECT_TRUE(kinds.contains(step.Type)) << step.Type.toStdString();
            // Actions are compared upper-cased; SAVE and SAVEAVERAGE need a field name
            // AnswerTargets maps, NEXT and INCREMENT need a field that steps, and only ZERO or SUM
            // may have neither.
            const QString action = step.Action.toUpper();
            if (action == u"SAVE" || action == u"SAVEAVERAGE")
                EXPECT_FALSE(AnswerTargets::fieldFor(step.Field).isEmpty()) << step.Field.toStdString();
            else if (action == u"NEXT" || action == u"INCREMENT")
                EXPECT_TRUE(AnswerTargets::steps(step.Field)) << step.Field.toStdString();
            else
                EXPECT_TRUE(action == u"ZERO" || action == u"SUM") << action.toStdString();
            // Whatever its action, a step on the projects table must name a field AnswerTargets
            // maps.
            if (step.Table.compare(u"projects", Qt::CaseInsensitive) == 0) {
                EXPECT_FALSE(AnswerTargets::fieldFor(step.Field).isEmpty());
            }
        }
    }
    // The groups' step counts add up to what write reported, so it added no rows outside these
    // five groups.
    EXPECT_EQ(total, added);
    // The next key drawn lies above every standard row.
    EXPECT_EQ(context.business.object()->GetUniqueID(context.database, "WizardID"), added + 1);
}

// Guards against a standard wizard whose answers do not reach the project:
// each group run to its end on a fixture project, then saved and read back.
TEST_P(StandardWizardsTest, EachGroupRunsToItsEndOnAProject)
{
    auto connection = db().connect();
    StandardWizards::write(*connection);

    // Phase 1 and status 0 give NextPhase a known place to advance from.
    ProjectRecord start;
    start.Name = "Warehouse";
    start.PhaseID = 1;
    start.StatusID = 0;
    const qint32 id = store(start);

    // Each group starts from the project as the previous group stored it, and its result is read
    // back, so every check covers the save as well as the answer processing.
    auto runOn = [&](const QString &group) {
        WizardAnswers answers(steps(group));
        for (qint32 i = 1; i <= answers.stepCount(); ++i)
            answers.setAnswer(i, typicalAnswer(answers.steps()[i]));
        ProjectRecord project = fetch(id);
        answers.ProcessAnswers(project);
        store(project);
        return fetch(id);
    };

    ProjectRecord p = runOn("New project");
    EXPECT_EQ(p.Name, "Project name answer");
    EXPECT_EQ(p.Manager, "Project manager answer");
    EXPECT_EQ(p.BaselineFinish, Date::fromParts(2027, 3, 31));
    EXPECT_DOUBLE_EQ(p.BaselineCost, 12500);
    EXPECT_FLOAT_EQ(p.Complexity, 0.75f); // answers 0.5, 1, 0.5, 1

    p = runOn("NextPhase");
    // NextPhase moves PhaseID from 1 to 2 and StatusID from 0 to 1.
    EXPECT_EQ(p.PhaseID, 2);
    EXPECT_EQ(p.StatusID, 1);
    EXPECT_EQ(p.RepSummary, "Phase summary answer");
    EXPECT_EQ(p.ActualFinish, Date::fromParts(2027, 3, 31));

    p = runOn("Resize");
    EXPECT_FLOAT_EQ(p.Complexity, 0.75f);

    p = runOn("SimpleProjectUpdate");
    EXPECT_EQ(p.RepWorkDone, "Work done answer");
    EXPECT_EQ(p.RepIssuesFlag, 1);
    EXPECT_DOUBLE_EQ(p.ActualCost, 12500);

    p = runOn("Project completion");
    EXPECT_FLOAT_EQ(p.BenefitsKPI, 0.75f);
    EXPECT_FLOAT_EQ(p.CustomerKPI, 0.75f);
    EXPECT_EQ(p.Notes, "Lessons learned answer");
    EXPECT_EQ(p.Name, "Project name answer"); // untouched by later wizards
}

// The TEST_P cases above run only through this instantiation.
HV_INSTANTIATE_ENGINE_TESTS(StandardWizardsTest);

// Guards against a database set up for a user without the standard wizards.
TEST(StandardWizardsSetUp, ANewDefaultDatabaseHoldsThem)
{
    // A file in a fresh sandbox folder, so no earlier run's rows can be counted.
    const QString path = test::Sandbox::newFolder("setup") + "/corvena.db";
    hv::db::DefaultDatabase::createDatabaseFile(path);
    odbc::ConnectionString cs;
    cs.add("Driver", hv::db::DefaultDatabase::driverName());
    cs.add("Database", path);
    odbc::OdbcConnection connection(cs.toString());
    for (const QString &group : StandardWizards::groups()) {
        odbc::OdbcStatement count(connection);
        // Counts the rows straight through ODBC rather than through the business object.
        count.execute("SELECT COUNT(*) FROM \"Wizard\" WHERE \"GroupName\" = ?", {odbc::Parameter{group}});
        ASSERT_TRUE(count.fetch());
        // value_or(0) turns a missing count into 0, which fails unless the group has no steps.
        EXPECT_EQ(count.integer(1).value_or(0), StandardWizards::stepCount(group)) << group.toStdString();
    }
}
