// From the logon to the painted project list, at 10,000 and 100,000 projects
// with every column filled, against the floor: the native read of the same rows into a plain table model,
// shown in the same kind of view and painted. Both do the whole work each time:
// the project starts without a kept connection (as a program just logged on)
// and the floor opens its own; the floor reads every column of the summary
// statement the data component runs. Then the peak memory of the filled list
// against the same program with its list window empty, each measured in a
// fresh process, per listed project.
//
// Without --projects the program runs at 10,000 and then starts itself at
// 100,000.
#include "bench/benchdatabase.h"
#include "bench/listmemory.h"
#include "bench/loggedon.h"

#include "app/session/session.h"
#include "app/shell/programstate.h"
#include "app/shell/projectlistwindow.h"
#include "data/datarules.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/odbcinstaller.h"
#include "testsupport/sandbox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QTreeView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

int g_projects = 10000;
QString g_dsn;
QByteArray g_path;      // the SQLite file of the data source
QByteArray g_statement; // the summary statement as the data component runs it

// What the floor read, to show that it did the project's work.
struct FloorWork
{
    int rows = 0;
    int columns = 0;
    long cells = 0; // values that were not NULL
};
FloorWork g_floorWork;
int g_listedRows = 0;

// Every row and column as the engine gives it, nothing more.
class PlainTableModel : public QAbstractTableModel
{
public:
    std::vector<std::vector<QVariant>> rows;
    int columns = 0;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return rows[size_t(index.row())][size_t(index.column())];
    }
};

// The floor's whole work: connect, read every column of every row, show and paint.
FloorWork nativeIntoTableModel(QPixmap *painted)
{
    FloorWork work;
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(g_path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return work;
    PlainTableModel model;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(handle, g_statement.constData(), -1, &stmt, nullptr);
    model.columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<QVariant> &row = model.rows.emplace_back(size_t(model.columns));
        for (int c = 0; c < model.columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row[size_t(c)] = qint64(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                row[size_t(c)] = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                continue;
            default:
                row[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c));
            }
            ++work.cells;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    // Shown as the list's details view shows its rows (a QTableView would
    // measure every row's height and make the floor slower than the list).
    QTreeView view;
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.resize(1000, 700);
    view.setModel(&model);
    *painted = view.grab();
    work.rows = model.rowCount();
    work.columns = model.columns;
    return work;
}

void BM_NativeIntoTableModel(benchmark::State &state)
{
    for (auto _ : state) {
        QPixmap painted;
        g_floorWork = nativeIntoTableModel(&painted);
        if (g_floorWork.rows != g_projects || painted.isNull())
            state.SkipWithError("table not filled");
    }
}

// Lets the first projects arrive: the list never waits for them.
void waitForTheFirstScreen(hv::shell::ProjectListWindow &list)
{
    while (list.readingList() && list.model().rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Argument: the view (0 large icons, 3 details). Timed to the painted
// whole list.
void BM_LogonToPaintedList(benchmark::State &state)
{
    const int view = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LoggedOn program(g_dsn);
        hv::shell::ProjectListWindow list(*program.state);
        list.resize(1000, 700);
        list.load();
        list.setView(view);
        waitForTheFirstScreen(list);
        const QPixmap first = list.grab();
        waitForTheWholeList(list);
        const QPixmap painted = list.grab();
        g_listedRows = list.model().rowCount();
        if (g_listedRows != g_projects || painted.isNull() || first.isNull())
            state.SkipWithError("list not filled");
    }
}

// The same timed to the painted first screen, while the rest is still read.
int g_firstScreenRows = 0;
void BM_LogonToFirstScreen(benchmark::State &state)
{
    const int view = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LoggedOn program(g_dsn);
        hv::shell::ProjectListWindow list(*program.state);
        list.resize(1000, 700);
        list.load();
        list.setView(view);
        waitForTheFirstScreen(list);
        const QPixmap first = list.grab();
        state.PauseTiming();
        g_firstScreenRows = list.model().rowCount();
        const bool reading = list.readingList();
        waitForTheWholeList(list);
        if (first.isNull() || g_firstScreenRows <= 0 || (g_projects > g_firstScreenRows) != reading)
            state.SkipWithError("no first screen");
        state.ResumeTiming();
    }
}

// One measurement in a process of its own: the list window "empty" or
// "filled" (as measureListMemory), or the "floor" alone.
int measureMemory(const QString &mode)
{
    if (mode != u"floor")
        return measureListMemory(mode, g_dsn);
    if (!resetPeak())
        return 1;
    QPixmap painted;
    const FloorWork work = nativeIntoTableModel(&painted);
    std::printf("%ld %d\n", peakKiB(), work.rows);
    return 0;
}

// Starts this program again for one measurement, in the same sandbox.
long peakOf(const QString &mode)
{
    return peakOf(mode,
                  {QStringLiteral("--projects=%1").arg(g_projects), QStringLiteral("--dsn=%1").arg(g_dsn),
                   QStringLiteral("--database=%1").arg(QString::fromUtf8(g_path)),
                   QStringLiteral("--statement=%1").arg(QString::fromUtf8(g_statement))},
                  g_projects);
}

void printMemory()
{
    const long empty = peakOf(QStringLiteral("empty"));
    const long filled = peakOf(QStringLiteral("filled"));
    const long floor = peakOf(QStringLiteral("floor"));
    if (empty < 0 || filled < 0 || floor < 0) {
        std::printf("memory: a measuring process failed\n");
        return;
    }
    const double perProject = (filled - empty) * 1024.0 / g_projects;
    std::printf("peak memory at %d projects: empty list %ld KiB, filled list %ld KiB, floor's own read %ld KiB\n",
                g_projects, empty, filled, floor);
    std::printf("filled list above the empty program: %.0f bytes per project  %s\n", perProject,
                perProject <= 2048 ? "(goal <= 2048)" : "OVER the goal of 2048");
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
        // A measuring process: the sandbox and database are its parent's.
        QApplication app(argc, argv);
        g_dsn = benchOption(argc, argv, "dsn");
        g_path = benchOption(argc, argv, "database").toUtf8();
        g_statement = benchOption(argc, argv, "statement").toUtf8();
        hv::gui::ScriptedDesktop desktop;
        hv::gui::Desktop::install(&desktop);
        const int status = measureMemory(memory);
        hv::gui::Desktop::install(nullptr);
        return status;
    }

    hv::test::Sandbox::install();
    QApplication app(argc, argv);
    std::vector<char *> args(argv, argv + argc);
    args.erase(std::remove_if(args.begin() + 1, args.end(),
                              [](char *a) { return QByteArray(a).startsWith("--projects="); }),
               args.end());
    int benchArgc = int(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    auto &db = fullBenchDatabase(g_projects);
    g_dsn = db.dsn();
    g_path = hv::odbc::OdbcInstaller::dataSourceAttribute(db.dsn(), "Database").toUtf8();
    {
        hv::data::DataRules rules;
        rules.GetProjectSummary(db.dsn(), "");
        g_statement = rules.SQLstring().toUtf8();
    }
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    const bool large = g_projects > 20000;
    const auto n = QStringLiteral("/%1").arg(g_projects).toStdString();
    auto *floor = benchmark::RegisterBenchmark(("BM_NativeIntoTableModel" + n).c_str(), BM_NativeIntoTableModel);
    auto *list = benchmark::RegisterBenchmark(("BM_LogonToPaintedList" + n).c_str(), BM_LogonToPaintedList);
    list->Arg(3)->Arg(0);
    auto *first = benchmark::RegisterBenchmark(("BM_LogonToFirstScreen" + n).c_str(), BM_LogonToFirstScreen);
    first->Arg(3)->Arg(0);
    for (auto *b : {floor, list, first}) {
        b->Unit(benchmark::kMillisecond);
        if (large)
            b->Iterations(2);
        else
            b->MinTime(1.0);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const QString at = QStringLiteral("BM_LogonToPaintedList/%1").arg(g_projects);
    const QString base = QStringLiteral("BM_NativeIntoTableModel/%1").arg(g_projects);
    const QString firstAt = QStringLiteral("BM_LogonToFirstScreen/%1").arg(g_projects);
    reporter.printRatios({{at + QStringLiteral("/3"), base, 1.5},
                          {at + QStringLiteral("/0"), base, 1.5},
                          {firstAt + QStringLiteral("/3"), base, 0},
                          {firstAt + QStringLiteral("/0"), base, 0}});
    std::printf("first screen: %d of %d projects painted while the rest was read\n", g_firstScreenRows, g_projects);
    std::printf("floor: a new connection each time, %d rows x %d columns read (every column of the summary "
                "statement, %ld values not NULL); the list showed %d rows\n",
                g_floorWork.rows, g_floorWork.columns, g_floorWork.cells, g_listedRows);
    printMemory();
    hv::gui::Desktop::install(nullptr);
    releaseBenchDatabase();

    if (projects.isEmpty()) {
        // The same at 100,000 projects, in a process of its own.
        std::fflush(stdout);
        QStringList again;
        for (int i = 1; i < argc; ++i)
            again << QString::fromLocal8Bit(argv[i]);
        again << QStringLiteral("--projects=100000");
        QProcess large100k;
        large100k.setProcessChannelMode(QProcess::ForwardedChannels);
        large100k.start(QCoreApplication::applicationFilePath(), again);
        large100k.waitForFinished(-1);
        return large100k.exitCode();
    }
    return 0;
}
