/*
 * Runs the program's single help window, which shows HTML pages from the help folder.
 * HelpWindowDesktop::help loads the page, then picks the asking window (the active modal dialog,
 * else the focused sub-window, else the active window) and calls showFor. While a modal dialog
 * waits, showFor makes the help window a child window of that dialog so it still takes input, and
 * watches the dialog with an event filter; when the dialog hides, leaveOwner makes it a window of
 * its own again. A freshly opened window is placed beside the asking window by placeBeside.
 * setHelpPage and helpPageFor keep page names on widgets as a property found through the parent
 * chain.
 */
#include "platform/gui/helpwindow.h"

#include "platform/gui/icons.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace hv::gui {

// Qt::Window makes this a separate top-level window even when it is given a parent.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenLinks(true);
    // Pages of the help folder open here; addresses elsewhere go to the desktop.
    m_browser->setOpenExternalLinks(true);
    // Relative links and file names in the pages resolve against the help folder.
    m_browser->setSearchPaths({RealDesktop::helpFolder()});

    // Shared setup for the auto-raised tool buttons of the bar.
    const auto button = [&](const char *name, const QString &tip, const QString &iconKey) {
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(Icons::icon(iconKey));
        b->setAutoRaise(true);
        return b;
    };
    m_back = button("Back", QStringLiteral("Back"), QStringLiteral("SortUp"));
    m_back->setIcon(QIcon::fromTheme(QStringLiteral("go-previous"), Icons::icon(QStringLiteral("Back"))));
    m_forward = button("Forward", QStringLiteral("Forward"), QStringLiteral("Forward"));
    m_forward->setIcon(QIcon::fromTheme(QStringLiteral("go-next"), Icons::icon(QStringLiteral("Forward"))));
    m_home = button("Contents", QStringLiteral("Contents"), QStringLiteral("Help"));
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals then
    // switch them as the history grows.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, [this] { showPage(QStringLiteral("index.html")); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // Runs after every page change, including links followed inside the browser, so the title
    // always names the shown page.
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(QStringLiteral("Help - ") + m_browser->documentTitle()); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_browser);
    // The instance keeps WA_DeleteOnClose off, so Escape only hides it and its history survives to
    // the next request.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(640, 520);
}

HelpWindow::~HelpWindow() = default;

// Returns false, leaving the browser on its old page, when there is no help folder or neither the
// page nor index.html exists in it. Example: "../x/guide.html" is cut to "guide.html"; if that
// file is missing, index.html is shown.
bool HelpWindow::showPage(const QString &page)
{
    const QString folder = RealDesktop::helpFolder();
    if (folder.isEmpty())
        return false;
    // A page name is a file name inside the help folder, nothing else.
    const QString name = QFileInfo(page).fileName();
    // A name without a file part, such as "" or "sub/", falls back to index.html.
    QString file = QDir(folder).filePath(name.isEmpty() ? QStringLiteral("index.html") : name);
    if (!QFileInfo(file).isFile())
        file = QDir(folder).filePath(QStringLiteral("index.html"));
    if (!QFileInfo(file).isFile())
        return false;
    m_browser->setSource(QUrl::fromLocalFile(file));
    return true;
}

QString HelpWindow::currentPage() const
{
    // Only the file name is returned, so it can be handed back to showPage; empty when the source
    // is not a local file.
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

HelpWindow *HelpWindow::instance()
{
    // QPointer turns null if the window is destroyed, for example with a dialog it was parented
    // to, and a new window is then made on the next call.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return window;
}

namespace {
// Property name shared by setHelpPage and helpPageFor.
constexpr char kHelpPage[] = "helpPage";
}

void setHelpPage(QWidget *window, const QString &page)
{
    window->setProperty(kHelpPage, page);
}

QString helpPageFor(const QWidget *widget, const QString &fallback)
{
    // The walk does not stop at window boundaries: a dialog without a page gets its parent
    // window's page. An empty page counts as none.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString page = w->property(kHelpPage).toString();
        if (!page.isEmpty())
            return page;
    }
    return fallback;
}

// Example: screen QRect(0,0,1920,1080), asking QRect(100,100,800,600), help 640x520: room on the
// right is 1919-899 = 1020, so x = 900, and y = clamp(100, 0, 560) = 100. With asking spanning x
// 200..1799, right room 120, left 200, both under 320, so x = 1920-640 = 1280, over the window.
QRect HelpWindow::placeBeside(const QRect &asking, const QSize &help, const QRect &screen)
{
    // Narrower help beside a window reads better than help over it, down to this width.
    constexpr int NarrowestBeside = 320;
    // Bounding to the screen keeps the clamp's upper limit at or above screen.top(), which
    // std::clamp requires.
    QSize size = help.boundedTo(screen.size());
    const int right = screen.right() - asking.right();
    const int left = asking.left() - screen.left();
    int x = 0;
    if (right >= size.width()) {
        x = asking.right() + 1;
    } else if (left >= size.width()) {
        x = asking.left() - size.width();
    } else if (std::max(left, right) >= NarrowestBeside) {
        // Only the width shrinks to the room; the height is kept.
        size.setWidth(std::max(left, right));
        // On the left the window starts at screen.left(), so its width of left pixels ends exactly
        // at asking.left().
        x = right >= left ? asking.right() + 1 : screen.left();
    } else {
        // No side has room: the help stands over the asking window, flush with the screen's right
        // edge.
        x = screen.right() + 1 - size.width();
    }
    const int y = std::clamp(asking.top(), screen.top(), screen.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

void HelpWindow::showFor(QWidget *asking, QWidget *modal)
{
    // The help window itself can be the active window when help is asked from it; it is then
    // neither owner nor placing reference.
    if (modal == this)
        modal = nullptr;
    if (asking == this)
        asking = nullptr;
    // setParent hides a widget, so geometry and visibility are saved first and restored, keeping
    // an open help window where it stood.
    if (modal != m_owner) {
        const QRect place = geometry();
        const bool shown = isVisible();
        if (m_owner)
            m_owner->removeEventFilter(this);
        m_owner = modal;
        // Keeping Qt::Window stops the help window from being embedded inside the dialog.
        setParent(modal, windowFlags() | Qt::Window);
        if (modal)
            modal->installEventFilter(this);
        if (shown) {
            setGeometry(place);
            show();
        }
    }
    // Read before show(): only a window that was closed gets placed, so one already open stays
    // where the user moved it.
    const bool opening = !isVisible();
    show();
    // Placed once shown, when the frame the window manager adds is known.
    if (opening && asking) {
        QScreen *screen = asking->screen() ? asking->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // The frame the window manager adds around the help window is counted in its size.
            const QSize frame = frameGeometry().size() - geometry().size();
            // A sub-window's frameGeometry is relative to its parent, so its global rectangle is
            // built from mapToGlobal instead.
            const QRect askingPlace = asking->isWindow() ? asking->frameGeometry()
                                                         : QRect(asking->mapToGlobal(QPoint(0, 0)), asking->size());
            // placeBeside works on outer sizes; the frame is taken off again for resize, while
            // move positions the frame's corner.
            const QRect outer = placeBeside(askingPlace, size() + frame, screen->availableGeometry());
            resize(outer.size() - frame);
            move(outer.topLeft());
        }
    }
    // Raised and activated on every request, so a repeated F1 brings the open window forward.
    raise();
    activateWindow();
}

// Only a Hide of the current owner matters; the event is passed on to the base class unchanged.
bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog closes: the help stays open on its own.
    if (watched == m_owner && event->type() == QEvent::Hide)
        leaveOwner();
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::leaveOwner()
{
    // A second call, or one without an owner, does nothing.
    if (!m_owner)
        return;
    m_owner->removeEventFilter(this);
    m_owner = nullptr;
    const QRect place = geometry();
    const bool shown = isVisible();
    // Reparenting to null detaches the help window from the dialog, so deleting the dialog later
    // does not delete it too.
    setParent(nullptr, windowFlags() | Qt::Window);
    if (shown) {
        setGeometry(place);
        show();
    }
}

bool HelpWindowDesktop::help(const QString &page)
{
    HelpWindow *window = HelpWindow::instance();
    // A page that cannot be shown leaves the window unshown and reports false.
    if (!window->showPage(page))
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *asking = modal ? modal : QApplication::activeWindow();
    // Inside the main window the window that asked is the child window that holds the focus.
    if (!modal)
        for (QWidget *w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (w->windowType() == Qt::SubWindow) {
                asking = w;
                break;
            }
    window->showFor(asking, modal);
    return true;
}

} // namespace hv::gui
