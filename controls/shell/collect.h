#pragma once

#include <QtGlobal>

namespace hv::controls::shell {

// The throttle of long walks: every `interval` calls the host's event loop
// runs once, so the window keeps painting. Per thread.
void collectSetInterval(int interval);
void collectDoEvents();
// How many times the loop ran on this thread (for tests of the throttle).
int collectYields();

// The throttle by the clock, for walks whose entries cost very different
// times: each call lets the loop run when `ms` have passed since it last ran
// here, so the window paints some fifty times a second, not once per
// hundred entries.
class CollectClock
{
public:
    explicit CollectClock(int ms = 20);
    void doEvents();

private:
    qint64 m_interval;
    qint64 m_next;
};

} // namespace hv::controls::shell
