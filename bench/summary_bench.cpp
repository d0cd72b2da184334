// The project list's query: GetProjectSummary over 10,000 projects, with no
// criteria and with a name search, against the same statement read with the
// bare ODBC API (on every engine the run has) and, on SQLite, with the native
// SQLite library, whose ratio has the goal of 1.5.
#include "bench/benchdatabase.h"

#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "data/datarules.h"
#include "platform/odbc/odbcinstaller.h"
#include "testsupport/sandbox.h"

#include <QCoreApplication>

#include <malloc.h>
#include <memory>
#include <string>
#include <vector>
#include <sql.h>
#include <sqlext.h>

namespace {

constexpr int kProjects = 10000;

using hv::test::TestEngine;

struct Search
{
    const char *criteria;
    const char *parameter; // the literal the data component binds
    QByteArray statement;  // as the data component runs it
    long rows = 0;
};

// One engine's database and the statements its data component runs there.
struct Engine
{
    TestEngine engine;
    std::string name;
    hv::test::TestDatabase *db = nullptr;
    Search searches[2] = {{"", nullptr, {}}, {"Name LIKE 'Project 1%'", "project 1%", {}}};
};

std::vector<std::unique_ptr<Engine>> engines;

void GetProjectSummary(benchmark::State &state, Engine *e, int search)
{
    const Search &s = e->searches[search];
    hv::data::DataRules rules;
    for (auto _ : state) {
        const auto list =
            hv::RecordArray<hv::ProjectSummaryRecord>::fromVariant(rules.GetProjectSummary(e->db->dsn(), s.criteria));
        if (list.upperBound() != s.rows)
            state.SkipWithError("wrong row count");
    }
}

void SummaryBareOdbc(benchmark::State &state, Engine *e, int search, bool reconnecting)
{
    const Search &s = e->searches[search];
    // The data source with its user: what the project's connection hands the driver.
    const QByteArray cs = QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(e->db->dsn(), e->db->uid(), e->db->pwd()).toUtf8();
    SQLHENV env;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    for (auto _ : state) {
        if (bareOdbcFetch(env, cs, s.statement.constData(), s.parameter) != s.rows)
            state.SkipWithError("wrong row count");
        // The floor as it was: a new connection for every read, kept to show
        // how much of the old ratio was the connect.
        if (reconnecting)
            closeKeptFloorConnections();
    }
    closeKeptFloorConnections(); // before their environment goes
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void SummaryNativeSqlite(benchmark::State &state, Engine *e, int search)
{
    const Search &s = e->searches[search];
    const QByteArray path = hv::odbc::OdbcInstaller::dataSourceAttribute(e->db->dsn(), "Database").toUtf8();
    for (auto _ : state) {
        if (nativeSqliteFetch(path, s.statement.constData(), s.parameter) != s.rows)
            state.SkipWithError("wrong row count");
    }
}

} // namespace

int main(int argc, char **argv)
{
    hv::test::Sandbox::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const TestEngine engine : hv::test::allEngines()) {
        if (!hv::test::engineAvailable(engine))
            continue;
        auto e = std::make_unique<Engine>();
        e->engine = engine;
        e->name = hv::test::engineName(engine);
        e->db = &benchDatabase(kProjects, engine);
        // The data component's user and password for this database (SQLite needs none).
        hv::test::useDatabaseSettings("HVCorvena", *e->db);
        // The statements and row counts the data component produces, for the floors.
        for (Search &s : e->searches) {
            hv::data::DataRules rules;
            s.rows = hv::RecordArray<hv::ProjectSummaryRecord>::fromVariant(rules.GetProjectSummary(e->db->dsn(), s.criteria))
                         .upperBound();
            s.statement = rules.SQLstring().toUtf8();
        }
        engines.push_back(std::move(e));
    }
    QList<std::tuple<QString, QString, double>> ratios;
    for (const auto &e : engines) {
        for (int search = 0; search < 2; ++search) {
            const std::string suffix = "/" + e->name + "/" + std::to_string(search);
            const QString project = QString::fromStdString("BM_GetProjectSummary" + suffix);
            const QString bare = QString::fromStdString("BM_SummaryBareOdbc" + suffix);
            const QString reconnecting = QString::fromStdString("BM_SummaryBareOdbcReconnecting" + suffix);
            const QString native = QString::fromStdString("BM_SummaryNativeSqlite" + suffix);
            Engine *engine = e.get();
            benchmark::RegisterBenchmark(project.toStdString().c_str(), GetProjectSummary, engine, search)
                ->Unit(benchmark::kMillisecond)->MinTime(2.0);
            benchmark::RegisterBenchmark(bare.toStdString().c_str(), SummaryBareOdbc, engine, search, false)
                ->Unit(benchmark::kMillisecond)->MinTime(2.0);
            benchmark::RegisterBenchmark(reconnecting.toStdString().c_str(), SummaryBareOdbc, engine, search, true)
                ->Unit(benchmark::kMillisecond)->MinTime(2.0);
            ratios.append({project, bare, 0});
            if (e->engine == TestEngine::SQLite) {
                // The goal on the embedded database: the project's read against the native API.
                benchmark::RegisterBenchmark(native.toStdString().c_str(), SummaryNativeSqlite, engine, search)
                    ->Unit(benchmark::kMillisecond)->MinTime(2.0);
                ratios.append({project, native, 1.5});
            }
            ratios.append({project, reconnecting, 0});
        }
    }
    malloc_trim(0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(ratios);
    engines.clear();
    releaseBenchDatabase();
    return 0;
}
