#include "utility/tokens/permissions.h"

#include <gtest/gtest.h>

using namespace hv::utility;

// Guards against trimming, case, order, repeats or empty names changing the permission rule.
TEST(Permissions, HasPermissionOverHoldingsAndRequirements)
{
    struct Case
    {
        const char *held;
        const char *required;
        bool granted;
    };
    const Case cases[] = {
        {"", "", true},           {"A,B", "", true},         {"", "A", false},        {"a", "A", true},
        {"A,B", "B,A", true},     {"A,B", "A,A", true},      {"A,B", "A, B", false},  {" A,B", "A", false},
        {"A,B", "A,,B", false},   {"A,,B", "A,,B", true},    {"A,B,", "A,,B", true},  {"A,B,C", "A,D,B", false},
        {"A,B,C", "c,b,a", true}, {",", "", true},           {"A", ",", false},       {",A", ",", true},
        {"Edit Costs", "edit costs", true}, {"EditCosts", "Edit Costs", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasPermission(QString::fromUtf8(c.held), QString::fromUtf8(c.required)), c.granted)
            << "held \"" << c.held << "\" required \"" << c.required << "\"";
}
