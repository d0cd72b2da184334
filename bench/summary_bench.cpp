// The project list's query: GetProjectSummary over 10,000 projects with every
// column filled, with no criteria and with a name search, against the same
// statement read with the bare ODBC API over the program's connection
// settings (on every engine the run has) and, on SQLite, with the native
// SQLite library, whose ratio has the goal of 1.5.
//
// On PostgreSQL also the whole list of 100,000 projects, streamed as the list
// window reads it, on a server that has not analysed its tables since the
// load, against the same once analysed. Goal: within 2 times.
#include "bench/benchdatabase.h"

#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "data/datarules.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcinstaller.h"
#include "records/projectsummaryreceiver.h"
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
constexpr int kUnanalysedProjects = 100000;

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
    Search searches[2] = {{"", nullptr, {}}, {"Name LIKE 'Name of project 1%'", "name of project 1%", {}}};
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
    // The data source with its user, and the settings the program's
    // connections add (on PostgreSQL a cursor that fetches in parts).
    const QByteArray cs = hv::odbc::OdbcConnection::driverConnectionString(
                              QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(e->db->dsn(), e->db->uid(), e->db->pwd()))
                              .toUtf8();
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

// Counts the list as the window takes it, a batch at a time.
class CountingReceiver final : public hv::ProjectSummaryReceiver
{
public:
    bool projectsRead(std::vector<hv::ProjectSummaryRecord> &&projects) override
    {
        rows += long(projects.size());
        return true;
    }
    void startOver() override { rows = 0; }
    long rows = 0;
};

struct WholeList
{
    hv::test::TestDatabase *db = nullptr;
    bool analysed = false;
};

void WholeListRead(benchmark::State &state, WholeList *list, bool analyse)
{
    if (analyse && !list->analysed) {
        analyseBenchDatabase(*list->db->connect(), TestEngine::PostgreSQL);
        list->analysed = true;
    }
    hv::data::DataRules rules;
    for (auto _ : state) {
        CountingReceiver receiver;
        rules.GetProjectSummary(list->db->dsn(), hv::SearchCriteria(), receiver);
        if (receiver.rows != kUnanalysedProjects)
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
        e->db = &fullBenchDatabase(kProjects, engine);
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
    WholeList wholeList;
    if (hv::test::engineAvailable(TestEngine::PostgreSQL)) {
        // Registered after the rest, so that it is measured before the analyse.
        wholeList.db = &unanalysedBenchDatabase(kUnanalysedProjects);
        benchmark::RegisterBenchmark("BM_WholeListUnanalysed/PostgreSQL", WholeListRead, &wholeList, false)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
        benchmark::RegisterBenchmark("BM_WholeListAnalysed/PostgreSQL", WholeListRead, &wholeList, true)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
        ratios.append({QStringLiteral("BM_WholeListUnanalysed/PostgreSQL"), QStringLiteral("BM_WholeListAnalysed/PostgreSQL"), 2.0});
    }
    malloc_trim(0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(ratios);
    engines.clear();
    releaseBenchDatabase();
    return 0;
}
