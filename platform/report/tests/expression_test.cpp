/*
 * Tests the report expression language against a fixed scope: precedence, three-valued Null logic,
 * string, number and date functions, and references to fields, formulas and summaries. Faulty text
 * must be refused with the one-based column of the fault. Oversized or deeply nested input must
 * also be refused. Runtime faults must raise RaisedError on evaluation. The references an
 * expression makes must be listed by kind.
 */
#include "platform/report/expression.h"

#include "platform/values/error.h"
#include "platform/values/format.h"

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::report;

namespace {

struct Case
{
    const char *expression;
    const char *expected; // the value as text, with its type: "Long 7"
};

// Renders a result as its type name and value, for example Long 7, with a dash for Null so that
// every Null compares the same way.
QString shown(const Variant &v)
{
    return v.typeName() + u' ' + (v.isNull() ? QStringLiteral("-") : format(v));
}

// The clock is fixed at 5 March 2007, 14:00, so date results are stable. DaysBetween from 31
// January counts 28 days to the end of February plus 5, giving 33. Table names match in any case
// and field names only exactly. Anything unknown yields Null.
ExpressionScope scope()
{
    ExpressionScope s;
    s.now = Date::fromParts(2007, 3, 5, 14, 0);
    s.field = [](const QString &table, const QString &field) -> Variant {
        if (table.compare(u"PROJECTS", Qt::CaseInsensitive) != 0)
            return Variant::null();
        if (field == u"Name")
            return Variant(QStringLiteral("Bridge"));
        if (field == u"Cost")
            return Variant(1500.0);
        if (field == u"Start")
            return Variant(Date::fromParts(2007, 1, 31));
        return Variant::null();
    };
    // A qint32 formula value shows as Long and the summary as Double, so {@Double} * {#Total}
    // gives Double 20.
    s.formula = [](const QString &name) { return name == u"Double" ? Variant(qint32(2)) : Variant::null(); };
    s.summary = [](const QString &name) { return name == u"Total" ? Variant(10.0) : Variant::null(); };
    return s;
}

} // namespace

// Guards against wrong precedence, wrong Null handling and wrong function results.
TEST(Expression, EvaluatesTheLanguage)
{
    // Text comparison ignores case, so {PROJECTS.Name} = 'bridge' is True. Null spreads through
    // arithmetic and equality, but and and or decide without it: false and null is False, true or
    // null is True. An if with a Null condition takes the else branch. The mixed line sums 3 + 2 +
    // 4 + 9 to 18.
    const Case cases[] = {
        {"1 + 2 * 3", "Long 7"},
        {"(1 + 2) * 3", "Long 9"},
        {"7 mod 3", "Long 1"},
        {"10 / 4", "Double 2.5"},
        {"-2 + 5", "Long 3"},
        {"'a' & 1 & \"b\"", "String a1b"},
        {"'It''s'", "String It's"},
        {"{PROJECTS.Name} = 'bridge'", "Boolean True"},
        {"{projects.Cost} > 1000 and not ({PROJECTS.Name} <> 'Bridge')", "Boolean True"},
        {"{PROJECTS.Missing} + 1", "Null -"},
        {"null = null", "Null -"},
        {"false and null", "Boolean False"},
        {"true or null", "Boolean True"},
        {"1 and 2", "Boolean True"},
        {"if {PROJECTS.Cost} > 2000 then 'high' else 'low'", "String low"},
        {"if null then 1 else 2", "Long 2"},
        {"Upper(Left({PROJECTS.Name}, 3))", "String BRI"},
        {"mid('abcdef', 2, 3) & right('xyz', 1) & lower('Q')", "String bcdzq"},
        {"len(trim('  ab  '))", "Long 2"},
        {"replace('a-b-c', '-', '+')", "String a+b+c"},
        {"instr('Hello', 'LL')", "Long 3"},
        {"ToText({PROJECTS.Cost}, '#,##0.00')", "String 1,500.00"},
        {"ToNumber('12.5') * 2", "Double 25"},
        {"IsNull({PROJECTS.Missing})", "Boolean True"},
        {"IfNull({PROJECTS.Missing}, 'none')", "String none"},
        {"Year({PROJECTS.Start}) * 100 + Month({PROJECTS.Start})", "Long 200701"},
        {"Day(AddDays({PROJECTS.Start}, 1))", "Long 1"},
        {"DaysBetween({PROJECTS.Start}, Today())", "Long 33"},
        {"ToText(Date(2007, 3, 5), 'yyyy-mm-dd')", "String 2007-03-05"},
        {"Round(2.345, 2)", "Double 2.34"},
        {"Abs(-3) + Int(2.7) + Min(4, 9) + Max(4, 9)", "Double 18"},
        {"{@Double} * {#Total}", "Double 20"},
        {"", "Null -"},
    };
    for (const Case &c : cases) {
        ExpressionError error;
        auto e = Expression::parse(QString::fromUtf8(c.expression), &error);
        ASSERT_TRUE(e) << c.expression << ": " << error.message.toStdString();
        EXPECT_EQ(shown(e->evaluate(scope())).toStdString(), c.expected) << c.expression;
    }
}

// Guards against a faulty expression being accepted, or its error pointing at the wrong place.
TEST(Expression, ReportsErrorsWithTheirColumn)
{
    // Columns point at the offending token, or one past the end when input stops early. "1 +" has
    // three characters, so the missing operand is at 4, and "if 1 then 2" lacks its else at 12.
    // Unknown function names and wrong argument counts are reported at the function name.
    const std::pair<const char *, int> cases[] = {
        {"1 +", 4},
        {"(1 + 2", 7},
        {"'open", 1},
        {"{PROJECTS.Name", 1},
        {"{Name}", 1},
        {"shell('rm -rf /')", 1},   // no process, no I/O: unknown names are refused
        {"system(1)", 1},
        {"Left('a')", 1},
        {"if 1 then 2", 12},
        {"1 2", 3},
        {"1 $ 2", 3},
    };
    for (const auto &[text, column] : cases) {
        ExpressionError error;
        EXPECT_FALSE(Expression::parse(QString::fromUtf8(text), &error)) << text;
        EXPECT_EQ(error.column, column) << text << ": " << error.message.toStdString();
        EXPECT_FALSE(error.message.isEmpty());
    }
}

// Guards against unbounded input exhausting the stack or memory.
TEST(Expression, RefusesTooLongOrTooDeepInput)
{
    ExpressionError error;
    // Input of kMaxLength + 1 characters must be refused. Both 200 nested parentheses and 200
    // unary minus signs must be refused as too deep.
    EXPECT_FALSE(Expression::parse(QString(Expression::kMaxLength + 1, u'1'), &error));
    EXPECT_FALSE(Expression::parse(QString(200, u'(') + u'1' + QString(200, u')'), &error));
    EXPECT_TRUE(error.message.contains(u"deeply"));
    EXPECT_FALSE(Expression::parse(QString(200, u'-') + u'1', &error));
}

// Guards against evaluation errors being swallowed into a wrong value.
TEST(Expression, RaisesValueErrors)
{
    // Both expressions parse, and the fault appears only when evaluated, as a throw instead of a
    // Null result; parse accepts nullptr for the error.
    auto e = Expression::parse(QStringLiteral("1 / 0"), nullptr);
    ASSERT_TRUE(e);
    EXPECT_THROW(e->evaluate(scope()), RaisedError);
    auto m = Expression::parse(QStringLiteral("'abc' * 2"), nullptr);
    EXPECT_THROW(m->evaluate(scope()), RaisedError);
}

// Guards against references being missed by the checks that rely on them.
TEST(Expression, ListsItsReferences)
{
    // Each list keeps the order of appearance and holds only its own kind, with field references
    // in table.field form.
    auto e = Expression::parse(QStringLiteral("{A.x} & {@F} & {#S} & {B.y}"), nullptr);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->fieldReferences(), QStringList({"A.x", "B.y"}));
    EXPECT_EQ(e->formulaReferences(), QStringList({"F"}));
    EXPECT_EQ(e->summaryReferences(), QStringList({"S"}));
}
