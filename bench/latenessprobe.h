#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// The worst lateness of a 10 ms timer while it runs: how long the event loop
// was held at most, as a person meets it.
class LatenessProbe
{
public:
    static constexpr int kTickMs = 10;

    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 late = now - m_last - qint64(kTickMs) * 1000000;
            m_newWorst = late > m_worst;
            if (m_newWorst) {
                m_worst = late;
                m_worstAt = now;
            }
            m_last = now;
            if (onTick)
                onTick();
        });
    }
    void start()
    {
        m_worst = 0;
        m_worstAt = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // Stops, counting the lateness of a tick that is due by now too (work
    // that ends the measurement without the loop coming back in between).
    void stopCountingDue()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_worst = std::max(m_worst, now - m_last - qint64(kTickMs) * 1000000);
        m_timer.stop();
    }
    double worstMs() const { return m_worst / 1e6; }
    // When the worst lateness ended, from the start; whether the last tick set it.
    double worstAtMs() const { return m_worstAt / 1e6; }
    bool lastTickWasWorst() const { return m_newWorst; }
    std::function<void()> onTick;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    qint64 m_worstAt = 0;
    bool m_newWorst = false;
};

// Runs the event loop for a while with the probe on; returns the worst lateness.
inline double idleLateness(int ms)
{
    LatenessProbe probe;
    QEventLoop loop;
    probe.start();
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return probe.worstMs();
}
