// Opening a 10,000-row recordset over a five-table join, against the same
// statement fetched with the bare ODBC API and with the native SQLite library.
#include "bench/benchdatabase.h"

#include "platform/odbc/odbcinstaller.h"
#include "platform/recordset/recordset.h"
#include "testsupport/sandbox.h"

#include <QCoreApplication>

#include <sql.h>
#include <sqlext.h>


#include <malloc.h>

#include <vector>

namespace {

// Every benchmark checks for exactly this many rows, so a short or failed fetch is reported as an
// error instead of being timed as fast.
constexpr int kProjects = 10000;

// These are inner joins, so a project whose lookup ID has no match drops out. The row-count check
// therefore also confirms that every project joined its four lookup tables.
const char *const kJoin =
    "SELECT p.*, lp.\"Name\" AS \"ProgrammeName\", lg.\"Name\" AS \"GroupName\", lu.\"Name\" AS \"UnitName\", "
    "ls.\"Name\" AS \"StatusName\" FROM \"Projects\" p "
    "JOIN \"ListProgrammes\" lp ON lp.\"ProgrammeID\" = p.\"ProgrammeID\" "
    "JOIN \"ListGroups\" lg ON lg.\"GroupID\" = p.\"GroupID\" "
    "JOIN \"ListUnits\" lu ON lu.\"UnitID\" = p.\"UnitID\" "
    "JOIN \"ListStatus\" ls ON ls.\"StatusID\" = p.\"StatusID\" ORDER BY p.\"ProjectID\"";

qint32 recordsetFetch(const QString &connectionString)
{
    hv::Recordset rs;
    // A client-side static cursor reads the whole result on open, so recordCount can give the full
    // count once open returns.
    rs.setCursorLocation(hv::adUseClient);
    rs.open(QString::fromUtf8(kJoin), connectionString, hv::adOpenStatic, hv::adLockReadOnly);
    return rs.recordCount();
}

void BM_Recordset(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    for (auto _ : state) {
        if (recordsetFetch(db.connectionString()) != kProjects)
            state.SkipWithError("wrong row count");
    }
}

void BM_BareOdbc(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    const QByteArray cs = db.connectionString().toUtf8();
    // The environment is made once outside the loop, so each timed iteration covers only
    // connecting, running the statement and fetching. ODBC requires the version attribute to be
    // set before any connection is allocated under the environment.
    SQLHENV env;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    for (auto _ : state) {
        if (bareOdbcFetch(env, cs, kJoin) != kProjects)
            state.SkipWithError("wrong row count");
    }
    closeKeptFloorConnections(); // before their environment goes
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void BM_NativeSqlite(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    // The path comes from the data source's Database attribute, so the native library reads the
    // same SQLite file that ODBC reaches.
    const QByteArray path = hv::odbc::OdbcInstaller::dataSourceAttribute(db.dsn(), "Database").toUtf8();
    for (auto _ : state) {
        if (nativeSqliteFetch(path, kJoin) != kProjects)
            state.SkipWithError("wrong row count");
    }
}

} // namespace

BENCHMARK(BM_Recordset)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareOdbc)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NativeSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    hv::test::Sandbox::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Filling the database leaves the heap fragmented; the first benchmark
    // would pay for it, so the data is made and the heap tidied beforehand.
    benchDatabase(kProjects);
    malloc_trim(0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The exit status follows printRatios: 0 when it reports success and 1 otherwise.
    const bool ok = reporter.printRatios({{"BM_Recordset", "BM_BareOdbc", 1.5},
                                          {"BM_Recordset", "BM_NativeSqlite", 0},
                                          {"BM_BareOdbc", "BM_NativeSqlite", 0}});
    releaseBenchDatabase();
    return ok ? 0 : 1;
}
