#pragma once
// Manual clock for tests. pause() records the pause and moves time forward without
// firing anything (the real pauses hold the event loop, so timers fire afterwards);
// advance() moves time forward and fires every timer whose interval has elapsed,
// in deadline order, re-arming the ones still running.

#include "support/Timing.h"

#include <QList>
#include <QPointer>

class ManualTiming : public Timing
{
public:
    void pause(int ms) override
    {
        m_pauses.append(ms);
        m_now += ms;
    }
    std::unique_ptr<IntervalTimer> createTimer(int intervalMs) override;

    // Moves time forward by ms and fires due timers.
    void advance(qint64 ms);
    // Fires due timers without moving time (after pauses have moved it).
    void fireDue() { advance(0); }

    qint64 now() const { return m_now; }
    const QList<int>& pauses() const { return m_pauses; }
    void clearPauses() { m_pauses.clear(); }

private:
    friend class ManualIntervalTimer;
    qint64 m_now = 0;
    QList<int> m_pauses;
    QList<QPointer<class ManualIntervalTimer>> m_timers;
};

class ManualIntervalTimer : public IntervalTimer
{
public:
    ManualIntervalTimer(ManualTiming& clock, int intervalMs) : m_clock(clock), m_interval(intervalMs) {}
    void start() override
    {
        m_active = true;
        m_deadline = m_clock.now() + m_interval;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    qint64 deadline() const { return m_deadline; }
    void fire()
    {
        m_deadline += m_interval;
        emit timeout();
    }

private:
    ManualTiming& m_clock;
    int m_interval;
    bool m_active = false;
    qint64 m_deadline = 0;
};

inline std::unique_ptr<IntervalTimer> ManualTiming::createTimer(int intervalMs)
{
    auto timer = std::make_unique<ManualIntervalTimer>(*this, intervalMs);
    m_timers.append(timer.get());
    return timer;
}

inline void ManualTiming::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        ManualIntervalTimer* next = nullptr;
        for (const auto& t : m_timers)
            if (t && t->isActive() && t->deadline() <= target && (!next || t->deadline() < next->deadline()))
                next = t;
        if (!next)
            break;
        m_now = std::max(m_now, next->deadline());
        next->fire();
    }
    m_now = target;
}
