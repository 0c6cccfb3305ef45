#include "support/Timing.h"

#include <QCoreApplication>
#include <QEvent>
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
    constexpr int PaintBeforeMs = 100;
    if (ms >= PaintBeforeMs && QCoreApplication::instance()) {
        // Layout first: a changed text may resize its box before it is painted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    QThread::msleep(static_cast<unsigned long>(ms));
}

std::unique_ptr<IntervalTimer> SystemTiming::createTimer(int intervalMs)
{
    return std::make_unique<QtIntervalTimer>(intervalMs);
}
