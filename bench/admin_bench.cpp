// HVadminister at an office's size: the window shown, opened (the counters
// repaired, the four tables read and every list filled) inside the event
// loop as a person meets it, painted, and each of its four tabs shown and
// painted, at 10,000 users with 10,000 and with 100,000 events, against the
// floor: the same four tables read through the same logon component, each
// put into a plain item model (one item per cell of the list's columns) and
// shown in a plain list and painted. Goals: within 3 times the floor; a time
// that grows from 10,000 to 100,000 events as the floor's does; and the
// worst lateness of a 10 ms timer, from the start of the opening until the
// filled window has painted, never over 100 ms.
#include "bench/benchdatabase.h"
#include "bench/latenessprobe.h"

#include "admin/adminlogic.h"
#include "admin/adminstate.h"
#include "admin/adminwindow.h"
#include "app/session/session.h"
#include "db/firstadministrator.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/recordset/recordset.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int kUsers = 10000;
const int kEventCounts[] = {10000, 100000};
constexpr double kLatenessGoalMs = 100;
// The worst lateness met while the window opened, by number of events.
std::map<int, double> g_lateness;

// No command runs: the editors are never opened.
class NoEditors : public hv::admin::AdminEditors
{
public:
    bool modifyUser() override { return false; }
    bool addNewUser() override { return false; }
    bool modifyOption() override { return false; }
    bool addNewOption() override { return false; }
    void showList(const QString &, bool, bool, bool) override {}
};

std::map<int, std::unique_ptr<hv::test::TestDatabase>> g_databases;

// The first administrator, kUsers users in all, and the events.
hv::test::TestDatabase &database(int events)
{
    auto &db = g_databases[events];
    if (db)
        return *db;
    db = std::make_unique<hv::test::TestDatabase>(hv::test::TestEngine::SQLite);
    auto c = db->connect();
    hv::db::FirstAdministrator::create(*c, QStringLiteral("Opening"));
    hv::odbc::Transaction t(*c);
    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0));
    for (int id = 2; id <= kUsers; ++id) {
        hv::odbc::OdbcStatement s(*c);
        s.execute(QStringLiteral("INSERT INTO \"Users\" (\"UserID\", \"Name\", \"Firstname\", \"Lastname\", \"Active\", "
                                 "\"ExpiryDate\", \"LogonFailCount\", \"LogonFailDate\", \"LogonLastDate\", \"Security\", "
                                 "\"Email\", \"Description\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {{qint64(id)}, {QStringLiteral("user%1").arg(id)}, {QStringLiteral("First%1").arg(id % 300)},
                   {QStringLiteral("Lastname %1").arg(id % 700)}, {qint64(id % 7 != 0)},
                   {when.addDays(id % 400 - 100)}, {qint64(id % 4)}, {when.addSecs(-id * 60)},
                   {when.addSecs(-id * 37)}, {qint64(id % 9 == 0 ? 8 : 1)},
                   {QStringLiteral("user%1@example.org").arg(id)},
                   {QStringLiteral("Account of user %1 in the planning office").arg(id)}});
    }
    for (int id = 1; id <= events; ++id) {
        hv::odbc::OdbcStatement s(*c);
        s.execute(QStringLiteral("INSERT INTO \"Events\" (\"EventID\", \"Date\", \"Type\", \"Code\", \"Text\") "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {{qint64(id)}, {when.addSecs(id * 13)}, {QStringLiteral("Logon")}, {double(id % 50)},
                   {QStringLiteral("User user%1 logged on from desk %2").arg(id % kUsers + 1).arg(id % 97)}});
    }
    t.commit();
    return *db;
}

struct Program
{
    explicit Program(const hv::test::TestDatabase &db)
    {
        hv::test::useLogonTierSettings(db);
        state.ThisDatabase = db.dsn();
        state.ThisUserName = QStringLiteral("Administrator");
        state.ThisUserSecurity = hv::admin::AdminState::SecurityEditEverything;
        session.createLogonObject(QString());
    }
    hv::session::Session session;
    hv::admin::AdminState state{session};
};

// Sees a widget paint.
class PaintSeen : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

int shownRows(hv::admin::AdminLogic &logic)
{
    int rows = 0;
    for (int list = 0; list < 4; ++list)
        rows += logic.proxy(hv::admin::AdminLogic::List(list))->rowCount();
    return rows;
}

void BM_OpenAdminister(benchmark::State &state)
{
    const int events = int(state.range(0));
    auto &db = database(events);
    for (auto _ : state) {
        Program program(db);
        NoEditors editors;
        hv::admin::AdminLogic logic(program.state, editors);
        hv::admin::AdminWindow window(logic);
        window.resize(900, 500);
        window.show();
        // The opening runs in the event loop, the probe's timer beside it,
        // until the filled list has painted as the screen paints it (a grab
        // would also lay out the hidden tabs' lists, which no opening does).
        QEventLoop loop;
        LatenessProbe probe;
        PaintSeen painted;
        QWidget *shown = window.listView(hv::admin::AdminLogic::Users)->viewport();
        shown->installEventFilter(&painted);
        // The empty window's first paint is any window's, not the opening's: it comes before.
        QElapsedTimer firstPaint;
        firstPaint.start();
        while (!painted.seen && firstPaint.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        bool filled = false;
        QObject::connect(&logic, &hv::admin::AdminLogic::loaded, &loop, [&] {
            filled = true;
            painted.seen = false;
            shown->update();
        });
        probe.onTick = [&] {
            if (!filled || !painted.seen)
                return;
            filled = false;
            // A few more ticks, so that the probe sees the paint's own hold too.
            QTimer::singleShot(5 * LatenessProbe::kTickMs, &loop, &QEventLoop::quit);
        };
        QTimer::singleShot(0, &window, [&] { logic.Load(); });
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        probe.start();
        loop.exec();
        probe.stop();
        g_lateness[events] = std::max(g_lateness[events], probe.worstMs());
        if (logic.loading())
            state.SkipWithError("never filled");
        for (int tab = 1; tab <= 4; ++tab) {
            logic.SelectTab(tab);
            if (window.grab().isNull())
                state.SkipWithError("not painted");
        }
        if (shownRows(logic) < kUsers + events)
            state.SkipWithError("rows missing");
    }
}

// The floor: the four tables read as the program reads them, each into a
// plain model with the list's number of columns, shown and painted.
void BM_TablesIntoPlainModels(benchmark::State &state)
{
    auto &db = database(int(state.range(0)));
    const QStringList tables = {QStringLiteral("Users"), QStringLiteral("Options"), QStringLiteral("Events"),
                                QStringLiteral("AdministerTables")};
    for (auto _ : state) {
        Program program(db);
        int rows = 0;
        for (int list = 0; list < 4; ++list) {
            const auto rs = program.state.getTable(tables[list]);
            const int columns = int(hv::admin::AdminLogic::columns(hv::admin::AdminLogic::List(list)).size());
            QStandardItemModel model(0, columns);
            const bool any = rs && rs->recordCount() > 0;
            if (any)
                rs->moveFirst();
            for (; any && !rs->eof(); rs->moveNext()) {
                QList<QStandardItem *> items;
                for (int c = 0; c < columns; ++c)
                    items << new QStandardItem(hv::admin::fieldText(rs->value(c % rs->fieldCount())));
                model.appendRow(items);
            }
            rows += model.rowCount();
            QTreeView view;
            view.setRootIsDecorated(false);
            view.setUniformRowHeights(true);
            view.resize(900, 500);
            view.setModel(&model);
            if (view.grab().isNull())
                state.SkipWithError("not painted");
        }
        if (rows < kUsers + int(state.range(0)))
            state.SkipWithError("rows missing");
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    hv::test::Sandbox::install();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    for (auto *b : {benchmark::RegisterBenchmark("BM_TablesIntoPlainModels", BM_TablesIntoPlainModels),
                    benchmark::RegisterBenchmark("BM_OpenAdminister", BM_OpenAdminister)}) {
        for (int events : kEventCounts)
            b->Arg(events);
        b->Unit(benchmark::kMillisecond)->Iterations(2);
    }
    RatioReporter reporter;
    const double idle = idleLateness(1000);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QList<std::tuple<QString, QString, double>> checks;
    for (int events : kEventCounts)
        checks.append({QStringLiteral("BM_OpenAdminister/%1").arg(events),
                       QStringLiteral("BM_TablesIntoPlainModels/%1").arg(events), 3});
    bool ok = reporter.printRatios(checks);
    const double growth = reporter.time(QStringLiteral("BM_OpenAdminister/100000"))
                          / reporter.time(QStringLiteral("BM_OpenAdminister/10000"));
    const double floorGrowth = reporter.time(QStringLiteral("BM_TablesIntoPlainModels/100000"))
                               / reporter.time(QStringLiteral("BM_TablesIntoPlainModels/10000"));
    // Linear: the window grows as the floor grows (within a half again).
    const bool linear = growth <= floorGrowth * 1.5;
    std::printf("from 10,000 to 100,000 events: the window %.2f times, the floor %.2f times%s\n", growth, floorGrowth,
                linear ? "  (linear: within 1.5 times the floor's growth)" : "  OVER the goal: grows faster than the floor");
    std::printf("floor: worst lateness of a %d ms timer in an idle event loop: %.1f ms\n", LatenessProbe::kTickMs, idle);
    bool answering = true;
    for (const auto &[events, worst] : g_lateness) {
        const bool within = worst <= kLatenessGoalMs;
        answering = answering && within;
        std::printf("opening at %d users and %d events: worst lateness %.1f ms (goal <= %.0f)%s\n", kUsers, events,
                    worst, kLatenessGoalMs, within ? "" : "  OVER the goal");
    }
    hv::gui::Desktop::install(nullptr);
    g_databases.clear();
    return ok && linear && answering ? 0 : 1;
}
