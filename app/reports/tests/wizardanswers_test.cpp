/*
 * Tests WizardAnswers::ProcessAnswers and AnswerTargets without a database: run() builds step
 * records from action, field, answer and limit, numbers them from 1 in order and sets each answer
 * by that number, and applied() processes the result onto a project copy and returns it. The cases
 * cover the conversion for each kind of target field, coverage of the whole target table, the
 * running sum and average, capped stepping, refused values and an empty run.
 */
#include "app/reports/answertargets.h"
#include "app/reports/wizardanswers.h"

#include "platform/values/conversion.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::AnswerTargets;
using hv::reports::WizardAnswers;

namespace {

// One step as a test gives it; limitHigh is used only by NEXT and INCREMENT.
struct Answered
{
    QString action;
    QString field;
    Variant answer;
    double limitHigh = 0;
};

WizardAnswers run(const QList<Answered> &steps)
{
    RecordArray<WizardStepRecord> records;
    for (const Answered &a : steps) {
        WizardStepRecord r;
        // upperBound is the count so far, so steps are numbered 1, 2, 3 in the order given.
        r.Step = records.upperBound() + 1;
        r.Action = a.action;
        r.Field = a.field;
        r.LimitHigh = a.limitHigh;
        records.append(r);
    }
    WizardAnswers answers(records);
    for (int i = 0; i < steps.size(); ++i)
        answers.setAnswer(i + 1, steps.at(i).answer);
    return answers;
}

// The project is taken by value, so the caller's record is untouched; the default is an empty
// record.
ProjectRecord applied(const QList<Answered> &steps, ProjectRecord project = {})
{
    run(steps).ProcessAnswers(project);
    return project;
}

} // namespace

// Guards against a target name that writes the wrong field or with the wrong
// conversion: one row per kind of field.
TEST(ProcessAnswers, EveryKindOfTargetWritesItsFieldWithItsConversion)
{
    struct Case
    {
        const char *target;
        Variant answer;
        const char *field;
        Variant expected;
    };
    // Each expected value has the type the field stores, so the answer is converted: 12.5 becomes
    // the text "12.5", qint16 1 becomes qint32 1, "2026-04-30" becomes a Date, and the number
    // 46000 becomes Date(46000).
    const Case cases[] = {
        {"name", Variant("Roof"), "Name", Variant("Roof")},
        {"notes", Variant(12.5), "Notes", Variant("12.5")},
        {"programmeid", Variant("7"), "ProgrammeID", Variant(qint32(7))},
        {"priority", Variant(2.5), "Priority", Variant(qint32(2))},
        {"repissuesflag", Variant(qint16(1)), "RepIssuesFlag", Variant(qint32(1))},
        {"complexity", Variant("0.25"), "Complexity", Variant(0.25f)},
        {"ontimekpi", Variant(0.75), "OnTimeKPI", Variant(0.75f)},
        {"npv", Variant("1234.5"), "NPV", Variant(1234.5)},
        {"baselinecost", Variant(qint32(5000)), "BaselineCost", Variant(5000.0)},
        {"baselinestart", Variant(Date::fromParts(2026, 3, 1)), "BaselineStart", Variant(Date::fromParts(2026, 3, 1))},
        {"actualfinish", Variant("2026-04-30"), "ActualFinish", Variant(Date::fromParts(2026, 4, 30))},
        {"actualstart", Variant(46000.0), "ActualStart", Variant(Date(46000))},
    };
    for (const Case &c : cases) {
        const ProjectRecord p = applied({{"SAVE", c.target, c.answer}});
        // identical compares the type as well as the value, so a qint16 left in a qint32 field
        // fails.
        EXPECT_TRUE(p.field(QString::fromLatin1(c.field)).identical(c.expected))
            << c.target << ": " << p.field(QString::fromLatin1(c.field)).debugString().toStdString();
    }
}

// Guards against a field missing from the target table: all 52 names write
// the field of the same name, and nothing else.
TEST(ProcessAnswers, TheTargetTableCoversItsFiftyTwoFields)
{
    const QStringList names = AnswerTargets::names();
    ASSERT_EQ(names.size(), 52);
    for (const QString &name : names) {
        const QString field = AnswerTargets::fieldFor(name);
        // Each target name is its field name in lower case.
        ASSERT_EQ(field.toLower(), name);
        ProjectRecord p;
        // String fields get "x" and every other field the integer 1.
        const Variant value = p.field(field).isString() ? Variant("x") : Variant(qint32(1));
        // The name is padded with spaces and upper-cased, so lookup must trim it and ignore case.
        AnswerTargets::SetProjectField(p, QStringLiteral("  ") + name.toUpper() + QStringLiteral(" "), value);
        ProjectRecord expected;
        expected.setField(field, value);
        // Comparing the whole record shows that exactly one field changed.
        EXPECT_EQ(p, expected) << name.toStdString();
    }
    ProjectRecord p;
    // projectid and createdby are not targets, so setting them leaves an empty record unchanged.
    AnswerTargets::SetProjectField(p, "projectid", Variant(qint32(9)));
    AnswerTargets::SetProjectField(p, "createdby", Variant("x"));
    EXPECT_EQ(p, ProjectRecord());
}

// Guards against a running average that resets, counts wrongly or divides by zero.
TEST(ProcessAnswers, ZeroSumAndSaveAverage)
{
    // ZERO clears the running total, then 0 + 0.5 + 1 over three answers gives 0.5.
    EXPECT_FLOAT_EQ(applied({{"ZERO", "", {}},
                             {"SUM", "", Variant(0.0)},
                             {"SUM", "", Variant(0.5)},
                             {"SUM", "", Variant(1.0)},
                             {"SAVEAVERAGE", "complexity", {}}})
                        .Complexity,
                    0.5f);
    ProjectRecord start;
    start.Complexity = 0.9f;
    // With no SUM steps the average is written as 0, replacing 0.9 rather than dividing by zero.
    EXPECT_FLOAT_EQ(applied({{"SAVEAVERAGE", "complexity", {}}}, start).Complexity, 0.0f);
    // An empty answer counts but adds nothing: (1 + 0) / 2.
    EXPECT_FLOAT_EQ(
        applied({{"SUM", "", Variant(1.0)}, {"SUM", "", Variant(QString())}, {"saveaverage", "npv", {}}}).NPV, 0.5);
    // (2 + 3) / 2 = 2.5 is stored as 2 and (3 + 4) / 2 = 3.5 as 4, so a half goes to the even
    // integer in an integer field.
    EXPECT_EQ(applied({{"SUM", "", Variant(2.0)}, {"SUM", "", Variant(3.0)}, {"SAVEAVERAGE", "priority", {}}}).Priority,
              2);
    EXPECT_EQ(applied({{"SUM", "", Variant(3.0)}, {"SUM", "", Variant(4.0)}, {"SAVEAVERAGE", "priority", {}}}).Priority,
              4);
    // SAVEAVERAGE does not reset: the second average includes the first run.
    EXPECT_DOUBLE_EQ(applied({{"SUM", "", Variant(1.0)},
                              {"SAVEAVERAGE", "npv", {}},
                              {"SUM", "", Variant(3.0)},
                              {"SAVEAVERAGE", "baselinecost", {}}})
                         .BaselineCost,
                     2.0);
}

// Guards against an increment past its limit or on a field that does not step.
TEST(ProcessAnswers, IncrementAndNextStopAtTheLimit)
{
    struct Case
    {
        const char *action;
        const char *target;
        qint32 before;
        double limit;
        qint32 after;
    };
    // Every row matches before + 1 capped at the limit: 2 under 4 becomes 3, 4 stays 4, 2 under a
    // limit of 0 falls to 0, and 7 under 6.5 becomes 6. Action and target are matched ignoring
    // case.
    const Case cases[] = {
        {"NEXT", "phaseid", 2, 4, 3},     {"NEXT", "phaseid", 4, 4, 4},      {"next", "PhaseID", 2, 0, 0},
        {"INCREMENT", "statusid", 0, 1, 1}, {"INCREMENT", "complexityid", 1, 2, 2}, {"INCREMENT", "priority", 7, 6.5, 6},
    };
    for (const Case &c : cases) {
        ProjectRecord p;
        // fieldFor maps the target name to the field name that setField and field() take.
        p.setField(AnswerTargets::fieldFor(c.target), Variant(c.before));
        p = applied({{c.action, c.target, {}, c.limit}}, p);
        EXPECT_EQ(clng(p.field(AnswerTargets::fieldFor(c.target))), c.after) << c.action << " " << c.target;
    }
    ProjectRecord p;
    p.NPV = 10;
    // NPV is a mapped field but not one that steps, so INCREMENT leaves 10 as it was.
    EXPECT_EQ(applied({{"INCREMENT", "npv", {}, 100}}, p).NPV, 10);
}

// Guards against a refused value stopping the run or changing its target.
TEST(ProcessAnswers, ARefusedValueLeavesItsTargetAndTheRunGoesOn)
{
    ProjectRecord p;
    p.StatusID = 2;
    // Text for a status and a bad date are refused; " Manager " with "Save" is trimmed and matched
    // ignoring case; an unknown field and an empty action do nothing, and processing still reaches
    // the last step.
    p = applied({{"SAVE", "statusid", Variant("soon")},
                 {"SAVE", "baselinestart", Variant("not a date")},
                 {"Save", " Manager ", Variant("ann")},
                 {"SAVE", "nosuchfield", Variant("x")},
                 {"", "name", Variant("ignored")},
                 {"SAVE", "repissuesflag", Variant(qint16(0))}},
                p);
    // The refused text leaves the earlier 2 in place.
    EXPECT_EQ(p.StatusID, 2);
    EXPECT_TRUE(p.BaselineStart.isZero());
    EXPECT_EQ(p.Manager, "ann");
    EXPECT_TRUE(p.Name.isEmpty());
    EXPECT_EQ(p.RepIssuesFlag, 0);
}

// Guards against processing a run that had no steps.
TEST(ProcessAnswers, NoStepsChangeNothing)
{
    ProjectRecord p;
    p.Name = "Kept";
    // A default-constructed WizardAnswers has no steps.
    WizardAnswers().ProcessAnswers(p);
    EXPECT_EQ(p.Name, "Kept");
}
