#include "platform/gui/helpwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QShortcut>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace hv::gui;

namespace {

void writePage(const QDir &dir, const QString &name, const QString &body)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(name, body).toUtf8());
}

} // namespace

// Guards against a help window that opens the wrong page, leaves the help
// folder for a crafted page name, or cannot follow the links between pages.
TEST(HelpWindow, ShowsNamedPagesAndFollowsLinks)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    writePage(dir, "index.html", "Contents");
    writePage(dir, "first.html", "<p>See <a href=\"second.html\">the second page</a>.</p>");
    writePage(dir, "second.html", "Second");
    qputenv("HV_HELP_DIR", folder.path().toUtf8());

    HelpWindow window;
    const struct
    {
        const char *asked;
        const char *shown;
    } cases[] = {{"first.html", "first.html"},
                 {"missing.html", "index.html"},
                 {"../../etc/passwd", "index.html"},
                 {"", "index.html"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_TRUE(window.showPage(QString::fromUtf8(c.asked)));
        EXPECT_EQ(window.currentPage(), QString::fromUtf8(c.shown));
    }

    window.showPage("first.html");
    EXPECT_TRUE(window.browser()->toPlainText().contains("the second page"));
    window.show();
    window.browser()->setFocus();
    QTest::keyClick(window.browser(), Qt::Key_Tab);
    QTest::keyClick(window.browser(), Qt::Key_Return);
    EXPECT_EQ(window.currentPage(), "second.html");
    EXPECT_EQ(window.browser()->toPlainText(), "Second");
    window.browser()->backward();
    EXPECT_EQ(window.currentPage(), "first.html");

    // Through the desktop seam, as F1 asks for it.
    HelpWindowDesktop desktop;
    EXPECT_TRUE(desktop.help("second.html"));
    EXPECT_TRUE(HelpWindow::instance()->isVisible());
    EXPECT_EQ(HelpWindow::instance()->currentPage(), "second.html");
    HelpWindow::instance()->close();
    qunsetenv("HV_HELP_DIR");
}

// Guards against a help window placed partly off the screen (as at the bottom left of a screen), or over
// the window that asked for it.
TEST(HelpWindow, StandsBesideTheAskingWindowInsideTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const struct
    {
        const char *name;
        QRect asking;
        QSize help;
        QRect placed;
    } cases[] = {
        {"room on the right", QRect(100, 100, 500, 400), QSize(640, 520), QRect(600, 100, 640, 520)},
        {"room on the left only", QRect(900, 100, 600, 400), QSize(640, 520), QRect(260, 100, 640, 520)},
        {"little room on either side", QRect(300, 0, 1000, 900), QSize(640, 520), QRect(960, 0, 640, 520)},
        {"room for a narrower help", QRect(500, 100, 600, 400), QSize(640, 520), QRect(1100, 100, 500, 520)},
        {"more room on the left", QRect(900, 100, 600, 400), QSize(1000, 520), QRect(0, 100, 900, 520)},
        {"at the bottom left", QRect(0, 700, 500, 300), QSize(640, 520), QRect(500, 480, 640, 520)},
        {"larger than the screen", QRect(0, 0, 100, 100), QSize(2000, 1200), QRect(100, 0, 1500, 1000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = HelpWindow::placeBeside(c.asking, c.help, screen);
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(screen.contains(placed));
    }
}

// Guards against help opened by F1 from a modal dialog that the dialog blocks (no key or click reaches it,
// and Alt+F4 then closes the dialog, losing its value), and against help that goes with the dialog.
TEST(HelpWindow, OpenedFromAModalDialogItTakesKeysAndClicks)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    writePage(dir, "index.html", "Contents");
    writePage(dir, "first.html", "<p>See <a href=\"second.html\">the second page</a>.</p>");
    writePage(dir, "second.html", "Second");
    qputenv("HV_HELP_DIR", folder.path().toUtf8());

    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(300, 200);
    HelpWindowDesktop desktop;
    QShortcut f1(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(&f1, &QShortcut::activated, [&] { desktop.help("first.html"); });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);

    HelpWindow *help = HelpWindow::instance();
    ASSERT_TRUE(help->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_TRUE(help->screen()->availableGeometry().contains(help->frameGeometry())) << "beside it, inside the screen";
    // Keys go through the window system as a person's do: Tab to the link, Enter follows it.
    help->browser()->setFocus();
    QTest::keyClick(help->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(help->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(help->currentPage(), "second.html") << "the keyboard reaches the help";
    auto *contents = help->findChild<QToolButton *>("Contents");
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, contents->mapTo(help, contents->rect().center()));
    EXPECT_EQ(help->currentPage(), "index.html") << "the mouse reaches the help";
    EXPECT_TRUE(dialog.isVisible());

    // The dialog closes: the help stays open, a window of its own.
    dialog.accept();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), nullptr);
    help->close();
    qunsetenv("HV_HELP_DIR");
}
