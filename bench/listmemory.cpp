/*
 * Measures the list window's peak memory in a process of its own. peakOf starts this program again
 * with --memory, and in that process measureListMemory opens the window, resets the peak, loads
 * the whole list in view 3 for "filled", and prints the peak and row count, which peakOf then
 * parses.
 */
#include "bench/listmemory.h"

#include "bench/loggedon.h"

#include "app/shell/projectlistwindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QProcess>

#include <cstdio>

void waitForTheWholeList(hv::shell::ProjectListWindow &list)
{
    // WaitForMoreEvents sleeps until an event arrives, so the wait does not spin while the list is
    // read.
    while (list.readingList())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int measureListMemory(const QString &mode, const QString &dsn)
{
    LoggedOn program(dsn);
    hv::shell::ProjectListWindow list(*program.state);
    list.resize(1000, 700);
    // Painted before the peak is reset, so the window's first paint weighs in neither figure.
    const QPixmap before = list.grab();
    if (!resetPeak())
        return 1;
    if (mode == u"filled") {
        list.load();
        list.setView(3);
        waitForTheWholeList(list);
    }
    const QPixmap painted = list.grab();
    std::printf("%ld %d\n", peakKiB(), list.model().rowCount());
    return painted.isNull() || before.isNull() ? 1 : 0;
}

long peakOf(const QString &mode, const QStringList &arguments, int expectedRows)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--memory=%1").arg(mode)} + arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    // For "empty", the row count is not checked, only that two figures were printed.
    if (figures.size() != 2 || (mode != u"empty" && figures[1].toInt() != expectedRows))
        return -1;
    return figures[0].toLong();
}
