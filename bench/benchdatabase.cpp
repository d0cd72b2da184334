/*
 * Builds and caches the databases the benchmarks read, keeps raw connections open for the floor
 * measurements, and reports each benchmark's time as a ratio to its floor's. benchDatabase and
 * fullBenchDatabase fill one database per engine on their first call and return that same database
 * afterwards, while unanalysedBenchDatabase builds a fresh PostgreSQL one on each call.
 * bareOdbcFetch and nativeSqliteFetch read a whole result set through the plain ODBC and sqlite3
 * interfaces, over handles kept in maps keyed by connection string or file path until
 * closeKeptFloorConnections or releaseBenchDatabase closes them. RatioReporter records a time per
 * run name, preferring the median aggregate, so that printRatios can divide one benchmark's time
 * by another's.
 */
#include "bench/benchdatabase.h"

#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"
#include "platform/odbc/dialect.h"

#include <QDateTime>

#include <cstdio>
#include <cstring>
#include <vector>

#include <sqlite3.h>
#include <sql.h>
#include <sqlext.h>
#include <map>
#include <memory>

using hv::test::TestDatabase;

namespace {
// One database per engine: the projects count given on the first call for an engine fixes its rows
// for every later call.
std::map<hv::test::TestEngine, std::unique_ptr<TestDatabase>> databases;

// The floors keep their connections open across calls, as the project's pool
// does: a floor that reconnects each time measures the connect, not the read.
struct KeptOdbc
{
    // Only dbc is freed by closeKeptFloorConnections; env is the caller's environment and is just
    // recorded here.
    SQLHENV env = SQL_NULL_HANDLE;
    SQLHDBC dbc = SQL_NULL_HANDLE;
};
std::map<QByteArray, KeptOdbc> keptOdbc;
std::map<QByteArray, sqlite3 *> keptSqlite;

SQLHDBC keptOdbcConnection(SQLHENV env, const QByteArray &cs)
{
    // operator[] creates an entry with null handles the first time a connection string is seen, so
    // only that first call connects and later calls get the same handle.
    KeptOdbc &kept = keptOdbc[cs];
    if (kept.dbc == SQL_NULL_HANDLE) {
        kept.env = env;
        SQLAllocHandle(SQL_HANDLE_DBC, env, &kept.dbc);
        SQLDriverConnect(kept.dbc, nullptr, (SQLCHAR *)cs.constData(), SQL_NTS, nullptr, 0, nullptr,
                         SQL_DRIVER_NOPROMPT);
    }
    return kept.dbc;
}

sqlite3 *keptSqliteConnection(const QByteArray &path)
{
    // A reference into the map lets sqlite3_open_v2 write the new handle straight into the kept
    // entry; the file is opened read-only.
    sqlite3 *&handle = keptSqlite[path];
    if (!handle)
        sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    return handle;
}
} // namespace

// Empties both maps after closing, so the next floor call for the same string or path opens a new
// connection.
void closeKeptFloorConnections()
{
    for (auto &[cs, kept] : keptOdbc) {
        SQLDisconnect(kept.dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, kept.dbc);
    }
    keptOdbc.clear();
    for (auto &[path, handle] : keptSqlite)
        sqlite3_close(handle);
    keptSqlite.clear();
}

namespace {
// Five programmes, groups and units for the projects to spread over.
void addLookupRows(hv::odbc::OdbcConnection &c)
{
    // Ids 1 to 5 in each lookup table match the id % 5 + 1 the projects use; i = 2 inserts (2,
    // 'Name 2', 1) into each table, the values taken by position.
    for (int i = 1; i <= 5; ++i)
        for (const char *table : {"ListProgrammes", "ListGroups", "ListUnits"})
            c.execute(QStringLiteral("INSERT INTO %1 VALUES (%2, 'Name %2', 1)")
                          .arg(hv::odbc::Dialect::quoteIdentifier(QLatin1String(table)))
                          .arg(i));
}

} // namespace

// A server gathers its statistics, and marks the pages it may skip, a minute
// or so after a bulk load; measured before that, a list would measure the
// load and a plan made without statistics, not a database in use.
void analyseBenchDatabase(hv::odbc::OdbcConnection &c, hv::test::TestEngine engine)
{
    // Only PostgreSQL runs VACUUM ANALYZE; for the other engines nothing is executed.
    if (engine == hv::test::TestEngine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
}

TestDatabase &benchDatabase(int projects, hv::test::TestEngine engine)
{
    auto &database = databases[engine];
    if (database)
        return *database;
    database = std::make_unique<TestDatabase>(engine);
    auto c = database->connect();
    hv::odbc::Transaction t(*c);
    addLookupRows(*c);
    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0));
    // Every row's values come from its id; for id 7: ProgrammeID, GroupID and UnitID 3, StatusID
    // 3, PhaseID 2, Manager manager7, ConfidenceProject 0.75, BaselineCost 7000, Priority 7.
    for (int id = 1; id <= projects; ++id) {
        hv::odbc::OdbcStatement s(*c);
        s.execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", \"GroupID\", \"UnitID\", "
                  "\"StatusID\", \"PhaseID\", \"Manager\", \"Goal\", \"ConfidenceProject\", \"BaselineCost\", "
                  "\"CreatedDate\", \"Priority\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {{qint64(id)}, {QStringLiteral("Project %1").arg(id)}, {qint64(id % 5 + 1)}, {qint64(id % 5 + 1)},
                   {qint64(id % 5 + 1)}, {qint64(id % 4)}, {qint64(id % 5)}, {QStringLiteral("manager%1").arg(id % 50)},
                   {QStringLiteral("A goal of a few words for project %1").arg(id)}, {0.25 * (id % 4)},
                   {1000.0 * id}, {when.addDays(id % 365)}, {qint64(id % 10)}});
    }
    t.commit();
    // Runs after the commit, so the statistics cover the committed rows.
    analyseBenchDatabase(*c, engine);
    return *database;
}

namespace {
std::map<hv::test::TestEngine, std::unique_ptr<TestDatabase>> fullDatabases;

// A value of the column's kind for project id, different from row to row.
hv::odbc::Parameter fullValue(const hv::odbc::ColumnDescription &column, int id)
{
    const QString &name = column.name;
    // Columns are matched by name first, so keys and lookup ids stay within the rows addLookupRows
    // made; for id 12: ProgrammeID 3, StatusID 0, PhaseID 2, ComplexityID 1.
    if (name == u"ProjectID" || name == u"HistoryID" || name == u"MSprojectDocumentID")
        return {qint64(id)};
    if (name == u"ProgrammeID" || name == u"GroupID" || name == u"UnitID")
        return {qint64(id % 5 + 1)};
    if (name == u"StatusID")
        return {qint64(id % 4)};
    if (name == u"PhaseID")
        return {qint64(id % 5)};
    if (name == u"ComplexityID")
        return {qint64(id % 3 + 1)};
    // Other columns get a value by SQL type: id 12 gives 12 for an integer kind, 1.5 for a numeric
    // kind, and 2024-01-13 at 11:12 for a date kind.
    switch (column.sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_BIT:
        return {qint64(id % 97)};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return {double(id % 1000) / 8.0};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_DATE:
        return {QDateTime(QDate(2024, 1, 1).addDays(id % 900), QTime(8 + id % 9, id % 60))};
    default:
        break;
    }
    // A line for a short text column, a few lines for a long one.
    QString text = QStringLiteral("%1 of project %2, as its people wrote it down").arg(name).arg(id);
    // A declared size of 0 or above 255 counts as a long column and gets the longer text; a
    // positive size then cuts the text down to fit.
    if (column.size == 0 || column.size > 255)
        text += QStringLiteral(": what was agreed, what is still open, who follows it up and by when, "
                               "and what the steering group said about it at its last meeting");
    if (column.size > 0 && SQLULEN(text.size()) > column.size)
        text.truncate(int(column.size));
    return {text};
}
} // namespace

namespace {
// Every column of every project filled, in one transaction.
void fillEveryColumn(hv::odbc::OdbcConnection &c, int projects)
{
    hv::odbc::Transaction t(c);
    addLookupRows(c);
    std::vector<hv::odbc::ColumnDescription> columns;
    {
        hv::odbc::OdbcStatement d(c);
        // WHERE 1 = 0 returns no rows, only the column descriptions, so the insert lists every
        // column the engine reports for Projects.
        d.executeDirect(QStringLiteral("SELECT * FROM \"Projects\" WHERE 1 = 0"));
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(d.columnCount()); ++i)
            columns.push_back(d.describe(i, false));
    }
    QStringList names, marks, copies;
    for (const auto &column : columns) {
        const QString quoted = hv::odbc::Dialect::quoteIdentifier(column.name);
        names << quoted;
        marks << QStringLiteral("?");
        // A copy of a seed row: its own key, and a name of its own.
        if (column.name == u"ProjectID")
            copies << quoted + QStringLiteral(" + %1");
        else if (column.name == u"Name")
            copies << quoted + QStringLiteral(" || ' (%2)'");
        else
            copies << quoted;
    }
    const QString insert = QStringLiteral("INSERT INTO \"Projects\" (%1) VALUES (%2)").arg(names.join(u','), marks.join(u','));
    // A thousand rows made one by one, the rest copied from them in whole statements.
    const int seed = std::min(projects, 1000);
    for (int id = 1; id <= seed; ++id) {
        QList<hv::odbc::Parameter> values;
        values.reserve(qsizetype(columns.size()));
        for (const auto &column : columns)
            values.push_back(fullValue(column, ((id * 7919) % seed) + 1));
        values[0] = {qint64(id)};
        hv::odbc::OdbcStatement s(c);
        s.execute(insert, values);
    }
    // Each pass copies up to seed rows from the seed rows: for 2500 projects, pass 1 copies 1000
    // rows shifted by 1000, pass 2 copies rows 1 to 500 shifted by 2000, and the loop stops at
    // pass 3 because 3000 is not below 2500.
    for (int copy = 1; copy * seed < projects; ++copy) {
        const int rows = std::min(seed, projects - copy * seed);
        c.execute(QStringLiteral("INSERT INTO \"Projects\" (%1) SELECT %2 FROM \"Projects\" WHERE \"ProjectID\" <= %3")
                       .arg(names.join(u','), copies.join(u',').arg(copy * seed).arg(copy), QString::number(rows)));
    }
    t.commit();
}
} // namespace

TestDatabase &fullBenchDatabase(int projects, hv::test::TestEngine engine)
{
    // Cached per engine in its own map, apart from the databases benchDatabase fills.
    auto &database = fullDatabases[engine];
    if (database)
        return *database;
    database = std::make_unique<TestDatabase>(engine);
    auto c = database->connect();
    fillEveryColumn(*c, projects);
    analyseBenchDatabase(*c, engine);
    return *database;
}

namespace {
std::unique_ptr<TestDatabase> unanalysedDatabase;
} // namespace

TestDatabase &unanalysedBenchDatabase(int projects)
{
    // Replaced on every call; the previous unanalysed database is released here.
    unanalysedDatabase = std::make_unique<TestDatabase>(hv::test::TestEngine::PostgreSQL);
    auto c = unanalysedDatabase->connect();
    // The server's own analyse would otherwise come a minute after the load.
    for (const char *table : {"Projects", "ListProgrammes", "ListGroups", "ListUnits", "ListStatus", "ListPhases"})
        c->execute(QStringLiteral("ALTER TABLE %1 SET (autovacuum_enabled = false)")
                       .arg(hv::odbc::Dialect::quoteIdentifier(QLatin1String(table))));
    fillEveryColumn(*c, projects);
    return *unanalysedDatabase;
}

void releaseBenchDatabase()
{
    // Kept connections are closed before the databases they point at are dropped.
    closeKeptFloorConnections();
    databases.clear();
    fullDatabases.clear();
    unanalysedDatabase.reset();
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs)
    {
        // Names take the form function/args, the same form printRatios is given.
        const QString name = QString::fromStdString(
            run.run_name.function_name + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args));
        // An iteration's time is kept only until a median arrives for that name; after that, later
        // iteration runs do not overwrite the median.
        if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_medians.contains(name))
            m_times[name] = run.GetAdjustedRealTime();
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            m_times[name] = run.GetAdjustedRealTime();
            m_medians.insert(name);
        }
    }
    // The runs still go to the console reporter, so its usual table is printed as well.
    ConsoleReporter::ReportRuns(runs);
}

bool RatioReporter::printRatios(const QList<std::tuple<QString, QString, double>> &checks) const
{
    bool ok = true;
    for (const auto &[name, floor, limit] : checks) {
        // A check whose benchmark or floor has no recorded time is skipped and leaves ok
        // unchanged.
        if (!m_times.contains(name) || !m_times.contains(floor))
            continue;
        const double ratio = m_times[name] / m_times[floor];
        // A limit of zero or below only prints the ratio and never fails; 120 ms over 50 ms gives
        // 2.40, which is within a limit of 3.
        const bool within = limit <= 0 || ratio <= limit;
        ok = ok && within;
        std::printf("%-28s / %-28s = %6.2f%s\n", qPrintable(name), qPrintable(floor), ratio,
                    limit > 0 ? (within ? QStringLiteral("  (goal <= %1)").arg(limit) : QStringLiteral("  OVER the goal of %1").arg(limit)).toUtf8().constData() : "");
    }
    return ok;
}

long bareOdbcFetch(void *environment, const QByteArray &cs, const char *sql, const char *textParameter)
{
    SQLHDBC dbc = keptOdbcConnection(environment, cs);
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    // The same variable serves as the buffer length and as the indicator; the declared column size
    // is at least 1, so an empty parameter still binds.
    SQLLEN parameterLength = textParameter ? SQLLEN(std::strlen(textParameter)) : 0;
    if (textParameter) {
        SQLPrepare(stmt, (SQLCHAR *)sql, SQL_NTS);
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, std::max<SQLLEN>(1, parameterLength), 0,
                         (SQLPOINTER)textParameter, parameterLength, &parameterLength);
        SQLExecute(stmt);
    } else {
        SQLExecDirect(stmt, (SQLCHAR *)sql, SQL_NTS);
    }
    // Only the statement is freed; the connection stays kept for the next call.
    const long rows = bareOdbcRead(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
}

long bareOdbcRead(void *statement)
{
    SQLHSTMT stmt = statement;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    // Indexed from 1 like ODBC columns; slot 0 is never used.
    std::vector<SQLSMALLINT> types(columns + 1);
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLCHAR name[128];
        SQLSMALLINT nameLength, digits, nullable;
        SQLULEN size;
        SQLDescribeCol(stmt, c, name, sizeof name, &nameLength, &types[c], &size, &digits, &nullable);
    }
    long rows = 0;
    long nulls = 0;
    // Reading stops at SQL_NO_DATA or at any return other than SQL_SUCCESS.
    while (SQLFetch(stmt) == SQL_SUCCESS) {
        ++rows;
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            SQLLEN indicator = 0;
            // Each value is fetched into the C type matching its column kind, so the driver
            // converts it as a program reading the value would; any other type is read as text
            // into a 4096-byte buffer.
            switch (types[c]) {
            case SQL_SMALLINT:
            case SQL_INTEGER: {
                SQLBIGINT v;
                SQLGetData(stmt, c, SQL_C_SBIGINT, &v, sizeof v, &indicator);
                benchmark::DoNotOptimize(v);
                break;
            }
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE: {
                double v;
                SQLGetData(stmt, c, SQL_C_DOUBLE, &v, sizeof v, &indicator);
                benchmark::DoNotOptimize(v);
                break;
            }
            case SQL_TYPE_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT v;
                SQLGetData(stmt, c, SQL_C_TYPE_TIMESTAMP, &v, sizeof v, &indicator);
                benchmark::DoNotOptimize(v);
                break;
            }
            default: {
                char v[4096];
                SQLGetData(stmt, c, SQL_C_CHAR, v, sizeof v, &indicator);
                benchmark::DoNotOptimize(v);
            }
            }
            // Counting nulls makes use of each indicator; the count is then passed to
            // DoNotOptimize.
            nulls += indicator == SQL_NULL_DATA;
        }
    }
    benchmark::DoNotOptimize(nulls);
    return rows;
}

long nativeSqliteFetch(const QByteArray &path, const char *sql, const char *textParameter)
{
    sqlite3 *handle = keptSqliteConnection(path);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    // With SQLITE_STATIC the text is bound without a copy, so the caller's string must live until
    // the statement is finalized; -1 reads up to its terminator.
    if (textParameter)
        sqlite3_bind_text(stmt, 1, textParameter, -1, SQLITE_STATIC);
    long rows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            // The type is asked for each value, not each column, because SQLite types values one
            // by one.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            }
        }
    }
    // Finalizing frees the statement; the kept connection stays open.
    sqlite3_finalize(stmt);
    return rows;
}
