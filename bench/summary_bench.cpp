// The project list's query: GetProjectSummary over 10,000 projects, with no
// criteria and with a name search, against the same statement read with the
// bare ODBC API and with the native SQLite library.
#include "bench/benchdatabase.h"

#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "data/datarules.h"
#include "platform/odbc/odbcinstaller.h"
#include "testsupport/sandbox.h"

#include <QCoreApplication>

#include <malloc.h>
#include <sql.h>
#include <sqlext.h>

namespace {

constexpr int kProjects = 10000;

struct Search
{
    const char *criteria;
    const char *parameter; // the literal the data component binds
    QByteArray statement;  // as the data component runs it
    long rows = 0;
};

Search searches[] = {{"", nullptr, {}}, {"Name LIKE 'Project 1%'", "project 1%", {}}};

void BM_GetProjectSummary(benchmark::State &state)
{
    const Search &s = searches[state.range(0)];
    auto &db = benchDatabase(kProjects);
    hv::data::DataRules rules;
    for (auto _ : state) {
        const auto list =
            hv::RecordArray<hv::ProjectSummaryRecord>::fromVariant(rules.GetProjectSummary(db.dsn(), s.criteria));
        if (list.upperBound() != s.rows)
            state.SkipWithError("wrong row count");
    }
}

void BM_SummaryBareOdbc(benchmark::State &state)
{
    const Search &s = searches[state.range(0)];
    auto &db = benchDatabase(kProjects);
    const QByteArray cs = db.connectionString().toUtf8();
    SQLHENV env;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    for (auto _ : state) {
        if (bareOdbcFetch(env, cs, s.statement.constData(), s.parameter) != s.rows)
            state.SkipWithError("wrong row count");
    }
    closeKeptFloorConnections(); // before their environment goes
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// The floor as it was: a new connection for every read. Kept to show how much
// of the old ratio was the connect.
void BM_SummaryBareOdbcReconnecting(benchmark::State &state)
{
    const Search &s = searches[state.range(0)];
    auto &db = benchDatabase(kProjects);
    const QByteArray cs = db.connectionString().toUtf8();
    SQLHENV env;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    for (auto _ : state) {
        if (bareOdbcFetch(env, cs, s.statement.constData(), s.parameter) != s.rows)
            state.SkipWithError("wrong row count");
        closeKeptFloorConnections();
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void BM_SummaryNativeSqlite(benchmark::State &state)
{
    const Search &s = searches[state.range(0)];
    auto &db = benchDatabase(kProjects);
    const QByteArray path = hv::odbc::OdbcInstaller::dataSourceAttribute(db.dsn(), "Database").toUtf8();
    for (auto _ : state) {
        if (nativeSqliteFetch(path, s.statement.constData(), s.parameter) != s.rows)
            state.SkipWithError("wrong row count");
    }
}

} // namespace

BENCHMARK(BM_GetProjectSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SummaryBareOdbc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SummaryBareOdbcReconnecting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SummaryNativeSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    hv::test::Sandbox::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto &db = benchDatabase(kProjects);
    // The statements and row counts the data component produces, for the floors.
    for (Search &s : searches) {
        hv::data::DataRules rules;
        s.rows = hv::RecordArray<hv::ProjectSummaryRecord>::fromVariant(rules.GetProjectSummary(db.dsn(), s.criteria))
                     .upperBound();
        s.statement = rules.SQLstring().toUtf8();
    }
    malloc_trim(0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"BM_GetProjectSummary/0", "BM_SummaryBareOdbc/0", 0},
                          {"BM_GetProjectSummary/0", "BM_SummaryNativeSqlite/0", 0},
                          {"BM_GetProjectSummary/1", "BM_SummaryBareOdbc/1", 0},
                          {"BM_GetProjectSummary/1", "BM_SummaryNativeSqlite/1", 0},
                          {"BM_GetProjectSummary/0", "BM_SummaryBareOdbcReconnecting/0", 0},
                          {"BM_GetProjectSummary/1", "BM_SummaryBareOdbcReconnecting/1", 0}});
    releaseBenchDatabase();
    return 0;
}
