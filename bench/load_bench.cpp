// An office at work at once: N client processes on one database, each logging
// on once and then looping as a user does (a name search of the list, open a
// project, change a field and save it with the checked save, add a minute,
// mark a minute done, read the history). At the end every save and every
// minute reported done must be in the data. Prints each call's median and
// 95th percentile per N and the ratio of the median to its median at N = 1;
// says so when a goal is missed (exit code 1).
//
//   load_bench [--engine sqlite|postgresql|both] [--clients 1,10,50]
//              [--seconds 30] [--loops 20] [--think 250] [--projects 2000] [--hot 200]
//
// A user thinks between two calls (--think milliseconds on average, from
// half to one and a half times it): fifty users who never pause are no
// office but fifty processes competing for the processors.
//
// Bounded in time and count; loopback only: SQLite in a temporary folder, and
// the PostgreSQL server named by HV_TEST_PG_* (as the test command starts it)
// only on 127.0.0.1 or localhost.
#include "bench/benchdatabase.h"

#include "app/session/session.h"
#include "business/interface/projectbusiness.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/dataaccess/odbcrecordsetdatabase.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/recordset/recordset.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/conversion.h"
#include "records/historypointrecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "records/searchcriteria.h"
#include "testsupport/pgserver.h"
#include "testsupport/sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace hv;

namespace {

QString g_user = QStringLiteral("Ann"); // the account everyone logs on as
const QString kPassword = QStringLiteral("office");
// The calls, in the order of a loop; the logon's password hash is no goal.
const QStringList kCalls = {"logon", "search", "open", "save", "addMinute", "markDone", "history"};
constexpr double kMedianGoal = 2.0;

struct Options
{
    QStringList engines = {"sqlite", "postgresql"};
    QList<int> clients; // empty: 1, 10 on SQLite; 1, 10, 50 on PostgreSQL
    int seconds = 30;
    int loops = 20;
    int think = 250;
    int projects = 2000;
    int hot = 200; // projects picked from the first `hot`, so that users meet
};

// --- the client --------------------------------------------------------------

// One office user: logs on, then loops. Writes one line per event to its file:
// "T call microseconds", "S projectID token" (a save that was stored), "D
// minuteID" (a minute stored as done), "A minuteID" (a minute added) and
// "E call text" (a call that failed).
int runClient(const QString &dsn, const QString &outFile, int client, const Options &options)
{
    const int seconds = options.seconds, loops = options.loops, hot = options.hot;
    OdbcRecordsetDatabase::install();
    QFile file(outFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream out(&file);
    const auto timed = [&](const char *call, auto &&work) {
        if (options.think > 0)
            QThread::msleep(QRandomGenerator::global()->bounded(options.think / 2, options.think * 3 / 2 + 1));
        QElapsedTimer t;
        t.start();
        auto result = work();
        out << "T " << call << ' ' << t.nsecsElapsed() / 1000 << '\n';
        return result;
    };
    const auto failed = [&](const char *call, const QString &text) {
        out << "E " << call << ' ' << QString(text).replace(u'\n', u' ').replace(u'\r', u' ') << '\n';
    };
    // Everyone starts at once: the parent says "go" on stdin.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "go")
        return 2;

    session::Session session;
    if (session.createLogonObject({}).failed()) {
        failed("logon", QStringLiteral("no logon object"));
        return 1;
    }
    std::shared_ptr<Recordset> user;
    const auto logon = timed("logon", [&] { return session.validLogon(dsn, g_user, kPassword, user); });
    if (logon.failed() || clng(logon.value) == logon::LogonBusiness::LogonFailed) {
        failed("logon", QStringLiteral("%1 gave %2 %3").arg(g_user, cstr(logon.value), logon.errorText()));
        return 1;
    }
    session.releaseLogonObject();
    if (session.createBusinessObject({}).failed()) {
        failed("logon", QStringLiteral("no business object"));
        return 1;
    }
    auto *random = QRandomGenerator::global();
    QElapsedTimer clock;
    clock.start();
    for (int loop = 0; loop < loops && clock.elapsed() < qint64(seconds) * 1000; ++loop) {
        // A name search of the list.
        const SearchCriteria byName{
            {QStringLiteral("Name"), SearchComparison::StartsWith, Variant(QStringLiteral("Project %1").arg(random->bounded(10, 100)))}};
        const auto found = timed("search", [&] {
            return session.call([&](business::ProjectBusiness &b) { return b.GetProjectSummary(dsn, byName); });
        });
        if (found.failed())
            failed("search", found.errorText());

        // Open a project: the project and its minutes.
        qint32 projectId = random->bounded(1, hot + 1);
        ProjectRecord loaded;
        RecordArray<MinuteRecord> minutes;
        const auto opened = timed("open", [&] {
            auto p = session.call([&](business::ProjectBusiness &b) { return b.GetProject(dsn, projectId); });
            auto m = session.call([&](business::ProjectBusiness &b) { return b.GetProjectMinutes(dsn, projectId); });
            // As the window reads them: a Null column leaves its field empty, no failure.
            if (!p.failed())
                loaded = *p.value.recordAs<ProjectRecord>();
            if (!m.failed())
                minutes = RecordArray<MinuteRecord>::fromVariant(m.value);
            return !p.failed() && !m.failed() && loaded.ProjectID == projectId ? QString()
                                                                             : p.errorText() + u' ' + m.errorText();
        });
        if (!opened.isEmpty()) {
            failed("open", opened);
            continue;
        }

        // Change a field and save it; another user's save meanwhile is
        // reloaded and the change made again on it.
        const QString token = QStringLiteral(" c%1s%2").arg(client).arg(loop);
        for (int attempt = 0; attempt < 50; ++attempt) {
            ProjectRecord mine = loaded;
            mine.Notes += token;
            ProjectRecord stored;
            const auto saved = timed("save", [&] {
                return session.call(
                    [&](business::ProjectBusiness &b) { return b.PutProjectIfUnchanged(dsn, mine, loaded, stored); });
            });
            if (!saved.ok() || saved.value == WriteOutcome::Failed || saved.value == WriteOutcome::Missing) {
                failed("save", saved.errorText());
                break;
            }
            if (saved.value == WriteOutcome::Stored) {
                out << "S " << projectId << token << '\n';
                break;
            }
            loaded = stored; // changed by someone else: reload
        }

        // Add a minute, as the minute editor does.
        MinuteRecord item;
        item.ProjectID = projectId;
        item.Name = QStringLiteral("Item of c%1 loop %2").arg(client).arg(loop);
        item.Who = g_user;
        item.StartDate = Date::now().datePart();
        item.DueBy = item.StartDate.addDays(7);
        MinuteRecord added;
        const auto add = timed("addMinute", [&] {
            return session.call(
                [&](business::ProjectBusiness &b) { return b.PutMinuteIfUnchanged(dsn, item, MinuteRecord(), added); });
        });
        if (!add.ok() || add.value != WriteOutcome::Stored)
            failed("addMinute", add.errorText());
        else
            out << "A " << added.MinuteID << '\n';

        // Mark a minute done: one of the project's open items as loaded, else the new one.
        QList<MinuteRecord> open;
        for (const MinuteRecord &m : minutes.rows())
            if (m.Done == 0)
                open.append(m);
        MinuteRecord before = open.isEmpty() ? added : open[random->bounded(int(open.size()))];
        for (int attempt = 0; before.MinuteID > 0 && attempt < 50; ++attempt) {
            MinuteRecord done = before;
            done.Done = 1;
            done.DoneDate = Date::now().datePart();
            MinuteRecord stored;
            const auto marked = timed("markDone", [&] {
                return session.call(
                    [&](business::ProjectBusiness &b) { return b.PutMinuteIfUnchanged(dsn, done, before, stored); });
            });
            if (!marked.ok() || marked.value == WriteOutcome::Failed) {
                failed("markDone", marked.errorText());
                break;
            }
            if (marked.value == WriteOutcome::Stored) {
                out << "D " << stored.MinuteID << '\n';
                break;
            }
            if (marked.value == WriteOutcome::Missing)
                break;
            before = stored; // another user's save: reload, mark again
        }

        // Read the history.
        const auto history = timed("history", [&] {
            return session.call([&](business::ProjectBusiness &b) { return b.GetHistoryGraphData(Variant(dsn), projectId); });
        });
        if (history.failed())
            failed("history", history.errorText());
        out.flush();
    }
    out.flush();
    return 0;
}

// --- the parent ---------------------------------------------------------------

struct RunResult
{
    QMap<QString, QList<double>> times; // call -> milliseconds
    int errors = 0;
    int lost = 0;
    int saves = 0;
    int done = 0;
    int loops = 0;
    QStringList problems;
};

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype index = std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5));
    return values[index];
}

RunResult runClients(const test::TestDatabase &db, int n, const Options &options)
{
    RunResult result;
    std::vector<std::unique_ptr<QProcess>> clients;
    QStringList files;
    const QString folder = test::Sandbox::newFolder(QStringLiteral("load"));
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setStandardOutputFile(QProcess::nullDevice());
        files << QStringLiteral("%1/client%2.txt").arg(folder).arg(i);
        p->start(QCoreApplication::applicationFilePath(),
                 {"--client", QString::number(i), "--dsn", db.dsn(), "--user", g_user, "--out", files.last(), "--seconds",
                  QString::number(options.seconds), "--loops", QString::number(options.loops), "--hot",
                  QString::number(options.hot), "--think", QString::number(options.think)});
        clients.push_back(std::move(p));
    }
    for (auto &p : clients)
        if (!p->waitForStarted(30000))
            result.problems << QStringLiteral("a client did not start");
    for (auto &p : clients) {
        p->write("go\n");
        p->waitForBytesWritten(1000);
        p->closeWriteChannel();
    }
    // Bounded: the loop's time, plus a minute for the logons and the last loop.
    const int limit = (options.seconds + 60) * 1000;
    QElapsedTimer waited;
    waited.start();
    QMap<qint32, QStringList> tokens; // project -> tokens reported stored
    QSet<qint32> done, added;
    for (size_t i = 0; i < clients.size(); ++i) {
        QProcess *p = clients[i].get();
        if (!p->waitForFinished(std::max<qint64>(1000, limit - waited.elapsed()))) {
            p->kill();
            p->waitForFinished(5000);
            result.problems << QStringLiteral("a client ran over its time and was stopped");
            ++result.errors;
        } else if (p->exitCode() != 0 && p->exitCode() != 1) { // 1: a failure the client named itself
            ++result.errors;
            result.problems << QStringLiteral("a client ended with %1: %2")
                                   .arg(p->exitCode())
                                   .arg(QString::fromUtf8(p->readAllStandardError()).left(300));
        }
        QFile output(files[int(i)]);
        output.open(QIODevice::ReadOnly);
        for (const QByteArray &raw : output.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QStringList f = line.split(u' ');
            if (f.size() < 2)
                continue;
            if (f[0] == u"T" && f.size() == 3) {
                result.times[f[1]].append(f[2].toDouble() / 1000.0);
                if (f[1] == u"history")
                    ++result.loops;
            } else if (f[0] == u"S" && f.size() >= 3) {
                tokens[f[1].toInt()].append(u' ' + f[2]);
                ++result.saves;
            } else if (f[0] == u"D") {
                done.insert(f[1].toInt());
            } else if (f[0] == u"A") {
                added.insert(f[1].toInt());
            } else if (f[0] == u"E") {
                ++result.errors;
                if (result.problems.size() < 10)
                    result.problems << line;
            }
        }
    }
    // Everything reported stored must be in the data: read once, over one connection.
    QMap<qint32, QString> notes;
    QMap<qint32, qint64> doneMark;
    {
        auto c = db.connect();
        odbc::OdbcStatement projects(*c);
        projects.executeDirect(QStringLiteral("SELECT \"ProjectID\", \"Notes\" FROM \"Projects\""));
        while (projects.fetch())
            notes.insert(qint32(projects.integer(1).value_or(0)), projects.text(2).value_or(QString()));
        odbc::OdbcStatement minutes(*c);
        minutes.executeDirect(QStringLiteral("SELECT \"MinuteID\", \"Done\" FROM \"Minutes\""));
        while (minutes.fetch())
            doneMark.insert(qint32(minutes.integer(1).value_or(0)), minutes.integer(2).value_or(0));
    }
    const auto lost = [&](const QString &what) {
        ++result.lost;
        if (result.problems.size() < 20)
            result.problems << what;
    };
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        for (const QString &token : it.value())
            if (!(notes.value(it.key()) + u' ').contains(token + u' '))
                lost(QStringLiteral("save%1 of project %2 is lost").arg(token).arg(it.key()));
    for (const qint32 id : done)
        if (doneMark.value(id, -1) != 1)
            lost(QStringLiteral("minute %1 reported done is not").arg(id));
    for (const qint32 id : added)
        if (!doneMark.contains(id))
            lost(QStringLiteral("minute %1 reported added is not there").arg(id));
    result.done = int(done.size());
    return result;
}

// Runs every N on one database of the engine; false when a goal was missed.
bool runEngine(test::TestEngine engine, const Options &options)
{
    const QList<int> counts = !options.clients.isEmpty() ? options.clients
                              : engine == test::TestEngine::PostgreSQL ? QList<int>{1, 10, 50}
                                                                       : QList<int>{1, 10};
    const int goalN = engine == test::TestEngine::PostgreSQL ? 50 : 10;
    test::TestDatabase &db = benchDatabase(options.projects, engine);
    test::useDatabaseSettings(QStringLiteral("HVCorvena"), db);
    for (const char *key : {"UID", "PWD"})
        SettingsStore::saveSetting("HVLogonDB", "Database", key, key == QByteArray("UID") ? db.uid() : db.pwd());
    // The logon is measured but no goal: a cheap hash keeps fifty at once small.
    SettingsStore::saveSetting("HVLogonDB", "Security", "PasswordHashOperations", "1");
    SettingsStore::saveSetting("HVLogonDB", "Security", "PasswordHashMemory", "8192");
    {
        session::Session setup;
        setup.createLogonObject({});
        auto *logon = setup.logonObject();
        if (!logon) {
            std::printf("No logon object: %s\n", qPrintable(currentError().description));
            return false;
        }
        logon->SetDBoption(db.dsn(), Variant("Logon"), Variant("HackerProtectCount"), Variant(32000));
        logon->SetDBoption(db.dsn(), Variant("Logon"), Variant("CreateUsernamePolicy"), Variant(QString()));
        auto created = logon->CreateNewUser(db.dsn(), QStringLiteral("Ann"), QStringLiteral("Lee"), kPassword)
                           .objectAs<Recordset>();
        if (!created || !created->isOpen()) {
            std::printf("The office's account could not be made: %s\n", qPrintable(currentError().description));
            return false;
        }
        g_user = cstr(created->value(QStringLiteral("Name")));
    }
    const QString engineName = engine == test::TestEngine::PostgreSQL ? QStringLiteral("PostgreSQL")
                                                                      : QStringLiteral("SQLite");
    std::printf("\n== %s, %d projects, users on the first %d; at most %d loops or %d s per client, "
                "%d ms thinking between calls\n",
                qPrintable(engineName), options.projects, options.hot, options.loops, options.seconds, options.think);
    QMap<int, RunResult> results;
    bool ok = true;
    for (const int n : counts) {
        QElapsedTimer t;
        t.start();
        results[n] = runClients(db, n, options);
        const RunResult &r = results[n];
        std::printf("N = %-3d %6.1f s  loops %5d  saves %5d  marked done %5d  lost %d  errors %d\n", n,
                    t.elapsed() / 1000.0, r.loops, r.saves, r.done, r.lost, r.errors);
        for (const QString &problem : r.problems)
            std::printf("        %s\n", qPrintable(problem));
    }
    std::printf("\n%-10s", "call");
    for (const int n : counts)
        std::printf(" | N=%-3d median   p95  ratio", n);
    std::printf("\n");
    const RunResult &single = results.value(counts.first());
    for (const QString &call : kCalls) {
        std::printf("%-10s", qPrintable(call));
        const double base = percentile(single.times.value(call), 0.5);
        for (const int n : counts) {
            const QList<double> &times = results[n].times[call];
            const double median = percentile(times, 0.5);
            const double ratio = base > 0 ? median / base : 0;
            std::printf(" |  %8.2f %7.2f %5.2f", median, percentile(times, 0.95), ratio);
            if (n == goalN && call != u"logon" && ratio > kMedianGoal) {
                ok = false;
                std::printf("!");
            }
        }
        std::printf("\n");
    }
    std::printf("(milliseconds; ratio: the median over its median at N = %d)\n", counts.first());
    if (results.contains(goalN)) {
        const RunResult &r = results[goalN];
        for (const QString &call : kCalls) {
            const double ratio = percentile(r.times.value(call), 0.5) / std::max(1e-9, percentile(single.times.value(call), 0.5));
            if (call != u"logon" && ratio > kMedianGoal)
                std::printf("GOAL MISSED: %s at N = %d: median %.2f times its median at N = %d (goal <= %.0f)\n",
                            qPrintable(call), goalN, ratio, counts.first(), kMedianGoal);
        }
        if (r.lost != 0 || r.errors != 0) {
            ok = false;
            std::printf("GOAL MISSED: at N = %d, %d lost and %d errors (goal 0 and 0)\n", goalN, r.lost, r.errors);
        }
    }
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        if (it.key() != goalN && (it.value().lost != 0 || it.value().errors != 0)) {
            ok = false;
            std::printf("GOAL MISSED: at N = %d, %d lost and %d errors\n", it.key(), it.value().lost, it.value().errors);
        }
    if (ok && results.contains(goalN))
        std::printf("%s at N = %d: every goal met.\n", qPrintable(engineName), goalN);
    return ok;
}

bool loopbackServer()
{
    const QString host = qEnvironmentVariable("HV_TEST_PG_HOST");
    return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto value = [&](const char *name, const QString &fallback = {}) {
        const qsizetype i = args.indexOf(QString::fromLatin1(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    Options options;
    options.seconds = std::clamp(value("--seconds", "30").toInt(), 1, 600);
    options.loops = std::clamp(value("--loops", "20").toInt(), 1, 10000);
    options.think = std::clamp(value("--think", "250").toInt(), 0, 10000);
    options.hot = std::max(1, value("--hot", "200").toInt());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (args.contains(QStringLiteral("--client"))) {
        g_user = value("--user", g_user);
        return runClient(value("--dsn"), value("--out"), value("--client").toInt(), options);
    }

    options.projects = std::clamp(value("--projects", "2000").toInt(), 1, 1000000);
    options.hot = std::min(options.hot, options.projects);
    const QString engine = value("--engine", "both");
    if (engine != u"both")
        options.engines = {engine};
    for (const QString &n : value("--clients").split(u',', Qt::SkipEmptyParts))
        options.clients.append(std::clamp(n.toInt(), 1, 200));

    test::Sandbox::install();
    // Without the test command's server, one of the load program's own on
    // this machine's loopback, taking fifty users and their pools at once.
    std::unique_ptr<test::PgServer> privateServer;
    if (options.engines.contains(u"postgresql") && qEnvironmentVariable("HV_TEST_PG_HOST").isEmpty()) {
        if (qEnvironmentVariable("HV_TEST_PG_BIN").isEmpty()) {
            QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            std::sort(bins.begin(), bins.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
            if (!bins.isEmpty())
                qputenv("HV_TEST_PG_BIN", QStringLiteral("/usr/lib/postgresql/%1/bin").arg(bins.last()).toUtf8());
        }
        if (test::PgServer::available()) {
            try {
                privateServer = std::make_unique<test::PgServer>();
                const test::PgServerAddress &a = privateServer->address();
                {
                    odbc::OdbcConnection c(QStringLiteral("Driver={PostgreSQL Unicode};Servername=%1;Port=%2;"
                                                          "Database=postgres;UID=%3;PWD=%4")
                                               .arg(a.host, a.port, a.user, a.password));
                    c.execute(QStringLiteral("ALTER SYSTEM SET max_connections = 400"));
                }
                privateServer->stop();
                privateServer->start();
                qputenv("HV_TEST_PG_HOST", a.host.toUtf8());
                qputenv("HV_TEST_PG_PORT", a.port.toUtf8());
                qputenv("HV_TEST_PG_USER", a.user.toUtf8());
                qputenv("HV_TEST_PG_PASSWORD", a.password.toUtf8());
            } catch (const std::exception &e) {
                std::printf("PostgreSQL: no server of its own: %s\n", e.what());
                privateServer.reset();
            }
        }
    }
    bool ok = true;
    if (options.engines.contains(u"sqlite"))
        ok = runEngine(test::TestEngine::SQLite, options) && ok;
    if (options.engines.contains(u"postgresql")) {
        if (!test::engineAvailable(test::TestEngine::PostgreSQL)) {
            std::printf("\nPostgreSQL: no server (no server programs, or HV_TEST_PG_* as the README says).\n");
        } else if (!loopbackServer()) {
            std::printf("\nPostgreSQL: only a server on this machine's loopback is loaded (HV_TEST_PG_HOST).\n");
            ok = false;
        } else {
            ok = runEngine(test::TestEngine::PostgreSQL, options) && ok;
        }
    }
    releaseBenchDatabase();
    privateServer.reset();
    return ok ? 0 : 1;
}
