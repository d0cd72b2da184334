#include "app/shell/routines/historygraph.h"

#include "platform/values/error.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::shell;

namespace {

// Records what the graph draws, on a 300 by 100 surface.
class RecordingSurface : public GraphSurface
{
public:
    struct Drawn
    {
        QPointF from, to;
        QColor color;
        int width;
    };
    double ScaleWidth() const override { return 300; }
    double ScaleHeight() const override { return 100; }
    void Cls() override
    {
        ++clears;
        lines.clear();
    }
    void Line(const QPointF &from, const QPointF &to, const QColor &color, int width) override
    {
        lines.push_back({from, to, color, width});
    }
    QList<double> horizontalAt() const
    {
        QList<double> ys;
        for (const Drawn &d : lines)
            if (d.from.y() == d.to.y() && d.from.x() == 0 && d.to.x() == 300)
                ys << d.from.y();
        return ys;
    }
    QList<Drawn> ofWidth(int width, const QColor &color) const
    {
        QList<Drawn> found;
        for (const Drawn &d : lines)
            if (d.width == width && d.color == color)
                found << d;
        return found;
    }
    int clears = 0;
    QList<Drawn> lines;
};

GraphData table(const QList<QList<Variant>> &points, int columns)
{
    GraphData data(1, static_cast<qint32>(points.size()) + 1, columns);
    for (qint32 r = 0; r < points.size(); ++r)
        for (qint32 c = 0; c < points[r].size(); ++c)
            data(r + 2, c + 1) = points[r][c];
    return data;
}

} // namespace

// Guards against an axis that shrinks below 1 and grid lines in the wrong places.
TEST(HistoryGraphTest, AxisRunsToOneWithFiveGridLines)
{
    RecordingSurface s;
    GraphData data = table({{Variant(45000.0), Variant(0.1), Variant(0.2), Variant(0.0)},
                            {Variant(45010.0), Variant(0.8), Variant(0.5), Variant(0.3)}},
                           4);
    ASSERT_TRUE(DrawGraph(s, data));
    EXPECT_EQ(s.clears, 1);
    // Four grid lines, then the one at 1 twice (grid colour, then black).
    const QList<double> ys = s.horizontalAt();
    const QList<double> expected{80, 60, 40, 20, 0, 0};
    ASSERT_EQ(ys.size(), expected.size());
    for (qsizetype i = 0; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i], expected[i], 1e-9) << i;
    EXPECT_EQ(s.lines[5].color, QColor(Qt::black));
    // Two points: a vertical grid line at each edge, one segment per series.
    int verticals = 0;
    for (const auto &d : s.lines)
        if (d.from.x() == d.to.x() && d.from.y() == 0 && d.to.y() == 100)
            ++verticals;
    EXPECT_EQ(verticals, 2);
    const auto blue = s.ofWidth(5, QColor(0, 0, 255));
    ASSERT_EQ(blue.size(), 1);
    EXPECT_EQ(blue[0].from, QPointF(0, 90));
    EXPECT_EQ(blue[0].to, QPointF(300, 20));
    EXPECT_EQ(s.ofWidth(3, QColor(0, 255, 0)).size(), 1);
    EXPECT_EQ(s.ofWidth(1, QColor(255, 0, 0)).size(), 1);
}

// Guards against grid lines drawn above 1 when a series goes beyond it, and a fifth column drawn.
TEST(HistoryGraphTest, ValuesAboveOneAndAFifthColumn)
{
    RecordingSurface s;
    GraphData data = table({{Variant(1.0), Variant(0.0), Variant(0.0), Variant(0.0), Variant(0.5)},
                            {Variant(2.0), Variant(1.5), Variant(0.0), Variant(0.0), Variant(0.5)},
                            {Variant(3.0), Variant(1.0), Variant(0.0), Variant(0.0), Variant(0.5)}},
                           5);
    ASSERT_TRUE(DrawGraph(s, data));
    const QList<double> ys = s.horizontalAt();
    ASSERT_EQ(ys.size(), 6);
    EXPECT_NEAR(ys.last(), 100.0 / 3, 1e-9); // the line at 1: two thirds up
    for (double y : ys)
        EXPECT_GE(y, 100.0 / 3 - 1e-9);
    // Two segments for each of the three drawn series, none for the fifth column.
    EXPECT_EQ(s.lines.size(), 6 + 3 + 6);
}

// Guards against a division by zero on one date and nulls left in the caller's table.
TEST(HistoryGraphTest, NullsBecomeZeroAndOneDateDrawsNothing)
{
    RecordingSurface s;
    GraphData data = table({{Variant(5.0), Variant::null()}, {Variant(6.0), Variant(0.5)}}, 2);
    ASSERT_TRUE(DrawGraph(s, data));
    EXPECT_EQ(data(2, 2).toDouble(), 0.0);
    EXPECT_FALSE(data(2, 2).isNull());
    EXPECT_EQ(s.ofWidth(5, QColor(0, 0, 255))[0].from.y(), 100);

    RecordingSurface same;
    GraphData one = table({{Variant(5.0), Variant(0.2)}, {Variant(5.0), Variant(0.4)}}, 2);
    EXPECT_FALSE(DrawGraph(same, one));
    EXPECT_EQ(same.clears, 0);
    EXPECT_TRUE(same.lines.isEmpty());

    GraphData noPoints(1, 1, 2);
    EXPECT_THROW(DrawGraph(same, noPoints), hv::RaisedError);
}

// Guards against a picture box that loses its drawing or paints nothing.
TEST(HistoryGraphTest, ViewKeepsItsPicture)
{
    HistoryGraphView view;
    view.resize(200, 100);
    GraphData data = table({{Variant(1.0), Variant(0.0)}, {Variant(2.0), Variant(1.0)}}, 2);
    ASSERT_TRUE(DrawGraph(view, data));
    const QImage drawn = view.picture().toImage();
    EXPECT_EQ(drawn.pixelColor(100, 50), QColor(0, 0, 255));
    GraphData flat = table({{Variant(1.0), Variant(0.0)}, {Variant(1.0), Variant(1.0)}}, 2);
    EXPECT_FALSE(DrawGraph(view, flat));
    EXPECT_EQ(view.picture().toImage(), drawn);
}
