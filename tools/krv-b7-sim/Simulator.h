#pragma once
// The simulator proper: joins the pseudo-terminal, the command stream, the device
// model and the transmitter. Bytes from the program are logged, split into commands
// and answered as the device would; console commands (from standard input or the
// window) lay keys and blanks on the device or send bytes on their own.

#include "tools/krv-b7-sim/CommandStream.h"
#include "tools/krv-b7-sim/DeviceModel.h"
#include "tools/krv-b7-sim/Transmitter.h"

#include <QObject>
#include <QString>
#include <QTimer>

class PtyPort;
class TrafficLog;

class Simulator : public QObject
{
    Q_OBJECT
public:
    Simulator(PtyPort& port, TrafficLog& log, quint16 limit, QObject* parent = nullptr);

    // Carries out one console command, logs its reply and returns it: "OK" or
    // "ERR <reason>"; an empty line is ignored and gives an empty reply.
    QString execute(const QString& line);

    const DeviceModel& device() const { return device_; }

    // A command left unfinished this long after its last byte is dropped.
    static constexpr int UnfinishedCommandTimeoutMs = 500;

signals:
    void stateChanged();
    // hangup or quit: the process is to end.
    void finished();

private:
    void onReceived(const QByteArray& piece);
    void dropUnfinished(const QString& why);
    void apply(const Reaction& reaction);
    QString carryOut(const Reaction& reaction);

    PtyPort& port_;
    TrafficLog& log_;
    DeviceModel device_;
    CommandStream stream_;
    Transmitter transmitter_;
    QTimer unfinished_;
};
