/*
 * Two throttles that let the Qt event loop run during long walks: one counts calls on each thread,
 * the other watches elapsed time; both add to the same per-thread yield count.
 */
#include "controls/shell/eventthrottle.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

void collectDoEvents(int interval)
{
    t_throttle.interval = interval;
    t_throttle.counter = 0;
}

void collectDoEvents()
{
    if (++t_throttle.counter >= t_throttle.interval) {
        t_throttle.counter = 0;
        ++t_throttle.yields;
        QCoreApplication::processEvents();
    }
}

namespace {

qint64 nowMs()
{
    // A single process-wide timer started on first use, so every ThrottleClock measures from the
    // same origin.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

ThrottleClock::ThrottleClock(int ms) : m_interval(ms), m_next(nowMs() + ms)
{
}

void ThrottleClock::doEvents()
{
    const qint64 now = nowMs();
    if (now < m_next)
        return;
    ++t_throttle.yields;
    QCoreApplication::processEvents();
    // The next deadline is counted from after processEvents, so time spent in the loop does not
    // shorten the gap.
    m_next = nowMs() + m_interval;
}

int eventLoopYields()
{
    return t_throttle.yields;
}

} // namespace hv::controls::shell
