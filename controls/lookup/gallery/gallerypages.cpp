/*
 * Builds the demonstration pages for the score display, gauge, lookup drop-down, hyperlink label
 * and splitter bar controls, and registers them with the gallery. Each page function ignores its
 * gallery context and returns a new parentless QWidget titled for the page, with every control
 * created as its child. The pages show fixed states only: values are set directly. The link page
 * puts its links into their mouse states by calling the link's own pressAt and updateLinkColor,
 * not through real mouse input.
 */
#include "controls/lookup/gallery/gallerypages.h"

#include "platform/gui/gallery.h"
#include "controls/lookup/datalist.h"
#include "controls/lookup/link.h"
#include "controls/lookup/recordarrayrows.h"
#include "controls/lookup/scorecard.h"
#include "controls/lookup/splitter.h"
#include "platform/values/variantarray.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace hv::controls {

namespace {

constexpr quint32 GaugeBlue = 0xEBA064; // stored BGR: a light blue bar the black value text reads on

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Row captions for the styles page, indexed by style number: entry k labels style k, so the order
// must follow the style numbering 0 to 11 that scoreStylesPage loops over.
const char *const styleNames[] = {"ScoreCardSmall", "ScoreCardLarge",    "SmileySmall", "SmileyLarge",
                                  "TrafficLightSmall", "TrafficLightLarge", "FlashCard",  "Gauge",
                                  "GaugeOverrun",   "GaugeRainbow",      "WeatherSmall", "WeatherLarge"};

// Builds one sample for the styles page. Gauge styles get the blue bar on white, limit lines, and
// value text whose side Adjust picks from the value. Picture styles keep their natural size; all
// other styles get a 140 by 24 strip.
ScoreCard *score(QWidget *parent, qint16 style, double value)
{
    auto *card = new ScoreCard(parent);
    card->setStyle(style);
    card->setValue(value);
    if (ScoreRules::isGaugeStyle(style)) {
        card->setForeColor(GaugeBlue);
        card->setBackColor(0xFFFFFF);
        card->setShowValue(ShowValue::Adjust);
        card->setShowLimitLines(true);
    }
    card->setFixedSize(ScoreRules::isPictureStyle(style) ? card->sizeHint() : QSize(140, 24));
    return card;
}

QWidget *scoreStylesPage(const gui::GalleryContext &)
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("Score display styles"));
    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    grid->addWidget(heading(QStringLiteral("Style"), page), 0, 0);
    // Row 0 holds the headings, so style s goes to row s + 1 and sample value c to column c + 1.
    const double values[] = {0.1, 0.5, 0.9};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(heading(QStringLiteral("Value %1").arg(values[c]), page), 0, c + 1, Qt::AlignHCenter);
    for (qint16 style = 0; style < 12; ++style) {
        grid->addWidget(new QLabel(QString::fromLatin1(styleNames[style]), page), style + 1, 0);
        for (int c = 0; c < 3; ++c)
            grid->addWidget(score(page, style, values[c]), style + 1, c + 1, Qt::AlignCenter);
    }
    return page;
}

QWidget *gaugesPage(const gui::GalleryContext &)
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("Score gauges"));
    auto *outer = new QHBoxLayout(page);

    auto *horizontal = new QGroupBox(QStringLiteral("Horizontal"), page);
    auto *form = new QFormLayout(horizontal);
    struct Row
    {
        const char *caption;
        qint16 style;
        double value;
        int blocks;
        double ticks;
        qint32 marker;
        qint32 showValue;
    };
    // Each row is drawn twice, once per orientation. A blocks count below 1 or a ticks interval of
    // 0 turns that feature off, because the gauge drawing skips blocks when the count is under 1
    // and skips tick lines unless the interval is positive.
    const Row rows[] = {
        {"Gauge, ticks every 0.1", Gauge, 0.65, 0, 0.1, Marker::None, ShowValue::Adjust},
        {"Gauge, 10 blocks", Gauge, 0.45, 10, 0, Marker::None, ShowValue::AtMiddle},
        {"Overrun beyond star", GaugeOverrun, 0.93, 0, 0.05, Marker::ShowLine, ShowValue::AtLeft},
        {"Rainbow, raised marker", GaugeRainbow, 0.55, 0, 0, Marker::ShowBar, ShowValue::AtRight},
        {"Rainbow, flat marker", GaugeRainbow, 0.3, 20, 0, Marker::ShowFlatBar, ShowValue::Adjust},
    };
    // Creates one gauge for a row in the given orientation and leaves size and placement to the
    // caller, since the two sets differ only in those.
    auto make = [](QWidget *parent, const Row &row, qint32 orientation) {
        auto *card = new ScoreCard(parent);
        card->setStyle(row.style);
        card->setForeColor(GaugeBlue);
        card->setBackColor(0xFFFFFF);
        card->setTickLineColor(0x404040);
        card->setGaugeOrientation(orientation);
        card->setShowLimitLines(true);
        card->setShowBlocks(row.blocks);
        card->setShowTickLinesEvery(row.ticks);
        card->setShowMarker(row.marker);
        card->setShowValue(row.showValue);
        card->setValue(row.value);
        return card;
    };
    // Horizontal gauges are 220 by 26 pixels in a captioned form; the vertical set below reuses
    // the same rows at 34 by 150 pixels with no captions.
    for (const Row &row : rows) {
        ScoreCard *card = make(horizontal, row, Horizontal);
        card->setFixedSize(220, 26);
        form->addRow(QString::fromLatin1(row.caption), card);
    }
    outer->addWidget(horizontal);

    auto *vertical = new QGroupBox(QStringLiteral("Vertical"), page);
    auto *columns = new QHBoxLayout(vertical);
    columns->setSpacing(14);
    for (const Row &row : rows) {
        ScoreCard *card = make(vertical, row, Vertical);
        card->setFixedSize(34, 150);
        columns->addWidget(card);
    }
    outer->addWidget(vertical);
    return page;
}

Variant codeRows()
{
    // A record array as the business object hands code lists over: values
    // in one column, names in the next.
    VariantArray rows;
    const QList<QPair<qint32, QString>> items = {{3, QStringLiteral("Infrastructure")},
                                                 {7, QStringLiteral("Customer service")},
                                                 {12, QStringLiteral("Finance")},
                                                 {15, QStringLiteral("Human resources")},
                                                 {21, QStringLiteral("Research")}};
    // Each entry becomes a two-element array with the value at index 0 and the name at index 1.
    // This is why dataListPage passes column 1 as the text and column 0 as the value.
    for (const auto &[id, name] : items)
        rows.append(Variant(VariantArray::fromList({Variant(id), Variant(name)})));
    return Variant(rows);
}

QWidget *dataListPage(const gui::GalleryContext &)
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("Lookup drop-down"));
    auto *form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight);
    // The same record array feeds every drop-down; each one reads it through its own
    // RecordArrayRows.
    const Variant rows = codeRows();
    // Adds one drop-down. Style and sorting are set before populate fills the list, and the value
    // and locking after it. populate is given the default text "(none)" with default value -1.
    auto add = [&](const QString &caption, qint16 style, bool sorted, bool locked, qint32 value) {
        auto *list = new DataList(page);
        list->setStyle(style);
        list->setSorted(sorted);
        RecordArrayRows source(rows);
        list->populate(&source, Variant(1), Variant(0), Variant(QStringLiteral("(none)")), Variant(-1));
        list->setValue(value);
        list->setLocked(locked);
        list->setMinimumWidth(240);
        form->addRow(caption, list);
    };
    add(QStringLiteral("Programme:"), Text_Only, false, false, 7);
    add(QStringLiteral("Sorted:"), Text_Only, true, false, 12);
    add(QStringLiteral("With values:"), ID_and_Text, false, false, 21);
    add(QStringLiteral("Numbered:"), Count_and_Text, false, false, 3);
    add(QStringLiteral("Locked:"), Text_Only, false, true, 15);
    // Asks for -1, the default value handed to populate, rather than one of the codes 3, 7, 12, 15
    // or 21.
    add(QStringLiteral("Nothing chosen:"), Text_Only, false, false, -1);
    return page;
}

QWidget *linkPage(const gui::GalleryContext &)
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("Hyperlink label"));
    auto *form = new QFormLayout(page);
    // Every link gets ClickAction Do_nothing. The press sent through pressAt below therefore runs
    // doClickAction without opening or printing anything, because that method acts only on
    // Open_Link and Print_Link.
    auto make = [&](const QString &caption) {
        auto *link = new Link(page);
        link->setCaption(caption);
        link->setBackColor(0x8000000Fu);
        link->setClickAction(Do_nothing);
        link->setMinimumSize(220, 22);
        return link;
    };
    Link *rest = make(QStringLiteral("Project plan.xml"));
    Link *hover = make(QStringLiteral("https://intranet/projects"));
    Link *used = make(QStringLiteral("Status report.pdf"));
    form->addRow(QStringLiteral("At rest:"), rest);
    form->addRow(QStringLiteral("Mouse over it:"), hover);
    form->addRow(QStringLiteral("Used:"), used);
    // A press inside marks the link used; a move in the border band shows
    // its resting colour, a move inside highlights it.
    used->resize(220, 22);
    // Both calls take their point in twips, the unit eventFilter converts mouse positions to. They
    // compare it with the label's width and height converted to twips.
    used->pressAt(300, 150);
    used->updateLinkColor(0, 0);
    hover->resize(220, 22);
    hover->updateLinkColor(300, 150);
    return page;
}

QWidget *splitterPage(const gui::GalleryContext &)
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("Splitter bar"));
    // The parts are placed by absolute geometry and stacked without gaps: the list ends at y 138,
    // where the 8-pixel bar starts, and the notes start at 146, where the bar ends. All are 404
    // wide, leaving 8 pixels each side of the 420-pixel page.
    page->resize(420, 300);
    auto *top = new QListWidget(page);
    top->setObjectName(QStringLiteral("lstProjects"));
    top->addItems({QStringLiteral("Data centre move"), QStringLiteral("Customer portal"),
                   QStringLiteral("Payroll upgrade"), QStringLiteral("Office refit")});
    top->setGeometry(8, 8, 404, 130);
    auto *bar = new Splitter(page);
    bar->setGeometry(8, 138, 404, 8);
    auto *bottom = new QPlainTextEdit(page);
    bottom->setObjectName(QStringLiteral("txtNotes"));
    bottom->setPlainText(QStringLiteral("Drag the bar to share the height between the list and the notes."));
    bottom->setGeometry(8, 146, 404, 146);
    // The splitter finds its neighbours by object name, so these strings must match the names set
    // on the list and on the notes above.
    bar->setControlsTopLeft(QStringLiteral("lstProjects"));
    bar->setControlsBottomRight(QStringLiteral("txtNotes"));
    bar->setMinTopLeft(600);
    bar->setMinBottomRight(600);
    bar->setMousePointer(7);
    page->setFixedSize(420, 300);
    return page;
}

} // namespace

// Registers each page under a fixed key together with its builder function, which builds the page
// only when it is called.
void addControlsGalleryPages()
{
    gui::Gallery::add({QStringLiteral("controls-score-styles"), scoreStylesPage});
    gui::Gallery::add({QStringLiteral("controls-score-gauges"), gaugesPage});
    gui::Gallery::add({QStringLiteral("controls-lookup-dropdown"), dataListPage});
    gui::Gallery::add({QStringLiteral("controls-hyperlink-label"), linkPage});
    gui::Gallery::add({QStringLiteral("controls-splitter-bar"), splitterPage});
}

} // namespace hv::controls
