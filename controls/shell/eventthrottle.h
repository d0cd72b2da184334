#pragma once

#include <QtGlobal>

namespace hv::controls::shell {

// The throttle of long walks (the routine `CollectDoEvents`): called with an
// interval it starts counting anew; called without, every `interval` calls
// the host's event loop runs once, so the window keeps painting. Per thread.
void collectDoEvents(int interval);
void collectDoEvents();
// How many times either throttle let the loop run on this thread (for tests).
int eventLoopYields();

// The throttle by the clock, for walks whose entries cost very different
// times: each call lets the loop run when `ms` have passed since it last ran
// here, so the window paints some fifty times a second, not once per
// hundred entries.
class ThrottleClock
{
public:
    explicit ThrottleClock(int ms = 20);
    void doEvents();

private:
    qint64 m_interval;
    qint64 m_next;
};

} // namespace hv::controls::shell
