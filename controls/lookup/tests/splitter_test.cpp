#include "controls/lookup/splitter.h"

#include "platform/gui/twips.h"
#include "platform/values/error.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::controls;

// Guards against a bar that escapes its container's margins, or a far limit
// that loses to the near one when both cannot hold.
TEST(SplitterRules, DragTargetKeepsBothMinimumSizes)
{
    struct Case
    {
        const char *what;
        double pos, size, container, delta, minTL, minBR, expected;
    } cases[] = {
        {"free move down", 1500, 120, 6000, 300, 600, 600, 1800},
        {"free move up", 1500, 120, 6000, -300, 600, 600, 1200},
        {"stops at MinTopLeft", 1500, 120, 6000, -1200, 600, 600, 600},
        {"stops where MinBottomRight is left", 1500, 120, 6000, 9000, 600, 600, 6000 - 600 - 120},
        {"exactly at the far limit", 5280, 120, 6000, 0, 600, 600, 5280},
        {"container too small: the bottom limit decides", 300, 120, 1000, 0, 600, 600, 1000 - 600 - 120},
        {"no container size: no far limit", 1500, 120, 0, 9000, 0, 600, 10500},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(SplitterRules::dragTarget(c.pos, c.size, c.container, c.delta, c.minTL, c.minBR), c.expected)
            << c.what;
}

// Guards against names of controls and array members not being found.
TEST(SplitterRules, NameListEntries)
{
    using E = SplitterRules::Entry;
    EXPECT_EQ(SplitterRules::parseList(QString()), QList<E>());
    EXPECT_EQ(SplitterRules::parseList(QStringLiteral("lstTop, Panel(2),Pic(x)")),
              QList<E>({{"lstTop", std::nullopt}, {"Panel", 2}, {"Pic", 0}}));
    EXPECT_TRUE(SplitterRules::matches({"PANEL", 2}, QStringLiteral("panel"), 2));
    EXPECT_FALSE(SplitterRules::matches({"Panel", 2}, QStringLiteral("Panel"), 1));
    EXPECT_FALSE(SplitterRules::matches({"Panel", 2}, QStringLiteral("Panel"), std::nullopt))
        << "a control without an index never answers to a name with one";
    EXPECT_TRUE(SplitterRules::matches({"Panel", std::nullopt}, QStringLiteral("Panel"), 3));
}

// Guards against a named control resized to nothing, or moved without being resized.
TEST(SplitterRules, ResizedControlsKeepAPositiveSize)
{
    const QRectF r(0, 0, 3000, 1500);
    EXPECT_EQ(SplitterRules::grownTopLeft(r, true, 300), QRectF(0, 0, 3000, 1800));
    EXPECT_EQ(SplitterRules::grownTopLeft(r, false, -300), QRectF(0, 0, 2700, 1500));
    EXPECT_EQ(SplitterRules::grownTopLeft(r, true, -1500), std::nullopt);
    EXPECT_EQ(SplitterRules::shrunkBottomRight(r, true, 300), QRectF(0, 300, 3000, 1200));
    EXPECT_EQ(SplitterRules::shrunkBottomRight(r, false, 300), QRectF(300, 0, 2700, 1500));
    EXPECT_EQ(SplitterRules::shrunkBottomRight(r, true, 1500), std::nullopt);
}

// Guards against a highlight that never clears because the edge band is missed.
TEST(SplitterRules, InsideLeavesABandOfThirtyTwips)
{
    EXPECT_TRUE(SplitterRules::isInside(30, 30, 1500, 120));
    EXPECT_TRUE(SplitterRules::isInside(1470, 90, 1500, 120));
    EXPECT_FALSE(SplitterRules::isInside(29, 60, 1500, 120));
    EXPECT_FALSE(SplitterRules::isInside(600, 91, 1500, 120));
}

// Guards against borders and ridges drawn in the wrong places or colours.
TEST(SplitterRules, PaintListByAppearance)
{
    auto lines = [](const QList<BarStroke> &list) {
        int n = 0;
        for (const BarStroke &s : list)
            n += s.kind == BarStroke::Line;
        return n;
    };
    const auto none = SplitterRules::paintList(hvNone, hvHorizontal, 100, 8, false, 0x8000000F, 0, 0xC0C000);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].color, 0x8000000Fu);
    EXPECT_EQ(none[0].rect, QRect(QPoint(0, 0), QPoint(99, 7)));
    const auto lit = SplitterRules::paintList(hvNone, hvHorizontal, 100, 8, true, 0x8000000F, 0, 0xC0C000);
    EXPECT_EQ(lit[0].color, 0xC0C000u);
    const auto flat = SplitterRules::paintList(hvFlat, hvHorizontal, 100, 8, false, 0x8000000F, 0x80000012, 0);
    ASSERT_EQ(flat.size(), 2);
    EXPECT_EQ(flat[1].kind, BarStroke::Outline);
    EXPECT_EQ(flat[1].color, 0x80000012u);

    const auto grooved = SplitterRules::paintList(hvGrooved, hvHorizontal, 100, 8, false, 0, 0, 0);
    ASSERT_EQ(grooved.size(), 1 + 2 + 4 + 2);
    EXPECT_EQ(grooved[7].line, QLine(5, 3, 95, 3));
    EXPECT_EQ(grooved[7].color, Color3DShadow);
    EXPECT_EQ(grooved[8].line, QLine(5, 4, 95, 4));
    const auto groovedV = SplitterRules::paintList(hvGrooved, hvVertical, 8, 100, false, 0, 0, 0);
    EXPECT_EQ(groovedV[8].line, QLine(4, 5, 4, 95));

    // Ridges from y 3 to y 5 on a bar 8 pixels high, every 4 pixels.
    const auto serrated = SplitterRules::paintList(hvSerrated, hvHorizontal, 30, 8, false, 0, 0, 0);
    EXPECT_EQ(lines(serrated), 4 + 2 * 5); // x = 5, 9, 13, 17, 21 up to W - 5 = 24
    EXPECT_EQ(serrated[7].line, QLine(5, 3, 5, 5));
    EXPECT_EQ(serrated[8].line, QLine(6, 3, 6, 5));
    EXPECT_EQ(serrated.last().line, QLine(22, 3, 22, 5));

    const auto sunken = SplitterRules::paintList(hvSunken, hvHorizontal, 100, 8, false, 0, 0, 0);
    EXPECT_EQ(sunken[3].line, QLine(0, 7, 0, 0));
    EXPECT_EQ(sunken[3].color, Color3DShadow);
    EXPECT_EQ(SplitterRules::paintList(9, hvHorizontal, 100, 8, false, 0, 0, 0).size(), 1);
}

namespace {

void moveOver(QWidget *w, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, {});
    QApplication::sendEvent(w, &move);
}

// A container 400 x 300 pixels (6000 x 4500 twips) with a pane above and
// below a horizontal bar.
struct Form
{
    QWidget container;
    QWidget *top = new QWidget(&container);
    QWidget *panel1 = new QWidget(&container);
    QWidget *panel2 = new QWidget(&container);
    Splitter *bar = new Splitter(&container);

    Form()
    {
        gui::setLogicalDpi(96);
        container.resize(400, 300);
        top->setObjectName(QStringLiteral("picTop"));
        top->setGeometry(0, 0, 400, 100);
        panel1->setObjectName(QStringLiteral("Panel"));
        panel1->setProperty("Index", 1);
        panel1->setGeometry(0, 108, 200, 192);
        panel2->setObjectName(QStringLiteral("Panel"));
        panel2->setProperty("Index", 2);
        panel2->setGeometry(200, 108, 200, 192);
        bar->setGeometry(0, 100, 400, 8);
        container.show();
    }

    // A drag from (x, y) on the bar by dy pixels.
    void drag(int dy)
    {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(50, 4));
        moveOver(bar, QPoint(50, 4 + dy), Qt::LeftButton);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(50, 4 + dy));
    }
};

} // namespace

// Guards against a drag that moves the bar but not the named panes, or reports
// other distances than it moved.
TEST(Splitter, DraggingResizesNamedControlsAndReportsTheMove)
{
    Form f;
    f.bar->setControlsTopLeft(QStringLiteral("PICTOP"));
    f.bar->setControlsBottomRight(QStringLiteral("Panel(1), panel(2)"));
    f.bar->setIdent(7);
    QList<float> moves;
    QObject::connect(f.bar, &Splitter::afterMove, [&](float &dx, float &dy) { moves << dx << dy; });
    f.drag(20); // 300 twips
    EXPECT_EQ(moves, QList<float>({0.0f, 300.0f}));
    EXPECT_EQ(f.bar->y(), 120);
    EXPECT_EQ(f.top->geometry(), QRect(0, 0, 400, 120));
    EXPECT_EQ(f.panel1->geometry(), QRect(0, 128, 200, 172));
    EXPECT_EQ(f.panel2->geometry(), QRect(200, 128, 200, 172));
    EXPECT_EQ(f.bar->ident().toInt(), 0) << "finding a control leaves Ident at 0";
    EXPECT_FALSE(f.bar->dragging());
}

// Guards against the bar crossing the minimum sizes, and a step that does not
// move still raising AfterMove.
TEST(Splitter, DragStopsAtTheMinimumSizes)
{
    Form f;
    f.bar->setControlsTopLeft(QStringLiteral("picTop"));
    f.bar->setMinTopLeft(900);    // 60 px
    f.bar->setMinBottomRight(1500); // 100 px
    int moved = 0;
    QObject::connect(f.bar, &Splitter::afterMove, [&](float &, float &) { ++moved; });
    f.drag(-80);
    EXPECT_EQ(f.bar->y(), 60);
    EXPECT_EQ(f.top->height(), 60);
    f.drag(500);
    EXPECT_EQ(f.bar->y(), 300 - 100 - 8);
    EXPECT_EQ(f.top->height(), 192);
    const int before = moved;
    EXPECT_EQ(before, 2);
    f.drag(30);
    EXPECT_EQ(moved, before) << "a step that leaves the bar where it is raises nothing";
    EXPECT_EQ(f.top->height(), 192);
}

// Guards against a pane squeezed to nothing, and the other panes not moving.
TEST(Splitter, APaneThatWouldVanishIsLeftAlone)
{
    Form f;
    f.bar->setControlsTopLeft(QStringLiteral("picTop"));
    f.bar->setControlsBottomRight(QStringLiteral("Panel(1)"));
    f.panel1->setGeometry(0, 108, 200, 10);
    f.drag(20);
    EXPECT_EQ(f.bar->y(), 120);
    EXPECT_EQ(f.top->height(), 120);
    EXPECT_EQ(f.panel1->geometry(), QRect(0, 108, 200, 10)) << "unchanged, position included";
}

// Guards against a highlight that stays after the mouse crossed the edge band.
TEST(Splitter, HighlightFollowsTheMouse)
{
    Form f;
    moveOver(f.bar, QPoint(50, 4));
    EXPECT_TRUE(f.bar->highlighted());
    EXPECT_EQ(f.bar->grab().toImage().pixelColor(2, 2), QColor(0, 192, 192)) << "painted in HighlightColor";
    moveOver(f.bar, QPoint(50, 1));
    EXPECT_FALSE(f.bar->highlighted());
}

// Guards against Orientation leaving the bar where it was, and Ident set at design time.
TEST(Splitter, OrientationPlacesTheBarAcrossAndIdentIsRefusedAtDesignTime)
{
    Form f;
    f.bar->setOrientation(hvVertical);
    EXPECT_EQ(f.bar->geometry(), QRect(200, 0, 8, 300));
    EXPECT_EQ(f.bar->mousePointer(), 9);
    EXPECT_EQ(f.bar->cursor().shape(), Qt::SizeHorCursor);
    f.bar->setOrientation(hvHorizontal);
    EXPECT_EQ(f.bar->geometry(), QRect(0, 150, 400, 8));
    f.bar->setDesignMode(true);
    try {
        f.bar->setIdent(5);
        ADD_FAILURE() << "no error";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), errnum::SetNotPermitted);
    }
    EXPECT_EQ(f.bar->ident().toInt(), 0);
}

// Guards against persisted properties lost in a save and load, and a fresh bar
// writing its defaults.
TEST(Splitter, PropertyBagRoundTrip)
{
    Splitter fresh;
    PropertyBag empty;
    fresh.writeProperties(empty);
    EXPECT_TRUE(empty.isEmpty()) << empty.written().join(u',').toStdString();

    Splitter bar;
    QStringList names;
    QObject::connect(&bar, &Control::propertyChanged, [&](const QString &n) { names << n; });
    bar.setMinTopLeft(450.5f);
    bar.setMinBottomRight(300);
    bar.setBackColor(0x808080);
    bar.setForeColor(0x000080);
    bar.setBarEnabled(false);
    bar.setOrientation(hvVertical);
    bar.setControlsTopLeft(QStringLiteral("a, b"));
    bar.setControlsBottomRight(QStringLiteral("c(1)"));
    bar.setMousePointer(2);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    bar.setMouseIcon(icon);
    bar.setAppearance(hvSerrated);
    bar.setHighlightColor(0x00FF00);
    bar.setIdent(QStringLiteral("left bar"));
    const QStringList all{"MinTopLeft",          "MinBottomRight", "BackColor",   "ForeColor", "Enabled",
                          "Orientation",         "ControlsTopLeft", "ControlsBottomRight", "MousePointer",
                          "MouseIcon",           "Appearance",     "HighlightColor", "Ident"};
    EXPECT_EQ(names, all);
    PropertyBag bag;
    bar.writeProperties(bag);
    EXPECT_EQ(bag.written(), all);

    Splitter loaded;
    loaded.readProperties(bag);
    EXPECT_FLOAT_EQ(loaded.minTopLeft(), 450.5f);
    EXPECT_FALSE(loaded.barEnabled());
    EXPECT_EQ(loaded.ident().toString(), "left bar");
    EXPECT_EQ(loaded.mouseIcon().toImage().pixelColor(3, 3), QColor(Qt::red));
    PropertyBag again;
    loaded.writeProperties(again);
    EXPECT_EQ(again.written(), all);
    for (const QString &name : all) {
        if (name == QLatin1String("MouseIcon"))
            continue;
        EXPECT_EQ(again.value(name), bag.value(name)) << name.toStdString();
    }
}
