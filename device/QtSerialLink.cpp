// The production serial link over QSerialPort.

#include "device/QtSerialLink.h"

#include "support/OperatorError.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace {

QSerialPort::DataBits ToDataBits(const QString& text)
{
    switch (text.toInt()) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}

QSerialPort::StopBits ToStopBits(const QString& text)
{
    if (text == QLatin1String("1.5"))
        return QSerialPort::OneAndHalfStop;
    if (text == QLatin1String("2"))
        return QSerialPort::TwoStop;
    return QSerialPort::OneStop;
}

QSerialPort::Parity ToParity(const QString& text)
{
    if (text == QLatin1String("Odd"))
        return QSerialPort::OddParity;
    if (text == QLatin1String("Even"))
        return QSerialPort::EvenParity;
    if (text == QLatin1String("Mark"))
        return QSerialPort::MarkParity;
    if (text == QLatin1String("Space"))
        return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

// QSerialPort knows one flow mode at a time; RTS/CTS wins over XON/XOFF.
QSerialPort::FlowControl ToFlowControl(const FlowFlags& flow)
{
    if (flow.ctsFlow || flow.rtsHandshake)
        return QSerialPort::HardwareControl;
    if (flow.xonXoffIn || flow.xonXoffOut)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

constexpr int WriteTimeoutBaseMs = 1000;
constexpr int WriteTimeoutPerByteMs = 100;

} // namespace

QtSerialLink::QtSerialLink(QObject* parent) : SerialLink(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialLink::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialLink::onError);
}

QString QtSerialLink::errorText(const QString& reason) const
{
    return QStringLiteral("%1: %2").arg(Settings().Port, reason);
}

void QtSerialLink::Open()
{
    if (m_port.isOpen()) {
        if (!m_lost)
            return;
        Close(); // a lost port whose close is still queued
    }
    m_port.setPortName(PortDevicePath(Settings().Port));
    m_port.setReadBufferSize(QueueSize);
    if (!m_port.open(QIODevice::ReadWrite))
        throw OperatorError(errorText(m_port.errorString()));
    try {
        configure();
    } catch (...) {
        m_port.close();
        throw;
    }
    m_lost = false;
    emit afterOpen();
}

void QtSerialLink::configure()
{
    const SerialSettings& s = Settings();
    const bool ok = m_port.setBaudRate(s.EffectiveBaudRate()) && m_port.setDataBits(ToDataBits(s.DataBits)) &&
                    m_port.setStopBits(ToStopBits(s.StopBits)) && m_port.setParity(ToParity(s.Parity)) &&
                    m_port.setFlowControl(ToFlowControl(s.Flow));
    if (!ok)
        throw OperatorError(errorText(m_port.errorString()));
    // DTR is held off, and RTS too unless the handshake drives it. A pseudo-terminal
    // has no modem lines and refuses these calls; that is not an error.
    m_port.setDataTerminalReady(false);
    if (m_port.flowControl() != QSerialPort::HardwareControl)
        m_port.setRequestToSend(false);
    m_port.clearError();
}

void QtSerialLink::ApplyLineSettings()
{
    configure();
}

void QtSerialLink::Close()
{
    if (!m_port.isOpen())
        return;
    m_port.close();
    m_lost = false;
    emit afterClose();
}

bool QtSerialLink::Connected() const
{
    return m_port.isOpen() && !m_lost;
}

void QtSerialLink::Write(const QByteArray& bytes)
{
    if (!Connected())
        throw OperatorError(errorText(m_lost ? m_lostReason : QStringLiteral("the port is not open")));
    if (m_port.write(bytes) != bytes.size()) {
        m_port.clear(QSerialPort::Output);
        throw OperatorError(errorText(m_port.errorString()));
    }
    const qint64 limit = WriteTimeoutBaseMs + WriteTimeoutPerByteMs * qint64(bytes.size());
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_port.bytesToWrite() > 0) {
        const qint64 left = limit - elapsed.elapsed();
        const bool progressed = left > 0 && m_port.waitForBytesWritten(int(left));
        if (m_lost)
            throw OperatorError(errorText(m_lostReason));
        if (!progressed) {
            // Bytes that missed their time must not go out later, out of order.
            const QString reason = left > 0 ? m_port.errorString() : QStringLiteral("the write timed out");
            if (m_port.isOpen())
                m_port.clear(QSerialPort::Output);
            throw OperatorError(errorText(reason));
        }
    }
}

QByteArray QtSerialLink::Read(int count)
{
    if (!Connected() || count <= 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    const qint64 got = m_port.read(bytes.data(), count);
    if (got < 0) {
        lose(m_port.errorString());
        return {};
    }
    bytes.truncate(int(got));
    return bytes;
}

void QtSerialLink::onReadyRead()
{
    // Held bytes stay in the port's queue (and, once it is full, in the system's) until
    // the input is released.
    if (m_notifyQueued || InputHeld())
        return;
    m_notifyQueued = true;
    QMetaObject::invokeMethod(this, &QtSerialLink::notify, Qt::QueuedConnection);
}

void QtSerialLink::notify()
{
    m_notifyQueued = false;
    if (!Connected() || InputHeld())
        return;
    const qint64 waiting = m_port.bytesAvailable();
    if (waiting <= 0)
        return;
    // Bytes the handler leaves, or that come in while it writes, get their own turn,
    // also when the handler fails.
    struct AnnounceRest
    {
        QtSerialLink* link;
        ~AnnounceRest()
        {
            if (link->Connected() && link->m_port.bytesAvailable() > 0)
                link->onReadyRead();
        }
    } announceRest{this};
    emit rxChar(int(qMin<qint64>(waiting, QueueSize)));
}

void QtSerialLink::onError(QSerialPort::SerialPortError error)
{
    // A vanished device reports ResourceError; some drivers keep reporting ReadError
    // instead, with the read notifier still armed. Either one ends the link.
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
        lose(m_port.errorString());
}

void QtSerialLink::lose(const QString& reason)
{
    if (!m_port.isOpen() || m_lost)
        return;
    m_lost = true;
    m_lostReason = reason;
    // Closed from the event loop: the port is still inside its own notification here.
    QMetaObject::invokeMethod(this, &QtSerialLink::closeLost, Qt::QueuedConnection);
}

void QtSerialLink::closeLost()
{
    // The switch may have closed (and even reopened) the link meanwhile.
    if (m_lost)
        Close();
}
