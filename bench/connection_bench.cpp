// What reusing connections buys a member call: GetProject, PutProject and
// GetProjectSummary through the data component, each against the same
// statements run on one connection kept open, on SQLite and (when the test
// command's server is named by HV_TEST_PG_*) on PostgreSQL. Repetitions of all
// of them are interleaved, so that a busy machine slows member and floor alike.
#include "bench/benchdatabase.h"

#include "records/projectrecord.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "data/datarules.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include <sql.h>
#include <sqlext.h>

using hv::test::TestEngine;

namespace {

// The database holds 1000 projects, and project 500 lies inside it: both GetProject benchmarks
// read it and both PutProject benchmarks rename it.
constexpr int kProjects = 1000;
constexpr qint32 kProject = 500;
// kCriteria goes to GetProjectSummary as written. The floor runs the statement that call built
// (captured in main) and binds kCriteriaParameter to its one "?", so both sides should match the
// same rows.
const char *const kCriteria = "Name LIKE 'Project 12%'";
const char *const kCriteriaParameter = "project 12%"; // as the data component binds it

// Everything one engine's pairs of benchmarks share, set up once in main before any benchmark
// runs: the database, the data component, the floor's connection, and what the summary checks
// compare against.
struct Engine
{
    TestEngine engine;
    std::string name;
    hv::test::TestDatabase *db = nullptr;
    std::unique_ptr<hv::data::DataRules> rules;
    std::unique_ptr<hv::odbc::OdbcConnection> kept; // the floor's one connection
    // The SQL the data component sent for kCriteria, as UTF-8; GetProjectSummaryKept runs it as it
    // is.
    QByteArray summaryStatement;
    // The upperBound the member returned during setup. Both summary benchmarks treat any other
    // figure as an error.
    long summaryRows = 0;
};

// Owns the Engine objects whose raw pointers are registered with each benchmark, so they must
// outlive RunSpecifiedBenchmarks. main closes their kept connections and clears the list before
// releasing the databases.
std::vector<std::unique_ptr<Engine>> engines;

// Runs sql on the kept connection with its parameters bound, and reads every row.
long keptQuery(Engine &e, const QByteArray &sql, const SQLBIGINT *id, const char *text = nullptr)
{
    // A new statement handle on each call, freed before returning: only the connection is reused
    // across iterations.
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_STMT, e.kept->handle(), &stmt);
    SQLPrepare(stmt, (SQLCHAR *)sql.constData(), SQL_NTS);
    // The text is bound with its length and no terminator. The column size is at least 1, so an
    // empty text still binds.
    SQLLEN textLength = text ? SQLLEN(std::strlen(text)) : 0;
    // Parameters are numbered in binding order: the text, when given, takes 1 and the id the next.
    // A statement must therefore place the text's "?" before the id's, as the UPDATE in
    // PutProjectKept does.
    SQLUSMALLINT n = 0;
    if (text)
        SQLBindParameter(stmt, ++n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, std::max<SQLLEN>(1, textLength), 0,
                         (SQLPOINTER)text, textLength, &textLength);
    SQLLEN idLength = 0;
    if (id)
        SQLBindParameter(stmt, ++n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, (SQLPOINTER)id, 0, &idLength);
    // -1 when the execute fails, which no caller's expected row count equals; otherwise whatever
    // bareOdbcRead counted.
    long rows = -1;
    if (SQL_SUCCEEDED(SQLExecute(stmt)))
        rows = bareOdbcRead(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
}

// Alternates by parity: iteration 1 gives "Project 500 A" and 2 gives "Project 500 B". Each put
// therefore writes a name different from the stored one.
QString projectName(qint64 iteration)
{
    return QStringLiteral("Project %1 %2").arg(kProject).arg(iteration % 2 ? "A" : "B");
}

void GetProject(benchmark::State &state, Engine *e)
{
    for (auto _ : state) {
        const auto p = e->rules->GetProject(e->db->dsn(), QString::number(kProject));
        if (p.recordAs<hv::ProjectRecord>()->ProjectID != kProject)
            state.SkipWithError("no project read");
    }
}

void GetProjectKept(benchmark::State &state, Engine *e)
{
    // Bound by address in keptQuery, so it lives outside the loop for every execute.
    const SQLBIGINT id = kProject;
    for (auto _ : state)
        if (keptQuery(*e, "SELECT * FROM \"Projects\" WHERE \"ProjectID\" = ?", &id) != 1)
            state.SkipWithError("no project read");
}

void PutProject(benchmark::State &state, Engine *e)
{
    // Read once, before the timed loop, so only the puts are timed; each iteration changes only
    // the name.
    hv::ProjectRecord p = *e->rules->GetProject(e->db->dsn(), QString::number(kProject)).recordAs<hv::ProjectRecord>();
    qint64 i = 0;
    for (auto _ : state) {
        p.Name = projectName(++i);
        if (e->rules->PutProject(e->db->dsn(), p).toLong() != kProject)
            state.SkipWithError("not stored");
    }
}

// The statements PutProject sends for a changed name: the row read, then in
// one transaction the row read again (and locked where the engine can) and
// the one changed column written.
void PutProjectKept(benchmark::State &state, Engine *e)
{
    const SQLBIGINT id = kProject;
    QStringList columns;
    {
        hv::odbc::OdbcStatement s(*e->kept);
        // WHERE 1 = 0 yields no rows but still describes every column. The column list for the
        // recheck is built from it outside the timing, and the scope frees the statement before
        // the loop.
        s.executeDirect("SELECT * FROM \"Projects\" WHERE 1 = 0");
        for (SQLUSMALLINT c = 1; c <= s.columnCount(); ++c)
            columns << hv::odbc::Dialect::quoteIdentifier(s.describe(c).name);
    }
    // The dialect's row-locking clause is appended, matching the locked re-read the member does
    // inside its transaction.
    const QByteArray recheck = ("SELECT " + columns.join(", ") + " FROM \"Projects\" WHERE \"ProjectID\" = ?"
                                + e->kept->dialect().lockRowsClause())
                                   .toUtf8();
    qint64 i = 0;
    for (auto _ : state) {
        const QByteArray name = projectName(++i).toUtf8();
        // The ok chain skips the later statements once one fails, but the transaction is still
        // committed. That way the kept connection never enters the next iteration inside an open
        // transaction.
        bool ok = keptQuery(*e, "SELECT * FROM \"Projects\" WHERE \"ProjectID\" = ?", &id) == 1;
        hv::odbc::Transaction transaction(*e->kept);
        ok = ok && keptQuery(*e, recheck, &id) == 1;
        // The name binds as parameter 1 and the id as 2, in placeholder order. The check expects 0
        // rows read from the UPDATE, which a failed execute (-1) does not give.
        ok = ok && keptQuery(*e, "UPDATE \"Projects\" SET \"Name\" = ? WHERE \"ProjectID\" = ?", &id,
                             name.constData()) == 0;
        transaction.commit();
        if (!ok)
            state.SkipWithError("not stored");
    }
}

void GetProjectSummary(benchmark::State &state, Engine *e)
{
    for (auto _ : state) {
        const auto list = hv::RecordArray<hv::ProjectSummaryRecord>::fromVariant(
            e->rules->GetProjectSummary(e->db->dsn(), kCriteria));
        if (list.upperBound() != e->summaryRows)
            state.SkipWithError("wrong row count");
    }
}

void GetProjectSummaryKept(benchmark::State &state, Engine *e)
{
    for (auto _ : state)
        if (keptQuery(*e, e->summaryStatement, nullptr, kCriteriaParameter) != e->summaryRows)
            state.SkipWithError("wrong row count");
}

} // namespace

int main(int argc, char **argv)
{
    // Installed before the application object and before any database or settings are touched.
    hv::test::Sandbox::install();
    QCoreApplication app(argc, argv);
    // Interleaved repetitions unless the caller says otherwise.
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.3";
    // Inserted right after the program name, ahead of the caller's arguments, so a caller's flag
    // of the same name, parsed later, wins. The std::string locals own the text these pointers
    // refer to.
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data(), aggregates.data(), minTime.data()});
    // Passed by pointer because Initialize removes the flags it recognises from the array and
    // lowers the count.
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());

    for (const TestEngine engine : hv::test::allEngines()) {
        // An engine without a server is skipped, so PostgreSQL runs only when its server is
        // configured.
        if (!hv::test::engineAvailable(engine))
            continue;
        auto e = std::make_unique<Engine>();
        e->engine = engine;
        e->name = hv::test::engineName(engine);
        e->db = &benchDatabase(kProjects, engine);
        hv::test::useDatabaseSettings("HVCorvena", *e->db);
        e->rules = std::make_unique<hv::data::DataRules>();
        e->kept = e->db->connect();
        // One summary call during setup fixes the expected row count. It also leaves the statement
        // it sent readable from SQLstring on the same DataRules, which is why the next line
        // follows it.
        e->summaryRows =
            hv::RecordArray<hv::ProjectSummaryRecord>::fromVariant(e->rules->GetProjectSummary(e->db->dsn(), kCriteria))
                .upperBound();
        e->summaryStatement = e->rules->SQLstring().toUtf8();
        engines.push_back(std::move(e));
    }
    QList<std::tuple<QString, QString, double>> ratios;
    for (const auto &e : engines) {
        // Registers a member and its floor under paired names, e.g. "GetProject/<engine>" and
        // "GetProjectKeptOpen/<engine>", and records a 1.5 limit on their ratio for printRatios.
        const auto add = [&](const char *what, void (*member)(benchmark::State &, Engine *),
                             void (*floor)(benchmark::State &, Engine *)) {
            const std::string name = std::string(what) + "/" + e->name;
            const std::string kept = std::string(what) + "KeptOpen/" + e->name;
            benchmark::RegisterBenchmark(name.c_str(), member, e.get())->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(kept.c_str(), floor, e.get())->Unit(benchmark::kMicrosecond);
            ratios.append({QString::fromStdString(name), QString::fromStdString(kept), 1.5});
        };
        add("GetProject", GetProject, GetProjectKept);
        add("PutProject", PutProject, PutProjectKept);
        add("GetProjectSummary", GetProjectSummary, GetProjectSummaryKept);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio check's result is not used: the program returns 0 either way.
    reporter.printRatios(ratios);
    // The kept connections are closed before the databases they point at are released.
    for (auto &e : engines)
        e->kept.reset();
    engines.clear();
    releaseBenchDatabase();
    return 0;
}
