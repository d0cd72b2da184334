// An office at work at once: N client processes on one database, each logging
// on once and then looping as a user does (a name search of the list, open a
// project, change a field and save it with the checked save, add a minute,
// toggle one of its own minutes between done and pending, read the history).
// At the end every save must be in the data and every minute the client added
// must be there, done or pending as the client last stored it. Prints each
// call's median and 95th percentile per N, the ratio of the median to the
// one-user median of the same mode, and the office's throughput per N (the
// loops ended while every client was looping, the last logon done); says so
// when a goal is missed (exit code 1).
//
//   load_bench [--engine sqlite|postgresql|both] [--mode paced|unpaced|both]
//              [--clients 1,10,50] [--seconds 30] [--loops 20] [--think 250]
//              [--projects 2000] [--hot 200] [--busy 20]
//
// Paced: a user thinks between two calls (--think milliseconds on average,
// from half to one and a half times it), on projects picked from the first
// --hot. Goal: at 50 users on PostgreSQL (10 on SQLite) each call's median
// within 2 times its one-user median.
//
// Unpaced: no pause at all, for --seconds, half the projects picked from the
// --busy first ones (where users meet) and half from all of them. Goals: the
// office's throughput at 50 users holds (at least 0.95 times) or grows from
// 10 users, and no call's median passes 10 times its one-user median.
// After the office at each N, a floor of as many clients that send the same
// calls' statements written by hand over a connection each: what the machine
// itself gives as users are added.
//
// The one-user median of each mode is that mode's run at N = 1 in the same
// process run, timed exactly as the others: the clock starts after the pause.
// Every N starts from the same data: what a run added is taken back after it.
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
#include "platform/odbc/odbcerror.h"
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
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

using namespace hv;

namespace {

QString g_user = QStringLiteral("Ann"); // the account everyone logs on as
const QString kPassword = QStringLiteral("office");
// The calls, in the order of a loop; the logon's password hash is no goal.
const QStringList kCalls = {"logon", "search", "open", "save", "addMinute", "mark", "history"};
constexpr double kPacedMedianGoal = 2.0;
constexpr double kUnpacedMedianGoal = 10.0;
constexpr double kThroughputHolds = 0.95; // 50 users against 10: the noise of a shared machine

struct Options
{
    QStringList engines = {"sqlite", "postgresql"};
    QStringList modes = {"paced", "unpaced"};
    QList<int> clients; // empty: 1, 10 on SQLite; 1, 10, 50 on PostgreSQL
    int seconds = 30;
    int loops = 20;
    int think = 250;
    int projects = 2000;
    int hot = 200; // projects picked from the first `hot`, so that users meet
    int busy = 0;  // when set: half the projects from the first `busy`, half from all
};

// A mode's options: the unpaced one never pauses, runs for its time and meets on the busy projects.
Options forMode(Options options, const QString &mode, int busy)
{
    if (mode == u"unpaced") {
        options.think = 0;
        options.loops = 10000;
        options.busy = busy;
    }
    return options;
}

// --- the client --------------------------------------------------------------

// One office user: logs on, then loops. Writes one line per event to its file:
// "T call microseconds", "S projectID token" (a save that was stored), "M
// minuteID done pending" (one of its minutes stored so, added or toggled),
// "E call text" (a call that failed), "B call" as a call begins and at the
// end "L loops milliseconds".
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
        // Written out before the call: a client that does not come back names it.
        out << "B " << call << '\n';
        out.flush();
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
    QList<MinuteRecord> mine; // the minutes this client added, as last stored
    QElapsedTimer clock;
    clock.start();
    out << "W " << QDateTime::currentMSecsSinceEpoch() << '\n';
    int loop = 0;
    for (; loop < loops && clock.elapsed() < qint64(seconds) * 1000; ++loop) {
        // A name search of the list.
        const SearchCriteria byName{
            {QStringLiteral("Name"), SearchComparison::StartsWith, Variant(QStringLiteral("Project %1").arg(random->bounded(10, 100)))}};
        const auto found = timed("search", [&] {
            return session.call([&](business::ProjectBusiness &b) { return b.GetProjectSummary(dsn, byName); });
        });
        if (found.failed())
            failed("search", found.errorText());

        // Open a project: the project and its minutes.
        qint32 projectId = options.busy > 0 && random->bounded(2) == 0 ? random->bounded(1, options.busy + 1)
                                 : options.busy > 0                         ? random->bounded(1, options.projects + 1)
                                                                            : random->bounded(1, hot + 1);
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
        const auto stored = [&](const MinuteRecord &m) {
            out << "M " << m.MinuteID << ' ' << m.Done << ' ' << m.Pending << '\n';
        };
        if (!add.ok() || add.value != WriteOutcome::Stored) {
            failed("addMinute", add.errorText());
        } else {
            stored(added);
            mine.append(added);
        }

        // Toggle one of its own minutes between done and pending, from the
        // copy its last store handed back; no one else writes it, so the
        // final state must be the last one stored.
        if (!mine.isEmpty()) {
            MinuteRecord &before = mine[random->bounded(int(mine.size()))];
            MinuteRecord toggled = before;
            toggled.Done = before.Done == 1 ? 0 : 1;
            toggled.Pending = toggled.Done == 1 ? 0 : 1;
            toggled.DoneDate = toggled.Done == 1 ? Date::now().datePart() : Date();
            MinuteRecord after;
            const auto marked = timed("mark", [&] {
                return session.call(
                    [&](business::ProjectBusiness &b) { return b.PutMinuteIfUnchanged(dsn, toggled, before, after); });
            });
            if (!marked.ok() || marked.value != WriteOutcome::Stored) {
                failed("mark", QStringLiteral("minute %1 not stored (%2): %3")
                                   .arg(before.MinuteID)
                                   .arg(marked.ok() ? int(marked.value) : -1)
                                   .arg(marked.errorText()));
            } else {
                stored(after);
                before = after;
            }
        }

        // Read the history.
        const auto history = timed("history", [&] {
            return session.call([&](business::ProjectBusiness &b) { return b.GetHistoryGraphData(Variant(dsn), projectId); });
        });
        if (history.failed())
            failed("history", history.errorText());
        // When the loop ended, on the clock every client shares.
        out << "C " << QDateTime::currentMSecsSinceEpoch() << '\n';
        out.flush();
    }
    out << "L " << loop << ' ' << clock.elapsed() << '\n';
    out.flush();
    return 0;
}

// The floor: the same calls as statements written by hand, each client over
// one connection it keeps open, every column read; no logon, no business
// object, no recordset. Writes the same lines as a client, so that its saves
// and marks are checked alike.
int runFloorClient(const QString &outFile, int client, const Options &options)
{
    const auto P = [](auto value) { return odbc::Parameter{odbc::Parameter::Value(value)}; };
    QFile file(outFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream out(&file);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "go")
        return 2;
    try {
        odbc::OdbcConnection c(qEnvironmentVariable("HV_LOAD_FLOOR_CONNECTION"));
        const odbc::Dialect &dialect = c.dialect();
        const auto readAll = [](odbc::OdbcStatement &s) {
            const SQLSMALLINT columns = s.columnCount();
            while (s.fetch())
                for (SQLUSMALLINT col = 1; col <= columns; ++col)
                    s.text(col);
            s.closeCursor();
        };
        const auto timed = [&](const char *call, auto &&work) {
            QElapsedTimer t;
            t.start();
            work();
            out << "T " << call << ' ' << t.nsecsElapsed() / 1000 << '\n';
        };
        auto *random = QRandomGenerator::global();
        QList<QPair<qint64, qint64>> mine; // minute ID, Done as last stored
        SQLUSMALLINT notesColumn = 0;
        QElapsedTimer clock;
        clock.start();
        out << "W " << QDateTime::currentMSecsSinceEpoch() << '\n';
        int loop = 0;
        for (; loop < options.loops && clock.elapsed() < qint64(options.seconds) * 1000; ++loop) {
            timed("search", [&] {
                odbc::OdbcStatement s(c);
                s.execute(odbc::sql("SELECT {ProjectID}, {Name}, {ProgrammeName}, {GroupName}, {UnitName}, {Manager}, "
                                    "{Owner}, {Sponsor}, {Editors}, {StatusName}, {PhaseName}, {Priority}, "
                                    "{ConfidenceProject}, {ConfidenceAdmin}, {ModifiedDate}, {RefreshedDate}, "
                                    "{CreatedDate}, {MSprojectDocumentID}, {ActualStart}, {ActualFinish}, "
                                    "{BaselineCost}, {ActualCost}, {PercentWorkComplete} FROM {ReportProjects} "
                                    "WHERE LOWER({Name}) LIKE LOWER(?) ESCAPE '!' "
                                    "ORDER BY COALESCE({ProgrammeName}, ''), {ProjectID}"),
                          {P(QStringLiteral("Project %1%").arg(random->bounded(10, 100)))});
                readAll(s);
            });
            const qint64 projectId = options.busy > 0 && random->bounded(2) == 0 ? random->bounded(1, options.busy + 1)
                                                                                 : random->bounded(1, options.projects + 1);
            std::optional<QString> notes;
            timed("open", [&] {
                odbc::OdbcStatement p(c);
                p.execute(odbc::sql("SELECT * FROM {Projects} WHERE {ProjectID} = ?"), {P(projectId)});
                const SQLSMALLINT columns = p.columnCount();
                for (SQLUSMALLINT col = 1; notesColumn == 0 && col <= columns; ++col)
                    if (p.describe(col, false).name == u"Notes")
                        notesColumn = col;
                if (p.fetch())
                    for (SQLUSMALLINT col = 1; col <= columns; ++col) {
                        std::optional<QString> value = p.text(col);
                        if (col == notesColumn)
                            notes = value;
                    }
                p.closeCursor();
                odbc::OdbcStatement m(c);
                m.execute(odbc::sql("SELECT * FROM {ReportMinutes} WHERE {ProjectID} = ?"), {P(projectId)});
                readAll(m);
            });
            // The save: written where the notes are still as read, else read again and retried.
            const QString token = QStringLiteral(" f%1s%2").arg(client).arg(loop);
            for (int attempt = 0; attempt < 50; ++attempt) {
                bool stored = false;
                timed("save", [&] {
                    odbc::OdbcStatement u(c);
                    const QString mine = notes.value_or(QString()) + token;
                    if (notes)
                        u.execute(odbc::sql("UPDATE {Projects} SET {Notes} = ? WHERE {ProjectID} = ? AND {Notes} = ?"),
                                  {P(mine), P(projectId), P(*notes)});
                    else
                        u.execute(odbc::sql("UPDATE {Projects} SET {Notes} = ? WHERE {ProjectID} = ? AND {Notes} IS NULL"),
                                  {P(mine), P(projectId)});
                    stored = u.rowCount() == 1;
                });
                if (stored) {
                    out << "S " << projectId << token << '\n';
                    break;
                }
                odbc::OdbcStatement again(c);
                again.execute(odbc::sql("SELECT {Notes} FROM {Projects} WHERE {ProjectID} = ?"), {P(projectId)});
                notes = again.fetch() ? again.text(1) : std::nullopt;
            }
            // A minute: its number drawn from the counter, then the row.
            timed("addMinute", [&] {
                const odbc::Dialect::CounterStatements counter = dialect.counterStatements();
                std::optional<odbc::Transaction> both;
                if (!counter.read.isEmpty())
                    both.emplace(c);
                odbc::OdbcStatement add(c);
                add.execute(counter.add, {P(QStringLiteral("MinuteID")), P(qint64(1))});
                std::optional<qint64> id;
                if (counter.read.isEmpty()) {
                    id = add.fetch() ? add.integer(1) : std::nullopt;
                } else {
                    odbc::OdbcStatement read(c);
                    read.execute(counter.read, {P(QStringLiteral("MinuteID"))});
                    id = read.fetch() ? read.integer(1) : std::nullopt;
                }
                add.closeCursor();
                const QDateTime today(QDate::currentDate(), QTime(0, 0));
                odbc::OdbcStatement insert(c);
                insert.execute(odbc::sql("INSERT INTO {Minutes} ({MinuteID}, {ProjectID}, {Type}, {Name}, {Description}, "
                                         "{Who}, {StartDate}, {DueBy}, {DoneDate}, {Pending}, {Done}, {Flag}) "
                                         "VALUES (?, ?, 0, ?, '', ?, ?, ?, ?, 0, 0, 0)"),
                               {P(id.value_or(0)), P(projectId), P(QStringLiteral("Item of f%1 loop %2").arg(client).arg(loop)),
                                P(g_user), P(today), P(today.addDays(7)), P(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))});
                if (both)
                    both->commit();
                out << "M " << id.value_or(0) << " 0 0\n";
                mine.append({id.value_or(0), 0});
            });
            // Toggle one of its own minutes, where it is still as stored.
            QPair<qint64, qint64> &minute = mine[random->bounded(int(mine.size()))];
            timed("mark", [&] {
                const qint64 done = minute.second == 1 ? 0 : 1;
                odbc::OdbcStatement u(c);
                u.execute(odbc::sql("UPDATE {Minutes} SET {Done} = ?, {Pending} = ?, {DoneDate} = ? "
                                    "WHERE {MinuteID} = ? AND {Done} = ?"),
                          {P(done), P(1 - done), P(QDateTime(QDate::currentDate(), QTime(0, 0))), P(minute.first), P(minute.second)});
                if (u.rowCount() == 1) {
                    minute.second = done;
                    out << "M " << minute.first << ' ' << done << ' ' << 1 - done << '\n';
                } else {
                    out << "E mark minute " << minute.first << " not stored\n";
                }
            });
            timed("history", [&] {
                odbc::OdbcStatement h(c);
                h.execute(odbc::sql("SELECT {RefreshedDate}, {PercentDurationComplete}, {PercentCostComplete}, "
                                    "{PercentWorkComplete} FROM {History} WHERE {ProjectID} = ? ORDER BY {HistoryID} DESC"),
                          {P(projectId)});
                readAll(h);
            });
            out << "C " << QDateTime::currentMSecsSinceEpoch() << '\n';
        }
        out << "L " << loop << ' ' << clock.elapsed() << '\n';
    } catch (const odbc::OdbcError &e) {
        out << "E floor " << QString::fromUtf8(e.what()).replace(u'\n', u' ') << '\n';
        return 1;
    }
    return 0;
}

// --- the parent ---------------------------------------------------------------

struct RunResult
{
    QMap<QString, QList<double>> times; // call -> milliseconds
    int errors = 0;
    int lost = 0;
    int saves = 0;
    int marks = 0;
    int loops = 0;
    // The office's: the loops ended while every client was looping, over that
    // time (the logons of the last are no part of it); when that time is too
    // short, each client's loops over its own looping time, summed.
    double loopsPerSecond = 0;
    double callsPerSecond = 0;
    double windowSeconds = 0;
    // Server sessions summed over the samples: working, waiting on a lock, idle in a transaction.
    qint64 sessionsActive = 0, sessionsWaiting = 0, sessionsIdleInTransaction = 0, sessionsWaitingOnCounter = 0;
    int samples = 0;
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

// Each N starts from the data the first one met: the minutes a run added and
// the notes its saves grew are taken back afterwards, and the server tidies
// the tables, so that a bigger N is not charged for the rows a smaller one left.
void restoreData(const test::TestDatabase &db, const QMap<qint32, QString> &notesBefore,
                 const QList<qint32> &minutesAdded, const QList<qint32> &projectsSaved)
{
    auto c = db.connect();
    for (qsizetype i = 0; i < minutesAdded.size(); i += 500) {
        QStringList ids;
        for (const qint32 id : minutesAdded.mid(i, 500))
            ids << QString::number(id);
        odbc::OdbcStatement(*c).executeDirect(
            QStringLiteral("DELETE FROM \"Minutes\" WHERE \"MinuteID\" IN (%1)").arg(ids.join(u',')));
    }
    for (const qint32 id : projectsSaved) {
        odbc::OdbcStatement s(*c);
        s.execute(QStringLiteral("UPDATE \"Projects\" SET \"Notes\" = ? WHERE \"ProjectID\" = ?"),
                  {notesBefore.contains(id) ? odbc::Parameter{notesBefore.value(id)} : odbc::Parameter::null(),
                   odbc::Parameter{qint64(id)}});
    }
    if (db.engine() == test::TestEngine::PostgreSQL)
        odbc::OdbcStatement(*c).executeDirect(QStringLiteral("VACUUM ANALYZE \"Projects\", \"Minutes\""));
}

// Each project's notes; a project whose notes are Null is left out.
QMap<qint32, QString> readNotes(const test::TestDatabase &db)
{
    QMap<qint32, QString> notes;
    auto c = db.connect();
    odbc::OdbcStatement projects(*c);
    projects.executeDirect(QStringLiteral("SELECT \"ProjectID\", \"Notes\" FROM \"Projects\""));
    while (projects.fetch()) {
        if (const std::optional<QString> text = projects.text(2))
            notes.insert(qint32(projects.integer(1).value_or(0)), *text);
    }
    return notes;
}

RunResult runClients(const test::TestDatabase &db, int n, const Options &options, bool floor = false)
{
    RunResult result;
    const QMap<qint32, QString> notesBefore = readNotes(db);
    std::vector<std::unique_ptr<QProcess>> clients;
    QStringList files;
    const QString folder = test::Sandbox::newFolder(QStringLiteral("load"));
    // Each user has settings of their own, as on the office's desktops: fifty
    // processes writing one settings file queue on its lock file.
    const QString settings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Halvenor");
    for (int i = 0; i < n; ++i) {
        const QString own = QStringLiteral("%1/config%2").arg(folder).arg(i);
        QDir().mkpath(own + QStringLiteral("/Halvenor"));
        for (const QFileInfo &f : QDir(settings).entryInfoList(QDir::Files | QDir::Hidden))
            QFile::copy(f.filePath(), own + QStringLiteral("/Halvenor/") + f.fileName());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), own);
        if (floor) // in the environment, not the arguments: the password is not for every user's process list
            environment.insert(QStringLiteral("HV_LOAD_FLOOR_CONNECTION"), db.connectionString());
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setStandardOutputFile(QProcess::nullDevice());
        // To a file: a pipe nobody reads while the clients run fills up and
        // stops a client that warns often in the middle of its call.
        p->setStandardErrorFile(QStringLiteral("%1/client%2.err").arg(folder).arg(i));
        files << QStringLiteral("%1/client%2.txt").arg(folder).arg(i);
        p->start(QCoreApplication::applicationFilePath(),
                 {floor ? "--floor" : "--client", QString::number(i), "--dsn", db.dsn(), "--user", g_user, "--out", files.last(), "--seconds",
                  QString::number(options.seconds), "--loops", QString::number(options.loops), "--hot",
                  QString::number(options.hot), "--think", QString::number(options.think), "--busy",
                  QString::number(options.busy), "--projects", QString::number(options.projects)});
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
    // On a server, what the office's sessions are doing, sampled twice a
    // second while the clients run: working, waiting on a lock, or holding a
    // transaction open while their client works.
    if (db.engine() == test::TestEngine::PostgreSQL) {
        try {
            auto c = db.connect();
            const auto running = [&] {
                return std::any_of(clients.begin(), clients.end(),
                                   [](const auto &p) { return p->state() != QProcess::NotRunning; });
            };
            while (running() && waited.elapsed() < limit) {
                odbc::OdbcStatement s(*c);
                s.executeDirect(QStringLiteral(
                    "SELECT COUNT(*) FILTER (WHERE state = 'active' AND wait_event_type IS DISTINCT FROM 'Lock'), "
                    "COUNT(*) FILTER (WHERE wait_event_type = 'Lock'), "
                    "COUNT(*) FILTER (WHERE state LIKE 'idle in transaction%'), "
                    "COUNT(*) FILTER (WHERE wait_event_type = 'Lock' AND query LIKE '%\"UniqueID\"%') "
                    "FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
                if (s.fetch()) {
                    result.sessionsActive += s.integer(1).value_or(0);
                    result.sessionsWaiting += s.integer(2).value_or(0);
                    result.sessionsIdleInTransaction += s.integer(3).value_or(0);
                    result.sessionsWaitingOnCounter += s.integer(4).value_or(0);
                    ++result.samples;
                }
                s.closeCursor();
                for (auto &p : clients)
                    if (p->state() != QProcess::NotRunning) {
                        p->waitForFinished(500);
                        break;
                    }
            }
        } catch (const odbc::OdbcError &) {
        }
    }
    qint64 allLooping = 0, firstDone = std::numeric_limits<qint64>::max(); // the window every client loops in
    QList<qint64> loopEnds;
    double summedLoops = 0, summedCalls = 0;
    QMap<qint32, QStringList> tokens; // project -> tokens reported stored
    QMap<qint32, QPair<qint64, qint64>> marked; // minute -> (Done, Pending) as last stored
    for (size_t i = 0; i < clients.size(); ++i) {
        QProcess *p = clients[i].get();
        // A client the sampling saw end is finished already: waiting for it again would fail.
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(std::max<qint64>(1000, limit - waited.elapsed()))) {
            // What the server's sessions wait on, before the client goes.
            if (db.engine() == test::TestEngine::PostgreSQL && result.problems.size() < 20) {
                try {
                    auto c = db.connect();
                    odbc::OdbcStatement s(*c);
                    s.executeDirect(QStringLiteral(
                        "SELECT state, COALESCE(wait_event_type, '') || ':' || COALESCE(wait_event, ''), "
                        "EXTRACT(EPOCH FROM now() - state_change)::int, LEFT(query, 80) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND pid <> pg_backend_pid() AND state <> 'idle'"));
                    while (s.fetch() && result.problems.size() < 20)
                        result.problems << QStringLiteral("  session %1 %2 for %3 s: %4")
                                               .arg(s.text(1).value_or(QString()), s.text(2).value_or(QString()))
                                               .arg(s.integer(3).value_or(0))
                                               .arg(s.text(4).value_or(QString()));
                } catch (const odbc::OdbcError &) {
                }
            }
            p->kill();
            p->waitForFinished(5000);
            QFile output(files[int(i)]);
            output.open(QIODevice::ReadOnly);
            const QList<QByteArray> lines = output.readAll().trimmed().split('\n');
            result.problems << QStringLiteral("client %1 ran over its time and was stopped after: %2")
                                   .arg(i)
                                   .arg(QString::fromUtf8(lines.last()));
            ++result.errors;
        } else if (p->exitCode() != 0 && p->exitCode() != 1) { // 1: a failure the client named itself
            ++result.errors;
            QFile errors(QStringLiteral("%1/client%2.err").arg(folder).arg(i));
            errors.open(QIODevice::ReadOnly);
            result.problems << QStringLiteral("a client ended with %1: %2")
                                   .arg(p->exitCode())
                                   .arg(QString::fromUtf8(errors.read(300)));
        }
        QFile output(files[int(i)]);
        output.open(QIODevice::ReadOnly);
        int calls = 0;
        qint64 last = 0;
        for (const QByteArray &raw : output.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QStringList f = line.split(u' ');
            if (f.size() < 2)
                continue;
            if (f[0] == u"T" && f.size() == 3) {
                result.times[f[1]].append(f[2].toDouble() / 1000.0);
                if (f[1] == u"history")
                    ++result.loops;
                if (f[1] != u"logon")
                    ++calls;
            } else if (f[0] == u"S" && f.size() >= 3) {
                tokens[f[1].toInt()].append(u' ' + f[2]);
                ++result.saves;
            } else if (f[0] == u"M" && f.size() == 4) {
                marked[f[1].toInt()] = {f[2].toLongLong(), f[3].toLongLong()};
                ++result.marks;
            } else if (f[0] == u"W" && f.size() == 2) {
                allLooping = std::max(allLooping, f[1].toLongLong());
            } else if (f[0] == u"C" && f.size() == 2) {
                loopEnds.append(f[1].toLongLong());
                last = f[1].toLongLong();
            } else if (f[0] == u"L" && f.size() == 3 && f[2].toDouble() > 0) {
                summedLoops += f[1].toDouble() * 1000.0 / f[2].toDouble();
                summedCalls += calls * 1000.0 / f[2].toDouble();
                firstDone = std::min(firstDone, last);
            } else if (f[0] == u"E") {
                ++result.errors;
                if (result.problems.size() < 10)
                    result.problems << line;
            }
        }
    }
    const qint64 window = firstDone - allLooping;
    if (allLooping > 0 && firstDone != std::numeric_limits<qint64>::max() && window >= 5000) {
        const auto inWindow = std::count_if(loopEnds.cbegin(), loopEnds.cend(),
                                            [&](qint64 t) { return t > allLooping && t <= firstDone; });
        result.windowSeconds = window / 1000.0;
        result.loopsPerSecond = double(inWindow) / result.windowSeconds;
        result.callsPerSecond = summedLoops > 0 ? result.loopsPerSecond * summedCalls / summedLoops : 0;
    } else {
        result.loopsPerSecond = summedLoops;
        result.callsPerSecond = summedCalls;
    }
    // Everything reported stored must be in the data: read once, over one connection.
    const QMap<qint32, QString> notes = readNotes(db);
    QMap<qint32, QPair<qint64, qint64>> minuteState;
    {
        auto c = db.connect();
        odbc::OdbcStatement minutes(*c);
        minutes.executeDirect(QStringLiteral("SELECT \"MinuteID\", \"Done\", \"Pending\" FROM \"Minutes\""));
        while (minutes.fetch())
            minuteState.insert(qint32(minutes.integer(1).value_or(0)),
                               {minutes.integer(2).value_or(0), minutes.integer(3).value_or(0)});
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
    for (auto it = marked.cbegin(); it != marked.cend(); ++it) {
        if (!minuteState.contains(it.key()))
            lost(QStringLiteral("minute %1 reported added is not there").arg(it.key()));
        else if (minuteState.value(it.key()) != it.value())
            lost(QStringLiteral("minute %1 is done %2 pending %3, last stored as done %4 pending %5")
                     .arg(it.key())
                     .arg(minuteState.value(it.key()).first)
                     .arg(minuteState.value(it.key()).second)
                     .arg(it.value().first)
                     .arg(it.value().second));
    }
    try {
        restoreData(db, notesBefore, marked.keys(), tokens.keys());
    } catch (const odbc::OdbcError &e) {
        result.problems << QStringLiteral("the data could not be put back for the next N: %1").arg(e.what());
        ++result.errors;
    }
    return result;
}

// Runs every N of one mode on the engine's database; false when a goal was missed.
bool runMode(test::TestDatabase &db, const QString &engineName, bool postgres, const QString &mode,
             const Options &options)
{
    const bool paced = mode == u"paced";
    const QList<int> counts = !options.clients.isEmpty() ? options.clients
                              : postgres                 ? QList<int>{1, 10, 50}
                                                         : QList<int>{1, 10};
    const int goalN = postgres ? 50 : 10;
    if (paced)
        std::printf("\n== %s, paced: %d projects, users on the first %d; at most %d loops or %d s per client, "
                    "%d ms thinking between calls\n",
                    qPrintable(engineName), options.projects, options.hot, options.loops, options.seconds,
                    options.think);
    else
        std::printf("\n== %s, unpaced: %d projects, half the picks on the first %d; %d s per client, no pause\n",
                    qPrintable(engineName), options.projects, options.busy, options.seconds);
    QMap<int, RunResult> results;
    bool ok = true;
    // Unpaced, the floor runs after the office at each N: what the machine
    // itself gives as users are added.
    QMap<int, RunResult> floors;
    const auto report = [](const char *label, int n, const RunResult &r, qint64 ms) {
        std::printf("%s%-3d %6.1f s  loops %6d  saves %6d (%d tries)  minutes stored %6d  lost %d  errors %d  "
                    "throughput %7.1f loops/s %8.1f calls/s\n",
                    label, n, ms / 1000.0, r.loops, r.saves, int(r.times.value(QStringLiteral("save")).size()), r.marks,
                    r.lost, r.errors, r.loopsPerSecond, r.callsPerSecond);
        if (r.windowSeconds > 0)
            std::printf("        throughput over the %.1f s in which every client was looping\n", r.windowSeconds);
        if (r.samples > 0)
            std::printf("        server sessions on average: %.1f working, %.1f waiting on a lock (%.1f of them on "
                        "a counter), %.1f idle in a transaction\n",
                        double(r.sessionsActive) / r.samples, double(r.sessionsWaiting) / r.samples,
                        double(r.sessionsWaitingOnCounter) / r.samples, double(r.sessionsIdleInTransaction) / r.samples);
        for (const QString &problem : r.problems)
            std::printf("        %s\n", qPrintable(problem));
    };
    for (const int n : counts) {
        QElapsedTimer t;
        t.start();
        results[n] = runClients(db, n, options);
        report("N = ", n, results[n], t.elapsed());
        if (!paced) {
            t.restart();
            floors[n] = runClients(db, n, options, true);
            report("  floor ", n, floors[n], t.elapsed());
        }
    }
    const double medianGoal = paced ? kPacedMedianGoal : kUnpacedMedianGoal;
    std::printf("\n%-10s", "call");
    for (const int n : counts)
        std::printf(" | N=%-3d median   p95  ratio", n);
    std::printf("\n");
    const RunResult &single = results.value(counts.first());
    QStringList missed;
    for (const QString &call : kCalls) {
        std::printf("%-10s", qPrintable(call));
        const double base = percentile(single.times.value(call), 0.5);
        for (const int n : counts) {
            const QList<double> &times = results[n].times[call];
            const double median = percentile(times, 0.5);
            const double ratio = base > 0 ? median / base : 0;
            std::printf(" |  %8.2f %7.2f %5.2f", median, percentile(times, 0.95), ratio);
            const bool checked = paced ? n == goalN : n != counts.first();
            if (checked && call != u"logon" && ratio > medianGoal) {
                std::printf("!");
                missed << QStringLiteral("%1 at N = %2: median %3 times its median at N = %4 (goal <= %5)")
                              .arg(call)
                              .arg(n)
                              .arg(ratio, 0, 'f', 2)
                              .arg(counts.first())
                              .arg(medianGoal);
            }
        }
        std::printf("\n");
    }
    std::printf("(milliseconds; ratio: the median over its median at N = %d)\n", counts.first());
    std::printf("throughput (loops/s)");
    for (const int n : counts)
        std::printf(" | N=%d %.1f", n, results[n].loopsPerSecond);
    std::printf("\n");
    if (!floors.isEmpty()) {
        std::printf("floor (loops/s)     ");
        for (const int n : counts)
            std::printf(" | N=%d %.1f", n, floors[n].loopsPerSecond);
        std::printf("\n(the floor: each user's calls as statements written by hand over one connection kept open)\n");
        const int last = counts.last();
        std::printf("the floor's medians at N = %d and N = %d (ratio):", counts.first(), last);
        for (const QString &call : kCalls) {
            const double base = percentile(floors[counts.first()].times.value(call), 0.5);
            const double at = percentile(floors[last].times.value(call), 0.5);
            if (base > 0)
                std::printf(" %s %.2f %.2f (%.2f)", qPrintable(call), base, at, at / base);
        }
        std::printf("\n");
        if (floors.contains(10) && floors.contains(50) && floors[10].loopsPerSecond > 0 && results[10].loopsPerSecond > 0)
            std::printf("from 10 to 50 users the office keeps %.2f of its throughput, the floor %.2f%s\n",
                        results[50].loopsPerSecond / results[10].loopsPerSecond,
                        floors[50].loopsPerSecond / floors[10].loopsPerSecond,
                        floors[50].loopsPerSecond < kThroughputHolds * floors[10].loopsPerSecond
                            ? ": this machine does not hold fifty users' throughput even for the floor"
                            : "");
    }
    if (!paced && results.contains(10) && results.contains(50)
        && results[50].loopsPerSecond < kThroughputHolds * results[10].loopsPerSecond)
        missed << QStringLiteral("throughput fell from %1 loops/s at N = 10 to %2 at N = 50 (goal: holds)")
                      .arg(results[10].loopsPerSecond, 0, 'f', 1)
                      .arg(results[50].loopsPerSecond, 0, 'f', 1);
    for (const auto &[label, runs] : {std::pair{"", &results}, std::pair{"the floor ", &floors}})
        for (auto it = runs->cbegin(); it != runs->cend(); ++it)
            if (it.value().lost != 0 || it.value().errors != 0)
                missed << QStringLiteral("%1at N = %2, %3 lost and %4 errors (goal 0 and 0)")
                              .arg(QString::fromLatin1(label))
                              .arg(it.key())
                              .arg(it.value().lost)
                              .arg(it.value().errors);
    for (const QString &m : missed)
        std::printf("GOAL MISSED (%s, %s): %s\n", qPrintable(engineName), qPrintable(mode), qPrintable(m));
    ok = missed.isEmpty();
    if (ok && (paced ? results.contains(goalN) : counts.size() > 1))
        std::printf("%s, %s: every goal met.\n", qPrintable(engineName), qPrintable(mode));
    return ok;
}

// Runs each mode on one database of the engine; false when a goal was missed.
bool runEngine(test::TestEngine engine, const Options &options, int busy)
{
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
    const bool postgres = engine == test::TestEngine::PostgreSQL;
    const QString engineName = postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
    bool ok = true;
    for (const QString &mode : options.modes)
        ok = runMode(db, engineName, postgres, mode, forMode(options, mode, busy)) && ok;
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
    options.projects = std::clamp(value("--projects", "2000").toInt(), 1, 1000000);
    options.busy = std::max(0, value("--busy", "0").toInt());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (args.contains(QStringLiteral("--client"))) {
        g_user = value("--user", g_user);
        return runClient(value("--dsn"), value("--out"), value("--client").toInt(), options);
    }
    if (args.contains(QStringLiteral("--floor"))) {
        g_user = value("--user", g_user);
        return runFloorClient(value("--out"), value("--floor").toInt(), options);
    }

    options.hot = std::min(options.hot, options.projects);
    // The client's --busy is its mode's; the parent's is the unpaced mode's.
    const int busy = std::clamp(value("--busy", "20").toInt(), 1, options.projects);
    const QString mode = value("--mode", "both");
    if (mode != u"both")
        options.modes = {mode};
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
        ok = runEngine(test::TestEngine::SQLite, options, busy) && ok;
    if (options.engines.contains(u"postgresql")) {
        if (!test::engineAvailable(test::TestEngine::PostgreSQL)) {
            std::printf("\nPostgreSQL: no server (no server programs, or HV_TEST_PG_* as the README says).\n");
        } else if (!loopbackServer()) {
            std::printf("\nPostgreSQL: only a server on this machine's loopback is loaded (HV_TEST_PG_HOST).\n");
            ok = false;
        } else {
            ok = runEngine(test::TestEngine::PostgreSQL, options, busy) && ok;
        }
    }
    releaseBenchDatabase();
    privateServer.reset();
    return ok ? 0 : 1;
}
