#include "app/details/templates/templatemap.h"

#include <gtest/gtest.h>

using hv::DocumentRecord;
using hv::templates::TemplateMap;

namespace {

DocumentRecord doc(qint32 id, qint32 phase, qint32 complexity, const QString &name = {})
{
    DocumentRecord d;
    d.DocumentID = id;
    d.PhaseID = phase;
    d.ComplexityID = complexity;
    d.Name = name.isEmpty() ? QStringLiteral("T%1").arg(id) : name;
    return d;
}

// Four phases (IDs 0-3) by three complexities (IDs 0-2), 8000 by 6000 twips.
TemplateMap fourByThree()
{
    TemplateMap map;
    map.CreateAxisLabels({{"Proposal", 0}, {"Initiation", 1}, {"Planning", 2}, {"Execution", 3}},
                         {{"Basic", 0}, {"Moderate", 1}, {"Complex", 2}});
    map.DrawMapGrid(8000, 6000);
    return map;
}

} // namespace

// Guards against labels placed in the wrong column or row: complexity grows
// upwards, a label stands 15 twips into its column, and the labels of one
// cell stack from the cell's top one label height apart in the order added.
TEST(TemplateMap, PlacesLabelsInTheirCellsAndStacksThem)
{
    TemplateMap map = fourByThree();
    EXPECT_DOUBLE_EQ(map.ItemWidth(), 2000 - 30);
    const int plan = map.AddMapItem(doc(1, 2, 0));
    EXPECT_EQ(map.item(plan).position, QPointF(4015, 4000));
    const int a = map.AddMapItem(doc(2, 1, 2));
    const int b = map.AddMapItem(doc(3, 1, 2));
    const int c = map.AddMapItem(doc(4, 1, 2));
    EXPECT_EQ(map.item(a).position, QPointF(2015, 0));
    EXPECT_EQ(map.item(b).position, QPointF(2015, 255));
    EXPECT_EQ(map.item(c).position, QPointF(2015, 510));
    EXPECT_EQ(map.cellCount(1, 2), 3);

    // A new size places every label afresh, the stacks in index order.
    map.DrawMapGrid(4000, 3000);
    map.ArrangeMap();
    EXPECT_EQ(map.item(plan).position, QPointF(2015, 2000));
    EXPECT_EQ(map.item(c).position, QPointF(1015, 510));
    EXPECT_EQ(map.gridLines().size(), 3 + 2);
}

// Guards against an index past the end of the cell table: a template whose
// phase or complexity is not on the axes gets a hidden label, and the labels
// after it are placed as usual.
TEST(TemplateMap, LabelsOutsideTheAxesStayHidden)
{
    TemplateMap map = fourByThree();
    const int outsidePhase = map.AddMapItem(doc(1, 4, 0));
    const int outsideComplexity = map.AddMapItem(doc(2, 0, 3));
    const int negative = map.AddMapItem(doc(3, -1, -1));
    const int inside = map.AddMapItem(doc(4, 0, 0));
    for (int i : {outsidePhase, outsideComplexity, negative})
        EXPECT_FALSE(map.item(i).visible) << i;
    EXPECT_TRUE(map.item(inside).visible);
    EXPECT_EQ(map.item(inside).position, QPointF(15, 4000));
    map.ArrangeMap();
    EXPECT_FALSE(map.item(outsidePhase).visible);
    EXPECT_EQ(map.cellCount(0, 0), 1);
    EXPECT_TRUE(map.cellBox(4, 0).isEmpty());
}

// Guards against cells taken from the IDs as positions: the columns are the
// phases in the order the code list returns them, whatever their IDs.
TEST(TemplateMap, CellsFollowTheCodeListOrderNotTheIdValues)
{
    TemplateMap map;
    map.CreateAxisLabels({{"Design", 7}, {"Build", 3}, {"Run", 12}}, {{"Small", 5}, {"Large", 9}});
    map.DrawMapGrid(3000, 2000);
    const int build = map.AddMapItem(doc(1, 3, 9));
    EXPECT_TRUE(map.item(build).visible);
    EXPECT_EQ(map.item(build).position, QPointF(1015, 0));
    qint32 phase = -1, complexity = -1;
    ASSERT_TRUE(map.CellFromPoint(2500, 1500, phase, complexity));
    EXPECT_EQ(phase, 12);
    EXPECT_EQ(complexity, 5);
    EXPECT_FALSE(map.item(map.AddMapItem(doc(2, 0, 0))).visible);
}

// Guards against a point off the map giving no cell or a cell past the end:
// it falls in the nearest edge cell.
TEST(TemplateMap, CellFromPointClampsToTheEdgeCells)
{
    const TemplateMap map = fourByThree();
    struct Case
    {
        const char *where;
        double x, y;
        qint32 phase, complexity;
    };
    const Case cases[] = {
        {"third column, bottom row", 4500, 5000, 2, 0},
        {"top-left corner", 0, 0, 0, 2},
        {"beyond the right edge", 99999, 3000, 3, 1},
        {"above the top edge", 100, -500, 0, 2},
        {"below the bottom edge", 7999, 6500, 3, 0},
        {"left of the map", -10, 1999, 0, 2},
        {"on the last line of the middle row", 2000, 3999, 1, 1},
    };
    for (const Case &c : cases) {
        qint32 phase = -1, complexity = -1;
        ASSERT_TRUE(map.CellFromPoint(c.x, c.y, phase, complexity)) << c.where;
        EXPECT_EQ(QStringLiteral("%1,%2").arg(phase).arg(complexity), QStringLiteral("%1,%2").arg(c.phase).arg(c.complexity))
            << c.where;
    }
    TemplateMap empty;
    empty.CreateAxisLabels({}, {{"Basic", 0}});
    empty.DrawMapGrid(1000, 1000);
    qint32 phase = 0, complexity = 0;
    EXPECT_FALSE(empty.CellFromPoint(10, 10, phase, complexity));
    EXPECT_FALSE(empty.item(empty.AddMapItem(doc(1, 0, 0))).visible);
}

// Guards against a drag that loses the pointer's hold on the label, a frame
// that does not follow the label's corner, and a press without movement that
// counts as a move.
TEST(TemplateMap, DragMovesTheLabelAndFramesTheCellUnderItsCorner)
{
    TemplateMap map = fourByThree();
    const int i = map.AddMapItem(doc(1, 0, 0));
    map.beginDrag(i, 100.4, 60.6);
    EXPECT_EQ(map.DragIndex(), i);
    EXPECT_FALSE(map.dragTo(100, 61));
    EXPECT_FALSE(map.DragMoved());
    EXPECT_TRUE(map.dragTo(6100, 61 - 3500));
    EXPECT_TRUE(map.DragMoved());
    EXPECT_EQ(map.item(i).position, QPointF(15 + 6000, 4000 - 3500));
    EXPECT_TRUE(map.HighlightShown());
    EXPECT_EQ(map.HighlightPhaseID(), 3);
    EXPECT_EQ(map.HighlightComplexityID(), 2);
    EXPECT_EQ(map.highlightBox(), QRectF(QPointF(6030, 30), QPointF(7970, 1970)));
    map.endDrag();
    map.HighlightCell(-1, -1, true);
    EXPECT_EQ(map.DragIndex(), 0);
    EXPECT_FALSE(map.HighlightShown());
    EXPECT_EQ(map.HighlightPhaseID(), 0);
}

// Guards against a removed label still found, selected or counted, and
// against its neighbours moving before the map is arranged again.
TEST(TemplateMap, RemovingALabelLeavesAGapUntilTheNextArrangement)
{
    TemplateMap map = fourByThree();
    const int first = map.AddMapItem(doc(10, 1, 1));
    const int second = map.AddMapItem(doc(11, 1, 1));
    map.SelectMapItem(first);
    map.RemoveMapItem(10);
    EXPECT_EQ(map.FindMapItem(10), 0);
    EXPECT_EQ(map.SelectedMapIndex(), 0);
    EXPECT_FALSE(map.isLabel(first));
    EXPECT_EQ(map.item(second).position.y(), 2000 + 255);
    map.ArrangeMap();
    EXPECT_EQ(map.item(second).position.y(), 2000);

    // An update to another cell restacks the cell it left and the one it joins.
    const int third = map.AddMapItem(doc(12, 1, 1, "Third"));
    map.UpdateMapItem(doc(11, 2, 2, "Renamed"));
    EXPECT_EQ(map.item(second).caption, "Renamed");
    EXPECT_EQ(map.item(second).position, QPointF(4015, 0));
    EXPECT_EQ(map.item(third).position, QPointF(2015, 2000));
}
