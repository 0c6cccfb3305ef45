#pragma once
// The production serial link over QSerialPort, on the user-interface thread.
//
// Received data is announced by a queued rxChar() so the handler never runs inside
// QSerialPort's own notification (a handler that writes or throws there would leave
// the port's state half-updated) and never runs re-entrantly while a write waits.
// Losing the port while it is open (adapter unplugged, line hung up, read error)
// closes the link as the switch would: afterClose() follows and nothing more is
// sent. Modem-line calls that a pseudo-terminal refuses are not errors.

#include "device/SerialLink.h"

#include <QSerialPort>

class QtSerialLink : public SerialLink
{
    Q_OBJECT
public:
    explicit QtSerialLink(QObject* parent = nullptr);

    void Open() override;
    void Close() override;
    bool Connected() const override;
    void Write(const QByteArray& bytes) override;
    QByteArray Read(int count) override;

    // Size of the input queue held by the program.
    static constexpr int QueueSize = 1024;

protected:
    void ApplyLineSettings() override;
    void AnnounceWaiting() override { onReadyRead(); }

private:
    void onReadyRead();
    void notify();
    void onError(QSerialPort::SerialPortError error);
    void lose(const QString& reason);
    void closeLost();
    void configure();
    QString errorText(const QString& reason) const;

    QSerialPort m_port;
    bool m_notifyQueued = false;
    // Set when the port failed while open; the queued close follows.
    bool m_lost = false;
    QString m_lostReason;
};
