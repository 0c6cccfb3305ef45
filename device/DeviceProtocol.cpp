// Receive dispatch of the device protocol: each rule below is tried in order on the
// piece just read, and the first one that finishes ends the handling.

#include "device/DeviceProtocol.h"

#include "device/DeviceMessages.h"
#include "device/DeviceModes.h"
#include "device/Protocol.h"

#include "keys/KeyCode.h"

#include <exception>

namespace {

bool IsWriteResult(quint8 byte)
{
    return byte == Protocol::ResultRewritten || byte == Protocol::ResultWritten ||
           byte == Protocol::ResultAlready || byte == Protocol::ResultNotBlank ||
           byte == Protocol::ResultFailed || byte == Protocol::WriteLimitExceeded;
}

bool IsEraseResult(quint8 byte)
{
    return byte == Protocol::ResultErased || byte == Protocol::ResultAlready ||
           byte == Protocol::ResultFailed;
}

quint8 At(const QByteArray& bytes, int index)
{
    return static_cast<quint8>(bytes.at(index));
}

// A frame of the given length starting with start and ending with end at its place.
bool FrameAtStart(const QByteArray& buffer, quint8 start, int length, quint8 end)
{
    return buffer.size() >= length && At(buffer, 0) == start && At(buffer, length - 1) == end;
}

} // namespace

DeviceProtocol::DeviceProtocol(SerialLink& link, Timing& timing, std::function<QString(int)> messageText,
                               QObject* parent)
    : QObject(parent), m_link(link), m_messageText(std::move(messageText)),
      m_timerFirstConnect(timing.createTimer(FirstConnectMs)), m_timer(timing.createTimer(FrameTimeoutMs))
{
    connect(m_timerFirstConnect.get(), &IntervalTimer::timeout, this,
            &DeviceProtocol::TimerFirstConnectTimer);
    connect(m_timer.get(), &IntervalTimer::timeout, this, &DeviceProtocol::TimerTimer);
    m_timerFirstConnect->start();
}

DeviceProtocol::~DeviceProtocol() = default;

void DeviceProtocol::EmptyRxBuffer()
{
    m_rxBuffer.clear();
    m_timer->stop();
}

void DeviceProtocol::Write(quint8 byte)
{
    m_link.Write(QByteArray(1, static_cast<char>(byte)));
}

void DeviceProtocol::cpRxChar(int count)
{
    const QByteArray piece = m_link.Read(count);
    if (piece.isEmpty())
        return;
    // Long pieces (only ever a flood; replies are a few bytes) are logged in lines
    // of a bounded length, which keeps the log's memory and layout cost bounded too.
    for (qsizetype at = 0; at < piece.size(); at += LogBytesPerLine)
        emit logLine(BytesToHexText(piece.mid(at, LogBytesPerLine)));
    const quint8 first = At(piece, 0);

    // The device asks for the confirmed mode's command again.
    if (piece.size() == 1 && first == Protocol::ReplayRequest) {
        ReplayPendingOperation();
        EmptyRxBuffer();
        return;
    }
    if (m_deviceMode == DeviceModes::Read && (first == Protocol::Ack || first == Protocol::LimitUsedUp)) {
        m_timerFirstConnect->stop();
        emit statusLineSet(first == Protocol::Ack ? QString() : m_messageText(DeviceMessages::LimitUsedUp));
        SetActiveMode(DeviceModes::Read);
        return;
    }
    // A new read-key frame begins.
    if (m_deviceMode == DeviceModes::Read && m_pendingOperation == DeviceModes::Read &&
        first == Protocol::FrameStart)
        EmptyRxBuffer();
    if (m_deviceMode == DeviceModes::Write) {
        if (first == Protocol::Ack) {
            SetActiveMode(DeviceModes::Write);
            return;
        }
        if (first == Protocol::WriteLimitExceeded) {
            emit writeLimitReached();
            return;
        }
    }
    if (m_deviceMode == DeviceModes::Create && first == Protocol::Ack) {
        SetActiveMode(DeviceModes::Create);
        return;
    }
    if (m_deviceMode == DeviceModes::Erase && first == Protocol::Ack) {
        SetActiveMode(DeviceModes::Erase);
        return;
    }
    // The first piece of the counters frame (or 0xAB) confirms service mode.
    if (m_deviceMode == DeviceModes::Service &&
        (first == Protocol::FrameStart || first == Protocol::ServiceModeAlt))
        SetActiveMode(DeviceModes::Service);
    if (m_pendingOperation == DeviceModes::Write && IsWriteResult(first)) {
        emit writeResult(first);
        return;
    }
    if (m_deviceMode == DeviceModes::Erase && m_pendingOperation == DeviceModes::Erase &&
        IsEraseResult(first)) {
        emit eraseResult(first);
        return;
    }
    // A pending service command takes every piece, matching or not.
    if (m_pendingOperation == DeviceModes::Service && m_serviceCommand != 0) {
        emit serviceReply(m_serviceCommand, piece);
        return;
    }
    AccumulateFrame(piece);
}

void DeviceProtocol::AccumulateFrame(const QByteArray& piece)
{
    m_rxBuffer.append(piece);
    if (m_rxBuffer.size() > RxBufferLimit)
        m_rxBuffer.remove(0, m_rxBuffer.size() - RxBufferLimit);
    if (m_rxBuffer.isEmpty())
        return;

    if (m_pendingOperation == DeviceModes::Read &&
        FrameAtStart(m_rxBuffer, Protocol::FrameStart, Protocol::ReadKeyFrameLength, Protocol::FrameEnd)) {
        const QByteArray code = m_rxBuffer.mid(1, KeyCodeLength);
        const quint8 type = At(m_rxBuffer, 1 + KeyCodeLength);
        EmptyRxBuffer();
        emit readKeyFrame(code, type);
        return;
    }
    if (m_deviceMode == DeviceModes::Service) {
        if (FrameAtStart(m_rxBuffer, Protocol::FrameStart, Protocol::CountersFrameLength,
                         Protocol::FrameEnd)) {
            const QByteArray frame = m_rxBuffer.left(Protocol::CountersFrameLength);
            EmptyRxBuffer();
            // The device gets its acknowledgement even when showing the frame fails (the
            // statistics need the database); the failure is reported after it.
            std::exception_ptr showError;
            try {
                emit deviceCounters(frame);
            } catch (...) {
                showError = std::current_exception();
            }
            Write(Protocol::Ack);
            if (showError)
                std::rethrow_exception(showError);
            return;
        }
        if (FrameAtStart(m_rxBuffer, Protocol::MasterKeyAccepted, 2, Protocol::FrameEnd)) {
            EmptyRxBuffer();
            emit masterKeyAccepted();
            return;
        }
        if (m_rxBuffer.size() == 1 && At(m_rxBuffer, 0) == Protocol::MasterKeyRefused) {
            EmptyRxBuffer();
            emit masterKeyRefused();
            return;
        }
    }
    // The bytes wait for the next piece, but not for ever: left behind by a broken
    // frame they would stand in front of the next reply and hide it.
    if (!m_timer->isActive())
        m_timer->start();
}

void DeviceProtocol::SetActiveMode(int mode)
{
    emit activeModeChanged(mode);
    EmptyRxBuffer();
    m_pendingOperation = mode;
}

void DeviceProtocol::ReplayPendingOperation()
{
    switch (m_pendingOperation) {
    case DeviceModes::Read:
    case DeviceModes::Write:
    case DeviceModes::Create:
    case DeviceModes::Erase:
        emit replayRequested(m_pendingOperation);
        break;
    case DeviceModes::Service:
        Write(Protocol::CmdService); // changes no state, unlike the counters refresh
        break;
    default:
        Write(0x00);
        break;
    }
}

void DeviceProtocol::StartFirstConnectCheck()
{
    if (!m_timerFirstConnect->isActive())
        m_timerFirstConnect->start();
}

bool DeviceProtocol::FirstConnectCheckRunning() const
{
    return m_timerFirstConnect->isActive();
}

void DeviceProtocol::TimerFirstConnectTimer()
{
    m_timerFirstConnect->stop();
    emit statusLineSet(m_messageText(DeviceMessages::NoAnswer));
    emit deviceSilent();
}

void DeviceProtocol::TimerTimer()
{
    EmptyRxBuffer();
    emit logLine(m_messageText(DeviceMessages::BufferTimedOut));
}

void DeviceProtocol::SendIdle()
{
    if (m_link.Connected())
        Write(Protocol::CmdIdle);
}
