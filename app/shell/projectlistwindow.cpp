/*
 * Shows the project summary list: a toolbar of commands, a search panel that can be hidden, and an
 * item list view over a sorted proxy of a project model. A search turns the panel's values into
 * criteria, starts a summary reader and shows an empty "reading" list at once. The reader's
 * first-screen signal fills the first rows, and its finished signal hands over the remaining
 * batches. Those are appended in slices on a zero-interval timer, or all at once by completeRead
 * before any change touches the list. The selection is kept as a project ID in m_logic, and each
 * change to the list or selection reruns EnableListCommands, which judges rights and enables the
 * actions. View, column widths, sort and search values are restored in load and saved on close, in
 * the "Summary" and "Search" settings sections.
 */
#include "app/shell/projectlistwindow.h"

#include "app/session/result.h"
#include "app/session/summaryreader.h"
#include "app/shell/programstate.h"
#include "app/shell/routines/documentfiles.h"
#include "app/shell/routines/projectroutines.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "platform/gui/itemlistview.h"
#include "platform/gui/twips.h"
#include "controls/lookup/datalist.h"
#include "controls/lookup/recordsetrows.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/gui/helpwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace hv::shell {

namespace {

// Settings section names: window layout and sort go under "Summary", the search panel's values
// under "Search".
const char *const kSummary = "Summary";
const char *const kSearch = "Search";

// One toolbar entry. Its key is also the action's object name, its icon name and the string
// runCommand dispatches on, so command(key) finds the action by it.
struct ButtonDef
{
    const char *key;
    const char *tip;
};

// Toolbar order. A null entry becomes a separator. Keys beginning with "View" become checkable
// members of one exclusive group.
const ButtonDef kButtons[] = {
    {"New", "Add a new project"},
    {"Wizard", "New project wizard"},
    {"Remove", "Remove a project"},
    {"Details", "Show project properties"},
    {nullptr, nullptr},
    {"Open", "Open project schedule"},
    {"Refresh", "Refresh project information from the schedule"},
    {"RefreshAll", "Refresh information on all the projects in the list"},
    {"Outline", "Produce outline of projects as an MS-Project schedule"},
    {"BostonGrid", "Show Boston Grid of projects"},
    {nullptr, nullptr},
    {"ViewLarge", "View the list with large icons"},
    {"ViewSmall", "View the list as small icons"},
    {"ViewList", "View the list in list format"},
    {"ViewDetails", "View the list with details"},
    {nullptr, nullptr},
    {"Search", "Show / hide search criteria"},
    {"Report", "Report on the projects ..."},
};

// Index v is the view number passed to setView (0 to 3) and to m_list->setView.
const char *const kViewKeys[] = {"ViewLarge", "ViewSmall", "ViewList", "ViewDetails"};
const char *const kTextLabels[] = {"Name", "Sponsor", "Owner", "Manager", "ID"};
const char *const kFilterLabels[] = {"Status", "Phase", "Programme", "Group", "Unit"};
// Code list names loaded by FillFilters; entry i fills m_filters[i].
const char *const kFilterLists[] = {"ListStatus", "ListPhases", "ListProgrammes", "ListGroups", "ListUnits"};

} // namespace

// Accepts only digits and minus signs, in any place. Empty text is Intermediate so the box can be
// cleared while typing: "12a" is Invalid, "-5" and "40" are Acceptable. The range is not checked
// here.
QValidator::State UpDownBox::validate(QString &input, int &) const
{
    for (const QChar c : input)
        if (!c.isDigit() && c != u'-')
            return QValidator::Invalid;
    return input.isEmpty() ? QValidator::Intermediate : QValidator::Acceptable;
}

// Turning the text into a number is left to ProjectListLogic::applySpinText, given the box's
// current bounds (0 and 100 as set in buildSearchPanel).
int UpDownBox::valueFromText(const QString &text) const
{
    return ProjectListLogic::applySpinText(text, minimum(), maximum());
}

// Rewrites text that is not Acceptable (for example empty) as the number valueFromText gives for
// it, so the box never keeps an empty text.
void UpDownBox::fixup(QString &input) const
{
    input = QString::number(valueFromText(input));
}

// m_model and m_sorted are children of this window. m_sorted sorts m_model, and m_logic reads the
// model's own project container, so the rows m_logic sees are the rows the list shows.
ProjectListWindow::ProjectListWindow(ProgramState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_model(new ProjectListModel(this)), m_sorted(new ProjectListSortModel(this))
{
    setObjectName(QStringLiteral("frmSummary"));
    gui::setHelpPage(this, QStringLiteral("projectlist.html"));
    setWindowTitle(QStringLiteral("Project summary"));
    setWindowIcon(gui::Icons::icon(QStringLiteral("Summary")));
    m_model->setIconLookup(&gui::Icons::icon);
    m_sorted->setSourceModel(m_model);
    m_logic.setListedProjects(&m_model->projects());
    // Single-shot with zero interval: each timeout appends one slice of the rest and restarts the
    // timer, so events are handled between slices.
    m_restTurn.setSingleShot(true);
    m_restTurn.setInterval(0);
    connect(&m_restTurn, &QTimer::timeout, this, &ProjectListWindow::appendRestSlice);
    // A finished sort restores the current row and ends the list. While a read or its rest is
    // pending it does nothing, because showFirstScreen and restIn end those cases themselves.
    connect(m_sorted, &ProjectListSortModel::sorted, this, [this] {
        if ((m_reader && m_reader->reading()) || m_rest)
            return;
        // The chosen project is where the new order put it.
        const QModelIndex current = m_list->icons()->selectionModel()->currentIndex();
        if (current.isValid())
            m_list->setCurrent(current);
        listComplete();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildSearchPanel must run before buildList, which uses m_lastSearchField and appends the
    // list to m_tabStops.
    buildToolbar();
    buildSearchPanel();
    buildList();
    layout->addWidget(m_toolbar);
    layout->addWidget(m_searchFrame);
    layout->addWidget(m_list, 1);
    // Starting size only; RestoreListSettings may later place the window from stored settings.
    resize(900, 560);
}

ProjectListWindow::~ProjectListWindow() = default;

QWidget *ProjectListWindow::placedWindow()
{
    // Inside the main window the sub-window frame is what has a place.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return frame;
    return this;
}

QString ProjectListWindow::database() const
{
    return m_state.ThisDatabase;
}

// Each action is a child of m_toolbar named by its key, which is how command() finds it later.
void ProjectListWindow::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_viewGroup = new QActionGroup(this);
    m_viewGroup->setExclusive(true);
    for (const ButtonDef &b : kButtons) {
        if (!b.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction *action = m_toolbar->addAction(gui::Icons::icon(key), QString::fromLatin1(b.tip));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(b.tip));
        // The exclusive group unchecks the other view buttons; setView checks the one matching the
        // current view.
        if (key.startsWith(u"View")) {
            action->setCheckable(true);
            m_viewGroup->addAction(action);
        }
        if (key == u"Search")
            action->setCheckable(true);
        // The menu starts empty and is filled by SetupReportMenu. MenuButtonPopup makes the main
        // part of the button run "Report" while its arrow opens the menu of standard reports.
        if (key == u"Report") {
            m_reportMenu = new QMenu(this);
            m_reportMenu->setObjectName(QStringLiteral("ReportMenu"));
            action->setMenu(m_reportMenu);
            if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // The key is captured by value, since the loop's QString goes out of scope.
        connect(action, &QAction::triggered, this, [this, key] { runCommand(key); });
    }
    // Every command on a key, wherever the focus is in this window: New, Open and Refresh on the keys KDE
    // programs give them, the others on keys that no field of the window takes for itself (a line edit keeps
    // Ctrl+E, Ctrl+K, Ctrl+U). Remove (Delete) is the list's own key, so that Delete in a search field never
    // removes a project.
    const std::pair<const char *, QList<QKeySequence>> keys[] = {
        {"New", QKeySequence::keyBindings(QKeySequence::New)},
        {"Wizard", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}},
        {"Details", {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)}},
        {"Open", QKeySequence::keyBindings(QKeySequence::Open)},
        {"Refresh", QKeySequence::keyBindings(QKeySequence::Refresh)},
        {"RefreshAll", {QKeySequence(Qt::SHIFT | Qt::Key_F5)}},
        {"Outline", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}},
        {"BostonGrid", {QKeySequence(Qt::CTRL | Qt::Key_B)}},
        {"ViewLarge", {QKeySequence(Qt::CTRL | Qt::Key_1)}},
        {"ViewSmall", {QKeySequence(Qt::CTRL | Qt::Key_2)}},
        {"ViewList", {QKeySequence(Qt::CTRL | Qt::Key_3)}},
        {"ViewDetails", {QKeySequence(Qt::CTRL | Qt::Key_4)}},
        {"Search", QKeySequence::keyBindings(QKeySequence::Find)},
        {"Report", QKeySequence::keyBindings(QKeySequence::Print)},
    };
    // Each key here is also in kButtons, so command() finds an action. Adding the action to the
    // window with WidgetWithChildrenShortcut makes the shortcut fire only when focus is in this
    // window or its children.
    for (const auto &[key, sequences] : keys) {
        QAction *action = command(QString::fromLatin1(key));
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // The standard reports of the Report button's menu, chosen by arrows and Enter.
    auto *reports = new QAction(this);
    reports->setObjectName(QStringLiteral("ReportMenuKey"));
    reports->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    reports->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(reports, &QAction::triggered, this, [this] {
        // Nothing to show when no standard report name was configured or SetupReportMenu failed.
        if (m_reportMenu->isEmpty())
            return;
        QWidget *button = m_toolbar->widgetForAction(command(QStringLiteral("Report")));
        // The menu opens below the Report button, or at the window's top-left when the button
        // widget is not found.
        m_reportMenu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint()));
        m_reportMenu->setActiveAction(m_reportMenu->actions().value(0)); // Enter takes the first at once
    });
    addAction(reports);
    m_toolbar->addSeparator();
    // The starting text is only shown until showCount or showReading replace it.
    m_count = new QLineEdit(QStringLiteral("Showing 0000 projects"), m_toolbar);
    m_count->setObjectName(QStringLiteral("txtProjectCount"));
    m_count->setReadOnly(true);
    m_count->setFocusPolicy(Qt::NoFocus);
    m_count->setFrame(false);
    // Wide enough for the longest count a list shows.
    m_count->setFixedWidth(std::max(gui::twipsToPixels(1695),
                                    m_count->fontMetrics().horizontalAdvance(QStringLiteral("Showing 000000 projects")))
                           + 20);
    QPalette palette = m_count->palette();
    // Base takes the Button colour so the read-only line looks like part of the toolbar, not like
    // an input.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_count->setPalette(palette);
    m_toolbar->addWidget(m_count);
    m_reading = new QProgressBar(m_toolbar);
    m_reading->setObjectName(QStringLiteral("ReadProgress"));
    m_reading->setRange(0, 0); // no total is known before the last project
    m_reading->setTextVisible(false);
    m_reading->setFixedWidth(gui::twipsToPixels(1200));
    m_reading->setMaximumHeight(m_count->sizeHint().height());
    m_reading->setToolTip(QStringLiteral("Reading the projects"));
    // Only the action is shown and hidden, through showReading; hiding the action hides the bar in
    // the toolbar.
    m_readingAction = m_toolbar->addWidget(m_reading);
    m_readingAction->setObjectName(QStringLiteral("ReadProgress"));
    m_readingAction->setVisible(false);
}

void ProjectListWindow::buildSearchPanel()
{
    m_searchFrame = new QFrame(this);
    m_searchFrame->setObjectName(QStringLiteral("FrameSearch"));
    m_searchFrame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(m_searchFrame);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    auto *now = new QToolButton(m_searchFrame);
    now->setObjectName(QStringLiteral("SearchNow"));
    now->setIcon(gui::Icons::icon(QStringLiteral("Search")));
    now->setToolTip(QStringLiteral("Start search for projects"));
    auto *clear = new QToolButton(m_searchFrame);
    clear->setObjectName(QStringLiteral("ClearSearch"));
    clear->setIcon(gui::Icons::icon(QStringLiteral("Delete")));
    clear->setToolTip(QStringLiteral("Clear search criteria"));
    // ClearSearch only resets the fields; a new list needs SearchNow, Return or a later search.
    connect(now, &QToolButton::clicked, this, &ProjectListWindow::GenerateSQL);
    connect(clear, &QToolButton::clicked, this, &ProjectListWindow::ClearSearch);
    grid->addWidget(now, 0, 0);
    grid->addWidget(clear, 1, 0);

    // Puts a right-aligned caption at (row, column) and the control in the next column, with the
    // label's buddy set to the control.
    auto labelled = [&](QWidget *control, const QString &caption, int row, int column) {
        auto *label = new QLabel(caption, m_searchFrame);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1);
    };
    // Index i of m_texts matches SearchPanelValues::textColumns[i], and m_filters[i] matches
    // filterColumns[i]. The same names are the settings keys in RestoreListSettings and
    // SaveListSettings.
    for (int i = 0; i < 5; ++i) {
        m_texts[i] = new QLineEdit(m_searchFrame);
        m_texts[i]->setObjectName(QStringLiteral("SearchText%1").arg(i));
        m_texts[i]->setProperty("DataField", QString::fromLatin1(SearchPanelValues::textColumns[i]));
        // Return in any text field runs the search at once.
        connect(m_texts[i], &QLineEdit::returnPressed, this, &ProjectListWindow::GenerateSQL);
        m_filters[i] = new controls::DataList(m_searchFrame);
        m_filters[i]->setObjectName(QStringLiteral("FilterList%1").arg(i));
        m_filters[i]->setProperty("Tag", QString::fromLatin1(SearchPanelValues::filterColumns[i]));
        m_filters[i]->setMinimumWidth(gui::twipsToPixels(1335));
        // "*Any*" while nothing is chosen, also when a code list cannot be loaded.
        m_filters[i]->setDefaultValue(-1);
        m_filters[i]->setDefaultText(QStringLiteral("*Any*"));
    }
    // The ID field is kept narrow; the other text fields take what the grid gives them.
    m_texts[4]->setMaximumWidth(gui::twipsToPixels(900));
    // Name, Owner, Status, Group, Programme, Priority; Manager, Sponsor, Phase, Unit, ID, Issues, Confidence.
    labelled(m_texts[0], QStringLiteral("Name"), 0, 1);
    labelled(m_texts[2], QStringLiteral("Owner"), 0, 3);
    labelled(m_filters[0], QStringLiteral("Status"), 0, 5);
    labelled(m_filters[3], QStringLiteral("Group"), 0, 7);
    labelled(m_filters[2], QStringLiteral("Programme"), 0, 9);
    labelled(m_texts[3], QStringLiteral("Manager"), 1, 1);
    labelled(m_texts[1], QStringLiteral("Sponsor"), 1, 3);
    labelled(m_filters[1], QStringLiteral("Phase"), 1, 5);
    labelled(m_filters[4], QStringLiteral("Unit"), 1, 7);
    labelled(m_texts[4], QStringLiteral("ID"), 1, 9);
    // The issues check box sits on the second row, between the ID field and the second spin box.
    m_issues = new QCheckBox(QStringLiteral("Issues"), m_searchFrame);
    m_issues->setObjectName(QStringLiteral("chkSearch0"));
    m_issues->setProperty("DataField", QStringLiteral("RepIssuesFlag"));
    grid->addWidget(m_issues, 1, 11);
    // Priority filters from below and confidence from above. Defaults of 0 and 100 therefore cover
    // the whole 0 to 100 range.
    const char *spinFields[] = {"Priority", "ConfidenceSummary"};
    const char *spinLabels[] = {"Priority >=", "Confidence <="};
    for (int i = 0; i < 2; ++i) {
        m_spins[i] = new UpDownBox(m_searchFrame);
        m_spins[i]->setObjectName(QStringLiteral("TextUpDown%1").arg(i));
        m_spins[i]->setProperty("DataField", QString::fromLatin1(spinFields[i]));
        m_spins[i]->setRange(0, 100);
        m_spins[i]->setSingleStep(1);
        // With keyboard tracking off, the value changes only when editing finishes, not on every
        // keystroke.
        m_spins[i]->setKeyboardTracking(false);
        m_spins[i]->setMinimumWidth(gui::twipsToPixels(900));
        labelled(m_spins[i], QString::fromLatin1(spinLabels[i]), i, 12);
        connect(m_spins[i], &QAbstractSpinBox::editingFinished, this, [this, i] {
            // Enter applies the text and searches; leaving the box only applies it.
            m_spins[i]->interpretText();
        });
    }
    // The last grid column takes the spare width, so the controls stay packed to the left.
    grid->setColumnStretch(14, 1);
    // Tab reads the panel as it reads, row by row; the list follows it, and after the list Tab comes back round.
    QWidget *order[] = {now,        m_texts[0],  m_texts[2], m_filters[0], m_filters[3], m_filters[2],
                        m_spins[0], clear,       m_texts[3], m_texts[1],   m_filters[1], m_filters[4],
                        m_texts[4], m_issues,    m_spins[1]};
    // m_tabStops keeps the controls themselves. focusNextPrevChild matches focus by ancestry, so a
    // focus proxy inside a stop still counts as that stop.
    m_tabStops.assign(std::begin(order), std::end(order));
    // A lookup filter takes the keyboard in its drop-down list: that list is what stands in the order
    // (ordering the control around it leaves its list where it was made, and a filter could be skipped).
    for (QWidget *&w : order)
        if (w->focusProxy())
            w = w->focusProxy();
    // The chain runs through consecutive pairs, so order[0] to order[14] form one path.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The last stop after proxy substitution: the confidence box or its proxy. The event filter
    // watches it for the Down key.
    m_lastSearchField = order[std::size(order) - 1];
}

void ProjectListWindow::buildList()
{
    // The view shows m_sorted, so view indexes are proxy indexes and must be mapped to model rows.
    m_list = new gui::ItemListView(m_sorted, QStringLiteral("ListView1"), this);
    m_list->setLargeIconCell(QSize(130, 84));
    // Columns from VisibleColumns up can still be sort keys; applySort then puts the indicator on
    // a visible column.
    for (int c = ProjectListLogic::VisibleColumns; c < ProjectListLogic::ColumnCount; ++c)
        m_list->hideColumn(c);
    connect(m_list, &gui::ItemListView::headerClicked, this, &ProjectListWindow::columnClicked);
    connect(m_list, &gui::ItemListView::currentChanged, this, [this] { selectionChanged(); });
    // Double click and Return always activate; a single click edits only under the click-once
    // option (see itemActivated).
    connect(m_list, &gui::ItemListView::itemDoubleClicked, this, [this](const QModelIndex &i) { itemActivated(i, true); });
    connect(m_list, &gui::ItemListView::itemClicked, this, [this](const QModelIndex &i) { itemActivated(i, false); });
    connect(m_list, &gui::ItemListView::returnPressed, this, [this](const QModelIndex &i) { itemActivated(i, true); });
    // Delete follows the Remove action's enabled state, so it never removes a project the user may
    // not edit.
    connect(m_list, &gui::ItemListView::deletePressed, this, [this] {
        if (command(QStringLiteral("Remove"))->isEnabled())
            runCommand(QStringLiteral("Remove"));
    });
    // After the search panel, Tab reaches the list; Down in the panel's last field goes there too.
    setTabOrder(m_lastSearchField, m_list->icons());
    setTabOrder(m_list->icons(), m_list->details());
    // The list is the last stop, so Tab from the list wraps to the SearchNow button.
    m_tabStops.push_back(m_list);
    m_lastSearchField->installEventFilter(this);
}

// Focus belongs to a stop when it is the stop or lies inside it. Focus outside all stops gets Qt's
// own handling. Stops are tried at offsets 1 to count-1, forward or backward modulo count. With 16
// stops, Tab from the list (index 15) goes to index 0, and Backtab from index 0 tries (0 + 15) %
// 16 = 15, the list.
bool ProjectListWindow::focusNextPrevChild(bool next)
{
    // Within this window Tab goes round its own stops; the focus chain alone would leave the list for a
    // field in the middle of the panel, or for another window.
    QWidget *focus = QApplication::focusWidget();
    const auto at = std::find_if(m_tabStops.begin(), m_tabStops.end(),
                                 [focus](QWidget *w) { return focus && (w == focus || w->isAncestorOf(focus)); });
    if (at == m_tabStops.end())
        return QWidget::focusNextPrevChild(next);
    // A stop is skipped when hidden, disabled or not reachable by Tab. Panel stops are hidden with
    // the panel, so then Tab only reaches the list.
    const auto reachable = [this](QWidget *w) {
        if (!w->isVisible() || !w->isEnabled())
            return false;
        if (w == m_list)
            return m_list->currentView()->isEnabled();
        while (w->focusProxy())
            w = w->focusProxy();
        return w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0;
    };
    const int count = int(m_tabStops.size());
    const int from = int(at - m_tabStops.begin());
    for (int step = 1; step < count; ++step) {
        QWidget *w = m_tabStops[size_t((from + (next ? step : count - step)) % count)];
        if (!reachable(w))
            continue;
        if (w == m_list)
            focusList();
        else
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // When no other stop is reachable, focus stays where it is but the key is still consumed, so
    // it never leaves the window.
    return true;
}

void ProjectListWindow::focusList()
{
    // Either the icon view or the details view, depending on the current view number.
    QAbstractItemView *view = m_list->currentView();
    view->setFocus(Qt::TabFocusReason);
    // The keyboard stands on a project at once: the selected one, else the first.
    if (!view->currentIndex().isValid() && m_sorted->rowCount() > 0)
        m_list->setCurrent(m_sorted->index(0, 0));
}

// When the MDI area's viewport is resized, the frame is stretched only if it is neither maximized
// nor minimized and its geometry covered the whole old viewport. For example, a frame at 0,0 sized
// 800x600 in an 800x600 viewport becomes 1000x700 when the viewport does. A smaller frame is left
// alone.
bool ProjectListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (frame && frame->mdiArea() && watched == frame->mdiArea()->viewport() && !frame->isMaximized()
            && !frame->isMinimized() && frame->geometry().contains(QRect(QPoint(0, 0), resize->oldSize())))
            frame->setGeometry(QRect(QPoint(0, 0), resize->size()));
        // The resize is not consumed, so the viewport still lays itself out.
        return false;
    }
    // Down without modifiers in the last search field moves into the list. It is consumed so the
    // confidence box does not also step down.
    if (watched == m_lastSearchField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        focusList();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The order matters. Preferences come first, then filters and cleared fields. The restored
// settings then overwrite the search values and sort, and only then does the first search run. The
// report menu and command states follow.
void ProjectListWindow::load()
{
    gui::BusyPointer busy;
    // Reset so the next paint arranges the search panel again for the restored button state.
    m_firstPaint = false;
    SetupPreferences();
    m_logic.SelectedProjectID = 0;
    // While false, GenerateSQL returns at once, so filling and clearing the filters cannot start a
    // read. The flag is set again before RestoreListSettings runs.
    m_searchReady = false;
    // Each step may fail on its own; the window still opens.
    session::trapped([&] { FillFilters(); });
    ClearSearch();
    m_searchReady = true;
    session::trapped([&] { RestoreListSettings(); });
    // On a first start no width is stored for the names: the column takes the names listed, once read.
    m_fitNames = m_state.settings()
                     .ReadSetting(QString::fromLatin1(kSummary), QStringLiteral("WidthName"), Variant(QString()))
                     .isEmpty();
    // The first search uses the values RestoreListSettings put into the panel.
    GenerateSQL();
    session::trapped([&] { SetupReportMenu(); });
    EnableListCommands();
    // The list fills the main window's area and keeps filling it as the main window grows.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->viewport()->installEventFilter(this);
    // Only a loaded window saves its settings on close.
    m_loaded = true;
}

// A missing or closed code list is skipped, and its filter keeps its default "*Any*" (-1). Items
// show the "Name" field and take the list's first field as their value, with "*Any*" (-1) as the
// empty choice.
void ProjectListWindow::FillFilters()
{
    auto &lists = m_state.codeLists();
    for (int i = 0; i < 5; ++i) {
        auto list = lists.list(QString::fromLatin1(kFilterLists[i]));
        if (!list || !list->isOpen())
            continue;
        controls::RecordsetRows<Recordset> rows(*list);
        m_filters[i]->populate(&rows, Variant(QStringLiteral("Name")), Variant(list->fieldName(0)),
                               Variant(QStringLiteral("*Any*")), Variant(qint32(-1)));
        // Only the status filter (index 0) gets "*Active*" with the value -2, after the listed
        // codes.
        if (i == 0)
            m_filters[i]->addItem(Variant(QStringLiteral("*Active*")), Variant(qint32(-2)));
    }
}

// The spin values are the last interpreted ones, which is why GenerateSQL calls interpretText
// before reading them.
SearchPanelValues ProjectListWindow::searchValues() const
{
    SearchPanelValues v;
    for (int i = 0; i < 5; ++i) {
        v.texts[static_cast<size_t>(i)] = m_texts[i]->text();
        v.filters[static_cast<size_t>(i)] = m_filters[i]->value();
    }
    v.issues = m_issues->isChecked();
    v.priority = m_spins[0]->value();
    v.confidence = m_spins[1]->value();
    return v;
}

void ProjectListWindow::setSearchValues(const SearchPanelValues &v)
{
    for (int i = 0; i < 5; ++i) {
        m_texts[i]->setText(v.texts[static_cast<size_t>(i)]);
        m_filters[i]->setValue(v.filters[static_cast<size_t>(i)]);
    }
    m_issues->setChecked(v.issues);
    m_spins[0]->setValue(v.priority);
    m_spins[1]->setValue(v.confidence);
}

// A default SearchPanelValues resets every field; no search is started here.
void ProjectListWindow::ClearSearch()
{
    setSearchValues(SearchPanelValues());
}

// The criteria are stored in program state, where fetchListRecordset later reuses them for reports
// and the grid.
void ProjectListWindow::GenerateSQL()
{
    if (!m_searchReady)
        return;
    gui::BusyPointer busy;
    // Text typed but not yet confirmed in a spin box counts for this search.
    for (UpDownBox *spin : m_spins)
        spin->interpretText();
    m_state.LastSearchCriteria = ProjectListLogic::buildCriteria(searchValues());
    // The rest of an earlier read never follows this search's projects.
    dropRest();
    // May replace the reader when the server, database or user changed.
    session::SummaryReader *reader = summaryReader();
    if (!reader) {
        // No business object: nothing can be listed.
        FillProjectList({});
        fitNames();
        return;
    }
    // The window never waits for the read: an empty list that says it is
    // reading, then the first projects (a short list whole), then the rest.
    // A read that failed lists nothing.
    reader->start(m_state.LastSearchCriteria);
    // The list is emptied before the reader delivers. Because no rows are listed, showReading
    // writes "reading..." and shows the bar.
    FillProjectList({});
    showReading(true);
}

// A first screen that is not ready changes nothing. If the reader already stopped reading, the
// list is whole and the name column can be fitted now. Otherwise takeRest follows on finished.
void ProjectListWindow::showFirstScreen()
{
    session::SummaryReader::FirstScreen first = m_reader->takeFirst();
    if (!first.ready)
        return;
    FillProjectList(std::move(first.projects));
    showReading(m_reader->reading());
    if (!m_reader->reading())
        fitNames();
}

// True while the reader runs, a rest is still being appended, or the proxy has a sort pending.
bool ProjectListWindow::readingList() const
{
    return (m_reader && m_reader->reading()) || m_rest || m_sorted->sorting();
}

session::SummaryReader *ProjectListWindow::summaryReader()
{
    if (!m_state.session().hasBusinessObject())
        return nullptr;
    // A reader of its own, made where the program's business object was and for the same user.
    const session::SummaryReader::Source source{m_state.ThisServer, database(), m_state.MyName()};
    // The same source keeps the same reader. A new one is parented to this window and deletes the
    // old one, whose signals end with it.
    if (m_reader && m_reader->source() == source)
        return m_reader;
    delete m_reader;
    m_reader = new session::SummaryReader(source, this);
    // While reading, the count line shows the running total, for example "250 projects read...".
    connect(m_reader, &session::SummaryReader::progress, this, [this](qint32 read) {
        m_count->setText(QStringLiteral("%1 projects read...").arg(read));
    });
    connect(m_reader, &session::SummaryReader::firstScreen, this, &ProjectListWindow::showFirstScreen);
    connect(m_reader, &session::SummaryReader::finished, this, &ProjectListWindow::takeRest);
    return m_reader;
}

// Ending the display restores the count of listed rows. Starting it with rows already shown keeps
// the current text, which progress then overwrites.
void ProjectListWindow::showReading(bool reading)
{
    m_readingAction->setVisible(reading);
    if (!reading)
        showCount();
    else if (m_model->rowCount() == 0)
        m_count->setText(QStringLiteral("reading..."));
}

// Acts only while the reader still reports reading, so a rest is never taken twice. When the full
// read replaces the first screen, the model is cleared first so those rows are not listed twice.
void ProjectListWindow::takeRest()
{
    if (!m_reader || !m_reader->reading())
        return;
    session::SummaryReader::Rest rest = m_reader->finish();
    if (rest.replacesFirst)
        m_model->clear();
    m_rest = std::make_unique<Rest>();
    std::move(rest.batches.begin(), rest.batches.end(), std::back_inserter(m_rest->batches));
    m_rest->room = std::move(rest.room);
    // Without turns, the batches wait for completeRead or a direct appendRestSlice call.
    if (m_restByTurns)
        m_restTurn.start();
}

// Pending batches are discarded and the timer stopped; rows already appended stay listed.
void ProjectListWindow::dropRest()
{
    m_rest.reset();
    m_restTurn.stop();
}

// A slice has at least one row: rows of 0 or less become 1.
void ProjectListWindow::setRestSlices(int rows, bool byTurns)
{
    m_restSliceRows = std::max(rows, 1);
    m_restByTurns = byTurns;
}

// Returns false when no rest is pending. When the batches are used up, the rest is dropped and
// restIn ends the list; that call also returns true.
bool ProjectListWindow::appendRestSlice()
{
    if (!m_rest)
        return false;
    if (m_rest->batches.empty()) {
        dropRest();
        restIn();
        return true;
    }
    // Inserted after what is shown: what the view shows and the user chose stays.
    std::vector<std::vector<ProjectSummaryRecord>> slice;
    size_t rows = 0;
    // Whole batches are taken until the slice reaches m_restSliceRows rows. With a slice of 100
    // and batches of 60, 60 and 60, the first slice takes two batches (120 rows) and the next
    // slice takes the third.
    while (!m_rest->batches.empty() && rows < size_t(m_restSliceRows)) {
        rows += m_rest->batches.front().size();
        slice.push_back(std::move(m_rest->batches.front()));
        m_rest->batches.pop_front();
    }
    // room goes with the first slice only; later slices pass an empty one.
    m_model->appendProjects(std::move(slice), std::move(m_rest->room));
    m_rest->room = {};
    m_logic.ListedCount = m_model->rowCount();
    if (m_restByTurns)
        m_restTurn.start();
    return true;
}

// Brings the whole read into the list at once. It takes the rest from a reader still reading, then
// appends every pending batch in one call. Methods that change or look up a row call it first, so
// a late batch never overwrites their change.
void ProjectListWindow::completeRead()
{
    if (m_reader && m_reader->reading())
        takeRest();
    if (!m_rest)
        return;
    gui::BusyPointer busy;
    std::vector<std::vector<ProjectSummaryRecord>> all(std::make_move_iterator(m_rest->batches.begin()),
                                                       std::make_move_iterator(m_rest->batches.end()));
    m_model->appendProjects(std::move(all), std::move(m_rest->room));
    dropRest();
    restIn();
}

void ProjectListWindow::restIn()
{
    // A project the user chose meanwhile stays chosen; else the last listed one is.
    const qint32 chosen = m_logic.SelectedProjectID != m_filledSelection ? m_logic.SelectedProjectID : 0;
    m_logic.ListedCount = m_model->rowCount();
    applySort();
    const int row = chosen ? m_model->rowOf(chosen) : -1;
    if (row >= 0)
        selectRow(row);
    else
        selectLastListed();
    EnableListCommands();
    // While the proxy is still sorting, its sorted signal calls listComplete later; m_rest is
    // already dropped, so that handler does not return early.
    if (!m_sorted->sorting())
        listComplete();
}

void ProjectListWindow::listComplete()
{
    showReading(false);
    fitNames();
}

// Runs once per flag set in load. The details view sizes column 0 to its content, and that width
// is written back through m_list so both views and the saved settings use it.
void ProjectListWindow::fitNames()
{
    if (!m_fitNames)
        return;
    m_fitNames = false;
    m_list->details()->resizeColumnToContents(0);
    m_list->setColumnWidth(0, m_list->details()->columnWidth(0));
}

void ProjectListWindow::FillProjectList(std::vector<ProjectSummaryRecord> found)
{
    gui::BusyPointer busy;
    // The list keeps the rows it was given: nothing else holds a copy.
    m_model->setProjects(std::move(found));
    m_logic.ListedCount = m_model->rowCount();
    showCount();
    applySort();
    selectLastListed();
    // Recorded so restIn can tell whether the user picked a project while the rest was read.
    m_filledSelection = m_logic.SelectedProjectID;
    EnableListCommands();
}

// The last row in model order, which is read order, wherever the sort puts it in the view.
void ProjectListWindow::selectLastListed()
{
    // The last listed project is the selected one.
    if (m_logic.ListedCount > 0)
        selectRow(m_logic.ListedCount - 1);
    else
        m_logic.SelectedProjectID = 0;
}

// showProject gives the row updated or added; a negative row leaves the selection as it was.
void ProjectListWindow::ShowThisProject(const ProjectSummaryRecord &ThisProject)
{
    // A row read before this change must not overwrite it later.
    completeRead();
    const int row = m_model->showProject(ThisProject);
    if (row >= 0)
        selectRow(row);
    showCount();
}

void ProjectListWindow::showCount()
{
    // The line counts what the list shows, also after a project was added or removed here.
    m_count->setText(ProjectListLogic::countText(m_model->rowCount()));
}

// The row is a model row. The current index is set through the proxy mapping, because the view
// shows m_sorted.
void ProjectListWindow::selectRow(int row)
{
    if (row < 0)
        return;
    m_logic.SelectedProjectID = m_model->projectId(row);
    m_list->setCurrent(m_sorted->mapFromSource(m_model->index(row, 0)));
}

// A listed project keeps its other summary fields and has them overwritten from the full record
// and the code lists; an unlisted one starts from an empty summary and is added.
void ProjectListWindow::UpdateProjectSummary(const ProjectRecord &ThisProject)
{
    completeRead();
    const int row = m_model->rowOf(ThisProject.ProjectID);
    ProjectSummaryRecord summary = row >= 0 ? m_model->project(row) : ProjectSummaryRecord();
    ProjectToSummary(ThisProject, summary, m_state.codeLists());
    ShowThisProject(summary);
    EnableListCommands();
}

// A project not in the list changes nothing. Removing a project that was not selected keeps the
// current selection.
void ProjectListWindow::RemoveProjectFromList(qint32 ProjectID)
{
    completeRead();
    const bool wasSelected = m_logic.SelectedProjectID == ProjectID;
    // The view would move the selection to a neighbour; a removed project leaves none.
    m_removing = true;
    const bool removed = m_model->removeProject(ProjectID);
    m_removing = false;
    if (removed)
        showCount();
    if (removed && wasSelected) {
        m_logic.SelectedProjectID = 0;
        m_list->setCurrent({});
        EnableListCommands();
    }
}

// Nothing happens when the project is not listed.
void ProjectListWindow::FindProjectInList(qint32 ProjectID)
{
    completeRead();
    const int row = m_model->rowOf(ProjectID);
    if (row >= 0) {
        selectRow(row);
        EnableListCommands();
    }
}

// Acts like a single click: the project is selected, and itemActivated opens it only under the
// click-once option. Returns false when the project is not listed.
bool ProjectListWindow::clickProject(qint32 ProjectID)
{
    completeRead();
    const int row = m_model->rowOf(ProjectID);
    if (row < 0)
        return false;
    selectRow(row);
    itemActivated(m_sorted->mapFromSource(m_model->index(row, 0)), false);
    return true;
}

// With no current index, the last chosen project ID is kept rather than cleared.
void ProjectListWindow::selectionChanged()
{
    if (m_removing)
        return;
    const QModelIndex current = m_list->icons()->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    m_logic.SelectedProjectID = m_model->projectId(m_sorted->mapToSource(current).row());
    EnableListCommands();
}

void ProjectListWindow::itemActivated(const QModelIndex &index, bool doubleClick)
{
    if (!index.isValid())
        return;
    // The view index is a proxy index; its source row gives the project ID.
    m_logic.SelectedProjectID = m_model->projectId(m_sorted->mapToSource(index).row());
    EnableListCommands();
    // The option is on only when its text is "1" after trimming.
    const bool clickOnce = m_state.UserOptions.DisplayClickOnce.trimmed() == u"1";
    if ((doubleClick || clickOnce) && hooks.EditProject) {
        // The right is judged again now, not taken from when the item was drawn.
        m_logic.judgeRights(m_state.MyName(), m_state.securityLevel());
        hooks.EditProject(m_logic.SelectedProjectID, m_logic.CanEditSelected);
    }
}

// m_logic decides the new sort key and order for the clicked column; the sort itself is deferred.
void ProjectListWindow::columnClicked(int column)
{
    m_logic.columnClicked(column);
    applySort();
}

// The key is clamped to the column range, and a sortOrder of 1 means descending, any other value
// ascending. sortSoon defers the sort, whose end is signalled by sorted. A key on a hidden column
// puts the indicator on the first visible column k with sortColumnFor(k) equal to the key, or on
// column 0 if none maps to it.
void ProjectListWindow::applySort()
{
    const int key = std::clamp(m_logic.sortKey, 0, ProjectListLogic::ColumnCount - 1);
    const Qt::SortOrder order = m_logic.sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sorted->sortSoon(key, order);
    const int shown = key >= ProjectListLogic::VisibleColumns ? [key] {
        for (int k = 0; k < ProjectListLogic::VisibleColumns; ++k)
            if (ProjectListLogic::sortColumnFor(k) == key)
                return k;
        return 0;
    }()
                                                          : key;
    m_list->setSortIndicator(shown, order);
}

// Rights are judged again on each call from the current user name and security level. The results
// for refreshing all and editing everything are copied into program state for other code that
// reads them there. Details, Outline, BostonGrid, Report, Search and the view buttons are not
// switched here.
void ProjectListWindow::EnableListCommands()
{
    m_logic.judgeRights(m_state.MyName(), m_state.securityLevel());
    m_state.CanRefreshAll = m_logic.CanRefreshAll;
    m_state.CanEditEverything = m_logic.CanEditEverything;
    const ListCommandStates s = ProjectListLogic::commandStates(m_logic.CanEditSelected, m_logic.CanRefreshSelected,
                                                            m_logic.CanRefreshAll, m_state.securityLevel());
    command(QStringLiteral("New"))->setEnabled(s.New);
    command(QStringLiteral("Wizard"))->setEnabled(s.Wizard);
    command(QStringLiteral("Remove"))->setEnabled(s.Remove);
    command(QStringLiteral("Open"))->setEnabled(s.Open);
    command(QStringLiteral("Refresh"))->setEnabled(s.Refresh);
    command(QStringLiteral("RefreshAll"))->setEnabled(s.RefreshAll);
}

// A recursive child search by object name. Each key used in this file is a kButtons key, so the
// result is an action.
QAction *ProjectListWindow::command(const QString &key) const
{
    return m_toolbar->findChild<QAction *>(key);
}

// Up to nine names are read from the "Reports" database option, keys StandardReportName1 to
// StandardReportName9. A failed or empty name is skipped, so gaps in the numbering leave no empty
// entries.
void ProjectListWindow::SetupReportMenu()
{
    m_reportMenu->clear();
    for (int n = 1; n <= 9; ++n) {
        const QString item = QStringLiteral("StandardReportName%1").arg(n);
        const auto name = m_state.session().call([&](business::ProjectBusiness &b) {
            return cstr(b.GetDBoption(Variant(database()), Variant(QStringLiteral("Reports")), Variant(item),
                                      Variant(QString())));
        });
        if (name.failed() || name.value.isEmpty())
            continue;
        QAction *entry = m_reportMenu->addAction(name.value);
        entry->setObjectName(item);
        const QString reportName = name.value;
        // Each choice fetches the recordset again with the last search criteria at the time of the
        // click, not when the menu was built.
        connect(entry, &QAction::triggered, this, [this, reportName] {
            ListRecordset = fetchListRecordset();
            if (hooks.ViewReport)
                hooks.ViewReport(ListRecordset, reportName);
        });
    }
}

// Runs the last search on the business side. A failed call or a missing recordset gives an empty
// recordset instead, so the hooks always receive an object.
std::shared_ptr<Recordset> ProjectListWindow::fetchListRecordset()
{
    const auto rs = m_state.session().call([&](business::ProjectBusiness &b) {
        return b.GetProjectSummaryRS(database(), m_state.LastSearchCriteria).objectAs<Recordset>();
    });
    return rs.value ? rs.value : std::make_shared<Recordset>();
}

// m_view is stored even outside 0 to 3 and is saved as is; only a valid view checks its toolbar
// button.
void ProjectListWindow::setView(int view)
{
    m_view = view;
    m_list->setView(view);
    if (view >= 0 && view <= 3)
        command(QString::fromLatin1(kViewKeys[view]))->setChecked(true);
}

// Dispatches on the action key. Each command that needs a right judges it again here, not trusting
// the state from when the button was enabled.
void ProjectListWindow::runCommand(const QString &key)
{
    const qint32 level = m_state.securityLevel();
    if (key == u"New") {
        if (CanCreateProjects(level) && hooks.NewProject)
            hooks.NewProject();
    } else if (key == u"Wizard") {
        if (CanCreateProjects(level))
            WizardNewProject();
    } else if (key == u"Remove") {
        RemoveSelectedProject();
    } else if (key == u"Details") {
        m_logic.judgeRights(m_state.MyName(), level);
        if (hooks.EditProject)
            hooks.EditProject(m_logic.SelectedProjectID, m_logic.CanEditSelected);
    } else if (key == u"Open") {
        m_logic.judgeRights(m_state.MyName(), level);
        // Opening the schedule document needs the edit right on the selected project and a
        // business object.
        if (!m_logic.CanEditSelected)
            return;
        if (auto *business = m_state.session().businessObject())
            OpenDocumentByID(*business, database(), m_logic.selectedProject().MSprojectDocumentID, this);
    } else if (key == u"Refresh") {
        m_logic.judgeRights(m_state.MyName(), level);
        if (!m_logic.CanRefreshSelected)
            return;
        RecordArray<ProjectSummaryRecord> one(1);
        one[1] = m_logic.selectedProject();
        refreshProjects(one);
    } else if (key == u"RefreshAll") {
        completeRead(); // every listed project, not the first screen's
        m_logic.judgeRights(m_state.MyName(), level);
        if (!m_logic.CanRefreshAll)
            return;
        // A copy: the refresh runs an event loop, and the list's rows may change meanwhile.
        const RecordArray<ProjectSummaryRecord> listed = m_logic.ListedProjects();
        refreshProjects(listed);
    } else if (key == u"Outline") {
        completeRead();
        gui::BusyPointer busy;
        if (hooks.ExportOutline)
            hooks.ExportOutline(RecordArray<ProjectSummaryRecord>(m_logic.ListedProjects()));
    } else if (key == u"BostonGrid") {
        ListRecordset = fetchListRecordset();
        if (hooks.BostonAnalyse && hooks.BostonAnalyse(ListRecordset))
            GenerateSQL();
    } else if (key == u"Report") {
        ListRecordset = fetchListRecordset();
        if (hooks.ChooseReport)
            hooks.ChooseReport(ListRecordset);
    } else if (key == u"Search") {
        // Taken before the panel is hidden, because hiding it moves the focus elsewhere.
        const bool inPanel = m_searchFrame->isAncestorOf(QApplication::focusWidget());
        ArrangeSearchPanel();
        // The keyboard follows: into the shown panel's first field, or out of the hidden panel into the list.
        if (m_searchFrame->isVisible())
            m_texts[0]->setFocus(Qt::ShortcutFocusReason);
        else if (inPanel)
            focusList();
    } else {
        // Any other key is matched against the four view keys.
        for (int v = 0; v < 4; ++v)
            if (key == QLatin1String(kViewKeys[v])) {
                const QAbstractItemView *was = m_list->currentView();
                const bool listHadFocus = was->hasFocus();
                setView(v);
                // The keyboard stays in the list as its view changes.
                if (listHadFocus && m_list->currentView() != was)
                    focusList();
            }
    }
}

// A new search follows even without a refresh hook, so the list shows current data either way.
void ProjectListWindow::refreshProjects(const RecordArray<ProjectSummaryRecord> &projects)
{
    if (hooks.RefreshExecute)
        hooks.RefreshExecute(projects);
    GenerateSQL();
}

// A project counts as selected only when there is both an ID and a current row in the view;
// otherwise the user is told to select one first.
void ProjectListWindow::RemoveSelectedProject()
{
    const bool selected = m_logic.SelectedProjectID != 0 && m_list->icons()->selectionModel()->currentIndex().isValid();
    if (!selected) {
        gui::Desktop::message(QStringLiteral("Select the project to be removed first"), gui::Buttons::Ok,
                              gui::Icon::None, QString::fromLatin1(ProgramState::ProgramTitle), this);
        return;
    }
    // The right is checked again as the command runs, not only when the button was enabled.
    m_logic.judgeRights(m_state.MyName(), m_state.securityLevel());
    if (!m_logic.CanEditSelected)
        return;
    // The name is taken from the listed row of the selected project for the confirmation text.
    const QString name = m_model->project(m_model->rowOf(m_logic.SelectedProjectID)).Name;
    if (gui::Desktop::message(QStringLiteral("Confirm removal of project ") + name, gui::Buttons::OkCancel,
                              gui::Icon::Question, QString::fromLatin1(ProgramState::ProgramTitle), this)
        != gui::Answer::Ok)
        return;
    gui::BusyPointer busy;
    const qint32 id = m_logic.SelectedProjectID;
    // The project is deleted on the business side. A failure shows the error text and leaves the
    // list unchanged; only a successful delete removes the row.
    const auto deleted = m_state.session().call([&](business::ProjectBusiness &b) { b.DeleteProject(database(), id); });
    if (deleted.failed()) {
        gui::Desktop::message(QStringLiteral("Removing the project failed.\r\n") + deleted.errorText(),
                              gui::Buttons::Ok, gui::Icon::Exclamation, QString::fromLatin1(ProgramState::ProgramTitle),
                              this);
        return;
    }
    RemoveProjectFromList(id);
}

// A missing wizard hook, or a result of 2 from it, ends here without creating anything. Each
// derived value is computed in its own trapped step, so one that throws does not stop the rest.
void ProjectListWindow::WizardNewProject()
{
    if (!hooks.WizardExecute || hooks.WizardExecute(QStringLiteral("New project")) == 2)
        return;
    gui::BusyPointer busy;
    auto *business = m_state.session().businessObject();
    if (!business)
        return;
    ProjectRecord project;
    InitNewProject(project, m_state.MyName());
    if (hooks.WizardProcessAnswers)
        session::trapped([&] { hooks.WizardProcessAnswers(project); });
    // Priority is the complexity fraction scaled to 0 to 100 and rounded down: a complexity of
    // 0.456 gives 45.
    session::trapped([&] { project.Priority = static_cast<qint32>(std::floor(project.Complexity * 100.0)); });
    session::trapped([&] {
        project.ComplexityID = clng(session::CodeLists::pickIdByFraction(
            m_state.codeLists().list(QStringLiteral("ListComplexity")).get(), project.Complexity));
    });
    project.ActualFinish = project.BaselineFinish;
    // The duration is the difference of the two baseline dates taken as numbers.
    project.BaselineDuration = project.BaselineFinish.toDouble() - project.BaselineStart.toDouble();
    const auto saved = m_state.session().call([&](business::ProjectBusiness &b) {
        return clng(b.PutProject(database(), project));
    });
    // The new ID comes back from the first save; a failure or an ID of zero or less stops with a
    // message.
    if (saved.failed() || saved.value <= 0) {
        gui::Desktop::message(QStringLiteral("The new project could not be saved.\r\n") + saved.errorText(),
                              gui::Buttons::Ok, gui::Icon::Exclamation, QString::fromLatin1(ProgramState::ProgramTitle),
                              this);
        return;
    }
    // The templates need the saved ID. The project is saved a second time afterwards, and that
    // second result is not checked.
    project.ProjectID = saved.value;
    CopyTemplatesForProject(project, *business, database());
    m_state.session().call([&](business::ProjectBusiness &b) { b.PutProject(database(), project); });
    UpdateProjectSummary(project);
    gui::Desktop::message(QStringLiteral("New project created; Project ID = %1").arg(project.ProjectID),
                          gui::Buttons::Ok, gui::Icon::None, QString::fromLatin1(ProgramState::ProgramTitle), this);
}

// Each option counts as on only when its text is "1" after trimming. The non-flat style draws a
// border round the toolbar buttons, and click-once switches the list to hover selection.
void ProjectListWindow::SetupPreferences()
{
    const auto &o = m_state.UserOptions;
    const bool grid = o.DisplayGridlines.trimmed() == u"1";
    const bool flat = o.DisplayFlatStyle.trimmed() == u"1";
    const bool clickOnce = o.DisplayClickOnce.trimmed() == u"1";
    m_list->setGridLines(grid);
    m_toolbar->setStyleSheet(flat ? QString() : QStringLiteral("QToolButton { border: 1px solid palette(mid); }"));
    m_list->setHoverSelection(clickOnce);
}

// The panel's visibility always follows the Search button's checked state.
void ProjectListWindow::ArrangeSearchPanel()
{
    m_searchFrame->setVisible(command(QStringLiteral("Search"))->isChecked());
}

// The defaults are used when nothing is stored: view 0, search panel shown, 1500 twips per visible
// column, sort key 1 ascending, empty texts, filters at -1 ("*Any*"), issues off, and a priority
// of 0 and confidence of 100 that together cover the whole 0 to 100 range.
void ProjectListWindow::RestoreListSettings()
{
    const UserSettings &s = m_state.settings();
    const QString section = QString::fromLatin1(kSummary);
    setView(cint(Variant(s.ReadSetting(section, QStringLiteral("View"), Variant(qint16(0))))));
    s.RestoreFormPosition(placedWindow(), section);
    command(QStringLiteral("Search"))->setChecked(
        cint(Variant(s.ReadSetting(section, QStringLiteral("SearchButton"), Variant(qint16(1))))) == 1);
    // The panel follows the restored button, or a pressed button hides the panel.
    ArrangeSearchPanel();
    for (int c = 0; c < ProjectListLogic::VisibleColumns; ++c) {
        const QString key = QStringLiteral("Width") + QString::fromLatin1(ProjectListLogic::captions[static_cast<size_t>(c)]);
        m_list->setColumnWidthTwips(c, s.readNumber(section, key, 1500));
    }
    m_logic.sortKey = s.readNumber(section, QStringLiteral("SortKey"), 1);
    m_logic.sortOrder = s.readNumber(section, QStringLiteral("SortOrder"), 0);
    // The stored key is clamped and then mapped by sortColumnFor, so a saved visible column can
    // stand for a hidden sort column.
    m_logic.sortKey = ProjectListLogic::sortColumnFor(std::clamp(m_logic.sortKey, 0, ProjectListLogic::ColumnCount - 1));
    // The search controls, section "Search".
    const QString search = QString::fromLatin1(kSearch);
    SearchPanelValues v;
    for (size_t i = 0; i < 5; ++i) {
        v.texts[i] = s.ReadSetting(search, QString::fromLatin1(SearchPanelValues::textColumns[i]), Variant(QString()));
        v.filters[i] = s.readNumber(search, QString::fromLatin1(SearchPanelValues::filterColumns[i]), -1);
    }
    v.issues = s.readFlag(search, QStringLiteral("RepIssuesFlag"), false);
    v.priority = s.readNumber(search, QStringLiteral("Priority"), 0);
    v.confidence = s.readNumber(search, QStringLiteral("ConfidenceSummary"), 100);
    setSearchValues(v);
}

// Every column is written, hidden ones with a width of 0, rounded to whole twips. The sort key is
// saved in its mapped form.
void ProjectListWindow::SaveListSettings()
{
    const UserSettings &s = m_state.settings();
    const QString section = QString::fromLatin1(kSummary);
    s.SaveFormPosition(placedWindow(), section);
    s.WriteSetting(section, QStringLiteral("View"), Variant(qint32(m_view)));
    s.WriteSetting(section, QStringLiteral("SearchButton"),
                   Variant(qint32(command(QStringLiteral("Search"))->isChecked() ? 1 : 0)));
    for (int c = 0; c < ProjectListLogic::ColumnCount; ++c) {
        const double twips = c < ProjectListLogic::VisibleColumns ? m_list->columnWidthTwips(c) : 0;
        s.WriteSetting(section, QStringLiteral("Width") + QString::fromLatin1(ProjectListLogic::captions[static_cast<size_t>(c)]),
                       Variant(qint32(std::lround(twips))));
    }
    s.WriteSetting(section, QStringLiteral("SortKey"), Variant(qint32(m_logic.sortKey)));
    s.WriteSetting(section, QStringLiteral("SortOrder"), Variant(qint32(m_logic.sortOrder)));
    const QString search = QString::fromLatin1(kSearch);
    // The search values are saved as the panel shows them now, not as the last search used them.
    const SearchPanelValues v = searchValues();
    for (size_t i = 0; i < 5; ++i) {
        s.WriteSetting(search, QString::fromLatin1(SearchPanelValues::textColumns[i]), Variant(v.texts[i]));
        s.WriteSetting(search, QString::fromLatin1(SearchPanelValues::filterColumns[i]), Variant(v.filters[i]));
    }
    s.WriteSetting(search, QStringLiteral("RepIssuesFlag"), Variant(qint32(v.issues ? 1 : 0)));
    s.WriteSetting(search, QStringLiteral("Priority"), Variant(qint32(v.priority)));
    s.WriteSetting(search, QStringLiteral("ConfidenceSummary"), Variant(qint32(v.confidence)));
}

void ProjectListWindow::closeEvent(QCloseEvent *event)
{
    // A read in progress is stopped and its rest discarded, so no reader signal or slice timer
    // acts on the closing window.
    if ((m_reader && m_reader->reading()) || m_rest) {
        if (m_reader)
            m_reader->stop();
        dropRest();
        showReading(false);
    }
    // A window whose load never finished saves nothing, so its defaults do not overwrite stored
    // settings.
    if (m_loaded)
        SaveListSettings();
    event->accept();
}

void ProjectListWindow::paintEvent(QPaintEvent *event)
{
    // Once after each load, the panel is arranged again on the first paint, matching the restored
    // Search button.
    if (!m_firstPaint) {
        m_firstPaint = true;
        ArrangeSearchPanel();
    }
    QWidget::paintEvent(event);
}

void ProjectListWindow::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the window's help page directly.
    if (event->key() == Qt::Key_F1) {
        gui::Desktop::current().help(QStringLiteral("projectlist.html"));
        return;
    }
    // Return or Enter in either spin box searches. The editingFinished handler has already applied
    // the text.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (m_spins[0]->hasFocus() || m_spins[1]->hasFocus())) {
        GenerateSQL();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace hv::shell
