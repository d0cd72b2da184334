#pragma once

#include "bench/peakmemory.h"

#include <QString>
#include <QStringList>

namespace hv::shell {
class ProjectListWindow;
}

// What the project list's benchmarks share: waiting for the list, and its
// peak memory measured in a process of its own.

// Lets the rest of a long list arrive and shows it.
void waitForTheWholeList(hv::shell::ProjectListWindow &list);

// One measurement in the measuring process: the program logged on to dsn
// with the list window open and painted, "empty" or "filled" (the whole list
// in details view). The peak counts from the moment the window exists, so
// start-up (fonts, drivers, code lists) weighs in neither figure. Prints
// "<peak KiB> <rows>"; returns the process's exit status.
int measureListMemory(const QString &mode, const QString &dsn);

// Starts this program again with --memory=mode and the arguments, in the
// same sandbox; the peak it printed, or -1 when it failed or (but for
// "empty") did not list expectedRows rows.
long peakOf(const QString &mode, const QStringList &arguments, int expectedRows);
