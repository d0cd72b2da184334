#pragma once

#include "testsupport/testdatabase.h"

#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>

// A SQLite test database with n projects spread over a few lookup rows.
hv::test::TestDatabase &benchDatabase(int projects);
void releaseBenchDatabase();

// Keeps each benchmark's mean time and prints every ratio to its floor at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // Prints "name / floor" ratios; returns false when one exceeds its limit.
    bool printRatios(const QList<std::tuple<QString, QString, double>> &checks) const;

private:
    QMap<QString, double> m_times;
};
