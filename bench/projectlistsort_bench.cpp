// A column click in the project list at 100,000 projects: the list's sorted
// view (a click sorts at once here; the window sorts a list this long on a
// thread), the plain proxy that compares texts per comparison (how the list
// sorted before), and the floor: a stable sort of the row numbers by keys
// already made.
#include "bench/benchdatabase.h"

#include "app/models/projectlistmodel.h"
#include "app/models/projectlistcolumns.h"

#include <QApplication>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace {

// Each timed benchmark runs over this many rows, and the row maker below relies on it in its
// scrambling arithmetic.
constexpr int kProjects = 100000;

// Every record is built in memory, without touching a database, so the sort benchmarks measure
// sorting alone.
std::vector<hv::ProjectSummaryRecord> projects()
{
    std::vector<hv::ProjectSummaryRecord> out;
    out.reserve(kProjects);
    for (int id = 1; id <= kProjects; ++id) {
        hv::ProjectSummaryRecord p;
        // Scrambled so that no column arrives in order.
        const int k = int((qint64(id) * 7919) % kProjects);
        // Since 7919 shares no factor with 100,000, k takes each value from 0 to 99,999 exactly
        // once. The names are therefore unique, while ProgrammeName (5 values), Manager (50) and
        // Priority (10) tie often. For example, id 1 gives k 7919, which yields "Project 7919",
        // "Name 4", "manager19" and priority 9.
        p.ProjectID = id;
        p.Name = QStringLiteral("Project %1").arg(k);
        p.ProgrammeName = QStringLiteral("Name %1").arg(k % 5);
        p.Manager = QStringLiteral("manager%1").arg(k % 50);
        p.StatusName = QStringLiteral("Current");
        p.Priority = qint16(k % 10);
        p.ConfidenceProject = 0.25f * float(k % 4);
        // Dates fall on k % 365 days from one start day, so many rows share a date and the sort
        // must settle ties.
        p.CreatedDate = hv::Date::fromDate(QDate(2026, 1, 1).addDays(k % 365), QTime(9, 0));
        p.BaselineCost = 1000.0 * k;
        out.push_back(std::move(p));
    }
    return out;
}

// The static local builds the rows once on first call and keeps them for the whole run. main calls
// this before the benchmarks so that no timed run pays for the build.
const std::vector<hv::ProjectSummaryRecord> &rows()
{
    static const auto all = projects();
    return all;
}

// Argument: the sort column (0 the name, 16 the ID's sort twin, 22 the creation date's).
void BM_FirstClick(benchmark::State &state)
{
    const int column = int(state.range(0));
    for (auto _ : state) {
        // The model and its sorted view are built with timing paused, so only the first sort of a
        // fresh proxy is timed.
        state.PauseTiming();
        auto model = std::make_unique<hv::models::ProjectListModel>();
        model->setProjects(rows());
        hv::models::ProjectListSortModel sorted;
        sorted.setSourceModel(model.get());
        state.ResumeTiming();
        sorted.sort(column, Qt::AscendingOrder);
        // Asking for the first sorted index keeps the sort's result in use, so the optimiser
        // cannot drop it.
        benchmark::DoNotOptimize(sorted.index(0, 0));
        // The source is detached and the 100,000-row model freed while timing is paused, keeping
        // that teardown out of the measurement.
        state.PauseTiming();
        sorted.setSourceModel(nullptr);
        model.reset();
        state.ResumeTiming();
    }
}

// The model, the proxy and the first ascending sort are built once, untimed. Each timed iteration
// then flips the direction, as repeated clicks on one column header would.
template<class Proxy>
void clicks(benchmark::State &state)
{
    const int column = int(state.range(0));
    hv::models::ProjectListModel model;
    model.setProjects(rows());
    Proxy sorted;
    // Only the plain proxy is set to compare case-insensitively and without locale rules. This
    // matches the floor's case-folded keys compared with the plain less-than operator.
    if constexpr (std::is_same_v<Proxy, QSortFilterProxyModel>) {
        sorted.setSortCaseSensitivity(Qt::CaseInsensitive);
        sorted.setSortLocaleAware(false);
    }
    sorted.setSourceModel(&model);
    sorted.sort(column, Qt::AscendingOrder);
    // This starts at descending because the untimed sort above left the proxy ascending, so every
    // timed click really reorders the rows.
    bool descending = true;
    for (auto _ : state) {
        sorted.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
        benchmark::DoNotOptimize(sorted.index(0, 0));
    }
}

void BM_NextClick(benchmark::State &state)
{
    clicks<hv::models::ProjectListSortModel>(state);
}

void BM_PlainProxyClick(benchmark::State &state)
{
    clicks<QSortFilterProxyModel>(state);
}

void BM_FloorSort(benchmark::State &state)
{
    const int column = int(state.range(0));
    std::vector<QString> keys;
    for (const auto &p : rows())
        keys.push_back(hv::models::ProjectListColumns::text(p, column).toCaseFolded());
    std::vector<int> order(keys.size());
    bool descending = true;
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        // Descending compares b before a rather than reversing the result. Equal keys therefore
        // keep their row order in both directions, as a stable sort requires.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return descending ? keys[size_t(b)] < keys[size_t(a)] : keys[size_t(a)] < keys[size_t(b)];
        });
        descending = !descending;
        benchmark::DoNotOptimize(order.data());
    }
}

} // namespace

BENCHMARK(BM_FloorSort)->Arg(0)->Arg(16)->Arg(22)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FirstClick)->Arg(0)->Arg(16)->Arg(22)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NextClick)->Arg(0)->Arg(16)->Arg(22)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// The plain proxy runs exactly three iterations per column, instead of running until a minimum
// time is reached.
BENCHMARK(BM_PlainProxyClick)->Arg(0)->Arg(16)->Arg(22)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    rows();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each way of sorting is paired with the floor of the same column, by the names the
    // registrations produce. For example, BM_NextClick/16 is paired with BM_FloorSort/16.
    QList<std::tuple<QString, QString, double>> checks;
    for (const char *column : {"0", "16", "22"}) {
        const QString floor = QStringLiteral("BM_FloorSort/%1").arg(column);
        checks.append({QStringLiteral("BM_FirstClick/%1").arg(column), floor, 0});
        checks.append({QStringLiteral("BM_NextClick/%1").arg(column), floor, 0});
        checks.append({QStringLiteral("BM_PlainProxyClick/%1").arg(column), floor, 0});
    }
    reporter.printRatios(checks);
    return 0;
}
