/*
 * Tests that CompletionOpinion::judge turns a finished project's overrun in time and in cost,
 * weighted by a factor for each, into an on-time score, an in-cost score and a comment for each,
 * and sets the completion score to the mean of those two with the benefits and customer scores.
 * The expected scores in the table fit one minus the overrun share divided by the factor, held at
 * zero. GetCompletionOpinion is checked to take both factors from the database options and to
 * store a missing factor with its default.
 */
#include "app/reports/tests/analysesfixture.h"

#include "app/reports/completionopinion.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::CompletionOpinion;

namespace {

// Lateness may be negative for an early finish; the benefits score 0.5 and customer score 1 are
// fixed, so the expected completion score depends only on the two computed scores.
ProjectRecord finished(double plannedDays, double lateDays, double baseline, double actual)
{
    ProjectRecord p;
    p.BaselineStart = Date::fromParts(2026, 1, 1);
    p.BaselineFinish = p.BaselineStart.addDays(plannedDays);
    p.ActualFinish = p.BaselineFinish.addDays(lateDays);
    p.BaselineCost = baseline;
    p.ActualCost = actual;
    p.BenefitsKPI = 0.5f;
    p.CustomerKPI = 1;
    return p;
}

} // namespace

// Guards against wrong scores or comments, and against a zero base or a
// factor that is no number stopping the judgement (hand-computed table).
TEST(CompletionOpinion, ScoresAndCommentsFollowTheOverrun)
{
    // The factors are Variants so that rows can pass numbers, numeric text, plain text and null;
    // the last two are expected to act as a factor of 1.
    struct Case
    {
        const char *what;
        double planned, late, baseline, actual;
        Variant timeFactor, costFactor;
        float onTime, inCost;
        const char *onTimeComment;
        const char *inCostComment;
    };
    // Worked row: 2.5 days late on 10 planned is 25% over, and with a time factor of 2 the score
    // is 1 - 0.25 / 2 = 0.875; with a zero baseline the share is shown as n/a and the score is 0.
    const Case cases[] = {
        {"on plan", 20, 0, 1000, 1000, Variant(1), Variant(1), 1, 1, "Project completed on time.",
         "Project completed in budget."},
        {"early and cheap", 20, -3, 1000, 900, Variant(1), Variant(1), 1, 1, "Project completed on time.",
         "Project completed in budget."},
        {"5 of 20 days late", 20, 5, 1000, 1000, Variant("1"), Variant(1), 0.75f, 1,
         "Project completed 5 days late or 25.00% over.", "Project completed in budget."},
        {"20 of 20 days late", 20, 20, 1000, 1000, Variant(1), Variant(1), 0, 1,
         "Project completed very late.The duration was meant to be 20 days but overran by 20 days or 100.00% over.",
         "Project completed in budget."},
        {"half a day late, factor 2", 10, 2.5, 1000, 1000, Variant(2.0), Variant(1), 0.875f, 1,
         "Project completed 2.5 days late or 25.00% over.", "Project completed in budget."},
        {"250 over, factor 0.5", 20, 0, 1000, 1250, Variant(1), Variant("0.5"), 1, 0.5f,
         "Project completed on time.", "Project completed $250.00 over budget or 25.00% over."},
        {"500 over, factor 0.5", 20, 0, 1000, 1500, Variant(1), Variant(0.5), 1, 0,
         "Project completed on time.",
         "Project completed well over budget.The cost was meant to be $1,000.00 but overran by $500.00 or over "
         "budget by 50.00%."},
        {"zero planned duration", 0, 3, 0, 100, Variant(1), Variant(1), 0, 0,
         "Project completed very late.The duration was meant to be 0 days but overran by 3 days or n/a over.",
         "Project completed well over budget.The cost was meant to be $0.00 but overran by $100.00 or over budget "
         "by n/a."},
        {"factors that are no number", 20, 5, 1000, 1250, Variant("often"), Variant::null(), 0.75f, 0.75f,
         "Project completed 5 days late or 25.00% over.", "Project completed $250.00 over budget or 25.00% over."},
    };
    for (const Case &c : cases) {
        ProjectRecord p = finished(c.planned, c.late, c.baseline, c.actual);
        // judge writes the scores and comments into p in place.
        CompletionOpinion::judge(p, c.timeFactor, c.costFactor);
        EXPECT_FLOAT_EQ(p.OnTimeKPI, c.onTime) << c.what;
        EXPECT_FLOAT_EQ(p.InCostKPI, c.inCost) << c.what;
        EXPECT_EQ(p.OnTimeComments, c.onTimeComment) << c.what;
        EXPECT_EQ(p.InCostComments, c.inCostComment) << c.what;
        // The completion score must be the plain mean of the four scores.
        EXPECT_FLOAT_EQ(p.CompletionKPI, (c.onTime + c.inCost + 0.5f + 1.0f) / 4) << c.what;
    }
}

class CompletionOptionsTest : public test::AnalysesTest
{
};

// Guards against factors not read from the database options, or missing
// options not stored with their default.
TEST_P(CompletionOptionsTest, FactorsComeFromTheOptions)
{
    // Only CostFactor is set, and as text; TimeFactor is left out so that its default is used and
    // stored.
    context.business.object()->SetDBoption(Variant(context.database), Variant("Completion"), Variant("CostFactor"),
                                  Variant("0.5"));
    ProjectRecord p = finished(20, 5, 1000, 1250);
    // With the default time factor, 5 of 20 days late gives 0.75, and 25% over at cost factor 0.5
    // gives 0.5.
    CompletionOpinion::GetCompletionOpinion(p, context);
    EXPECT_FLOAT_EQ(p.OnTimeKPI, 0.75f);
    EXPECT_FLOAT_EQ(p.InCostKPI, 0.5f);
    // Asking with a fallback of 7 and getting "1" shows that the earlier call stored the default.
    EXPECT_EQ(context.business.object()->GetDBoption(Variant(context.database), Variant("Completion"), Variant("TimeFactor"),
                                            Variant(7))
                  .toString(),
              "1");
}

// Runs the option test once for each engine the macro instantiates.
HV_INSTANTIATE_ENGINE_TESTS(CompletionOptionsTest);
