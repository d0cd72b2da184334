#include "app/reports/netpresentvalue.h"

#include "platform/values/error.h"
#include "platform/values/format.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::NetPresentValue;

// Guards against wrong discounting (period i over exactly i periods, the
// start undiscounted, the rate in single precision): hand-computed table.
TEST(NetPresentValue, DiscountsEachPeriodOverItsOwnNumberOfPeriods)
{
    struct Case
    {
        const char *what;
        Variant rate;
        Variant periods;
        QStringList costs, returns;
        double expected;
    };
    const Case cases[] = {
        {"rate 0.1, 3 x 400", Variant(0.1), Variant(3), {"1000", "0", "0", "0"}, {"0", "400", "400", "400"}, -5.26},
        {"rate 0.15, 3 x 500", Variant(0.15), Variant(3), {"1000", "0", "0", "0"}, {"0", "500", "500", "500"}, 141.61},
        {"empty cost box counts 0", Variant(0.0), Variant(2), {"0", "", "0"}, {"0", "300", "200"}, 200},
        {"letters count 0", Variant(0.0), Variant(1), {"abc", "0"}, {"50", "x"}, 0},
        {"rate 0, start only", Variant("0"), Variant(1), {"100", "0"}, {"0", "0"}, -100},
        {"negative nets", Variant(1.0), Variant(2), {"0", "200", "400"}, {"0", "0", "0"}, -200},
        {"thousands separators", Variant(0.0), Variant(1), {"1,000", "0"}, {"0", "1,500.50"}, 500.5},
    };
    for (const Case &c : cases) {
        NetPresentValue npv(c.rate, c.periods);
        for (int i = 0; i < c.costs.size(); ++i) {
            npv.setCosts(i, c.costs.at(i));
            npv.setReturns(i, c.returns.at(i));
        }
        npv.calculate();
        ASSERT_TRUE(npv.value()) << c.what;
        EXPECT_NEAR(*npv.value(), c.expected, 0.005) << c.what;
        EXPECT_EQ(npv.valueText(), format(Variant(*npv.value()), "Currency")) << c.what;
    }
}

// Guards against the figures of the edge cases as the person sees them.
TEST(NetPresentValue, ShowsRatePeriodsAndValueInTheirForms)
{
    NetPresentValue npv(Variant(0.1), Variant(3));
    EXPECT_EQ(npv.rateText(), "10.00%");
    npv.setCosts(0, "1000");
    for (int i = 1; i <= 3; ++i)
        npv.setReturns(i, "400");
    npv.calculate();
    EXPECT_EQ(npv.valueText(), "($5.26)"); // the regional currency form of -5.26
    EXPECT_EQ(NetPresentValue(Variant(0.15), Variant(1)).rateText(), "15.00%");
}

// Guards against periods outside 1 to 10 and a value left over before any key.
TEST(NetPresentValue, PeriodsAreHeldFromOneToTenAndTheValueStartsAtZero)
{
    EXPECT_EQ(NetPresentValue(Variant(0.1), Variant(0)).periods(), 1);
    EXPECT_EQ(NetPresentValue(Variant(0.1), Variant(-4)).periods(), 1);
    EXPECT_EQ(NetPresentValue(Variant(0.1), Variant(25)).periods(), 10);
    EXPECT_EQ(NetPresentValue(Variant(0.1), Variant("3")).periods(), 3);
    NetPresentValue fresh(Variant(0.1), Variant(2));
    EXPECT_EQ(fresh.value(), 0.0);
    EXPECT_TRUE(fresh.canSave());
    EXPECT_EQ(fresh.costs(2), "0");
    EXPECT_EQ(fresh.returns(0), "0");
    EXPECT_THROW(fresh.setCosts(3, "1"), RaisedError);
}

// Guards against a division by a zero discount factor: a rate of -1 gives no
// value and nothing to save.
TEST(NetPresentValue, RateMinusOneHasNoValue)
{
    NetPresentValue npv(Variant(-1.0), Variant(2));
    EXPECT_FALSE(npv.canSave());
    npv.setReturns(1, "100");
    npv.calculate();
    EXPECT_FALSE(npv.value());
    EXPECT_FALSE(npv.canSave());
    EXPECT_EQ(npv.valueText(), "");
}

// Guards against boxes that add up beyond the range of a double giving an
// infinite value to show or save, and against the value coming back once the
// boxes are sound again.
TEST(NetPresentValue, ValuesBeyondTheDoubleRangeHaveNoValue)
{
    const struct
    {
        const char *name;
        int row;
        const char *costs, *returns;
    } cases[] = {
        {"returns add up", 1, "0", "1e308"},
        {"costs and returns apart", 1, "-1e308", "1e308"},
        {"costs add up", 1, "1e308", "-1e308"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NetPresentValue npv(Variant(0.0), Variant(2));
        npv.setReturns(0, "1e308");
        npv.setCosts(c.row, c.costs);
        npv.setReturns(c.row, c.returns);
        npv.calculate();
        EXPECT_FALSE(npv.value());
        EXPECT_FALSE(npv.canSave());
        EXPECT_EQ(npv.valueText(), "");
        npv.setReturns(0, "1");
        npv.setCosts(c.row, "0");
        npv.setReturns(c.row, "0");
        npv.calculate();
        EXPECT_EQ(npv.value(), 1.0);
        EXPECT_TRUE(npv.canSave());
    }
}
