/*
 * Tests WizardLogic without any window: oneStep() starts a two-step run with a fixed today, keeps
 * an answer on step 1, moves to step 2 and back so the answer is shown again, and the cases then
 * check which toolbar button, flag state or date is shown, how kinds are named, and when Next and
 * Finish are enabled.
 */
#include "app/reports/wizardlogic.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::WizardLogic;
using Kind = WizardLogic::Kind;

namespace {

WizardLogic oneStep(const char *type, const Variant &answer, bool mandatory = false)
{
    RecordArray<WizardStepRecord> steps;
    WizardStepRecord s;
    s.Type = type;
    s.Mandatory = mandatory;
    s.Table = "projects";
    s.Field = "Answer";
    steps.append(s);
    // Two identical steps, so step 1 is not the last and next() can move on.
    steps.append(s);
    WizardLogic logic;
    // Today is fixed at 14 December 2026, so the default date is 21 December.
    logic.start("G", 0, steps, nullptr, Date::fromParts(2026, 12, 14));
    logic.keep(answer);
    logic.next();
    logic.previous(); // shows the kept answer again
    return logic;
}

} // namespace

// Guards against an answer shown on the wrong button, or a value that is no
// button moving the pressed one.
TEST(WizardLogic, ToolbarButtonsFollowTheAnswer)
{
    struct Case
    {
        const char *type;
        Variant answer;
        std::optional<int> pressed;
    };
    // Happy buttons are 0.25 apart, so 0.75 is button 3 and "0.25" is button 1; Low, Medium, High
    // are 0.5 apart. Values past the ends or not numbers press none, and kind names match ignoring
    // case.
    const Case cases[] = {
        {"HAPPY", Variant(0.75), 3},     {"smiley", Variant(0.0), 0},  {"HAPPY", Variant("0.25"), 1},
        {"HAPPY", Variant(1.2), std::nullopt}, {"HAPPY", Variant("glad"), std::nullopt},
        {"HAPPY", Variant(-0.25), std::nullopt}, {"LOWMEDIUMHIGH", Variant(0.5), 1}, {"LowMediumHigh", Variant(1.0), 2},
        {"FLAG", Variant(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oneStep(c.type, c.answer).buttonPressed(), c.pressed) << c.type << " " << c.answer.debugString().toStdString();
    // toolbarValue takes any index, so -1 gives -0.25 and -0.5.
    EXPECT_EQ(WizardLogic::toolbarValue(Kind::Happy, 3).toDouble(), 0.75);
    EXPECT_EQ(WizardLogic::toolbarValue(Kind::Happy, -1).toDouble(), -0.25);
    EXPECT_EQ(WizardLogic::toolbarValue(Kind::LowMediumHigh, 2).toDouble(), 1.0);
    EXPECT_EQ(WizardLogic::toolbarValue(Kind::LowMediumHigh, -1).toDouble(), -0.5);
}

// Guards against flags and dates shown from answers they cannot hold.
TEST(WizardLogic, FlagsAndDates)
{
    // Flag state 2 is accepted but 7 is not.
    EXPECT_EQ(oneStep("FLAG", Variant(qint16(2))).flagState(), 2);
    EXPECT_EQ(oneStep("FLAG", Variant(qint16(7))).flagState(), std::nullopt);
    // An empty string or 0 counts as no date, showing today plus 7 days.
    EXPECT_EQ(oneStep("DATE", Variant(QString())).dateShown(), Date::fromParts(2026, 12, 21));
    EXPECT_EQ(oneStep("DATE", Variant(0.0)).dateShown(), Date::fromParts(2026, 12, 21));
    EXPECT_EQ(oneStep("DATE", Variant(Date::fromParts(2027, 1, 5))).dateShown(), Date::fromParts(2027, 1, 5));
    // The week from today becomes the answer itself.
    EXPECT_TRUE(oneStep("DATE", Variant()).answers().answer(1).identical(Variant(Date::fromParts(2026, 12, 21))));
    // An unknown kind is None, and "person" shares the People kind.
    EXPECT_EQ(WizardLogic::kindOf("Whatever"), Kind::None);
    EXPECT_EQ(WizardLogic::kindOf("person"), Kind::People);
}

// Guards against the mandatory rule reaching Finish or non-text kinds.
TEST(WizardLogic, MandatoryTextGovernsNextOnly)
{
    WizardLogic memo = oneStep("MEMO", Variant(QString()), true);
    EXPECT_FALSE(memo.nextEnabled());
    memo.textChanged("x");
    EXPECT_TRUE(memo.nextEnabled());
    // The mandatory rule applies only to text kinds, so a mandatory happy step still allows Next.
    EXPECT_TRUE(oneStep("HAPPY", Variant(), true).nextEnabled());

    RecordArray<WizardStepRecord> steps;
    WizardStepRecord s;
    s.Type = "TEXT";
    s.Mandatory = true;
    steps.append(s);
    WizardLogic last;
    // A one-step run: its only step is the last, so Next is off and Finish is on even when the
    // mandatory text is empty.
    last.start("G", 0, steps, nullptr, Date::today());
    EXPECT_FALSE(last.nextEnabled());
    EXPECT_TRUE(last.finishEnabled());
    last.textChanged("");
    EXPECT_TRUE(last.finishEnabled());
    last.finish();
    EXPECT_EQ(last.result(), WizardLogic::Finished);
    last.start("G", 0, steps, nullptr, Date::today());
    // start resets the result, so a finished run reads Cancelled again after a new start.
    EXPECT_EQ(last.result(), WizardLogic::Cancelled); // every run starts cancelled
}
