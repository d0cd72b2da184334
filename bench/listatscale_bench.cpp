// The project list at an office's size: 100,000 projects with every column
// filled, on SQLite and on PostgreSQL (the test command's server, or one of
// the benchmark's own).
//
// - The worst lateness of a 10 ms timer from the search to the whole list
//   laid out, in each of the four views, and while the filled list switches
//   from view to view; the floor is the same timer in an idle event loop.
//   Goal: never more than 100 ms.
// - The painted first screen on PostgreSQL against the same on SQLite.
//   Goal: within 1.5 times.
// - The peak memory of the filled list above the same program with its list
//   empty, per project, each measured in a fresh process. Goal: 2 KiB.
//
// Everything runs inside the event loop, as the window's work runs for a
// person, so that the timer sees every moment the loop is held.
#include "bench/benchdatabase.h"
#include "bench/latenessprobe.h"
#include "bench/listmemory.h"
#include "bench/loggedon.h"

#include "app/shell/projectlistwindow.h"
#include "platform/gui/desktop.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/pgserver.h"
#include "testsupport/sandbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using hv::test::TestEngine;

namespace {

int g_projects = 100000;
constexpr int kTickMs = LatenessProbe::TickMs;
constexpr double kLatenessGoalMs = 100;
const char *const kViewNames[] = {"large icons", "small icons", "list", "details"};

struct ListRun
{
    double firstScreenMs = -1; // the search to the painted first screen
    double wholeListMs = -1;   // the search to the painted whole list
    double latenessMs = -1;    // worst, from the search until the layout settled
    int rows = 0;
    double switchLatenessMs[4] = {-1, -1, -1, -1}; // switching to each view, on the filled list
};

// One list from the search to the whole list laid out in a view; with
// switches, then every view in turn on the filled list.
ListRun runList(const QString &dsn, int view, bool switches)
{
    ListRun run;
    LoggedOn program(dsn);
    hv::shell::ProjectListWindow list(*program.state);
    list.resize(1000, 700);
    list.show();
    QEventLoop loop;
    LatenessProbe probe;
    QElapsedTimer clock;
    bool firstSeen = false, wholeSeen = false;
    QObject::connect(&list.model(), &QAbstractItemModel::modelReset, &list, [&] {
        if (firstSeen || list.model().rowCount() == 0)
            return;
        firstSeen = true;
        // Painted as the loop comes back, as a person would see it.
        QTimer::singleShot(0, &list, [&] {
            const QPixmap painted = list.grab();
            run.firstScreenMs = clock.nsecsElapsed() / 1e6;
        });
    });
    probe.onTick = [&] {
        if (!firstSeen || wholeSeen || list.readingList())
            return;
        wholeSeen = true;
        const QPixmap painted = list.grab();
        run.wholeListMs = clock.nsecsElapsed() / 1e6;
        run.rows = list.model().rowCount();
        // The icon views go on laying out in batches: the loop runs on a while.
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    };
    QTimer::singleShot(0, &list, [&] {
        clock.start();
        list.load();
        list.setView(view);
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    probe.start();
    loop.exec();
    probe.stop();
    run.latenessMs = probe.worstMs();
    if (!switches || !wholeSeen)
        return run;
    probe.onTick = nullptr;
    for (int to : {0, 1, 2, 3}) {
        QEventLoop settle;
        QTimer::singleShot(0, &list, [&] {
            list.setView(to);
            const QPixmap painted = list.grab();
        });
        QTimer::singleShot(1500, &settle, &QEventLoop::quit);
        probe.start();
        settle.exec();
        probe.stop();
        run.switchLatenessMs[to] = probe.worstMs();
    }
    return run;
}

// The test command's server, or one of the benchmark's own when the server
// programs are at hand; null when there is neither.
std::unique_ptr<hv::test::PgServer> ensurePostgres()
{
    if (hv::test::engineAvailable(TestEngine::PostgreSQL))
        return {};
    if (qEnvironmentVariableIsEmpty("HV_TEST_PG_BIN")) {
        QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(bins.begin(), bins.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (!bins.isEmpty())
            qputenv("HV_TEST_PG_BIN", QStringLiteral("/usr/lib/postgresql/%1/bin").arg(bins.last()).toUtf8());
    }
    if (!hv::test::PgServer::available())
        return {};
    auto server = std::make_unique<hv::test::PgServer>();
    const auto &a = server->address();
    qputenv("HV_TEST_PG_HOST", a.host.toUtf8());
    qputenv("HV_TEST_PG_PORT", a.port.toUtf8());
    qputenv("HV_TEST_PG_USER", a.user.toUtf8());
    qputenv("HV_TEST_PG_PASSWORD", a.password.toUtf8());
    return server;
}

const char *over(double value, double goal)
{
    return value <= goal ? "" : "  OVER the goal";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString memory = benchOption(argc, argv, "memory");
    const QString projects = benchOption(argc, argv, "projects");
    if (!projects.isEmpty())
        g_projects = projects.toInt();
    if (!memory.isEmpty()) {
        // A measuring process: the sandbox, settings and database are its parent's.
        QApplication app(argc, argv);
        hv::gui::ScriptedDesktop desktop;
        hv::gui::Desktop::install(&desktop);
        const int status = measureListMemory(memory, benchOption(argc, argv, "dsn"));
        hv::gui::Desktop::install(nullptr);
        return status;
    }

    hv::test::Sandbox::install();
    QApplication app(argc, argv);
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    const auto ownServer = ensurePostgres();
    std::vector<TestEngine> engines{TestEngine::SQLite};
    if (hv::test::engineAvailable(TestEngine::PostgreSQL))
        engines.push_back(TestEngine::PostgreSQL);
    else
        std::printf("PostgreSQL: no server and no server programs; SQLite only\n");

    const double idle = LatenessProbe::idleLateness(1000);
    std::printf("floor: worst lateness of a %d ms timer in an idle event loop: %.1f ms\n", kTickMs, idle);
    bool withinGoals = true;
    std::map<TestEngine, double> firstScreen[4];
    for (const TestEngine engine : engines) {
        const std::string name = hv::test::engineName(engine);
        QElapsedTimer made;
        made.start();
        auto &db = fullBenchDatabase(g_projects, engine);
        std::printf("\n%s: %d projects, every column filled (made in %.1f s)\n", name.c_str(), g_projects,
                    made.nsecsElapsed() / 1e9);
        // The data components read the role from the settings; SQLite takes none.
        if (engine == TestEngine::PostgreSQL)
            for (const char *app : {"HVCorvena", "HVLogonDB"}) {
                hv::SettingsStore::saveSetting(QString::fromLatin1(app), QStringLiteral("Database"), QStringLiteral("UID"),
                                               db.uid());
                hv::SettingsStore::saveSetting(QString::fromLatin1(app), QStringLiteral("Database"), QStringLiteral("PWD"),
                                               db.pwd());
            }
        for (int view : {3, 0, 1, 2}) {
            const ListRun run = runList(db.dsn(), view, view == 3);
            firstScreen[view][engine] = run.firstScreenMs;
            const bool ok = run.rows == g_projects && run.latenessMs <= kLatenessGoalMs;
            withinGoals = withinGoals && ok;
            std::printf("  %-11s first screen %7.0f ms, whole list %7.0f ms (%d rows), worst lateness %6.1f ms "
                        "(goal <= %.0f)%s\n",
                        kViewNames[view], run.firstScreenMs, run.wholeListMs, run.rows, run.latenessMs,
                        kLatenessGoalMs, ok ? "" : "  OVER the goal");
            if (view != 3)
                continue;
            for (int to : {0, 1, 2, 3}) {
                withinGoals = withinGoals && run.switchLatenessMs[to] <= kLatenessGoalMs;
                std::printf("  switch of the filled list to %-11s: worst lateness %6.1f ms (goal <= %.0f)%s\n",
                            kViewNames[to], run.switchLatenessMs[to], kLatenessGoalMs,
                            over(run.switchLatenessMs[to], kLatenessGoalMs));
            }
        }
        const QStringList source{QStringLiteral("--dsn=%1").arg(db.dsn())};
        const long empty = peakOf(QStringLiteral("empty"), source, g_projects);
        const long filled = peakOf(QStringLiteral("filled"), source, g_projects);
        if (empty < 0 || filled < 0) {
            std::printf("  memory: a measuring process failed\n");
            withinGoals = false;
        } else {
            const double perProject = (filled - empty) * 1024.0 / g_projects;
            withinGoals = withinGoals && perProject <= 2048;
            std::printf("  peak memory: empty list %ld KiB, filled list %ld KiB: %.0f bytes per project "
                        "(goal <= 2048)%s\n",
                        empty, filled, perProject, over(perProject, 2048));
        }
    }
    if (engines.size() == 2) {
        std::printf("\n");
        for (int view : {3, 0, 1, 2}) {
            const double ratio = firstScreen[view][TestEngine::PostgreSQL] / firstScreen[view][TestEngine::SQLite];
            withinGoals = withinGoals && ratio <= 1.5;
            std::printf("first screen, %-11s: PostgreSQL / SQLite = %.2f (goal <= 1.5)%s\n", kViewNames[view], ratio,
                        over(ratio, 1.5));
        }
    }
    hv::gui::Desktop::install(nullptr);
    releaseBenchDatabase();
    return withinGoals ? 0 : 1;
}
