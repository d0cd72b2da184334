#pragma once

#include "testsupport/testdatabase.h"

#include <benchmark/benchmark.h>

#include <QMap>
#include <QSet>
#include <QString>

// A test database with n projects spread over a few lookup rows, one per
// engine (SQLite unless asked).
hv::test::TestDatabase &benchDatabase(int projects, hv::test::TestEngine engine = hv::test::TestEngine::SQLite);
// The same with every column of every project filled (texts of a line or
// two, dates, figures), as an office's list meets it; one per engine.
hv::test::TestDatabase &fullBenchDatabase(int projects, hv::test::TestEngine engine = hv::test::TestEngine::SQLite);
// The same fill on a PostgreSQL database that has gathered no statistics yet
// and gathers none until analyseBenchDatabase: a server just after a bulk
// load, before its first analyse. One such database at a time.
hv::test::TestDatabase &unanalysedBenchDatabase(int projects);
// What a bulk load leaves for the server to do: gather the statistics its
// plans rest on (and mark the pages it may skip). Nothing on SQLite.
void analyseBenchDatabase(hv::odbc::OdbcConnection &connection, hv::test::TestEngine engine);
void releaseBenchDatabase();

// The floors: the same statement read with the bare ODBC API into C buffers
// (one fixed C type per SQL type, every NULL indicator checked), and with the
// native SQLite library. An optional text parameter is bound to the one "?".
// Both return the number of rows read. Each keeps its connection (by
// connection string or path) open across calls, as the project's pool does,
// until closeKeptFloorConnections() or releaseBenchDatabase().
long bareOdbcFetch(void *environment, const QByteArray &connectionString, const char *sql,
                   const char *textParameter = nullptr);
// What bareOdbcFetch does with a statement that has run: reads every column of
// every row with its fixed C type; returns the number of rows.
long bareOdbcRead(void *statement);
long nativeSqliteFetch(const QByteArray &path, const char *sql, const char *textParameter = nullptr);
void closeKeptFloorConnections();

// Keeps each benchmark's time (the median of its repetitions, when repeated)
// and prints every ratio to its floor at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // Prints "name / floor" ratios; returns false when one exceeds its limit.
    bool printRatios(const QList<std::tuple<QString, QString, double>> &checks) const;
    // A benchmark's time in its unit, -1 when it did not run.
    double time(const QString &name) const { return m_times.value(name, -1); }

private:
    QMap<QString, double> m_times;
    QSet<QString> m_medians;
};
