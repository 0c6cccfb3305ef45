#pragma once
// Reads standard input without blocking the event loop and hands it on line by line.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class StdinReader : public QObject
{
    Q_OBJECT
public:
    explicit StdinReader(QObject* parent = nullptr);
    // No more lines are handed on, even those already read.
    void stop();

signals:
    void lineRead(const QString& line);
    // Standard input is closed (or was never open); a last unterminated line came first.
    void endOfInput();

private:
    void readAvailable();

    QSocketNotifier* notifier_ = nullptr;
    QByteArray partial_;
};
