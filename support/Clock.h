#pragma once
// Clock and random seam: "now" for stored dates and a 32-bit random source seeded
// once at start-up. Tests substitute fixed values.

#include <QDateTime>
#include <QRandomGenerator>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual quint32 random32() = 0;
};

class SystemClock : public Clock
{
public:
    // Seeds the generator from the clock, once, as the program starts.
    SystemClock() : m_random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())) {}
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    quint32 random32() override { return m_random.generate(); }

private:
    QRandomGenerator m_random;
};
