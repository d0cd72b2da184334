// The shipped project list report over 1,000 projects: laid out and written
// as PDF, against the bare fetch of the same rows with the ODBC API and the
// fetch into a recordset that the report window receives.
#include "bench/benchdatabase.h"
#include "buildpaths.h"

#include "platform/recordset/recordset.h"
#include "platform/report/report.h"
#include "testsupport/sandbox.h"

#include <QApplication>
#include <QFile>

#include <malloc.h>
#include <sql.h>
#include <sqlext.h>

namespace {

// Both fetch benchmarks expect exactly this many rows from the statement below.
constexpr int kProjects = 1000;
const char *kStatement = "SELECT * FROM \"ReportProjects\"";

// Each call opens a fresh recordset, so every timed iteration includes connecting and fetching.
std::shared_ptr<hv::Recordset> fetchProjects(const QString &connectionString)
{
    auto rs = std::make_shared<hv::Recordset>();
    rs->setCursorLocation(hv::adUseClient);
    rs->open(QString::fromLatin1(kStatement), connectionString, hv::adOpenStatic, hv::adLockBatchOptimistic);
    return rs;
}

void BM_ProjectListPdf(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    // One PDF path is reused, so each iteration writes over the previous file.
    const QString pdf = hv::test::Sandbox::newFolder("bench") + "/list.pdf";
    // Only the last iteration's page count is kept, and it is reported as the benchmark's counter.
    int pages = 0;
    for (auto _ : state) {
        // The recordset is declared before the report in the loop body, so it is destroyed after
        // the report that was given it as a data source.
        auto rs = fetchProjects(db.connectionString());
        hv::report::ReportError error;
        // The definition is opened again on each iteration, so its parsing counts in the timing.
        auto report = hv::report::Report::open(QString::fromUtf8(hv::build::reportDefinitions()) + QStringLiteral("/Project list.rpt"), &error);
        if (!report) {
            state.SkipWithError("the definition does not open");
            // The loop stops after the skip, because without a definition nothing further can be
            // measured.
            break;
        }
        report->setDataSource(QStringLiteral("PROJECTS"), *rs);
        // A set error from the export means the PDF failed, and the run stops there.
        if (report->exportTo(31, pdf).isSet()) {
            state.SkipWithError("the PDF was not written");
            break;
        }
        // The page count is read after the export, from the report's render result.
        pages = int(report->render()->pages.size());
    }
    state.counters["pages"] = pages;
}

void BM_ProjectListRecordset(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    for (auto _ : state) {
        if (fetchProjects(db.connectionString())->recordCount() != kProjects)
            state.SkipWithError("wrong row count");
    }
}

void BM_ProjectListBareOdbc(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    const QByteArray cs = db.connectionString().toUtf8();
    SQLHENV env;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    for (auto _ : state) {
        if (bareOdbcFetch(env, cs, kStatement) != kProjects)
            state.SkipWithError("wrong row count");
    }
    closeKeptFloorConnections(); // before their environment goes
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

} // namespace

BENCHMARK(BM_ProjectListPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ProjectListRecordset)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ProjectListBareOdbc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    // The offscreen platform is set before QApplication is constructed, so the benchmark needs no
    // display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    hv::test::Sandbox::install();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchDatabase(kProjects);
    malloc_trim(0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The result of printRatios is not used here, so the exit status is 0 whatever the ratios.
    reporter.printRatios({{"BM_ProjectListPdf", "BM_ProjectListBareOdbc", 0},
                          {"BM_ProjectListPdf", "BM_ProjectListRecordset", 0},
                          {"BM_ProjectListRecordset", "BM_ProjectListBareOdbc", 0}});
    releaseBenchDatabase();
    return 0;
}
