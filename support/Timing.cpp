#include "support/Timing.h"

#include <QThread>
#include <QTimer>

namespace {

class QtIntervalTimer : public IntervalTimer
{
public:
    explicit QtIntervalTimer(int intervalMs)
    {
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::timeout);
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace

void SystemTiming::pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

std::unique_ptr<IntervalTimer> SystemTiming::createTimer(int intervalMs)
{
    return std::make_unique<QtIntervalTimer>(intervalMs);
}
