#include "platform/gui/helpwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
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
