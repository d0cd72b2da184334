#include "benchdatabase.h"

#include "odbc/odbcstatement.h"
#include "odbc/odbcvalue.h"

#include <QDateTime>

#include <cstdio>
#include <memory>

using hv::test::TestDatabase;

namespace {
std::unique_ptr<TestDatabase> database;
} // namespace

TestDatabase &benchDatabase(int projects)
{
    if (database)
        return *database;
    database = std::make_unique<TestDatabase>(hv::test::Engine::SQLite);
    auto c = database->connect();
    hv::odbc::Transaction t(*c);
    for (int i = 1; i <= 5; ++i) {
        for (const char *table : {"ListProgrammes", "ListGroups", "ListUnits"})
            c->execute(QStringLiteral("INSERT INTO \"%1\" VALUES (%2, 'Name %2', 1)").arg(QLatin1String(table)).arg(i));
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
    database.reset();
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs)
        if (run.run_type == Run::RT_Iteration && run.iterations > 0)
            m_times[QString::fromStdString(run.run_name.function_name)] = run.GetAdjustedRealTime();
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
