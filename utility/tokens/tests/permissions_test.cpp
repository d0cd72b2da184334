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
        // Letters beyond ASCII compare as a case-insensitive comparison folds them.
        {"Ärger,Øl", "ärger,øL", true}, {"ΣΟΦΙΑ", "σοφια", true}, {"Straße", "STRASSE", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasPermission(QString::fromUtf8(c.held), QString::fromUtf8(c.required)), c.granted)
            << "held \"" << c.held << "\" required \"" << c.required << "\"";
}

// Guards against a lookup that stops being a plain membership test in a long
// holding: the last, the first and a missing name among many, any letter case.
TEST(Permissions, LongHoldingsAnswerAsShortOnes)
{
    QStringList names;
    for (int i = 0; i < 20000; ++i)
        names << QStringLiteral("Token%1").arg(i);
    const QString holding = names.join(u',');
    EXPECT_TRUE(hasPermission(holding, QStringLiteral("token19999,TOKEN0")));
    EXPECT_TRUE(hasPermission(holding, holding.toUpper()));
    EXPECT_FALSE(hasPermission(holding, QStringLiteral("Token0,Token20000")));
    EXPECT_FALSE(hasPermission(holding, holding + QStringLiteral(",")));
}
