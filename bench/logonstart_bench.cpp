// From the logon click to the program's first screen: the logon window with
// the real password check at the settings' default hash cost, the start-up
// (business object, code lists, options), the main window and the project
// list, until the list's first screen has painted.
//
// - The worst lateness of a 10 ms timer over that whole stretch; the floor is
//   the same timer in an idle event loop. Goal: never more than 100 ms.
// - The time from the click to the painted first screen, for the record.
//
// Everything runs inside the event loop, as it does for a person, so that the
// timer sees every moment the loop is held.
#include "bench/benchdatabase.h"
#include "bench/latenessprobe.h"
#include "bench/listmemory.h"

#include "LogonDB/business/businessrules.h"
#include "app/session/session.h"
#include "app/shell/logon/logonwindow.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"
#include "app/shell/programwindows.h"
#include "app/shell/projectlistwindow.h"
#include "app/shell/startup.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/connectionpool.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

using hv::test::TestEngine;

namespace {

int g_projects = 2000;
constexpr double kLatenessGoalMs = 100;

struct StartRun
{
    double logonMs = -1;      // the click to the logon window gone
    double firstScreenMs = -1; // the click to the list's painted first screen
    double latenessMs = -1;   // worst, from the click to the painted first screen
    double logonLatenessMs = -1; // worst, from the click to the logon window gone
    double worstAtMs = -1;       // when the worst lateness ended, from the click
    QString worstWhile;          // what the logon window said before and after it
    double mainWindowMs = -1;    // the main window made and shown, in one turn
    double listWindowMs = -1;    // the list window made and its read started, in one turn
    int rows = 0;
    bool loggedOn = false;
};

// An account that logs straight on, made at the default hash cost; its
// password is replaced once when a new account starts expired.
QString g_password = QStringLiteral("bench password");

QString makeAccount(const QString &dsn)
{
    hv::logon::BusinessRules logon;
    auto made = logon.CreateNewUser(dsn, QStringLiteral("Bea"), QStringLiteral("Start"), g_password)
                    .objectAs<hv::Recordset>();
    const QString name = made->value(QStringLiteral("Name")).toString();
    std::shared_ptr<hv::Recordset> record;
    if (logon.ValidLogon(dsn, name, g_password, record).toLong() == -2) {
        const QString next = QStringLiteral("bench password 2");
        std::shared_ptr<hv::Recordset> account = record ? record : made;
        logon.ChangePassword(dsn, account, g_password, next);
        g_password = next;
    }
    if (logon.ValidLogon(dsn, name, g_password, record).toLong() != -1)
        std::printf("  the bench account does not log on straight away\n");
    return name;
}

StartRun runStart(const QString &dsn, const QString &user)
{
    StartRun run;
    hv::odbc::ConnectionPool::clear();
    hv::SettingsStore::saveSetting("Halvenor", "Database", "Description01", "Bench database");
    hv::SettingsStore::saveSetting("Halvenor", "Database", "Name01", dsn);
    hv::SettingsStore::saveSetting("Halvenor", "Database", "Server01", QString());
    hv::SettingsStore::saveSetting("Halvenor", "Logon", "LastLogonAs", user);

    hv::session::Session session;
    hv::shell::ProgramState state(session);
    hv::shell::LogonConfig config;
    config.version = QStringLiteral("bench");
    hv::shell::LogonWindow logon(session, config);
    LatenessProbe probe;
    QElapsedTimer clock;
    QEventLoop loop;
    std::unique_ptr<hv::shell::MainWindow> window;
    std::unique_ptr<hv::shell::ProgramWindows> windows;
    bool firstSeen = false;

    auto painted = [&] {
        const QPixmap shown = window->grab();
        run.firstScreenMs = clock.nsecsElapsed() / 1e6;
        probe.stopCountingDue();
        run.latenessMs = probe.worstMs();
        run.worstAtMs = probe.worstAtMs();
        run.rows = windows->summary() ? windows->summary()->model().rowCount() : 0;
        loop.quit();
    };
    // The person types the password and clicks Logon once the window shows.
    QTimer::singleShot(300, &logon, [&] {
        auto *password = logon.findChild<QLineEdit *>(QStringLiteral("Password"));
        auto *button = logon.findChild<QPushButton *>(QStringLiteral("Button0"));
        if (!password || !button || !logon.isVisible()) {
            loop.quit();
            return;
        }
        password->setText(g_password);
        emit password->textEdited(g_password);
        clock.start();
        probe.start();
        auto *status = logon.findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        probe.onTick = [&, status, before = QString()]() mutable {
            const QString now = logon.isVisible() && status ? status->currentMessage() : QStringLiteral("(gone)");
            if (probe.lastTickWasWorst())
                run.worstWhile = QStringLiteral("\"%1\" to \"%2\"").arg(before, now);
            before = now;
        };
        button->click();
        // A logon that is refused leaves the window up: it is closed, and the run fails.
        QTimer::singleShot(60000, &logon, [&] {
            if (logon.isVisible())
                logon.close();
        });
    });
    QTimer::singleShot(0, &logon, [&] {
        const auto outcome = hv::shell::Startup::IniData(state, logon);
        run.logonMs = clock.isValid() ? clock.nsecsElapsed() / 1e6 : -1;
        run.logonLatenessMs = probe.worstMs();
        if (outcome != hv::shell::Startup::Outcome::Running) {
            loop.quit();
            return;
        }
        run.loggedOn = true;
        QElapsedTimer made;
        made.start();
        window = std::make_unique<hv::shell::MainWindow>(state, &logon);
        windows = std::make_unique<hv::shell::ProgramWindows>(state, *window);
        windows->install();
        window->resize(1000, 700);
        window->show();
        run.mainWindowMs = made.nsecsElapsed() / 1e6;
        // The window manager activates a new window once it is mapped, as an
        // event of its own; the list opens then.
        QTimer::singleShot(0, window.get(), [&] {
            QElapsedTimer opened;
            opened.start();
            QApplication::setActiveWindow(window.get());
            run.listWindowMs = opened.nsecsElapsed() / 1e6;
        });
        probe.onTick = [&] {
            if (probe.lastTickWasWorst())
                run.worstWhile = windows->summary() ? QStringLiteral("the list window") : QStringLiteral("the main window");
            hv::shell::ProjectListWindow *list = windows->summary();
            if (firstSeen || !list)
                return;
            if (list->model().rowCount() > 0) {
                firstSeen = true;
                // Painted as the loop comes back, as a person would see it.
                QTimer::singleShot(0, window.get(), painted);
            }
        };
    });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();
    windows.reset();
    window.reset();
    return run;
}

const char *over(double value, double goal)
{
    return value <= goal ? "" : "  OVER the goal";
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line as it is measured
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString projects = benchOption(argc, argv, "projects");
    if (!projects.isEmpty())
        g_projects = projects.toInt();
    hv::test::Sandbox::install();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);

    std::vector<TestEngine> engines{TestEngine::SQLite};
    if (hv::test::engineAvailable(TestEngine::PostgreSQL))
        engines.push_back(TestEngine::PostgreSQL);
    else
        std::printf("PostgreSQL: no server given; SQLite only\n");

    const double idle = idleLateness(1000);
    std::printf("floor: worst lateness of a %d ms timer in an idle event loop: %.1f ms\n", LatenessProbe::kTickMs, idle);
    bool withinGoals = true;
    for (const TestEngine engine : engines) {
        auto &db = fullBenchDatabase(g_projects, engine);
        for (const char *application : {"HVCorvena", "HVLogonDB"}) {
            hv::SettingsStore::saveSetting(QString::fromLatin1(application), QStringLiteral("Database"),
                                           QStringLiteral("UID"), db.uid());
            hv::SettingsStore::saveSetting(QString::fromLatin1(application), QStringLiteral("Database"),
                                           QStringLiteral("PWD"), db.pwd());
        }
        const QString user = makeAccount(db.dsn());
        std::printf("\n%s: %d projects, the logon at the default password hash cost\n",
                    hv::test::engineName(engine).c_str(), g_projects);
        for (int round = 1; round <= 5; ++round) {
            const StartRun run = runStart(db.dsn(), user);
            const bool ok = run.loggedOn && run.rows > 0 && run.latenessMs >= 0 && run.latenessMs <= kLatenessGoalMs;
            withinGoals = withinGoals && ok;
            std::printf("  run %d: logon window gone %6.0f ms, first screen painted %6.0f ms (%d rows), worst lateness "
                        "%6.1f ms (until the logon window went %6.1f ms) (goal <= %.0f)%s\n",
                        round, run.logonMs, run.firstScreenMs, run.rows, run.latenessMs, run.logonLatenessMs,
                        kLatenessGoalMs,
                        run.loggedOn ? over(run.latenessMs, kLatenessGoalMs) : "  the logon failed");
            std::printf("         the worst ended %.0f ms after the click, from %s; main window made in %.0f ms, "
                        "list window in %.0f ms\n",
                        run.worstAtMs, qPrintable(run.worstWhile), run.mainWindowMs, run.listWindowMs);
            if (!desktop.messages().isEmpty())
                std::printf("  messages shown: %s\n", qPrintable(desktop.transcript()));
        }
    }
    hv::gui::Desktop::install(nullptr);
    releaseBenchDatabase();
    return withinGoals ? 0 : 1;
}
