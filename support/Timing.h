#pragma once
// Time seam. The device operations pause the user-interface thread for fixed
// intervals without running the event loop (bytes arriving meanwhile wait in the
// serial queue), and several units own named interval timers. Production uses
// QThread::msleep and QTimer; tests use a manual clock that records every pause and
// fires timers only when advanced.

#include <QObject>
#include <memory>

class IntervalTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IntervalTimer() override = default;
    // Starts (or restarts) the interval; the timer repeats until stopped.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

signals:
    void timeout();
};

class Timing
{
public:
    virtual ~Timing() = default;
    // Blocks the calling thread for ms milliseconds without processing input, timer or
    // device events.
    virtual void pause(int ms) = 0;
    virtual std::unique_ptr<IntervalTimer> createTimer(int intervalMs) = 0;
};

// The real clock: QThread::msleep and QTimer. Before a pause of 100 ms or more the
// window's pending layout and paint requests are carried out, so what the operator
// is told just before the pause (a code read, a status line) is on screen during it;
// no other event is processed, so nothing can re-enter the caller.
class SystemTiming : public Timing
{
public:
    void pause(int ms) override;
    std::unique_ptr<IntervalTimer> createTimer(int intervalMs) override;
};
