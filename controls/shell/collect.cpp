/*
 * Counts calls on each thread and lets the Qt event loop run once every set number of them;
 * collectSetInterval restarts the count, and collectYields reports how often the loop ran.
 */
#include "controls/shell/collect.h"

#include <QCoreApplication>

namespace hv::controls::shell {

namespace {

struct Throttle
{
    int counter = 0;
    int interval = 0;
    int yields = 0;
};

thread_local Throttle t_throttle;

} // namespace

void collectSetInterval(int interval)
{
    t_throttle.interval = interval;
    t_throttle.counter = 0;
}

void collectDoEvents()
{
    // With an interval of zero or less, every call runs the loop.
    if (++t_throttle.counter >= t_throttle.interval) {
        t_throttle.counter = 0;
        ++t_throttle.yields;
        QCoreApplication::processEvents();
    }
}

int collectYields()
{
    return t_throttle.yields;
}

} // namespace hv::controls::shell
