// Opening a 10,000-row recordset over a five-table join, against the same
// statement fetched with the bare ODBC API and with the native SQLite library.
#include "benchdatabase.h"

#include "odbc/odbcinstaller.h"
#include "recordset/recordset.h"
#include "testsupport/sandbox.h"

#include <QCoreApplication>

#include <sqlite3.h>
#include <sql.h>
#include <sqlext.h>

#include <malloc.h>

#include <vector>

namespace {

constexpr int kProjects = 10000;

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

// The floor: connect, run, and read every column of every row into C buffers
// with the same fixed C type per SQL type, checking each NULL indicator.
long bareOdbcFetch(SQLHENV env, const QByteArray &cs)
{
    SQLHDBC dbc;
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLDriverConnect(dbc, nullptr, (SQLCHAR *)cs.constData(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    SQLExecDirect(stmt, (SQLCHAR *)kJoin, SQL_NTS);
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
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return rows;
}

void BM_BareOdbc(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    const QByteArray cs = db.connectionString().toUtf8();
    SQLHENV env;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    for (auto _ : state) {
        if (bareOdbcFetch(env, cs) != kProjects)
            state.SkipWithError("wrong row count");
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void BM_NativeSqlite(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    const QByteArray path = hv::odbc::OdbcInstaller::dataSourceAttribute(db.dsn(), "Database").toUtf8();
    for (auto _ : state) {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(handle, kJoin, -1, &stmt, nullptr);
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
        sqlite3_close(handle);
        if (rows != kProjects)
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
    const bool ok = reporter.printRatios({{"BM_Recordset", "BM_BareOdbc", 1.5},
                                          {"BM_Recordset", "BM_NativeSqlite", 0},
                                          {"BM_BareOdbc", "BM_NativeSqlite", 0}});
    releaseBenchDatabase();
    return ok ? 0 : 1;
}
