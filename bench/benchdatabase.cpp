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
std::map<hv::test::TestEngine, std::unique_ptr<TestDatabase>> databases;

// The floors keep their connections open across calls, as the project's pool
// does: a floor that reconnects each time measures the connect, not the read.
struct KeptOdbc
{
    SQLHENV env = SQL_NULL_HANDLE;
    SQLHDBC dbc = SQL_NULL_HANDLE;
};
std::map<QByteArray, KeptOdbc> keptOdbc;
std::map<QByteArray, sqlite3 *> keptSqlite;

SQLHDBC keptOdbcConnection(SQLHENV env, const QByteArray &cs)
{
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
    sqlite3 *&handle = keptSqlite[path];
    if (!handle)
        sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    return handle;
}
} // namespace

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

TestDatabase &benchDatabase(int projects, hv::test::TestEngine engine)
{
    auto &database = databases[engine];
    if (database)
        return *database;
    database = std::make_unique<TestDatabase>(engine);
    auto c = database->connect();
    hv::odbc::Transaction t(*c);
    for (int i = 1; i <= 5; ++i) {
        for (const char *table : {"ListProgrammes", "ListGroups", "ListUnits"})
            c->execute(QStringLiteral("INSERT INTO %1 VALUES (%2, 'Name %2', 1)")
                           .arg(hv::odbc::Dialect::quoteIdentifier(QLatin1String(table)))
                           .arg(i));
    }
    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0));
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
    return *database;
}

void releaseBenchDatabase()
{
    closeKeptFloorConnections();
    databases.clear();
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs)
    {
        const QString name = QString::fromStdString(
            run.run_name.function_name + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args));
        if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_medians.contains(name))
            m_times[name] = run.GetAdjustedRealTime();
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            m_times[name] = run.GetAdjustedRealTime();
            m_medians.insert(name);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

bool RatioReporter::printRatios(const QList<std::tuple<QString, QString, double>> &checks) const
{
    bool ok = true;
    for (const auto &[name, floor, limit] : checks) {
        if (!m_times.contains(name) || !m_times.contains(floor))
            continue;
        const double ratio = m_times[name] / m_times[floor];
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
    SQLLEN parameterLength = textParameter ? SQLLEN(std::strlen(textParameter)) : 0;
    if (textParameter) {
        SQLPrepare(stmt, (SQLCHAR *)sql, SQL_NTS);
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, std::max<SQLLEN>(1, parameterLength), 0,
                         (SQLPOINTER)textParameter, parameterLength, &parameterLength);
        SQLExecute(stmt);
    } else {
        SQLExecDirect(stmt, (SQLCHAR *)sql, SQL_NTS);
    }
    const long rows = bareOdbcRead(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
}

long bareOdbcRead(void *statement)
{
    SQLHSTMT stmt = statement;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    std::vector<SQLSMALLINT> types(columns + 1);
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLCHAR name[128];
        SQLSMALLINT nameLength, digits, nullable;
        SQLULEN size;
        SQLDescribeCol(stmt, c, name, sizeof name, &nameLength, &types[c], &size, &digits, &nullable);
    }
    long rows = 0;
    long nulls = 0;
    while (SQLFetch(stmt) == SQL_SUCCESS) {
        ++rows;
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            SQLLEN indicator = 0;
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
    if (textParameter)
        sqlite3_bind_text(stmt, 1, textParameter, -1, SQLITE_STATIC);
    long rows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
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
    sqlite3_finalize(stmt);
    return rows;
}
