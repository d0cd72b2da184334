// The project window's tabs, one builder each.
#include "app/details/projectwindow.h"
#include "app/details/projectwindow_p.h"

#include "app/details/recordlistview.h"
#include "app/shell/programstate.h"
#include "controls/lookup/datalist.h"
#include "controls/lookup/scorecard.h"
#include "controls/lookup/scorerules.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace hv::details {

using namespace pw;

// Wraps one tab's content in a page that holds a single titled group box, lets the builder chosen
// by index fill that box's grid, and returns the page inside a scroll area. The index must lie in
// 0..10, the range of both kTabs and the builder table below.
QWidget *ProjectWindow::buildTab(int index)
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *frame = new QGroupBox(QString::fromLatin1(kTabs[index].frame), page);
    // The index goes into the object names, so tab 3 gets "OptionFrame3" here and "OptionScroll3"
    // on its scroller.
    frame->setObjectName(QStringLiteral("OptionFrame%1").arg(index));
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    using Builder = void (ProjectWindow::*)(QGroupBox *, QGridLayout *);
    // The order must match kTabs: entry i builds the tab whose caption and frame title are
    // kTabs[i]. Reordering one table without the other puts content under the wrong caption.
    static constexpr Builder builders[11] = {
        &ProjectWindow::buildPropertiesTab,
        &ProjectWindow::buildPlanTab,
        &ProjectWindow::buildPeopleTab,
        &ProjectWindow::buildStatusTab,
        &ProjectWindow::buildKpiTab,
        &ProjectWindow::buildMilestonesTab,
        &ProjectWindow::buildDocumentsTab,
        &ProjectWindow::buildNotesTab,
        &ProjectWindow::buildMinutesTab,
        &ProjectWindow::buildHistoryTab,
        &ProjectWindow::buildCompletionTab,
    };
    (this->*builders[index])(frame, grid);
    // A tab scrolls where the window has less room than its fields need.
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("OptionScroll%1").arg(index));
    // A resizable widget lets the page grow to fill the viewport when there is room, so scroll
    // bars only appear once the page cannot shrink further.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the page; the caller owns the returned scroller.
    scroller->setWidget(page);
    return scroller;
}

// The grid has two columns of content and a third beside them. Row 0 holds the name and code-list
// form across columns 0–1 and Coding in column 2. Row 1 holds Administration across columns 0–1
// and the schedule box in column 2. Row 2 holds three date/by pairs.
void ProjectWindow::buildPropertiesTab(QGroupBox *frame, QGridLayout *grid)
{
    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Name"), box(0, false));
    left->addRow(QStringLiteral("Programme"), codeList(0, false));
    left->addRow(QStringLiteral("Group"), codeList(4, false));
    left->addRow(QStringLiteral("Unit"), codeList(5, false));
    // Status, Phase and Complexity pass true, which codeList hands to setLockedAlways; the three
    // lists above pass false.
    left->addRow(QStringLiteral("Status"), codeList(1, true));
    left->addRow(QStringLiteral("Phase"), codeList(2, true));
    left->addRow(QStringLiteral("Complexity"), codeList(3, true));
    left->addRow(QStringLiteral("Folder"), box(3, false));
    grid->addLayout(left, 0, 0, 1, 2);
    auto *coding = group(QStringLiteral("Coding"), frame);
    auto *cf = new QFormLayout(coding);
    // The spin box is stored as m_upDowns[0] and accepts 0..100.
    cf->addRow(QStringLiteral("Priority"), upDown(0, 100));
    cf->addRow(QStringLiteral("CapEx"), box(11, false));
    auto *npvRow = new QHBoxLayout;
    npvRow->addWidget(box(13, false));
    auto *npv = new QPushButton(QStringLiteral("Calculate NPV..."));
    npv->setObjectName(QStringLiteral("cmdNPV"));
    m_npvButton = npv;
    // The button only forwards to the logic object; no NPV figure is worked out in the window.
    connect(npv, &QPushButton::clicked, this, [this] { m_logic->calculateNPV(); });
    npvRow->addWidget(npv);
    cf->addRow(QStringLiteral("NPV"), npvRow);
    grid->addWidget(coding, 0, 2);
    auto *admin = group(QStringLiteral("Administration"), frame);
    auto *af = new QFormLayout(admin);
    // Score cards 0 and 1 use the small style, so score() gives them a 60x22 minimum size.
    af->addRow(QStringLiteral("Confidence in this sessions administration"), score(0, controls::ScoreCardSmall));
    af->addRow(QStringLiteral("Project to date administration KPI"), score(1, controls::ScoreCardSmall));
    af->addRow(QStringLiteral("Status reporting period (days)"), upDown(1, 365));
    af->addRow(QStringLiteral("Reporting period for minutes (days)"), upDown(2, 365));
    grid->addWidget(admin, 1, 0, 1, 2);
    auto *schedule = group(QStringLiteral("MS-Project schedule"), frame);
    auto *sf = new QFormLayout(schedule);
    m_scheduleStatus = new QLabel;
    m_scheduleStatus->setObjectName(QStringLiteral("labMSprojectStatus"));
    m_scheduleStatus->setFrameShape(QFrame::StyledPanel);
    sf->addRow(QStringLiteral("Status of file"), m_scheduleStatus);
    sf->addRow(QStringLiteral("Refresh status"), label(22));
    grid->addWidget(schedule, 1, 2);
    // twoLabels takes the date label first and the "by" label second, so Created shows label 1 as
    // its date and label 0 as its author.
    grid->addWidget(twoLabels(frame, "Refreshed", 7, 8), 2, 0);
    grid->addWidget(twoLabels(frame, "Modified", 2, 3), 2, 1);
    grid->addWidget(twoLabels(frame, "Created", 1, 0), 2, 2);
}

// The two arrays are read pairwise, so row i pairs captions[i] with boxes[i]. For example, row 1
// is "Objectives" with box 25. Top alignment keeps each caption level with the top of its box.
void ProjectWindow::buildPlanTab(QGroupBox *, QGridLayout *grid)
{
    const int boxes[4] = {26, 25, 20, 21};
    const char *captions[4] = {"Goal", "Objectives", "Scope", "Acceptance criteria"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(caption(captions[i]), i, 0, Qt::AlignTop);
        grid->addWidget(box(boxes[i], true), i, 1);
    }
}

void ProjectWindow::buildPeopleTab(QGroupBox *, QGridLayout *grid)
{
    auto *f = new QFormLayout;
    // The three arrays are parallel and must keep seven entries each; row 3, for example, is box 7
    // captioned "Editors".
    const int boxes[7] = {22, 27, 24, 7, 4, 5, 1};
    const char *captions[7] = {"Manager", "Sponsor", "Owner", "Editors", "Project team", "Send reports to",
                               "Send minutes to"};
    const char *tips[7] = {"The manager of the project", "The sponsor of the project", "The owner of the project",
                           "Other people who are allowed to edit the project",
                           "List of people who are members of the project",
                           "E-mail addresses of the people who should receive the standard status reports",
                           "E-mail addresses of the people who should receive the standard status reports"};
    for (int i = 0; i < 7; ++i) {
        QWidget *b = box(boxes[i], false);
        b->setToolTip(QString::fromLatin1(tips[i]));
        f->addRow(QString::fromLatin1(captions[i]), b);
    }
    grid->addLayout(f, 0, 0);
    // Row 1 is empty; stretching it pushes the form to the top instead of spreading its rows over
    // the frame.
    grid->setRowStretch(1, 1);
}

void ProjectWindow::buildStatusTab(QGroupBox *, QGridLayout *grid)
{
    grid->addWidget(caption("Summary"), 0, 0, Qt::AlignTop);
    grid->addWidget(box(16, true), 0, 1);
    // In row 1 a check box stands where the other rows have a caption. Through check(), clicking
    // it also calls SetCostEntry and marks the project changed.
    grid->addWidget(check(2, "Issues (Flag)", "Flag these issues as important"), 1, 0, Qt::AlignTop);
    grid->addWidget(box(17, true), 1, 1);
    grid->addWidget(caption("Work done"), 2, 0, Qt::AlignTop);
    grid->addWidget(box(18, true), 2, 1);
    grid->addWidget(caption("Work to do"), 3, 0, Qt::AlignTop);
    grid->addWidget(box(19, true), 3, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(check(1, "Read report from MS-Project", "Read the report from the properties, comments field of the project"));
    bottom->addStretch();
    bottom->addWidget(caption("Report last sent"));
    bottom->addWidget(label(16));
    // The bottom row spans both columns, so the check box sits at the left edge and the send date
    // at the right.
    grid->addLayout(bottom, 4, 0, 1, 2);
}

void ProjectWindow::buildKpiTab(QGroupBox *frame, QGridLayout *grid)
{
    grid->addWidget(caption("Expert opinion"), 0, 0, Qt::AlignTop);
    grid->addWidget(box(6, true), 0, 1, 1, 3);
    auto *percent = group(QStringLiteral("Percentage complete"), frame);
    auto *pg = new QGridLayout(percent);
    const char *pc[3] = {"Duration", "Cost", "Work"};
    for (int i = 0; i < 3; ++i) {
        pg->addWidget(caption(pc[i]), 0, i, Qt::AlignHCenter);
        // Gauges 3, 4 and 5 use the overrun style, so score() gives each a maximum of 2.
        pg->addWidget(score(3 + i, controls::GaugeOverrun), 1, i);
    }
    grid->addWidget(percent, 1, 0, 1, 2);
    auto *kpis = group(QStringLiteral("KPIs or confidence levels"), frame);
    auto *kg = new QGridLayout(kpis);
    const char *kc[6] = {"Duration", "Cost", "Work", "Milestones", "Project", "Resources"};
    const int ki[6] = {2, 6, 7, 8, 14, 15};
    for (int i = 0; i < 6; ++i) {
        // Captions go on even rows and gauges on the odd row just below. For i = 4 ("Project"),
        // the caption lands at row (4/3)*2 = 2, column 4%3 = 1, and its gauge at row 3, column 1.
        kg->addWidget(caption(kc[i]), (i / 3) * 2, i % 3, Qt::AlignHCenter);
        QWidget *gauge = score(ki[i], controls::GaugeRainbow);
        // Two rows of gauges share the frame's height: keep each to a bar.
        gauge->setFixedHeight(28);
        kg->addWidget(gauge, (i / 3) * 2 + 1, i % 3);
    }
    grid->addWidget(kpis, 1, 2, 1, 2);
    // Builds a titled group with one form row per (caption, widget) pair. The widgets are created
    // while the argument list is built, before the group exists, and are reparented when added to
    // the form.
    auto figures = [&](const char *title, QList<QPair<const char *, QWidget *>> rows) {
        auto *g = group(QString::fromLatin1(title), frame);
        auto *f = new QFormLayout(g);
        for (const auto &[c, w] : rows)
            f->addRow(QString::fromLatin1(c), w);
        return g;
    };
    auto *small = new QGridLayout;
    small->addWidget(figures("Remaining", {{"Cost", label(25)}, {"Duration", label(24)}, {"Work", label(21)}}), 0, 0);
    small->addWidget(figures("Slippage", {{"Start", label(4)}, {"Finish", label(9)}}), 0, 1);
    small->addWidget(figures("Other measures", {{"Number of tasks", label(27)}, {"Number of resources", label(28)},
                                                {"Number of milestones", label(34)}}),
                     0, 2);
    grid->addLayout(small, 2, 0, 1, 4);
    // A null tip makes check() skip setToolTip.
    grid->addWidget(check(0, "Use figures entered for costs rather than those read from the project", nullptr), 3, 0, 1, 4);
    auto *money = new QHBoxLayout;
    money->addWidget(figures("Baseline", {{"Cost", box(14, false)}, {"Duration", label(12)}, {"Start", label(14)},
                                          {"Finish", label(13)}, {"Work", label(15)}}));
    money->addWidget(figures("Actuals", {{"Cost", box(15, false)}, {"Duration", label(17)}, {"Start", label(19)},
                                         {"Finish", label(18)}, {"Work", label(20)}}));
    grid->addLayout(money, 4, 0, 1, 4);
    // m_textBoxes[6] is the expert-opinion box made by box(6, true) at the top of this builder, so
    // these calls must come after it. It is shown in the button colour and made read-only.
    setBackground(m_textBoxes[6], palette().color(QPalette::Button));
    m_textBoxes[6]->setMaximumHeight(60);
    // Row 1 holds the two gauge groups, so they take any spare height.
    grid->setRowStretch(1, 1);
    setBoxReadOnly(m_textBoxes[6], true);
}

void ProjectWindow::buildMilestonesTab(QGroupBox *, QGridLayout *grid)
{
    // The view shows the logic object's milestone model, so refilling that model updates this
    // list.
    m_milestoneList = new RecordListView(m_logic->milestoneModel(), QStringLiteral("ListMilestones"));
    m_milestoneList->setView(3);
    // These calls pair the shown "Base date" and "Actual date" columns 2 and 3 of
    // milestoneColumns() with its "SORT base date" and "SORT Actual date" columns 4 and 5.
    m_milestoneList->setSortStandIn(2, 4);
    m_milestoneList->setSortStandIn(3, 5);
    grid->addWidget(m_milestoneList, 0, 0);
}

void ProjectWindow::buildDocumentsTab(QGroupBox *, QGridLayout *grid)
{
    // Keys and tips are parallel lists of eleven entries each, with the empty entries at the same
    // positions (3 and 6). Each button's key is passed to documentToolbar, and the buttons are
    // collected into m_documentButtons.
    grid->addWidget(listToolbar(QStringLiteral("ToolbarDocuments"),
                                {"New", "Edit", "Remove", "", "Open", "Schedule", "", "ViewLarge", "ViewSmall",
                                 "ViewList", "ViewDetails"},
                                {"Add a new link to a document", "Edit document properties",
                                 "Remove document link from the list", "", "Open document",
                                 "Set selected document as MS-Project schedule", "", "View list as large icons",
                                 "View list as small icons", "View as a list", "View details of actions"},
                                [this](const QString &k) { documentToolbar(k); }, m_documentButtons),
                    0, 0);
    m_documentList = new RecordListView(m_logic->documentModel(), QStringLiteral("ListDocuments"));
    // The list asks the logic object whether a drop is accepted before files reach the
    // filesDropped handler below.
    m_documentList->setDropCheck([this] { return m_logic->acceptsDrop(); });
    // A single click always selects the document in the logic object; it also opens the document
    // only when the user option DisplayClickOnce is "1". A double click always opens.
    connect(m_documentList, &RecordListView::itemClicked, this, [this](qint32 id) {
        m_logic->documentClicked(id);
        if (m_context.state.UserOptions.DisplayClickOnce == u"1")
            m_logic->OpenSelectedDocument();
    });
    connect(m_documentList, &RecordListView::itemDoubleClicked, this, [this](qint32 id) {
        m_logic->documentClicked(id);
        m_logic->OpenSelectedDocument();
    });
    // The delete key removes the selected document only for a user with edit rights; otherwise it
    // does nothing.
    connect(m_documentList, &RecordListView::deletePressed, this, [this] {
        if (m_logic->access().canEdit)
            m_logic->RemoveDocument();
    });
    connect(m_documentList, &RecordListView::filesDropped, this, [this](const QStringList &f) { m_logic->dropFiles(f); });
    grid->addWidget(m_documentList, 1, 0);
}

void ProjectWindow::buildNotesTab(QGroupBox *, QGridLayout *grid)
{
    grid->addWidget(box(10, true), 0, 0);
}

void ProjectWindow::buildMinutesTab(QGroupBox *, QGridLayout *grid)
{
    auto *top = new QHBoxLayout;
    top->addWidget(caption("Minutes last sent"));
    top->addWidget(box(30, false));
    top->addStretch();
    // m_textBoxes[30] is the box made by box(30, false) just above, so these lines must follow
    // that call. It shows the last send date, read-only, in the button colour.
    setBackground(m_textBoxes[30], palette().color(QPalette::Button));
    setBoxReadOnly(m_textBoxes[30], true);
    grid->addLayout(top, 0, 0);
    // As on the documents tab, the keys and tips are parallel, here twelve entries each including
    // a trailing empty entry. The keys are routed to minuteToolbar.
    grid->addWidget(listToolbar(QStringLiteral("ToolbarMinutes"),
                                {"New", "Edit", "Remove", "", "ToDoDone", "Pending", "", "ViewLarge", "ViewSmall",
                                 "ViewList", "ViewDetails", ""},
                                {"Add a new action", "Edit action properties", "Remove action from the list", "",
                                 "Mark action as complete", "Mark previous minute items as pending", "",
                                 "View list as large icons", "View list as small icons", "View as a list",
                                 "View details of actions", ""},
                                [this](const QString &k) { minuteToolbar(k); }, m_minuteButtons),
                    1, 0);
    m_minuteList = new RecordListView(m_logic->minuteModel(), QStringLiteral("ListMinutes"));
    // These calls pair the "Started" and "Due by" columns 4 and 5 of minuteColumns() with its
    // "SORT started" and "SORT Due by" columns 8 and 9.
    m_minuteList->setSortStandIn(4, 8);
    m_minuteList->setSortStandIn(5, 9);
    // This follows the same click policy as documents, except that the action after a click is
    // editing the minute rather than opening it.
    connect(m_minuteList, &RecordListView::itemClicked, this, [this](qint32 id) {
        m_logic->minuteClicked(id);
        if (m_context.state.UserOptions.DisplayClickOnce == u"1")
            m_logic->EditMinute();
    });
    connect(m_minuteList, &RecordListView::itemDoubleClicked, this, [this](qint32 id) {
        m_logic->minuteClicked(id);
        m_logic->EditMinute();
    });
    connect(m_minuteList, &RecordListView::deletePressed, this, [this] {
        if (m_logic->access().canEdit)
            m_logic->RemoveMinute();
    });
    grid->addWidget(m_minuteList, 2, 0);
}

// The completion graph sits in the middle, with a vertical axis of captions to its left, start and
// today date labels beneath it, and a colour legend to its right.
void ProjectWindow::buildHistoryTab(QGroupBox *frame, QGridLayout *grid)
{
    m_graph = new QWidget;
    m_graph->setObjectName(QStringLiteral("picGraph"));
    // With auto-fill on, the Window role is what paints the background; setBackground only sets
    // the Base role, so both roles are set to white.
    m_graph->setAutoFillBackground(true);
    setBackground(m_graph, Qt::white);
    QPalette p = m_graph->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_graph->setPalette(p);
    // The window filters the graph's events, so the graph's events reach the window's own
    // eventFilter.
    m_graph->installEventFilter(this);
    auto *axis = new QVBoxLayout;
    axis->addWidget(caption("100%"));
    // One character per line gives a vertical axis title.
    auto *title = caption("%\nC\no\nm\np\nl\ne\nt\ne");
    title->setAlignment(Qt::AlignCenter);
    axis->addWidget(title, 1);
    axis->addWidget(caption("0%"));
    grid->addLayout(axis, 0, 0);
    grid->addWidget(m_graph, 0, 1);
    auto *under = new QHBoxLayout;
    m_startDateLabel = new QLabel;
    m_startDateLabel->setObjectName(QStringLiteral("xProjectStartDate"));
    m_todayLabel = new QLabel;
    m_todayLabel->setObjectName(QStringLiteral("xDateToday"));
    under->addWidget(m_startDateLabel);
    under->addStretch();
    under->addWidget(caption("Time"));
    under->addStretch();
    under->addWidget(m_todayLabel);
    grid->addLayout(under, 1, 1);
    auto *legend = group(QStringLiteral("Legend"), frame);
    legend->setObjectName(QStringLiteral("fraLegend"));
    auto *lg = new QFormLayout(legend);
    // Each legend swatch is a 40x4 frame filled with its colour through the Window role. Blue, red
    // and green stand for duration, cost and work.
    auto line = [](const QColor &c) {
        auto *l = new QFrame;
        l->setFixedSize(40, 4);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, c);
        l->setPalette(p);
        return l;
    };
    lg->addRow(line(Qt::blue), caption("Duration"));
    lg->addRow(line(Qt::red), caption("Cost"));
    lg->addRow(line(Qt::green), caption("Work"));
    grid->addWidget(legend, 0, 2, Qt::AlignTop);
    // Only the graph column stretches, so extra width goes to the graph rather than to the axis or
    // the legend.
    grid->setColumnStretch(1, 1);
}

// Rows 0–3 each show a caption, a large score card and a text box, read from three parallel
// arrays; for example, row 1 is "In budget" with score 10 and box 9. Row 4 adds overall score 13
// and the completion date and author labels 6 and 5.
void ProjectWindow::buildCompletionTab(QGroupBox *frame, QGridLayout *grid)
{
    const char *captions[4] = {"On time", "In budget", "Benefits realised", "Customer satisfaction"};
    const int scores[4] = {9, 10, 11, 12};
    const int boxes[4] = {23, 9, 29, 28};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(caption(captions[i]), i, 0);
        grid->addWidget(score(scores[i], controls::ScoreCardLarge), i, 1);
        grid->addWidget(box(boxes[i], true), i, 2);
    }
    grid->addWidget(caption("Overall completion KPI"), 4, 0);
    grid->addWidget(score(13, controls::ScoreCardLarge), 4, 1);
    grid->addWidget(twoLabels(frame, "Completed", 6, 5), 4, 2);
}

// Creates code list i, keeps it in m_dataLists under i, and returns it. The list starts at -1.
controls::DataList *ProjectWindow::codeList(int i, bool lockedAlways)
{
    auto *d = new controls::DataList;
    d->setObjectName(QStringLiteral("HVDataList%1").arg(i));
    d->setDefaultValue(-1);
    d->setLockedAlways(lockedAlways);
    d->setMinimumWidth(200);
    // A click marks the project changed only outside loading, and only when the value differs from
    // m_shownCodes[i], which counts as -1 when i is absent. So picking -1 on a list that shows
    // nothing yet is not a change.
    connect(d, &controls::Control::click, this, [this, i, d] {
        if (!m_loading && d->value() != m_shownCodes.value(i, -1))
            m_logic->markChanged();
    });
    m_dataLists.insert(i, d);
    return d;
}

QSpinBox *ProjectWindow::upDown(int i, int max)
{
    auto *s = new QSpinBox;
    // The name is "UpDown1" followed by i, so i = 2 gives "UpDown12".
    s->setObjectName(QStringLiteral("UpDown1%1").arg(i));
    s->setRange(0, max);
    // Any value change outside loading marks the project changed; values set while m_loading is
    // true are ignored.
    connect(s, &QSpinBox::valueChanged, this, [this] {
        if (!m_loading)
            m_logic->markChanged();
    });
    m_upDowns.insert(i, s);
    return s;
}

// Creates score card i in the given style, keeps it in m_scores under i, and filters its events
// through this window.
controls::ScoreCard *ProjectWindow::score(int i, qint16 style)
{
    auto *s = new controls::ScoreCard;
    s->setObjectName(QStringLiteral("HVscoreCard%1").arg(i));
    s->setStyle(style);
    if (style == controls::GaugeOverrun) {
        s->setScoreMax(2);
        s->setForeColor(8388608);
    }
    const bool gauge = style == controls::GaugeOverrun || style == controls::GaugeRainbow;
    // Minimum size by style: 100x56 for both gauge styles, 80x40 for ScoreCardLarge, and 60x22 for
    // any other style.
    s->setMinimumSize(gauge ? QSize(100, 56) : style == controls::ScoreCardLarge ? QSize(80, 40) : QSize(60, 22));
    s->installEventFilter(this);
    m_scores.insert(i, s);
    return s;
}

QCheckBox *ProjectWindow::check(int i, const char *caption, const char *tip)
{
    auto *c = new QCheckBox(QString::fromLatin1(caption));
    c->setObjectName(QStringLiteral("CheckBox%1").arg(i));
    if (tip)
        c->setToolTip(QString::fromLatin1(tip));
    // QAbstractButton::clicked fires on user activation, not on setChecked, so this needs no
    // m_loading guard. SetCostEntry runs before the project is marked changed.
    connect(c, &QCheckBox::clicked, this, [this] {
        SetCostEntry();
        m_logic->markChanged();
    });
    m_checks.insert(i, c);
    return c;
}

// A titled group holding a "Date" row from label dateIndex and a "By" row from label byIndex.
QGroupBox *ProjectWindow::twoLabels(QWidget *frame, const char *title, int dateIndex, int byIndex)
{
    auto *g = group(QString::fromLatin1(title), frame);
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("Date"), label(dateIndex));
    f->addRow(QStringLiteral("By"), label(byIndex));
    return g;
}

} // namespace hv::details
