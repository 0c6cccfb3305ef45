#pragma once
// The log of received bytes on the hidden Terminal page: the memo mmTer, one line per
// received piece, and its clear button SpeedButton3. The log keeps the newest lines
// up to LogLineLimit, far more than a day's traffic (a few lines per key) and a few
// megabytes at most.

#include <QObject>

class QPlainTextEdit;

class TrafficLog : public QObject
{
    Q_OBJECT
public:
    explicit TrafficLog(QPlainTextEdit* mmTer, QObject* parent = nullptr);

    void AddLogLine(const QString& line);
    // Clears the log.
    void SpeedButton3Click();

    static constexpr int LogLineLimit = 20000;

private:
    QPlainTextEdit* m_mmTer;
};
