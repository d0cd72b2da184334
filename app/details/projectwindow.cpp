/*
 * Shows one project's record across an eleven-tab window and reads it back, using indexed text
 * boxes, label boxes, code lists, spin boxes, check boxes and score cards. Toolbar, menu and
 * list-toolbar commands go to ProjectWindowLogic, which calls back through setView to change the
 * title, rights and graph. A text or score meant for a hidden widget waits in m_pendingTexts or
 * m_pendingScores until the widget is shown or fetched. boxText reads that pending value first, so
 * reading back sees what was meant to be shown. Closing asks about unsaved changes and only hides
 * the window, so it can be reused for the next project.
 */
#include "app/details/projectwindow.h"
#include "app/details/projectwindow_p.h"

#include "app/details/recordlistview.h"

#include "platform/gui/colors.h"
#include "platform/gui/desktop.h"
#include "platform/gui/firstfield.h"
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

#include <algorithm>

namespace hv::details {

using namespace pw;

namespace {

// Returned by sizeHint and applied at construction; kMinimumSize is the smallest size the window
// may shrink to.
const QSize kDesignedSize(900, 680);
const QSize kMinimumSize(480, 320);

// The people fields and the folder field, by text box index.
const QList<int> kPersonBoxes{1, 4, 5, 7, 22, 24, 27};
constexpr int kFolderBox = 3;
// The background of a text box while it has focus; eventFilter puts back the saved colour on focus
// out.
const QColor kFocusColor = gui::colorFromStored(12648447);

QString widgetText(const QWidget *w)
{
    // Any widget other than the two text box types, a null pointer included, gives an empty
    // string.
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    return {};
}

void setBoxText(QWidget *w, const QString &text)
{
    if (auto *l = qobject_cast<QLineEdit *>(w)) {
        l->setText(text);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        // The document's own setPlainText: the edit's would also walk the whole
        // new text once more to give it the edit's character format, which a
        // plain text box already has. The caret goes back to the start.
        p->document()->setPlainText(text);
        p->moveCursor(QTextCursor::Start);
    }
}

// CR LF is replaced before a lone CR, so one stored break never becomes two. Example: "a\r\nb\rc"
// gives "a\nb\nc".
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
        // Adding the tab count before taking the remainder keeps a backward step in range. Example
        // with 11 tabs: from tab 0, a step of -1 gives (0 - 1 + 11) % 11 = 10, the last tab.
        connect(shortcut, &QShortcut::activated, this,
                [this, step] { selectTab((currentTab() + step + m_tabs->count()) % m_tabs->count()); });
    };
    tabKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    tabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    // A keyboard map without a back-tab key delivers Ctrl+Shift+Tab as Tab with Shift.
    tabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    // Save and close on the keys KDE programs give them, for a person without a mouse; closing asks about
    // unsaved changes as the close box does.
    auto *save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut clicks the Save button only while it is enabled, so a read-only project cannot
    // be saved by key.
    connect(save, &QShortcut::activated, this, [this] {
        if (QToolButton *button = m_buttons.value(QStringLiteral("Save")); button && button->isEnabled())
            button->click();
    });
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
        auto *close = new QShortcut(key, this);
        close->setContext(Qt::WidgetWithChildrenShortcut);
        // window() is the MDI sub window when there is one, so its Close event reaches
        // eventFilter, which asks and hides instead of destroying.
        connect(close, &QShortcut::activated, this, [this] { window()->close(); });
        // The frame's own close entry holds the same keys; this window's closing is the one meant.
        connect(close, &QShortcut::activatedAmbiguously, this, [this] { window()->close(); });
    }
    setWindowTitle(QStringLiteral("Project details"));
    setWindowIcon(gui::Icons::icon(QStringLiteral("Details")));
    // The starting value for the colour that focus-out puts back; each focus-in then saves the
    // box's own colour.
    m_savedBackColor = palette().color(QPalette::Base);
    m_logic->setView(this);
    // The sub window shows its own title, so the logic's title is set on both.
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
    // The caption and tooltip of tab i come from kTabs[i].
    for (int i = 0; i < 11; ++i) {
        m_tabs->addTab(buildTab(i), QString::fromLatin1(kTabs[i].caption));
        m_tabs->setTabToolTip(i, QString::fromLatin1(kTabs[i].tip));
    }
    layout->addWidget(m_tabs, 1);
    // The designed size (the size hint); where the frame has less room the tabs scroll.
    setMinimumSize(kMinimumSize);
    resize(kDesignedSize);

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
    // This runs after all tabs are built, because both calls work on the document, milestone and
    // minute lists.
    SetupPreferences();
    LoadListLayout();
    selectTab(0);
}

ProjectWindow::~ProjectWindow() = default;

QWidget *ProjectWindow::window() const
{
    // A const method that hands out the window for changes, so the const is cast away when there
    // is no sub window.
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
    // Entries with a null key and style -1 are separators. Style 2 buttons get a drop-down menu,
    // and Hold is the only checkable one.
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
        // The action from addWidget is kept, because a widget in a toolbar is hidden through its
        // action; accessChanged hides both.
        QAction *action = toolbar->addWidget(button);
        action->setObjectName(key + QStringLiteral("Action"));
        m_buttons.insert(key, button);
        m_buttonActions.insert(key, action);
        if (b.style == 2) {
            auto *menu = new QMenu(button);
            menu->setObjectName(key + QStringLiteral("Menu"));
            button->setMenu(menu);
            // With MenuButtonPopup, a click on the button's main part runs its command and the
            // arrow opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
            m_menus.insert(key, menu);
        }
        connect(button, &QToolButton::clicked, this, [this, key, button] {
            // The checked state matters only for Hold, the one checkable button; the others pass
            // false.
            m_logic->toolbarCommand(key, button->isChecked());
        });
    }
    // The menus, filled once from the options.
    const auto wizards = m_logic->SetupToolbarWizardCustom();
    // Each wizard is a pair of object name and text; the menu command is identified by the text,
    // not by the name.
    for (const auto &[item, text] : wizards) {
        QAction *a = m_menus["Wizard"]->addAction(text);
        a->setObjectName(item);
        connect(a, &QAction::triggered, this, [this, text] { m_logic->menuCommand(QStringLiteral("Wizard"), text); });
    }
    // With no wizard set up, the button is disabled and its tooltip says why.
    if (wizards.isEmpty()) {
        m_buttons["Wizard"]->setEnabled(false);
        m_buttons["Wizard"]->setToolTip(m_buttons["Wizard"]->toolTip() + QStringLiteral(" (None setup)"));
    }
    // Each report is added to both the Report and Mail menus, with the same object name in each.
    for (const auto &[item, text] : m_logic->SetupToolbarReports()) {
        for (const char *menu : {"Report", "Mail"}) {
            QAction *a = m_menus[menu]->addAction(text);
            a->setObjectName(item);
            const QString key = QString::fromLatin1(menu);
            connect(a, &QAction::triggered, this, [this, key, text] { m_logic->menuCommand(key, text); });
        }
    }
    // Both start disabled; eventFilter enables them when a person box or the folder box takes
    // focus.
    m_buttons["Person"]->setEnabled(false);
    m_buttons["Folder"]->setEnabled(false);
}

QWidget *ProjectWindow::box(int index, bool multiLine)
{
    QWidget *w;
    // A plain text edit also signals textChanged for text set by code, so that case checks
    // m_loading. A line edit's textEdited fires only for the user's edits.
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
    // The window's eventFilter handles this box's Show, focus and key events; the box's index
    // comes from m_textBoxes.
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

// An empty key gives a separator. tips runs in step with keys, so it must have at least as many
// entries. Each button calls run with its own key.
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

// ---------------------------------------------------------------- preferences and layout

void ProjectWindow::SetupPreferences()
{
    const auto &o = m_context.state.UserOptions;
    // Each display option counts as on only when its value is exactly 1.
    const bool grid = val(o.DisplayGridlines) == 1, flat = val(o.DisplayFlatStyle) == 1, hover = val(o.DisplayClickOnce) == 1;
    for (RecordListView *l : {m_documentList, m_minuteList}) {
        l->setGridLines(grid);
        l->setHoverSelection(hover);
    }
    // The list toolbars are found by object name; one that does not exist is skipped.
    for (const char *name : {"ToolbarMinutes", "ToolbarDocuments"})
        if (auto *t = findChild<QToolBar *>(QString::fromLatin1(name)))
            for (QToolButton *b : t->findChildren<QToolButton *>())
                b->setAutoRaise(flat);
}

// Each column's width is kept in twips under the prefix plus the column's name (for example
// "ListDocumentsWidth" followed by the first document column), with 1500 twips when nothing is
// stored. The milestone list has no stored view, and some columns of the milestone and minute
// lists are always hidden.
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
    // Writes the same keys LoadListLayout reads, plus the window's place under the same section.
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
    // m_loading stays set for the whole fill, so a plain text box changed by code does not mark
    // the project changed.
    m_loading = true;
    auto text = [&](int i, const QString &t) {
        // The text as shown is kept, so that readProjectFields can tell an unchanged multi-line
        // box from an edited one.
        m_shownTexts[i] = t;
        showBoxText(m_textBoxes[i], t);
    };
    auto code = [&](int i, qint32 v) { showCode(i, v); };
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
    // The value box shows the currency form; readProjectFields compares against this text before
    // parsing it back.
    text(13, format(Variant(p.NPV), QStringLiteral("Currency")));
    m_upDowns[0]->setValue(p.Priority);
    m_upDowns[1]->setValue(p.RepPeriod);
    m_upDowns[2]->setValue(p.MinutesPeriod);
    showScore(0, double(p.ConfidenceAdmin));
    showScore(1, double(p.AdminKPI));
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
    // A check box changes only for a stored value of 0 or 1; any other value leaves it as it was.
    if (p.RepReadFromProject >= 0 && p.RepReadFromProject <= 1)
        m_checks[1]->setChecked(p.RepReadFromProject == 1);
    // A report never sent, as neverSent judges from the last sent and created dates, shows an
    // empty label.
    lab(16, ProjectWindowLogic::neverSent(p.RepLastSent, p.CreatedDate) ? QString()
                                                                        : ProjectWindowLogic::StandardDateText(p.RepLastSent));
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
    showScore(2, double(p.ConfidenceDuration));
    showScore(6, double(p.ConfidenceCost));
    showScore(7, double(p.ConfidenceWork));
    showScore(8, double(p.ConfidenceMilestones));
    showScore(14, double(p.ConfidenceProject));
    showScore(15, double(p.ConfidenceResources));
    showScore(3, double(p.PercentDurationComplete));
    showScore(4, double(p.PercentCostComplete));
    showScore(5, double(p.PercentWorkComplete));
    lab(27, singleText(p.NumberOfTasks));
    lab(28, singleText(p.NumberOfResources));
    lab(34, singleText(p.NumberOfMilestones));
    text(6, p.ExpertOpinion);
    text(10, p.Notes);
    text(30, ProjectWindowLogic::neverSent(p.MinutesLastSent, p.CreatedDate) ? QString() : date(p.MinutesLastSent));
    showScore(9, double(p.OnTimeKPI));
    showScore(10, double(p.InCostKPI));
    showScore(11, double(p.BenefitsKPI));
    showScore(12, double(p.CustomerKPI));
    showScore(13, double(p.CompletionKPI));
    text(23, p.OnTimeComments);
    text(9, p.InCostComments);
    text(29, p.BenefitsComments);
    text(28, p.CustomerComments);
    lab(5, p.CompletedBy);
    lab(6, date(p.CompletedDate));
    // Runs after the cost check box has been set, so that box 14 and box 15 follow the shown
    // project.
    SetCostEntry();
    m_loading = false;
}

void ProjectWindow::readProjectFields(ProjectRecord &p)
{
    // A multi-line box gives its lines back as they were stored (CR LF) when
    // they were not changed, and typed line breaks as CR LF.
    auto text = [&](int i) {
        // The text pending for a hidden box is read as if it were shown.
        QString typed = boxText(m_textBoxes[i]);
        if (!qobject_cast<QPlainTextEdit *>(m_textBoxes[i]))
            return typed;
        const QString shown = m_shownTexts.value(i);
        // A box whose text differs from the shown text only in its line breaks gives back the
        // shown text exactly. Example: stored "a\r\nb" read back as "a\nb" returns "a\r\nb". Typed
        // "a\nb\nc" returns "a\r\nb\r\nc".
        if (normalizedBreaks(typed) == normalizedBreaks(shown))
            return shown;
        return normalizedBreaks(typed).replace(u'\n', QStringLiteral("\r\n"));
    };
    // A code shown as stored (an inactive one included) stays as stored unless the user picked another.
    auto code = [&](int i, qint32 &field) {
        const qint32 v = m_dataLists[i]->value();
        // -1 is the default when nothing was shown for index i.
        if (v != m_shownCodes.value(i, -1))
            field = v;
    };
    auto number = [&](const QString &t, auto &field) {
        // Text that does not parse leaves the field as it was.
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
    // An empty or unparsable label leaves RepLastSent as stored.
    if (const auto d = parseDate(m_labelBoxes[16]->text()))
        p.RepLastSent = *d;
    p.RepSummary = text(16);
    p.RepIssuesFlag = m_checks[2]->isChecked() ? 1 : 0;
    p.RepIssues = text(17);
    p.RepWorkDone = text(18);
    p.RepWorkToDo = text(19);
    p.TypeInCosts = m_checks[0]->isChecked() ? 1 : 0;
    // The costs are read back only while they are typed in; otherwise they keep what the record
    // holds.
    if (p.TypeInCosts == 1) {
        number(text(14), p.BaselineCost);
        number(text(15), p.ActualCost);
        number(m_labelBoxes[25]->text(), p.RemainingCost);
    }
    // The logic builds the stored notes from the previous notes and the box's text.
    p.Notes = m_logic->StampNotes(p.Notes, text(10));
    p.OnTimeComments = text(23);
    p.InCostComments = text(9);
    p.BenefitsComments = text(29);
    p.CustomerComments = text(28);
}

void ProjectWindow::SetCostEntry()
{
    // The boxes are editable only when costs are typed in and the user may edit. Their background
    // follows the check box alone, so a read-only user still sees which form is in use.
    const bool typed = m_checks[0]->isChecked();
    const bool editable = typed && m_logic->access().canEdit;
    for (int i : {14, 15}) {
        setBoxReadOnly(m_textBoxes[i], !editable);
        setBackground(m_textBoxes[i], typed ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    }
}

// A code that its list does not hold (none, or one no longer in use) shows empty, never the previous
// project's choice; the read-back keeps the stored code unless the user picks another.
void ProjectWindow::showCode(int index, qint32 value)
{
    controls::DataList *d = m_dataLists[index];
    // If the list did not take the value, it is cleared rather than left on the previous choice.
    // m_shownCodes records what the list actually shows, so readProjectFields writes a code only
    // when the user picks another.
    d->setValue(value);
    if (d->value() != value)
        d->clearChoice();
    m_shownCodes[index] = d->value();
}

void ProjectWindow::setCodeField(int index, qint32 value)
{
    // Shown as a load, not as the user's change.
    m_loading = true;
    showCode(index, value);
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
    showBoxText(m_textBoxes[30], text);
}

void ProjectWindow::setNpvText(const QString &text)
{
    showBoxText(m_textBoxes[13], text);
}

void ProjectWindow::showBoxText(QWidget *box, const QString &text)
{
    // A hidden box only stores the text for later; eventFilter applies it on Show. A visible box
    // drops any earlier pending text, so an older value can never overwrite a newer one.
    if (!box->isVisible()) {
        m_pendingTexts.insert(box, text);
        return;
    }
    m_pendingTexts.remove(box);
    setBoxText(box, text);
}

void ProjectWindow::applyPendingText(QWidget *box)
{
    const auto it = m_pendingTexts.find(box);
    if (it == m_pendingTexts.end())
        return;
    const QString text = it.value();
    // The entry is removed before the text is set, so boxText then reads the widget itself.
    m_pendingTexts.erase(it);
    // Not a change of the user's.
    const bool wasLoading = std::exchange(m_loading, true);
    setBoxText(box, text);
    m_loading = wasLoading;
}

QString ProjectWindow::boxText(const QWidget *box) const
{
    // A pending text takes precedence over the widget's, which still holds the previous project's
    // text.
    const auto it = m_pendingTexts.constFind(box);
    return it != m_pendingTexts.cend() ? it.value() : widgetText(box);
}

void ProjectWindow::showScore(int index, double value)
{
    controls::ScoreCard *card = m_scores[index];
    // Like showBoxText for score cards; eventFilter applies the value when the card is shown.
    if (!card->isVisible()) {
        m_pendingScores.insert(card, value);
        return;
    }
    m_pendingScores.remove(card);
    card->setValue(value);
}

void ProjectWindow::applyPendingScore(controls::ScoreCard *card)
{
    const auto it = m_pendingScores.find(card);
    if (it == m_pendingScores.end())
        return;
    const double value = it.value();
    m_pendingScores.erase(it);
    card->setValue(value);
}

controls::ScoreCard *ProjectWindow::scoreCard(int index)
{
    // A pending value is applied before the card is handed out, so the caller sees the current
    // value; an unknown index gives null.
    controls::ScoreCard *card = m_scores.value(index);
    if (card)
        applyPendingScore(card);
    return card;
}

QWidget *ProjectWindow::textBox(int index)
{
    // As scoreCard: the box holds its pending text before the caller uses it.
    QWidget *box = m_textBoxes.value(index);
    if (box)
        applyPendingText(box);
    return box;
}

QString ProjectWindow::fieldText(int i) const
{
    // An unknown index reaches widgetText with null and gives an empty string.
    return boxText(m_textBoxes.value(i));
}

void ProjectWindow::setFieldText(int i, const QString &text)
{
    QWidget *w = m_textBoxes.value(i);
    if (!w)
        return;
    // The box takes focus with the caret at the end of a line edit's text; an unknown index does
    // nothing.
    showBoxText(w, text);
    w->setFocus();
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->end(false);
}

void ProjectWindow::setReadOnly(bool readOnly)
{
    // Boxes 6 and 30, the expert opinion and the minutes' last sent text, are left as they are.
    for (auto it = m_textBoxes.cbegin(); it != m_textBoxes.cend(); ++it)
        if (it.key() != 6 && it.key() != 30)
            setBoxReadOnly(it.value(), readOnly);
    // Each told only of a change: the window's rights are applied several times an opening.
    for (int i : {0, 4, 5})
        if (m_dataLists[i]->locked() != readOnly)
            m_dataLists[i]->setLocked(readOnly);
    // As with the code lists, each spin box is changed only when its state differs.
    for (QSpinBox *s : m_upDowns)
        if (s->isReadOnly() != readOnly)
            s->setReadOnly(readOnly);
    for (QCheckBox *c : m_checks)
        c->setEnabled(!readOnly);
    if (m_npvButton)
        m_npvButton->setEnabled(!readOnly);
}

void ProjectWindow::accessChanged()
{
    // The logic's rights decide which buttons are enabled, which are visible and whether Hold is
    // pressed.
    const AccessState &a = m_logic->access();
    auto enable = [&](const char *key, bool on) { m_buttons[key]->setEnabled(on); };
    auto show = [&](const char *key, bool on) {
        m_buttons[key]->setVisible(on);
        if (QAction *action = m_buttonActions.value(QString::fromLatin1(key)))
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
    // The graph's labels are refreshed before the repaint, which eventFilter draws.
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
    // The stored place is restored only the first time. After that, the window reopens where it
    // was last put.
    if (!m_placed) {
        // The place of the last run, once, when the window is first shown.
        m_placed = true;
        const auto &settings = m_context.state.settings();
        if (settings.hasStoredPlace(QStringLiteral("Details")))
            settings.RestoreFormPosition(w, QStringLiteral("Details"));
        else if (w != this)
            w->adjustSize(); // the designed size
    }
    // Runs after a restored place, so a place stored for a larger frame still fits the current
    // one.
    fitIntoFrame();
    w->show();
    w->raise();
    if (w != this)
        show();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
        // Removed first, so the filter is installed only once however often the window is shown.
        sub->removeEventFilter(this);
        sub->installEventFilter(this);
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    // Typing goes into the first field of the tab shown (the name on the first tab), never onto the
    // toolbar's Save.
    gui::focusFirstField(m_tabs->currentWidget());
}

QSize ProjectWindow::sizeHint() const
{
    return kDesignedSize;
}

void ProjectWindow::fitIntoFrame()
{
    // Example: a viewport of 800x600 and a window at (500, 100) sized 900x680 give size 800x600 at
    // left clamp(500, 0, 0) = 0 and top clamp(100, 0, 0) = 0. A window that fits keeps its place
    // unless it runs past an edge.
    auto *sub = qobject_cast<QMdiSubWindow *>(window());
    if (!sub || !sub->mdiArea())
        return;
    // Whole inside the main window's area: no larger than it, and not past its edges.
    const QSize room = sub->mdiArea()->viewport()->size();
    QRect place = sub->geometry();
    place.setSize(place.size().boundedTo(room));
    place.moveLeft(std::clamp(place.left(), 0, std::max(0, room.width() - place.width())));
    place.moveTop(std::clamp(place.top(), 0, std::max(0, room.height() - place.height())));
    sub->setGeometry(place);
}

void ProjectWindow::hideWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window());
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    // Taken before hiding, because hiding changes which sub window is active.
    const bool wasActive = area && area->activeSubWindow() == sub;
    window()->hide();
    // The keyboard goes back to the window below (the project list); a hidden window would leave it nowhere.
    if (wasActive)
        area->activatePreviousSubWindow();
}

bool ProjectWindow::queryProgramEnd()
{
    // false keeps the program running; true only after the person has answered the unsaved-changes
    // question.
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
    // The close is ignored, so the window is not destroyed; whatever queryClose answers, it is
    // hidden.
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
    // Ctrl+Tab that reaches the window itself steps forward and wraps from the last tab to the
    // first.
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
    // The sub window's close box: ask about unsaved changes and hide, as closeEvent does.
    if (watched == parentWidget() && event->type() == QEvent::Close) {
        m_logic->queryClose(false);
        event->ignore();
        hideWindow();
        return true;
    }
    if (event->type() == QEvent::Show) {
        if (auto *card = qobject_cast<controls::ScoreCard *>(watched)) {
            applyPendingScore(card);
            return false;
        }
    }
    if (watched == m_graph) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(m_graph);
            const auto points = m_logic->graphPoints();
            // A history of one point or none draws nothing. The paint event is always taken here,
            // so the graph widget's own painting never runs.
            if (points.size() > 1)
                m_context.hooks.drawHistoryGraph(painter, m_graph->rect(), points);
            return true;
        }
        // A double-click refreshes the labels and repaints.
        if (event->type() == QEvent::MouseButtonDblClick) {
            graphChanged();
            return true;
        }
        return false;
    }
    auto *w = qobject_cast<QWidget *>(watched);
    // key returns -1 for a widget that is not a text box; such events go to the base filter.
    const int index = w ? m_textBoxes.key(w, -1) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        applyPendingText(w);
        break;
    case QEvent::FocusIn:
        // The box's own colour is saved before the focus colour is painted on, so focus-out puts
        // back that colour.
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
        // In the NPV and the two cost boxes, a printable key other than a digit, a minus or the
        // locale's decimal point or group separator is taken here and never typed. Example: in a
        // locale using "." and ",", typing "1,234.5" passes and "a" is dropped.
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
        // After each key released in either cost box, label 25 shows the baseline cost less the
        // actual cost. Example: 1000 and 400 show numText(600).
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
        // Selects the item just added, by the id the logic reports.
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
        // The view follows the order in the list: "ViewList" gives 2, and an unknown View key
        // gives -1.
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
        // Makes the selected document the project's schedule.
        m_logic->SetProjectSchedule(m_logic->selectedDocumentID());
    } else if (key.startsWith(u"View")) {
        static const QStringList views{"ViewLarge", "ViewSmall", "ViewList", "ViewDetails"};
        // The same view order as in the minute list.
        m_documentList->setView(views.indexOf(key));
    }
}

} // namespace hv::details
