#include "platform/gui/helpwindow.h"

#include "platform/gui/icons.h"

#include <QDesktopServices>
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

namespace hv::gui {

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenLinks(true);
    // Pages of the help folder open here; addresses elsewhere go to the desktop.
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({RealDesktop::helpFolder()});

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
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, [this] { showPage(QStringLiteral("index.html")); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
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
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(640, 520);
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::showPage(const QString &page)
{
    const QString folder = RealDesktop::helpFolder();
    if (folder.isEmpty())
        return false;
    // A page name is a file name inside the help folder, nothing else.
    const QString name = QFileInfo(page).fileName();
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
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

HelpWindow *HelpWindow::instance()
{
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return window;
}

namespace {
constexpr char kHelpPage[] = "helpPage";
}

void setHelpPage(QWidget *window, const QString &page)
{
    window->setProperty(kHelpPage, page);
}

QString helpPageFor(const QWidget *widget, const QString &fallback)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString page = w->property(kHelpPage).toString();
        if (!page.isEmpty())
            return page;
    }
    return fallback;
}

bool HelpWindowDesktop::help(const QString &page)
{
    HelpWindow *window = HelpWindow::instance();
    if (!window->showPage(page))
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace hv::gui
