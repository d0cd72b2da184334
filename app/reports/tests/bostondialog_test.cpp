#include "app/reports/tests/analysesfixture.h"

#include "app/reports/bostonchart.h"
#include "app/reports/bostondialog.h"

#include "platform/gui/colors.h"
#include "platform/gui/desktop.h"
#include "platform/recordset/recordset.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

using namespace hv;
using hv::reports::BostonLayout;
using hv::reports::BostonDialog;
using hv::reports::BostonChart;

// Guards against a label cut off at the picture's edge and labels of points at
// one place drawn over each other.
TEST(BostonChartLabels, StayInsideAndApart)
{
    const QRectF bounds(0, 0, 300, 200);
    struct Case
    {
        const char *name;
        QList<QPointF> points;
    };
    const Case cases[] = {
        {"right edge", {QPointF(298, 100)}},
        {"bottom right corner", {QPointF(299, 199)}},
        {"top left corner", {QPointF(0, 0)}},
        {"three at one place", {QPointF(150, 100), QPointF(150, 100), QPointF(150, 100)}},
        {"five at the right edge", {QPointF(300, 50), QPointF(300, 50), QPointF(300, 52), QPointF(299, 51), QPointF(300, 50)}},
        {"two close by", {QPointF(100, 100), QPointF(104, 103)}},
    };
    for (const Case &c : cases) {
        const QList<QSizeF> sizes(c.points.size(), QSizeF(80, 14));
        const QList<QRectF> places = BostonChart::placeLabels(c.points, sizes, bounds);
        ASSERT_EQ(places.size(), c.points.size()) << c.name;
        for (qsizetype i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(bounds.contains(places[i])) << c.name << " label " << i;
            EXPECT_EQ(places[i].size(), sizes[i]) << c.name;
            // Near its own point: within a couple of lines of it.
            EXPECT_LT(std::abs(places[i].center().y() - c.points[i].y()), 60) << c.name << " label " << i;
            for (qsizetype j = 0; j < i; ++j)
                EXPECT_FALSE(places[i].intersects(places[j])) << c.name << " labels " << j << " and " << i;
        }
    }
    // An axis label is kept clear too.
    const QRectF axis(0, 60, 20, 80);
    const QList<QRectF> places = BostonChart::placeLabels({QPointF(10, 100), QPointF(10, 100)}, {QSizeF(80, 14), QSizeF(80, 14)},
                                                          bounds, {axis});
    ASSERT_EQ(places.size(), 2);
    EXPECT_FALSE(places[0].intersects(axis));
    EXPECT_FALSE(places[1].intersects(axis));
    EXPECT_FALSE(places[0].intersects(places[1]));
}

// Guards against the drawn chart still putting a label past the right edge: no
// label colour in the last column of the picture when a point sits on it.
TEST(BostonChartLabels, ChartKeepsTheLabelOfTheRightmostPointInside)
{
    BostonLayout layout;
    layout.margins = {60, 0, 20, 60}; // the grid's right edge on the picture's right edge
    layout.colours[BostonLayout::ItemLabels] = 0x00FF00; // green labels: nothing else is green
    hv::reports::BostonMatrix matrix({{1, QStringLiteral("Largest value of all"), 1000, 0.5f, 0},
                                      {2, QStringLiteral("Smallest"), 0, 0.5f, 0}});
    matrix.scan();
    const QImage image = BostonChart::draw(matrix, layout, QSize(320, 240), Qt::white);
    auto green = [](QRgb c) { return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100; };
    int inPicture = 0;
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_FALSE(green(image.pixel(image.width() - 1, y))) << "row " << y;
        for (int x = 0; x < image.width(); ++x)
            inPicture += green(image.pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(inPicture, 20); // the labels are drawn at all
}

// Guards against a complexity above 1 drawn on the grid's top edge instead of
// above it: the point stands in the top margin, where the Part's formula puts it.
TEST(BostonChartLabels, ComplexityAboveOneIsDrawnAboveTheGrid)
{
    BostonLayout layout;
    layout.margins = {60, 20, 60, 60}; // grid from y 60 to 180 in a 240 high picture
    layout.labelChoice = -1;
    hv::reports::BostonMatrix matrix({{1, QStringLiteral("Too complex"), 0, 1.25f, 0},
                                      {2, QStringLiteral("Simple"), 1000, 0, 0}});
    matrix.scan();
    const QImage image = BostonChart::draw(matrix, layout, QSize(320, 240), Qt::white);
    // 180 - 1.25 x 120 = 30, on the grid's left edge.
    EXPECT_EQ(image.pixelColor(60, 30), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(62, 62), QColor(255, 0, 0)); // not held at the top edge
}

class BostonDialogTest : public test::AnalysesTest
{
protected:
    void SetUp() override
    {
        AnalysesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gui::Desktop::install(&desktop);
        add("Big", 1000, 0);
        add("Small", 0, 1);
        add("Middle", 500, 0.25f);
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    void add(const char *name, double npv, float complexity)
    {
        ProjectRecord p;
        p.Name = name;
        p.NPV = npv;
        p.Complexity = complexity;
        p.Priority = 7;
        ids.append(store(p));
    }
    std::shared_ptr<Recordset> summary()
    {
        return context.business.object()->GetProjectSummaryRS(context.database, QString()).objectAs<Recordset>();
    }
    std::unique_ptr<BostonDialog> open()
    {
        auto w = std::make_unique<BostonDialog>(context);
        w->resize(640, 480);
        w->show();
        w->begin(summary());
        return w;
    }
    void trigger(BostonDialog &w, const char *action) { w.findChild<QAction *>(QString::fromLatin1(action))->trigger(); }
    QList<qint32> storedPriorities()
    {
        QList<qint32> out;
        for (qint32 id : ids)
            out << fetch(id).Priority;
        return out;
    }

    gui::ScriptedDesktop desktop;
    QList<qint32> ids;
};

// Guards against a first opening that does not show the defaults of an
// empty settings store and the database's axis labels.
TEST_P(BostonDialogTest, FirstOpeningShowsTheDefaults)
{
    context.business.object()->SetDBoption(Variant(context.database), Variant("BostonGrid"), Variant("Ylabel"), Variant("Risk"));
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Boston Grid - Fliter");
    const BostonLayout &l = w->layout();
    EXPECT_EQ(gui::colorFromStored(l.colours[BostonLayout::GridLines]), QColor(128, 128, 128));
    EXPECT_EQ(gui::colorFromStored(l.colours[BostonLayout::GridBackground]), QColor(192, 192, 192));
    EXPECT_EQ(gui::colorFromStored(l.colours[BostonLayout::ItemPoints]), QColor(255, 0, 0));
    EXPECT_EQ(gui::colorFromStored(l.colours[BostonLayout::AxisLabels]), QColor(0, 0, 255));
    EXPECT_EQ(l.margins, (std::array<int, 4>{60, 20, 20, 60}));
    EXPECT_EQ(l.xLabel, "Value");
    EXPECT_EQ(l.yLabel, "Risk");
    EXPECT_EQ(w->findChild<QComboBox *>("lstItemLabels")->currentText(), "Project name");
    EXPECT_EQ(w->findChild<QSpinBox *>("txtMargins0")->value(), 60);
    for (const char *panel : {"panels0", "panels1", "panels2"})
        EXPECT_FALSE(w->findChild<QWidget *>(panel)->isVisible());
    // The chart: silver grid from (60, 20), a red point for the largest value at the top right.
    const QImage chart = w->chart();
    EXPECT_EQ(chart.pixelColor(100, 300), QColor(192, 192, 192));
    const QRectF grid = hv::reports::BostonMatrix::grid(QSizeF(chart.size()), 60, 20, 20, 60);
    EXPECT_EQ(chart.pixelColor(QPointF(grid.right(), grid.bottom()).toPoint() + QPoint(-1, -1)), QColor(255, 0, 0));
}

// Guards against Quit or a refused "Save settings?" storing anything, and
// against a save that does not store the layout and the priorities.
TEST_P(BostonDialogTest, OnlySavingStoresLayoutAndPriorities)
{
    {
        auto w = open();
        w->findChild<QSpinBox *>("txtMargins2")->setValue(44);
        trigger(*w, "mnuQuit");
        EXPECT_FALSE(w->result());
    }
    EXPECT_EQ(storedPriorities(), (QList<qint32>{7, 7, 7}));
    {
        auto w = open();
        EXPECT_EQ(w->layout().margins[2], 20);
        desktop.answer(gui::Answer::No);
        w->close();
        EXPECT_FALSE(w->result());
        EXPECT_EQ(desktop.messages().last().text, "Save settings?");
    }
    EXPECT_EQ(storedPriorities(), (QList<qint32>{7, 7, 7}));
    {
        auto w = open();
        desktop.answer(gui::Answer::Yes);
        w->close();
        EXPECT_FALSE(w->result()); // stored, yet the list is not told
    }
    EXPECT_EQ(storedPriorities(), (QList<qint32>{100, 0, 62}));
    {
        auto w = open();
        w->findChild<QComboBox *>("lstItemLabels")->setCurrentIndex(2);
        w->chooseColour = [](QWidget *, const QColor &) { return std::optional<QColor>(QColor(0, 128, 0)); };
        w->findChild<QToolButton *>("picColor3")->click();
        trigger(*w, "mnuSaveAndExit");
        EXPECT_TRUE(w->result());
    }
    auto w = open();
    EXPECT_EQ(w->findChild<QComboBox *>("lstItemLabels")->currentText(), "Priority");
    EXPECT_EQ(gui::colorFromStored(w->layout().colours[BostonLayout::ItemLabels]), QColor(0, 128, 0));
    trigger(*w, "mnuQuit");
    EXPECT_FALSE(w->result());
}

// Guards against a cancelled colour choice changing the swatch, a stored
// label choice outside the list selecting something, and the picture not
// reaching the chosen file.
TEST_P(BostonDialogTest, ColoursLabelsAndThePictureFile)
{
    SettingsStore::saveSetting("HV Corvena", "BostonGrid", "ItemLabels", "5");
    SettingsStore::saveSetting("HV Corvena", "BostonGrid", "Left", "lots");
    auto w = open();
    EXPECT_EQ(w->findChild<QComboBox *>("lstItemLabels")->currentIndex(), -1);
    EXPECT_EQ(w->layout().margins[0], 60);
    w->chooseColour = [](QWidget *, const QColor &) { return std::optional<QColor>(); };
    const qint64 before = w->layout().colours[BostonLayout::Border];
    w->findChild<QToolButton *>("picColor5")->click();
    EXPECT_EQ(w->layout().colours[BostonLayout::Border], before);

    const QString path = test::Sandbox::newFolder("boston") + "/grid.bmp";
    desktop.chooseNext({path});
    trigger(*w, "mnuSaveToFile");
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), w->chart().size());
    trigger(*w, "mnuSaveToFile"); // cancelled: nothing more
    EXPECT_EQ(desktop.requests().last().filter, "Bitmaps (*.bmp);;All files (*)");

    trigger(*w, "mnuCopy");
    EXPECT_EQ(QApplication::clipboard()->image().size(), w->chart().size());
    trigger(*w, "mnuQuit");
}

// Guards against Analyse returning before the window closes, or returning
// anything but the way the person left.
TEST_P(BostonDialogTest, AnalyseReturnsHowThePersonLeft)
{
    BostonDialog w(context);
    QTimer::singleShot(0, &w, [&] { trigger(w, "mnuSaveAndExit"); });
    EXPECT_TRUE(w.Analyse(Variant(summary())));
    EXPECT_EQ(storedPriorities(), (QList<qint32>{100, 0, 62}));
    QTimer::singleShot(0, &w, [&] { trigger(w, "mnuQuit"); });
    EXPECT_FALSE(w.Analyse(Variant(summary())));
    desktop.answer(gui::Answer::No);
    QTimer::singleShot(0, &w, [&] { w.close(); });
    EXPECT_FALSE(w.Analyse(Variant(summary())));
    EXPECT_EQ(desktop.messages().size(), 1);
}

// Guards against a stored complexity or NPV range beyond the float range raising an
// overflow out of the window instead of placing every project.
TEST_P(BostonDialogTest, ExtremeValuesArePlacedWithoutAnError)
{
    add("Huge", 2e38, 1e9f);
    add("Owed", -2e38, -1e9f);
    clearError();
    auto w = open();
    // Both lie far off the picture: nothing of them is drawn inside it, so no
    // red stands in the grid's two value corners.
    const QImage chart = w->chart();
    const QRectF grid = hv::reports::BostonMatrix::grid(QSizeF(chart.size()), 60, 20, 20, 60);
    EXPECT_NE(chart.pixelColor(QPointF(grid.right(), grid.top()).toPoint() + QPoint(-1, 1)), QColor(255, 0, 0));
    EXPECT_NE(chart.pixelColor(QPointF(grid.left(), grid.bottom()).toPoint() + QPoint(1, -1)), QColor(255, 0, 0));
    desktop.answer(gui::Answer::Yes);
    w->close();
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages().last().text, "Save settings?");
    // Big, Small and Middle stand near the middle of the value range now; the
    // two extremes get the farthest priorities a Long holds.
    EXPECT_EQ(storedPriorities(), (QList<qint32>{75, 25, 62, std::numeric_limits<qint32>::min(), 2147483520}));
    EXPECT_EQ(currentError().number, 0) << currentError().description.toStdString();
}

HV_INSTANTIATE_ENGINE_TESTS(BostonDialogTest);
