/*
 * Builds the administration main window: a toolbar of four commands, a tab bar and four framed
 * list views, whose models and selection models come from AdminLogic. A toolbar action passes its
 * key to AdminLogic::ToolbarClicked and then calls refresh, which copies the logic's 1-based tab
 * and its enabled flags into the widgets; the logic's tabChanged and commandsChanged signals also
 * lead to refresh. A tab bar change reaches SelectTab only when the logic is on another tab, so
 * the index set by refresh does not loop back. Enter and Delete in a list run the Open and Delete
 * actions through eventFilter. Window geometry is stored in twips through AdminLogic's static
 * calls.
 */
#include "admin/adminwindow.h"

#include "platform/gui/icons.h"
#include "platform/gui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace hv::admin {

namespace {

// One tab's caption, tooltip and icon key; the tab bar index of an entry is its place in kTabs.
struct TabInfo
{
    const char *caption;
    const char *tip;
    const char *image;
};

// Tab bar index i shows frame i and list i, so this order must match listNames and the
// AdminLogic::List values used in the constructor.
const TabInfo kTabs[] = {
    {"Users", "Show the users of the database", "UserActive"},
    {"Options", "Show the options in the database", "Option"},
    {"Events", "Show the database events", "EventNormal"},
    {"Lists", "Show the database lists", "List"},
};

} // namespace

AdminWindow::AdminWindow(AdminLogic &logic, QWidget *parent) : QMainWindow(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmAdmin"));
    setWindowTitle(QStringLiteral("Halvenor - Administrator"));
    setWindowIcon(gui::Icons::icon(QStringLiteral("Administrator")));
    setMinimumSize(gui::twipsToPixels(QSizeF(4000, 4000)));

    auto *toolbar = addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The key text serves as icon name, button text, object name and the command name given to
    // ToolbarClicked; refresh afterwards re-reads the enabled flags the command may have changed.
    const auto action = [&](const char *key, const char *tip) {
        auto *a = toolbar->addAction(gui::Icons::icon(QString::fromLatin1(key)), QString::fromLatin1(key));
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(QString::fromLatin1(tip));
        const QString k = QString::fromLatin1(key);
        connect(a, &QAction::triggered, this, [this, k] {
            m_logic.ToolbarClicked(k);
            refresh();
        });
        return a;
    };
    m_new = action("New", "New item");
    m_open = action("Open", "Open item");
    m_delete = action("Delete", "Delete item");
    m_help = action("Help", "Help me");
    // The keys the project list gives its commands; Enter and Delete are the lists' own (see eventFilter).
    m_new->setShortcuts(QKeySequence::New);
    m_open->setShortcuts(QKeySequence::Open);
    // New and Open are also added to the window itself, so their standard shortcuts fire wherever
    // the focus is in the window; Delete has no shortcut here, and F1 is a separate QShortcut
    // below.
    for (QAction *a : {m_new, m_open}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // The toolbar in the Tab chain, so that a keyboard reaches every command.
    for (QAction *a : {m_new, m_open, m_delete, m_help})
        toolbar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    for (const TabInfo &t : kTabs) {
        const int index = m_tabs->addTab(gui::Icons::icon(QString::fromLatin1(t.image)), QString::fromLatin1(t.caption));
        m_tabs->setTabToolTip(index, QString::fromLatin1(t.tip));
    }
    layout->addWidget(m_tabs);
    // Index i serves three purposes: the list's object name, the cast AdminLogic::List(i) and the
    // 1-based frame caption i + 1, so List values are taken as 0 to 3 in tab order.
    const char *listNames[] = {"lvUsers", "lvOptions", "lvEvents", "lvLists"};
    for (int i = 0; i < 4; ++i) {
        auto *frame = new QGroupBox(QString::fromLatin1(AdminLogic::frameCaption(i + 1)));
        frame->setObjectName(QStringLiteral("frames%1").arg(i + 1));
        auto *inner = new QVBoxLayout(frame);
        inner->addWidget(makeList(AdminLogic::List(i), listNames[i]));
        // Every frame gets the same stretch; refresh hides all but the current tab's frame, so the
        // one shown takes the whole height.
        layout->addWidget(frame, 1);
        m_frames[i] = frame;
    }
    setCentralWidget(central);
    // refresh calls setCurrentIndex, which emits currentChanged; the comparison skips SelectTab
    // when the logic is already on that tab. Index 2 here means logic tab 3.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_logic.tab != index + 1)
            m_logic.SelectTab(index + 1);
    });
    connect(&m_logic, &AdminLogic::tabChanged, this, &AdminWindow::refresh);
    connect(&m_logic, &AdminLogic::commandsChanged, this, &AdminWindow::refresh);

    // Tab goes round: the toolbar, the tabs, the list shown.
    QWidget *chain[] = {toolbar->widgetForAction(m_new), toolbar->widgetForAction(m_open),
                        toolbar->widgetForAction(m_delete), toolbar->widgetForAction(m_help), m_tabs,
                        m_views[0], m_views[1], m_views[2], m_views[3]};
    // Links each widget to the next, e.g. chain[3] (Help) to chain[4] (the tab bar).
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The users list gets the first focus.
    m_views[0]->setFocus(Qt::OtherFocusReason);

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { m_logic.Help(); });
    // A default size before any stored position is applied by RestoreWindowPosition.
    resize(gui::twipsToPixels(QSizeF(AdminLogic::DefaultWidthTwips, AdminLogic::DefaultHeightTwips)));
    // Brings the tab bar, the frames and the command states in line with the logic before the
    // window is shown.
    refresh();
}

AdminWindow::~AdminWindow() = default;

// Sets up one list view over the logic's proxy model and its selection model, so the view and the
// logic share the same selected rows. Header clicks, double-clicks and Enter/Delete keys are
// routed back to the logic. The view is stored in m_views under its list value.
QTreeView *AdminWindow::makeList(AdminLogic::List list, const char *name)
{
    auto *view = new QTreeView;
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(m_logic.proxy(list));
    view->setSelectionModel(m_logic.selection(list));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setAlternatingRowColors(true);
    view->setIconSize(QSize(16, 16));
    // No editing in place: rows change only through the commands.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the Events list lets several rows be selected at once.
    view->setSelectionMode(list == AdminLogic::Events ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    // The view does not sort itself; a header click instead calls SortListView with a 1-based
    // column, e.g. clicking the third section sends 3.
    view->setSortingEnabled(false);
    QHeaderView *header = view->header();
    header->setSectionsClickable(true);
    header->setStretchLastSection(true);
    const auto &cols = AdminLogic::columns(list);
    for (int c = 0; c < cols.size(); ++c) {
        // A column width of 0 twips hides the column; any other width is converted from twips to
        // pixels.
        if (cols[c].widthTwips == 0)
            view->setColumnHidden(c, true);
        else
            view->setColumnWidth(c, gui::twipsToPixels(cols[c].widthTwips));
    }
    connect(header, &QHeaderView::sectionClicked, this,
            [this, list](int section) { m_logic.SortListView(list, section + 1); });
    connect(view, &QTreeView::doubleClicked, this, [this, list](const QModelIndex &index) {
        // A double-click on the empty area below the rows gives an invalid index and does nothing.
        if (index.isValid())
            m_logic.DoubleClicked(list);
    });
    view->installEventFilter(this);
    m_views[list] = view;
    return view;
}

// Handles key presses only on the four list views. Return or Enter with no modifier runs Open and
// Delete runs Delete; KeypadModifier is accepted too, because the keypad Enter key carries it.
// Other keys and events go to QMainWindow.
bool AdminWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && std::find(m_views.begin(), m_views.end(), watched) != m_views.end()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        QAction *command = nullptr;
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                command = m_open;
            else if (key->key() == Qt::Key_Delete)
                command = m_delete;
        }
        if (command) {
            if (command->isEnabled())
                command->trigger();
            // The key is consumed even when the command is disabled, so the tree view's own
            // handling of Enter or Delete never runs.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The logic's tab runs from 1 to 4 and the tab bar index from 0 to 3; setting the index only when
// it differs avoids a needless currentChanged.
void AdminWindow::refresh()
{
    const int tab = m_logic.tab;
    if (m_tabs->currentIndex() != tab - 1)
        m_tabs->setCurrentIndex(tab - 1);
    for (int i = 0; i < 4; ++i)
        m_frames[i]->setVisible(i == tab - 1);
    m_new->setEnabled(m_logic.newEnabled);
    m_open->setEnabled(m_logic.openEnabled);
    m_delete->setEnabled(m_logic.deleteEnabled);
    // Help stays enabled in every state.
    m_help->setEnabled(true);
}

// Does nothing for a minimized, maximized or full-screen window. The size comes from the stored
// twips but never drops below the minimum size; a stored position is used as it stands, otherwise
// the window is centred on its screen's available area.
void AdminWindow::RestoreWindowPosition()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect twips = AdminLogic::RestoreWindowPosition();
    const QRect pixels = gui::twipsToPixels(QRectF(twips));
    resize(pixels.size().expandedTo(minimumSize()));
    if (AdminLogic::HasStoredPosition()) {
        move(pixels.topLeft());
        return;
    }
    // A first start opens in the middle of the screen, as the other programs' windows do.
    if (const QScreen *screen = this->screen()) {
        // For an 800x600 window on a 1920x1040 area at the origin, moveCenter puts the rect's
        // centre at (959,519), so the top-left becomes (560,220).
        QRect place(QPoint(0, 0), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void AdminWindow::SaveWindowPosition()
{
    // Only a window in its normal state has a position worth keeping.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // pos() is the top-left of the frame while size() is the size of the client area; both are
    // converted to twips and stored together.
    const QRect frame(pos(), size());
    AdminLogic::SaveWindowPosition(gui::pixelsToTwips(frame).toRect());
}

void AdminWindow::closeEvent(QCloseEvent *event)
{
    // Never refused: the position is kept and the program ends, with any window still open.
    SaveWindowPosition();
    event->accept();
    // Closing the main window ends the whole program.
    QCoreApplication::quit();
}

} // namespace hv::admin
