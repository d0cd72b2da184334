#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// The worst lateness of a 10 ms timer while it runs: how long the event loop
// was held past a tick, as a person meets it in a window that stops answering.
class LatenessProbe
{
public:
    static constexpr int TickMs = 10;

    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(TickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last - qint64(TickMs) * 1000000);
            m_last = now;
            if (onTick)
                onTick();
        });
    }
    void start()
    {
        m_worst = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double worstMs() const { return m_worst / 1e6; }
    std::function<void()> onTick;

    // The floor: the event loop left idle for a while with the probe on.
    static double idleLateness(int ms)
    {
        LatenessProbe probe;
        QEventLoop loop;
        probe.start();
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return probe.worstMs();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};
