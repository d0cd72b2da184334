#include "app/reports/tests/analysesfixture.h"

#include "app/reports/bostonmatrix.h"

#include "platform/odbc/odbcconnection.h"
#include "platform/recordset/recordset.h"

#include <gtest/gtest.h>

#include <limits>

using namespace hv;
using hv::reports::BostonMatrix;

// Guards against wrong priorities, rounding other than half to even, and a
// division by a zero NPV range: hand-computed table.
TEST(BostonMatrix, PriorityFromValueAndComplexity)
{
    struct Case
    {
        float npv, complexity, smallest, range;
        qint32 priority;
    };
    const Case cases[] = {
        {1000, 0, 0, 1000, 100},   // largest value, simplest
        {0, 1, 0, 1000, 0},        // smallest value, most complex
        {500, 0.25f, 0, 1000, 62}, // 62.5 to the even neighbour
        {500, 0.75f, 0, 1000, 38}, // 37.5 to the even neighbour
        {0, 1.2f, 0, 1000, -10},   // above the grid
        {-50, 0.5f, -100, 200, 38}, // n 0.25: 37.5
        {7, 0.5f, 7, 0, 50}, // no range: the value term is the middle
        {7, 0, 7, 0, 75},
        {7, 1, 7, 0, 25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BostonMatrix::priorityOf(c.npv, c.complexity, c.smallest, c.range), c.priority)
            << c.npv << " " << c.complexity << " " << c.range;
}

// Guards against values handed in unclamped raising an overflow instead of giving a priority.
TEST(BostonMatrix, PriorityOfExtremeValuesIsNoOverflow)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(BostonMatrix::priorityOf(0, 1e9f, 0, 1000), std::numeric_limits<qint32>::min());
    EXPECT_EQ(BostonMatrix::priorityOf(0, -1e9f, 0, 1000), 2147483520);
    EXPECT_EQ(BostonMatrix::priorityOf(2e38f, 0.5f, -2e38f, inf), 50);
    EXPECT_EQ(BostonMatrix::priorityOf(inf, 0.5f, -inf, inf), 50);
}

// Guards against points placed off their grid position, and a zero range
// dividing by zero.
TEST(BostonMatrix, PlacesValueAcrossAndComplexityUpwards)
{
    const QRectF grid = BostonMatrix::grid(QSizeF(300, 200), 60, 40, 20, 80);
    EXPECT_EQ(grid, QRectF(60, 20, 200, 100));
    EXPECT_EQ(BostonMatrix::place(grid, 100, 0, 100, 400), QPointF(60, 120));
    EXPECT_EQ(BostonMatrix::place(grid, 500, 1, 100, 400), QPointF(260, 20));
    EXPECT_EQ(BostonMatrix::place(grid, 300, 0.5f, 100, 400), QPointF(160, 70));
    EXPECT_EQ(BostonMatrix::place(grid, 300, 0.5f, 300, 0), QPointF(160, 70));
    // Margins that cross give a grid of negative extent; placing still works.
    const QRectF crossed = BostonMatrix::grid(QSizeF(50, 50), 60, 20, 20, 60);
    EXPECT_LT(crossed.width(), 0);
    EXPECT_EQ(BostonMatrix::place(crossed, 0, 0, 0, 10), QPointF(60, -10));
}

// Guards against labels of the wrong kind.
TEST(BostonMatrix, LabelsByChoice)
{
    BostonMatrix::Item item{42, "Roof", 1, 0.5f, 77};
    EXPECT_EQ(BostonMatrix::label(item, 0), "Roof");
    EXPECT_EQ(BostonMatrix::label(item, 1), "42");
    EXPECT_EQ(BostonMatrix::label(item, 2), "77");
    EXPECT_EQ(BostonMatrix::label(item, 5), "");
    EXPECT_EQ(BostonMatrix::label(item, -1), "");
}

class BostonStoreTest : public test::AnalysesTest
{
protected:
    qint32 add(const char *name, double npv, float complexity, qint32 priority = 0)
    {
        ProjectRecord p;
        p.Name = name;
        p.NPV = npv;
        p.Complexity = complexity;
        p.Priority = priority;
        return store(p);
    }

    std::shared_ptr<Recordset> summary()
    {
        return context.business.object()->GetProjectSummaryRS(context.database, QString()).objectAs<Recordset>();
    }
};

// Guards against a Null NPV not counting as 0, priorities not put into the
// set, and the write-back creating rows or missing the stamp.
TEST_P(BostonStoreTest, PrioritiesAreComputedAndWrittenBack)
{
    const qint32 high = add("High", 1000, 0);
    const qint32 none = add("Null value", 400, 1, 55);
    const qint32 mid = add("Middle", 500, 0.25f);
    const qint32 gone = add("Gone", 500, 0.75f);
    db().connect()->execute(QStringLiteral("UPDATE \"Projects\" SET \"NPV\" = NULL WHERE \"ProjectID\" = %1").arg(none));

    BostonMatrix matrix(summary());
    matrix.scan();
    ASSERT_EQ(matrix.items().size(), 4);
    EXPECT_EQ(matrix.smallestNpv(), 0);
    EXPECT_EQ(matrix.npvRange(), 1000);
    for (const BostonMatrix::Item &item : matrix.items()) // as delivered, until computed
        EXPECT_EQ(item.priority, item.projectID == none ? 55 : 0);
    matrix.ComputePriorities();

    QHash<qint32, qint32> inSet;
    Recordset &set = *matrix.projects();
    for (qint32 row = 1; row <= set.recordCount(); ++row) {
        set.setAbsolutePosition(row);
        inSet.insert(set.value("ProjectID").toLong(), set.value("Priority").toLong());
        if (set.value("ProjectID").toLong() == none) {
            EXPECT_FALSE(set.value("NPV").isNull());
            EXPECT_EQ(set.value("NPV").toDouble(), 0);
        }
    }
    const QHash<qint32, qint32> expected{{high, 100}, {none, 0}, {mid, 62}, {gone, 38}};
    EXPECT_EQ(inSet, expected);

    context.business.object()->DeleteProject(context.database, gone);
    const Date now = Date::fromParts(2026, 12, 14, 10, 30);
    const auto outcome = matrix.WritePrioritiesToProjects(context, now);
    EXPECT_EQ(outcome.written, 3);
    EXPECT_EQ(outcome.skipped, 1);
    EXPECT_EQ(outcome.failed, 0);
    for (qint32 id : {high, none, mid}) {
        const ProjectRecord p = fetch(id);
        EXPECT_EQ(p.Priority, expected.value(id)) << p.Name.toStdString();
        EXPECT_EQ(p.ModifiedBy, "ann");
        EXPECT_EQ(p.ModifiedDate, now);
    }
    EXPECT_EQ(fetch(gone).ProjectID, 0);
    EXPECT_EQ(summary()->recordCount(), 3);
}

// Guards against a division by zero or a write for a set with no NPV range.
TEST_P(BostonStoreTest, EmptyAndFlatSetsStayUsable)
{
    BostonMatrix empty(summary());
    empty.scan();
    empty.ComputePriorities();
    EXPECT_TRUE(empty.items().isEmpty());
    EXPECT_EQ(empty.WritePrioritiesToProjects(context, Date::now()).written, 0);
    EXPECT_EQ(summary()->recordCount(), 0);

    const qint32 only = add("Alone", 300, 0.5f, 9);
    BostonMatrix flat(summary());
    flat.scan();
    EXPECT_EQ(flat.npvRange(), 0);
    flat.ComputePriorities();
    EXPECT_EQ(flat.items().at(0).priority, 50);
    EXPECT_EQ(flat.WritePrioritiesToProjects(context, Date::now()).written, 1);
    EXPECT_EQ(fetch(only).Priority, 50);
}

// Guards against stored complexities held to 0..1 before the priorities are
// computed: 1.2 at the smallest value must give -10 and a place above the grid.
TEST_P(BostonStoreTest, ComplexityBeyondTheGridKeepsItsPriority)
{
    struct Case
    {
        const char *name;
        double npv;
        float complexity;
        qint32 priority;
        bool aboveGrid, belowGrid;
    };
    const Case cases[] = {
        {"too complex, least value", 0, 1.2f, -10, true, false},
        {"negative complexity, most value", 1000, -0.2f, 110, false, true},
        {"on the top edge", 500, 1, 25, false, false},
    };
    QHash<qint32, const Case *> byId;
    for (const Case &c : cases)
        byId.insert(add(c.name, c.npv, c.complexity), &c);

    BostonMatrix matrix(summary());
    matrix.scan();
    matrix.ComputePriorities();
    const QRectF grid = BostonMatrix::grid(QSizeF(400, 300), 60, 20, 20, 60);
    ASSERT_EQ(matrix.items().size(), 3);
    for (const BostonMatrix::Item &item : matrix.items()) {
        const Case &c = *byId.value(item.projectID);
        EXPECT_FLOAT_EQ(item.complexity, c.complexity) << c.name;
        EXPECT_EQ(item.priority, c.priority) << c.name;
        const QPointF at = BostonMatrix::place(grid, item.npv, item.complexity, matrix.smallestNpv(), matrix.npvRange());
        EXPECT_EQ(at.y() < grid.top(), c.aboveGrid) << c.name << " y " << at.y();
        EXPECT_EQ(at.y() > grid.bottom(), c.belowGrid) << c.name << " y " << at.y();
    }
    EXPECT_EQ(BostonMatrix::place(grid, 0, 1.2f, 0, 1000), QPointF(60, -24)); // 44 above the top at 20
    matrix.WritePrioritiesToProjects(context, Date::now());
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        EXPECT_EQ(fetch(it.key()).Priority, it.value()->priority) << it.value()->name;
}

HV_INSTANTIATE_ENGINE_TESTS(BostonStoreTest);
