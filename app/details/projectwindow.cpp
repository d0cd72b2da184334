#include "app/details/projectwindow.h"

#include "app/details/recordlistview.h"

#include "platform/gui/colors.h"
#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "platform/gui/twips.h"
#include "controls/lookup/datalist.h"
#include "controls/lookup/recordsetrows.h"
#include "controls/lookup/scorecard.h"
#include "controls/lookup/scorerules.h"
#include "platform/recordset/recordset.h"
#include "app/shell/programstate.h"
#include "platform/values/conversion.h"
#include "platform/values/format.h"
#include "platform/gui/helpwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace hv::details {

namespace {

struct TabDef
{
    const char *caption, *tip, *frame;
};
const TabDef kTabs[11] = {
    {"Properties", "Properties of the project", "Properties of this project"},
    {"Plan", "Project plan outline", "Project Plan"},
    {"People", "People involved with the project", "People"},
    {"Status", "Status report on the project", "Status report"},
    {"KPIs", "Measures of the projects success", "Project KPIs and measures"},
    {"Milestones", "View of the milestones of the project", "Milestones"},
    {"Documents", "View the associated project documents", "Documents associated with this project"},
    {"Notes", "View notes held on the project", "Notes on project"},
    {"Minutes", "View the action list for the project", "Minute items on project"},
    {"History", "Display project history", "Project history"},
    {"Completion", "Completion KPIs of the project", "Completion"},
};

// The people fields and the folder field, by text box index.
const QList<int> kPersonBoxes{1, 4, 5, 7, 22, 24, 27};
constexpr int kFolderBox = 3;
const QColor kFocusColor = gui::colorFromStored(12648447);

QString boxText(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    return {};
}

void setBoxText(QWidget *w, const QString &text)
{
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->setText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(text);
}

void setBoxReadOnly(QWidget *w, bool on)
{
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->setReadOnly(on);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setReadOnly(on);
}

void setBackground(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

QString normalizedBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString numText(double v)
{
    return ProjectWindowLogic::numberText(v);
}

QString singleText(float v)
{
    return cstr(Variant(v));
}

QGroupBox *group(const QString &caption, QWidget *parent)
{
    auto *g = new QGroupBox(caption, parent);
    return g;
}

} // namespace

ProjectWindow::ProjectWindow(DetailsContext &context, QWidget *parent)
    : QWidget(parent), m_logic(std::make_unique<ProjectWindowLogic>(context)), m_context(context)
{
    setObjectName(QStringLiteral("frmDetails"));
    gui::setHelpPage(this, QStringLiteral("details.html"));
    // While the project window has the focus its tab keys switch its tabs; as
    // shortcuts they are seen before the frame's window switching.
    const auto tabKey = [this](const QKeySequence &key, int step) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, step] { selectTab((currentTab() + step + m_tabs->count()) % m_tabs->count()); });
    };
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    tabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    setWindowTitle(QStringLiteral("Project details"));
    setWindowIcon(gui::Icons::icon(QStringLiteral("Details")));
    m_savedBackColor = palette().color(QPalette::Base);
    m_logic->setView(this);
    connect(m_logic.get(), &ProjectWindowLogic::titleChanged, this, [this](const QString &t) {
        setWindowTitle(t);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->setWindowTitle(t);
    });

    auto *layout = new QVBoxLayout(this);
    auto *toolbarHost = new QWidget(this);
    buildToolbar(toolbarHost);
    layout->addWidget(toolbarHost);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    for (int i = 0; i < 11; ++i) {
        m_tabs->addTab(buildTab(i), QString::fromLatin1(kTabs[i].caption));
        m_tabs->setTabToolTip(i, QString::fromLatin1(kTabs[i].tip));
    }
    layout->addWidget(m_tabs, 1);
    setFixedSize(900, 680);

    // Step 5 of loading: the six code lookups.
    const char *tables[6] = {"ListProgrammes", "ListStatus", "ListPhases", "ListComplexity", "ListGroups", "ListUnits"};
    const char *ids[6] = {"ProgrammeID", "StatusID", "PhaseID", "ComplexityID", "GroupID", "UnitID"};
    for (int i = 0; i < 6; ++i) {
        auto rs = context.state.codeLists().list(QString::fromLatin1(tables[i]));
        if (!rs || !rs->isOpen())
            continue;
        controls::RecordsetRows<Recordset> rows(*rs);
        m_dataLists[i]->populate(&rows, Variant(QStringLiteral("Name")), Variant(QString::fromLatin1(ids[i])));
    }
    SetupPreferences();
    LoadListLayout();
    selectTab(0);
}

ProjectWindow::~ProjectWindow() = default;

QWidget *ProjectWindow::window() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<ProjectWindow *>(this);
}

// ---------------------------------------------------------------- building

void ProjectWindow::buildToolbar(QWidget *host)
{
    auto *toolbar = new QToolBar(host);
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setIconSize(QSize(24, 24));
    auto *hl = new QHBoxLayout(host);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(toolbar);
    struct B
    {
        const char *key, *tip, *picture;
        int style; // 0 plain, 1 check, 2 menu, -1 separator
    };
    const B buttons[] = {
        {"Save", "Exit and save changes to the project", "Save", 0},
        {"Quit", "Quit editing the project without saving changes", "Remove", 0},
        {nullptr, nullptr, nullptr, -1},
        {"Schedule", "Set link to MS-Project schedule", "Schedule", 0},
        {"Open", "Open MS-Project schedule", "Open", 0},
        {"Refresh", "Refresh properties from the MS-Project schedule", "Refresh", 0},
        {"Expert", "Ask the opinion of the expert", "Expert", 0},
        {"Resize", "Wizard to resize the complexity of the project", "Resize", 0},
        {"SimpleProjectUpdate", "Wizard to help you update the project status", "ProjectUpdate", 0},
        {nullptr, nullptr, nullptr, -1},
        {"GoAhead", "Go ahead with the new project", "GoAhead", 0},
        {"Hold", "Put on / take off hold", "Hold", 1},
        {"NextPhase", "Move to the next phase of the project", "NextPhase", 0},
        {"WizardClose", "Wizard to close the project", "WizardClose", 0},
        {"Archive", "Archive this project", "Archive", 0},
        {nullptr, nullptr, nullptr, -1},
        {"Report", "View a report", "Report", 2},
        {"Mail", "Mail a report", "Mail", 2},
        {"Wizard", "Run custom wizard", "Wizard", 2},
        {nullptr, nullptr, nullptr, -1},
        {"Person", "Browse to add a person to a list", "Person", 0},
        {"Folder", "Browse for the project folder", "Folder", 0},
    };
    for (const B &b : buttons) {
        if (b.style < 0) {
            toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        auto *button = new QToolButton(toolbar);
        button->setObjectName(key);
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setIcon(gui::Icons::icon(QString::fromLatin1(b.picture)));
        button->setCheckable(b.style == 1);
        QAction *action = toolbar->addWidget(button);
        action->setObjectName(key + QStringLiteral("Action"));
        m_buttons.insert(key, button);
        if (b.style == 2) {
            auto *menu = new QMenu(button);
            menu->setObjectName(key + QStringLiteral("Menu"));
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            m_menus.insert(key, menu);
        }
        connect(button, &QToolButton::clicked, this, [this, key, button] {
            m_logic->toolbarCommand(key, button->isChecked());
        });
    }
    // The menus, filled once from the options.
    const auto wizards = m_logic->SetupToolbarWizardCustom();
    for (const auto &[item, text] : wizards) {
        QAction *a = m_menus["Wizard"]->addAction(text);
        a->setObjectName(item);
        connect(a, &QAction::triggered, this, [this, text] { m_logic->menuCommand(QStringLiteral("Wizard"), text); });
    }
    if (wizards.isEmpty()) {
        m_buttons["Wizard"]->setEnabled(false);
        m_buttons["Wizard"]->setToolTip(m_buttons["Wizard"]->toolTip() + QStringLiteral(" (None setup)"));
    }
    for (const auto &[item, text] : m_logic->SetupToolbarReports()) {
        for (const char *menu : {"Report", "Mail"}) {
            QAction *a = m_menus[menu]->addAction(text);
            a->setObjectName(item);
            const QString key = QString::fromLatin1(menu);
            connect(a, &QAction::triggered, this, [this, key, text] { m_logic->menuCommand(key, text); });
        }
    }
    m_buttons["Person"]->setEnabled(false);
    m_buttons["Folder"]->setEnabled(false);
}

QWidget *ProjectWindow::box(int index, bool multiLine)
{
    QWidget *w;
    if (multiLine) {
        auto *p = new QPlainTextEdit;
        p->setTabChangesFocus(true);
        connect(p, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading)
                m_logic->markChanged();
        });
        w = p;
    } else {
        auto *l = new QLineEdit;
        connect(l, &QLineEdit::textEdited, this, [this] { m_logic->markChanged(); });
        w = l;
    }
    w->setObjectName(QStringLiteral("TextBox%1").arg(index));
    w->installEventFilter(this);
    m_textBoxes.insert(index, w);
    return w;
}

QLabel *ProjectWindow::label(int index)
{
    auto *l = new QLabel;
    l->setObjectName(QStringLiteral("LabelBox%1").arg(index));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(90);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_labelBoxes.insert(index, l);
    return l;
}

QWidget *ProjectWindow::listToolbar(const QString &name, const QStringList &keys, const QStringList &tips,
                                 const std::function<void(const QString &)> &run, QHash<QString, QToolButton *> &buttons)
{
    auto *toolbar = new QToolBar;
    toolbar->setObjectName(name);
    toolbar->setIconSize(QSize(16, 16));
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].isEmpty()) {
            toolbar->addSeparator();
            continue;
        }
        auto *b = new QToolButton(toolbar);
        b->setObjectName(keys[i]);
        b->setToolTip(tips[i]);
        b->setIcon(gui::Icons::icon(keys[i]));
        toolbar->addWidget(b);
        buttons.insert(keys[i], b);
        const QString key = keys[i];
        connect(b, &QToolButton::clicked, this, [run, key] { run(key); });
    }
    return toolbar;
}

QWidget *ProjectWindow::buildTab(int index)
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *frame = new QGroupBox(QString::fromLatin1(kTabs[index].frame), page);
    frame->setObjectName(QStringLiteral("OptionFrame%1").arg(index));
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);

    auto dataList = [&](int i, bool lockedAlways) {
        auto *d = new controls::DataList;
        d->setObjectName(QStringLiteral("HVDataList%1").arg(i));
        d->setDefaultValue(-1);
        d->setLockedAlways(lockedAlways);
        d->setMinimumWidth(200);
        connect(d, &controls::Control::click, this, [this, i, d] {
            if (!m_loading && d->value() != m_shownCodes.value(i, -1))
                m_logic->markChanged();
        });
        m_dataLists.insert(i, d);
        return d;
    };
    auto upDown = [&](int i, int max) {
        auto *s = new QSpinBox;
        s->setObjectName(QStringLiteral("UpDown1%1").arg(i));
        s->setRange(0, max);
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (!m_loading)
                m_logic->markChanged();
        });
        m_upDowns.insert(i, s);
        return s;
    };
    auto score = [&](int i, qint16 style) {
        auto *s = new controls::ScoreCard;
        s->setObjectName(QStringLiteral("HVscoreCard%1").arg(i));
        s->setStyle(style);
        if (style == controls::GaugeOverrun) {
            s->setScoreMax(2);
            s->setForeColor(8388608);
        }
        const bool gauge = style == controls::GaugeOverrun || style == controls::GaugeRainbow;
        s->setMinimumSize(gauge ? QSize(100, 56) : style == controls::ScoreCardLarge ? QSize(80, 40)
                                                                                                   : QSize(60, 22));
        m_scores.insert(i, s);
        return s;
    };
    auto check = [&](int i, const char *caption, const char *tip) {
        auto *c = new QCheckBox(QString::fromLatin1(caption));
        c->setObjectName(QStringLiteral("CheckBox%1").arg(i));
        if (tip)
            c->setToolTip(QString::fromLatin1(tip));
        connect(c, &QCheckBox::clicked, this, [this] {
            SetCostEntry();
            m_logic->markChanged();
        });
        m_checks.insert(i, c);
        return c;
    };
    auto caption = [](const char *text) { return new QLabel(QString::fromLatin1(text)); };
    auto twoLabels = [&](const char *title, int dateIndex, int byIndex) {
        auto *g = group(QString::fromLatin1(title), frame);
        auto *f = new QFormLayout(g);
        f->addRow(QStringLiteral("Date"), label(dateIndex));
        f->addRow(QStringLiteral("By"), label(byIndex));
        return g;
    };

    switch (index) {
    case 0: {
        auto *left = new QFormLayout;
        left->addRow(QStringLiteral("Name"), box(0, false));
        left->addRow(QStringLiteral("Programme"), dataList(0, false));
        left->addRow(QStringLiteral("Group"), dataList(4, false));
        left->addRow(QStringLiteral("Unit"), dataList(5, false));
        left->addRow(QStringLiteral("Status"), dataList(1, true));
        left->addRow(QStringLiteral("Phase"), dataList(2, true));
        left->addRow(QStringLiteral("Complexity"), dataList(3, true));
        left->addRow(QStringLiteral("Folder"), box(3, false));
        grid->addLayout(left, 0, 0, 1, 2);
        auto *coding = group(QStringLiteral("Coding"), frame);
        auto *cf = new QFormLayout(coding);
        cf->addRow(QStringLiteral("Priority"), upDown(0, 100));
        cf->addRow(QStringLiteral("CapEx"), box(11, false));
        auto *npvRow = new QHBoxLayout;
        npvRow->addWidget(box(13, false));
        auto *npv = new QPushButton(QStringLiteral("Calculate NPV..."));
        npv->setObjectName(QStringLiteral("cmdNPV"));
        connect(npv, &QPushButton::clicked, this, [this] { m_logic->calculateNPV(); });
        npvRow->addWidget(npv);
        cf->addRow(QStringLiteral("NPV"), npvRow);
        grid->addWidget(coding, 0, 2);
        auto *admin = group(QStringLiteral("Administration"), frame);
        auto *af = new QFormLayout(admin);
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
        grid->addWidget(twoLabels("Refreshed", 7, 8), 2, 0);
        grid->addWidget(twoLabels("Modified", 2, 3), 2, 1);
        grid->addWidget(twoLabels("Created", 1, 0), 2, 2);
        break;
    }
    case 1: {
        const int boxes[4] = {26, 25, 20, 21};
        const char *captions[4] = {"Goal", "Objectives", "Scope", "Acceptance criteria"};
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(caption(captions[i]), i, 0, Qt::AlignTop);
            grid->addWidget(box(boxes[i], true), i, 1);
        }
        break;
    }
    case 2: {
        auto *f = new QFormLayout;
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
        grid->setRowStretch(1, 1);
        break;
    }
    case 3: {
        grid->addWidget(caption("Summary"), 0, 0, Qt::AlignTop);
        grid->addWidget(box(16, true), 0, 1);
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
        grid->addLayout(bottom, 4, 0, 1, 2);
        break;
    }
    case 4: {
        grid->addWidget(caption("Expert opinion"), 0, 0, Qt::AlignTop);
        grid->addWidget(box(6, true), 0, 1, 1, 3);
        auto *percent = group(QStringLiteral("Percentage complete"), frame);
        auto *pg = new QGridLayout(percent);
        const char *pc[3] = {"Duration", "Cost", "Work"};
        for (int i = 0; i < 3; ++i) {
            pg->addWidget(caption(pc[i]), 0, i, Qt::AlignHCenter);
            pg->addWidget(score(3 + i, controls::GaugeOverrun), 1, i);
        }
        grid->addWidget(percent, 1, 0, 1, 2);
        auto *kpis = group(QStringLiteral("KPIs or confidence levels"), frame);
        auto *kg = new QGridLayout(kpis);
        const char *kc[6] = {"Duration", "Cost", "Work", "Milestones", "Project", "Resources"};
        const int ki[6] = {2, 6, 7, 8, 14, 15};
        for (int i = 0; i < 6; ++i) {
            kg->addWidget(caption(kc[i]), (i / 3) * 2, i % 3, Qt::AlignHCenter);
            QWidget *gauge = score(ki[i], controls::GaugeRainbow);
            // Two rows of gauges share the frame's height: keep each to a bar.
            gauge->setFixedHeight(28);
            kg->addWidget(gauge, (i / 3) * 2 + 1, i % 3);
        }
        grid->addWidget(kpis, 1, 2, 1, 2);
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
        grid->addWidget(check(0, "Use figures entered for costs rather than those read from the project", nullptr), 3, 0, 1, 4);
        auto *money = new QHBoxLayout;
        money->addWidget(figures("Baseline", {{"Cost", box(14, false)}, {"Duration", label(12)}, {"Start", label(14)},
                                              {"Finish", label(13)}, {"Work", label(15)}}));
        money->addWidget(figures("Actuals", {{"Cost", box(15, false)}, {"Duration", label(17)}, {"Start", label(19)},
                                             {"Finish", label(18)}, {"Work", label(20)}}));
        grid->addLayout(money, 4, 0, 1, 4);
        setBackground(m_textBoxes[6], palette().color(QPalette::Button));
        m_textBoxes[6]->setMaximumHeight(60);
        grid->setRowStretch(1, 1);
        setBoxReadOnly(m_textBoxes[6], true);
        break;
    }
    case 5: {
        m_milestoneList = new RecordListView(m_logic->milestoneModel(), QStringLiteral("ListMilestones"));
        m_milestoneList->setView(3);
        m_milestoneList->setSortStandIn(2, 4);
        m_milestoneList->setSortStandIn(3, 5);
        grid->addWidget(m_milestoneList, 0, 0);
        break;
    }
    case 6: {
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
        m_documentList->setDropCheck([this] { return m_logic->acceptsDrop(); });
        connect(m_documentList, &RecordListView::itemClicked, this, [this](qint32 id) {
            m_logic->documentClicked(id);
            if (m_context.state.UserOptions.DisplayClickOnce == u"1")
                m_logic->OpenSelectedDocument();
        });
        connect(m_documentList, &RecordListView::itemDoubleClicked, this, [this](qint32 id) {
            m_logic->documentClicked(id);
            m_logic->OpenSelectedDocument();
        });
        connect(m_documentList, &RecordListView::deletePressed, this, [this] {
            if (m_logic->access().canEdit)
                m_logic->RemoveDocument();
        });
        connect(m_documentList, &RecordListView::filesDropped, this, [this](const QStringList &f) { m_logic->dropFiles(f); });
        grid->addWidget(m_documentList, 1, 0);
        break;
    }
    case 7:
        grid->addWidget(box(10, true), 0, 0);
        break;
    case 8: {
        auto *top = new QHBoxLayout;
        top->addWidget(caption("Minutes last sent"));
        top->addWidget(box(30, false));
        top->addStretch();
        setBackground(m_textBoxes[30], palette().color(QPalette::Button));
        setBoxReadOnly(m_textBoxes[30], true);
        grid->addLayout(top, 0, 0);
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
        m_minuteList->setSortStandIn(4, 8);
        m_minuteList->setSortStandIn(5, 9);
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
        break;
    }
    case 9: {
        m_graph = new QWidget;
        m_graph->setObjectName(QStringLiteral("picGraph"));
        m_graph->setAutoFillBackground(true);
        setBackground(m_graph, Qt::white);
        QPalette p = m_graph->palette();
        p.setColor(QPalette::Window, Qt::white);
        m_graph->setPalette(p);
        m_graph->installEventFilter(this);
        auto *axis = new QVBoxLayout;
        axis->addWidget(caption("100%"));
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
        grid->setColumnStretch(1, 1);
        break;
    }
    case 10: {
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
        grid->addWidget(twoLabels("Completed", 6, 5), 4, 2);
        break;
    }
    default:
        break;
    }
    return page;
}

// ---------------------------------------------------------------- preferences and layout

void ProjectWindow::SetupPreferences()
{
    const auto &o = m_context.state.UserOptions;
    const bool grid = val(o.DisplayGridlines) == 1, flat = val(o.DisplayFlatStyle) == 1, hover = val(o.DisplayClickOnce) == 1;
    for (RecordListView *l : {m_documentList, m_minuteList}) {
        l->setGridLines(grid);
        l->setHoverSelection(hover);
    }
    for (const char *name : {"ToolbarMinutes", "ToolbarDocuments"})
        if (auto *t = findChild<QToolBar *>(QString::fromLatin1(name)))
            for (QToolButton *b : t->findChildren<QToolButton *>())
                b->setAutoRaise(flat);
}

void ProjectWindow::LoadListLayout()
{
    const auto &s = m_context.state.settings();
    const QString section = QStringLiteral("Details");
    m_documentList->setView(s.ReadSetting(section, QStringLiteral("ListDocumentsView"), Variant(qint32(0))).toInt());
    auto widths = [&](RecordListView *list, const QString &prefix, const QStringList &columns) {
        for (int c = 0; c < columns.size(); ++c)
            list->setColumnWidth(c, gui::twipsToPixels(val(s.ReadSetting(section, prefix + columns[c], Variant(qint32(1500))))));
    };
    widths(m_documentList, QStringLiteral("ListDocumentsWidth"), ProjectWindowLogic::documentColumns());
    widths(m_milestoneList, QStringLiteral("ListMilestonesWidth"), ProjectWindowLogic::milestoneColumns());
    m_milestoneList->hideColumn(4);
    m_milestoneList->hideColumn(5);
    m_minuteList->setView(s.ReadSetting(section, QStringLiteral("ListMinutesView"), Variant(qint32(0))).toInt());
    widths(m_minuteList, QStringLiteral("ListMinutesWidth"), ProjectWindowLogic::minuteColumns());
    m_minuteList->hideColumn(8);
    m_minuteList->hideColumn(9);
    m_layoutLoaded = true;
}

void ProjectWindow::SaveListLayout()
{
    const auto &s = m_context.state.settings();
    const QString section = QStringLiteral("Details");
    s.SaveFormPosition(window(), section);
    s.WriteSetting(section, QStringLiteral("ListDocumentsView"), Variant(qint32(m_documentList->view())));
    auto widths = [&](RecordListView *list, const QString &prefix, const QStringList &columns) {
        for (int c = 0; c < columns.size(); ++c)
            s.WriteSetting(section, prefix + columns[c], Variant(qint32(gui::pixelsToTwips(list->columnWidth(c)))));
    };
    widths(m_documentList, QStringLiteral("ListDocumentsWidth"), ProjectWindowLogic::documentColumns());
    widths(m_milestoneList, QStringLiteral("ListMilestonesWidth"), ProjectWindowLogic::milestoneColumns());
    s.WriteSetting(section, QStringLiteral("ListMinutesView"), Variant(qint32(m_minuteList->view())));
    widths(m_minuteList, QStringLiteral("ListMinutesWidth"), ProjectWindowLogic::minuteColumns());
}

// ---------------------------------------------------------------- fields

void ProjectWindow::showProjectFields(const ProjectRecord &p)
{
    m_loading = true;
    auto text = [&](int i, const QString &t) {
        m_shownTexts[i] = t;
        setBoxText(m_textBoxes[i], t);
    };
    auto code = [&](int i, qint32 v) {
        // A code that the list does not hold (an inactive one) gets an entry of
        // its own, so the lookup shows the project's value, never the previous
        // project's choice; the entry goes again with the next project.
        controls::DataList *d = m_dataLists[i];
        if (m_addedCodes.contains(i))
            d->removeItem(m_addedCodes.take(i));
        d->setValue(v);
        if (d->value() != v) {
            d->addItem(Variant(v == 0 ? QString() : QStringLiteral("(not in use: %1)").arg(v)), Variant(v));
            m_addedCodes.insert(i, v);
            d->setValue(v);
        }
        m_shownCodes[i] = d->value();
    };
    auto lab = [&](int i, const QString &t) { m_labelBoxes[i]->setText(t); };
    auto date = [&](const Date &d) { return ProjectWindowLogic::FormatDateText(d); };
    text(0, p.Name);
    code(0, p.ProgrammeID);
    code(4, p.GroupID);
    code(5, p.UnitID);
    text(3, p.Folder);
    code(1, p.StatusID);
    code(2, p.PhaseID);
    code(3, p.ComplexityID);
    text(11, p.CapexCode);
    text(13, format(Variant(p.NPV), QStringLiteral("Currency")));
    m_upDowns[0]->setValue(p.Priority);
    m_upDowns[1]->setValue(p.RepPeriod);
    m_upDowns[2]->setValue(p.MinutesPeriod);
    m_scores[0]->setValue(double(p.ConfidenceAdmin));
    m_scores[1]->setValue(double(p.AdminKPI));
    lab(22, p.RefreshStatus);
    lab(0, p.CreatedBy);
    lab(1, date(p.CreatedDate));
    lab(3, p.ModifiedBy);
    lab(2, date(p.ModifiedDate));
    lab(8, p.RefreshedBy);
    lab(7, date(p.RefreshedDate));
    text(26, p.Goal);
    text(25, p.Objectives);
    text(20, p.Scope);
    text(21, p.AcceptanceCriteria);
    text(27, p.Sponsor);
    text(24, p.Owner);
    text(22, p.Manager);
    text(7, p.Editors);
    text(4, p.Team);
    text(5, p.RepEmailTo);
    text(1, p.MinutesEmailTo);
    if (p.RepReadFromProject >= 0 && p.RepReadFromProject <= 1)
        m_checks[1]->setChecked(p.RepReadFromProject == 1);
    lab(16, ProjectWindowLogic::StandardDateText(p.RepLastSent));
    text(16, p.RepSummary);
    if (p.RepIssuesFlag >= 0 && p.RepIssuesFlag <= 1)
        m_checks[2]->setChecked(p.RepIssuesFlag == 1);
    text(17, p.RepIssues);
    text(18, p.RepWorkDone);
    text(19, p.RepWorkToDo);
    if (p.TypeInCosts >= 0 && p.TypeInCosts <= 1)
        m_checks[0]->setChecked(p.TypeInCosts == 1);
    text(14, numText(p.BaselineCost));
    lab(12, numText(p.BaselineDuration));
    lab(15, numText(p.BaselineWork));
    lab(14, date(p.BaselineStart));
    lab(13, date(p.BaselineFinish));
    text(15, numText(p.ActualCost));
    lab(17, numText(p.ActualDuration));
    lab(20, numText(p.ActualWork));
    lab(19, date(p.ActualStart));
    lab(18, date(p.ActualFinish));
    lab(25, singleText(p.RemainingCost));
    lab(24, singleText(p.RemainingDuration));
    lab(21, singleText(p.RemainingWork));
    lab(4, singleText(p.StartSlip));
    lab(9, singleText(p.FinishSlip));
    m_scores[2]->setValue(double(p.ConfidenceDuration));
    m_scores[6]->setValue(double(p.ConfidenceCost));
    m_scores[7]->setValue(double(p.ConfidenceWork));
    m_scores[8]->setValue(double(p.ConfidenceMilestones));
    m_scores[14]->setValue(double(p.ConfidenceProject));
    m_scores[15]->setValue(double(p.ConfidenceResources));
    m_scores[3]->setValue(double(p.PercentDurationComplete));
    m_scores[4]->setValue(double(p.PercentCostComplete));
    m_scores[5]->setValue(double(p.PercentWorkComplete));
    lab(27, singleText(p.NumberOfTasks));
    lab(28, singleText(p.NumberOfResources));
    lab(34, singleText(p.NumberOfMilestones));
    text(6, p.ExpertOpinion);
    text(10, p.Notes);
    text(30, date(p.MinutesLastSent));
    m_scores[9]->setValue(double(p.OnTimeKPI));
    m_scores[10]->setValue(double(p.InCostKPI));
    m_scores[11]->setValue(double(p.BenefitsKPI));
    m_scores[12]->setValue(double(p.CustomerKPI));
    m_scores[13]->setValue(double(p.CompletionKPI));
    text(23, p.OnTimeComments);
    text(9, p.InCostComments);
    text(29, p.BenefitsComments);
    text(28, p.CustomerComments);
    lab(5, p.CompletedBy);
    lab(6, date(p.CompletedDate));
    SetCostEntry();
    m_loading = false;
}

void ProjectWindow::readProjectFields(ProjectRecord &p)
{
    // A multi-line box gives its lines back as they were stored (CR LF) when
    // they were not changed, and typed line breaks as CR LF.
    auto text = [&](int i) {
        QString typed = boxText(m_textBoxes[i]);
        if (!qobject_cast<QPlainTextEdit *>(m_textBoxes[i]))
            return typed;
        const QString shown = m_shownTexts.value(i);
        if (normalizedBreaks(typed) == normalizedBreaks(shown))
            return shown;
        return normalizedBreaks(typed).replace(u'\n', QStringLiteral("\r\n"));
    };
    // A code shown as stored (an inactive one included) stays as stored unless the user picked another.
    auto code = [&](int i, qint32 &field) {
        const qint32 v = m_dataLists[i]->value();
        if (v != m_shownCodes.value(i, -1))
            field = v;
    };
    auto number = [&](const QString &t, auto &field) {
        if (const auto v = parseNumber(t.trimmed()))
            field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
    };
    p.Name = text(0);
    code(0, p.ProgrammeID);
    code(4, p.GroupID);
    code(5, p.UnitID);
    p.Folder = text(3);
    code(1, p.StatusID);
    code(2, p.PhaseID);
    code(3, p.ComplexityID);
    p.CapexCode = text(11);
    // The value in the currency form, as the calculator shows it: read back
    // only when it was changed, so that a stored value keeps its digits.
    if (text(13) != m_shownTexts.value(13))
        if (const auto v = parseCurrency(text(13).trimmed()))
            p.NPV = *v;
    p.Priority = m_upDowns[0]->value();
    p.RepPeriod = m_upDowns[1]->value();
    p.MinutesPeriod = m_upDowns[2]->value();
    p.RefreshStatus = m_labelBoxes[22]->text();
    p.Goal = text(26);
    p.Objectives = text(25);
    p.Scope = text(20);
    p.AcceptanceCriteria = text(21);
    p.Sponsor = text(27);
    p.Owner = text(24);
    p.Manager = text(22);
    p.Editors = text(7);
    p.Team = text(4);
    p.RepEmailTo = text(5);
    p.MinutesEmailTo = text(1);
    p.RepReadFromProject = m_checks[1]->isChecked() ? 1 : 0;
    if (const auto d = parseDate(m_labelBoxes[16]->text()))
        p.RepLastSent = *d;
    p.RepSummary = text(16);
    p.RepIssuesFlag = m_checks[2]->isChecked() ? 1 : 0;
    p.RepIssues = text(17);
    p.RepWorkDone = text(18);
    p.RepWorkToDo = text(19);
    p.TypeInCosts = m_checks[0]->isChecked() ? 1 : 0;
    if (p.TypeInCosts == 1) {
        number(text(14), p.BaselineCost);
        number(text(15), p.ActualCost);
        number(m_labelBoxes[25]->text(), p.RemainingCost);
    }
    p.Notes = m_logic->StampNotes(p.Notes, text(10));
    p.OnTimeComments = text(23);
    p.InCostComments = text(9);
    p.BenefitsComments = text(29);
    p.CustomerComments = text(28);
}

void ProjectWindow::SetCostEntry()
{
    const bool typed = m_checks[0]->isChecked();
    const bool editable = typed && m_logic->access().canEdit;
    for (int i : {14, 15}) {
        setBoxReadOnly(m_textBoxes[i], !editable);
        setBackground(m_textBoxes[i], typed ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    }
}

void ProjectWindow::setCodeField(int index, qint32 value)
{
    m_loading = true;
    m_dataLists[index]->setValue(value);
    m_shownCodes[index] = m_dataLists[index]->value();
    m_loading = false;
}

void ProjectWindow::setRefreshStatusText(const QString &text)
{
    m_labelBoxes[22]->setText(text);
}

void ProjectWindow::setScheduleStatusText(const QString &text)
{
    m_scheduleStatus->setText(text);
}

void ProjectWindow::setRepLastSentText(const QString &text)
{
    m_labelBoxes[16]->setText(text);
}

void ProjectWindow::setMinutesLastSentText(const QString &text)
{
    setBoxText(m_textBoxes[30], text);
}

void ProjectWindow::setNpvText(const QString &text)
{
    setBoxText(m_textBoxes[13], text);
}

QString ProjectWindow::fieldText(int i) const
{
    return boxText(m_textBoxes.value(i));
}

void ProjectWindow::setFieldText(int i, const QString &text)
{
    QWidget *w = m_textBoxes.value(i);
    if (!w)
        return;
    setBoxText(w, text);
    w->setFocus();
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->end(false);
}

void ProjectWindow::setReadOnly(bool readOnly)
{
    for (auto it = m_textBoxes.cbegin(); it != m_textBoxes.cend(); ++it)
        if (it.key() != 6 && it.key() != 30)
            setBoxReadOnly(it.value(), readOnly);
    for (int i : {0, 4, 5})
        m_dataLists[i]->setLocked(readOnly);
    for (QSpinBox *s : m_upDowns)
        s->setReadOnly(readOnly);
    for (QCheckBox *c : m_checks)
        c->setEnabled(!readOnly);
    if (auto *npv = findChild<QPushButton *>(QStringLiteral("cmdNPV")))
        npv->setEnabled(!readOnly);
}

void ProjectWindow::accessChanged()
{
    const AccessState &a = m_logic->access();
    auto enable = [&](const char *key, bool on) { m_buttons[key]->setEnabled(on); };
    auto show = [&](const char *key, bool on) {
        m_buttons[key]->setVisible(on);
        if (auto *action = findChild<QAction *>(QString::fromLatin1(key) + QStringLiteral("Action")))
            action->setVisible(on);
    };
    enable("Save", a.save);
    enable("Schedule", a.schedule);
    enable("Expert", a.expert);
    enable("Resize", a.resize);
    enable("NextPhase", a.nextPhase);
    enable("WizardClose", a.wizardClose);
    enable("Refresh", a.refresh);
    show("GoAhead", a.goAheadShown);
    show("Hold", a.holdShown);
    m_buttons["Hold"]->setChecked(a.holdPressed);
    show("Archive", a.archiveShown);
    for (const char *k : {"New", "Edit", "Remove", "Schedule"})
        m_documentButtons[k]->setEnabled(a.listEditing);
    for (const char *k : {"New", "Edit", "Remove", "ToDoDone", "Pending"})
        m_minuteButtons[k]->setEnabled(a.listEditing);
    // Who may not edit sees the project read-only, so no save can end in a silent no-write.
    setReadOnly(!a.canEdit);
    SetCostEntry();
}

void ProjectWindow::graphChanged()
{
    const ProjectRecord &p = m_logic->project();
    m_todayLabel->setText(format(Variant(Date::fromDateTime(gui::Desktop::current().now())), QStringLiteral("Short Date")));
    m_startDateLabel->setText(formatShownDate(p.ActualStart, QStringLiteral("Short Date")));
    m_graph->update();
}

// ---------------------------------------------------------------- showing and closing

void ProjectWindow::showWindow(bool firstTab)
{
    if (firstTab)
        selectTab(0);
    QWidget *w = window();
    if (!m_placed) {
        // The place of the last run, once, when the window is first shown.
        m_placed = true;
        m_context.state.settings().RestoreFormPosition(w, QStringLiteral("Details"));
    }
    w->show();
    w->raise();
    if (w != this)
        show();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
        sub->removeEventFilter(this);
        sub->installEventFilter(this);
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
}

void ProjectWindow::hideWindow()
{
    window()->hide();
}

bool ProjectWindow::queryProgramEnd()
{
    if (!m_logic->queryClose(true))
        return false;
    // The window goes with the program: its place and list layouts are kept.
    SaveListLayout();
    return true;
}

void ProjectWindow::closeEvent(QCloseEvent *event)
{
    // Closing hides the window for the next project; nothing typed is lost unasked.
    m_logic->queryClose(false);
    event->ignore();
    hideWindow();
}

void ProjectWindow::selectTab(int index)
{
    m_tabs->setCurrentIndex(index);
}

int ProjectWindow::currentTab() const
{
    return m_tabs->currentIndex();
}

void ProjectWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        selectTab((currentTab() + 1) % m_tabs->count());
        return;
    }
    if (event->key() == Qt::Key_F1) {
        gui::Desktop::current().help(QStringLiteral("details.html"));
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ProjectWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Close) {
        m_logic->queryClose(false);
        event->ignore();
        hideWindow();
        return true;
    }
    if (watched == m_graph) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(m_graph);
            const auto points = m_logic->graphPoints();
            if (points.size() > 1)
                m_context.hooks.drawHistoryGraph(painter, m_graph->rect(), points);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            graphChanged();
            return true;
        }
        return false;
    }
    auto *w = qobject_cast<QWidget *>(watched);
    const int index = w ? m_textBoxes.key(w, -1) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_savedBackColor = w->palette().color(QPalette::Base);
        setBackground(w, kFocusColor);
        if (auto *l = qobject_cast<QLineEdit *>(w))
            l->end(false);
        if (kPersonBoxes.contains(index)) {
            m_logic->setPersonFieldIndex(index);
            m_buttons["Person"]->setEnabled(true);
        } else if (index == kFolderBox) {
            m_buttons["Folder"]->setEnabled(true);
        } else {
            m_buttons["Folder"]->setEnabled(false);
            m_logic->setPersonFieldIndex(0);
            m_buttons["Person"]->setEnabled(false);
        }
        break;
    case QEvent::FocusOut:
        setBackground(w, m_savedBackColor);
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((index == 13 || index == 14 || index == 15) && !k->text().isEmpty() && k->text()[0].isPrint()) {
            const QChar c = k->text()[0];
            const QLocale locale;
            const bool allowed = c.isDigit() || c == u'-' || c == locale.decimalPoint()[0] || c == locale.groupSeparator()[0];
            if (!allowed) {
                m_logic->markChanged();
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease:
        if (index == 14 || index == 15)
            m_labelBoxes[25]->setText(numText(val(boxText(m_textBoxes[14])) - val(boxText(m_textBoxes[15]))));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- list toolbars

void ProjectWindow::minuteToolbar(const QString &key)
{
    if (key == u"New") {
        m_logic->NewMinute();
        m_minuteList->selectId(m_logic->selectedMinuteID());
    } else if (key == u"Edit") {
        m_logic->EditMinute();
    } else if (key == u"Remove") {
        m_logic->RemoveMinute();
    } else if (key == u"ToDoDone") {
        m_logic->SetMinuteDone();
    } else if (key == u"Pending") {
        m_logic->MarkMinutesPending();
    } else if (key.startsWith(u"View")) {
        static const QStringList views{"ViewLarge", "ViewSmall", "ViewList", "ViewDetails"};
        m_minuteList->setView(views.indexOf(key));
    }
}

void ProjectWindow::documentToolbar(const QString &key)
{
    if (key == u"New") {
        m_logic->NewDocument();
    } else if (key == u"Edit") {
        m_logic->EditSelectedDocument();
    } else if (key == u"Remove") {
        m_logic->RemoveDocument();
    } else if (key == u"Open") {
        m_logic->OpenSelectedDocument();
    } else if (key == u"Schedule") {
        m_logic->SetProjectSchedule(m_logic->selectedDocumentID());
    } else if (key.startsWith(u"View")) {
        static const QStringList views{"ViewLarge", "ViewSmall", "ViewList", "ViewDetails"};
        m_documentList->setView(views.indexOf(key));
    }
}

} // namespace hv::details
