#pragma once

#include <QString>

// What benchmarks that measure a process's own peak memory share.

// The value of --name=value among the arguments; empty when not given.
QString benchOption(int argc, char **argv, const char *name);

// The peak resident size since the last resetPeak(), in KiB.
long peakKiB();
// Starts the peak afresh at the present size (Linux: 5 to clear_refs).
bool resetPeak();
