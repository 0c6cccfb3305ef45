#pragma once
// Clock for tests: a settable "now" and a queue of random values.

#include "support/Clock.h"

#include <QList>

class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 30, 0))) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    quint32 random32() override { return m_randoms.isEmpty() ? 0x12345678u : m_randoms.takeFirst(); }

    void setNow(const QDateTime& now) { m_now = now; }
    void queueRandom(quint32 value) { m_randoms.append(value); }

private:
    QDateTime m_now;
    QList<quint32> m_randoms;
};
