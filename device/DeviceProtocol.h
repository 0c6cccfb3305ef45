#pragma once
// Link state of the device protocol and the receive dispatch: what each received
// piece means given the mode last requested (DeviceMode), the mode the device has
// confirmed (PendingOperation) and the service command awaiting its reply
// (ServiceCommand); the gathering of multi-byte frames in RxBuffer; the replay of
// the confirmed mode's command on the device's request; the check that the device
// answers at all after the link is switched on; and the commands sent on page
// changes. No widgets: what it recognises it reports by signals, to the mode display,
// the traffic log and the units that act on the device's replies.
//
// Construction (main window, after the link):
//   DeviceProtocol protocol(link, timing, messageText);
// The window connects link.rxChar to cpRxChar under its handler guard, and the
// signals below to the units. TimerFirstConnect runs from construction, as the
// window's timer does from the moment the window exists.
//
// Every signal is delivered at once (direct connections), in the order the dispatch
// rules give: the dispatch empties RxBuffer before it reports a frame, and sends the
// acknowledgement of the counters frame itself after deviceCounters (also when a
// receiver throws, whose error then follows the acknowledgement). Every other
// acknowledgement (after a read-key frame, a write or erase success, an accepted
// master key) is the receiving unit's own write.

#include "device/SerialLink.h"

#include "support/Timing.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

// The pages of the main window, as far as the device cares.
enum class DevicePage
{
    Keys,
    Order,
    Service,
    Notepad,
    Cyfral,
    Terminal,
    Info
};

class DeviceProtocol : public QObject
{
    Q_OBJECT
public:
    // messageText gives the catalog text of a number (the catalog in force now).
    DeviceProtocol(SerialLink& link, Timing& timing, std::function<QString(int)> messageText,
                   QObject* parent = nullptr);
    ~DeviceProtocol() override;

    // Mode last requested: 1 read, 2 write, 3 create, 4 erase, 5 service; set by the
    // actions at the moment they send the mode's command.
    int DeviceMode() const { return m_deviceMode; }
    void SetDeviceMode(int mode) { m_deviceMode = mode; }
    // Mode the device confirmed and the window shows; set only by SetActiveMode.
    int PendingOperation() const { return m_pendingOperation; }
    // Last service command by its command byte (0, 133, 150, 151, 152, 153, 154, 250).
    int ServiceCommand() const { return m_serviceCommand; }
    void SetServiceCommand(int command) { m_serviceCommand = command; }
    // Received bytes of a frame still being gathered.
    const QByteArray& RxBuffer() const { return m_rxBuffer; }
    void EmptyRxBuffer();

    // Handler of the link's notification: reads count bytes and dispatches them.
    // Throws OperatorError when a reply cannot be sent.
    void cpRxChar(int count);
    // Appends a piece to RxBuffer and acts on a complete frame.
    void AccumulateFrame(const QByteArray& piece);
    // Shows mode 0..5, empties RxBuffer, then PendingOperation := mode.
    void SetActiveMode(int mode);
    // Repeats the command of the confirmed mode (the device asked with 0x11): the
    // action of modes 1..4 through replayRequested, the service greeting C4 itself, a
    // zero byte with no mode confirmed.
    void ReplayPendingOperation();
    // Starts the 2000 ms first-connect check unless its interval is already running.
    void StartFirstConnectCheck();
    bool FirstConnectCheckRunning() const;
    // The device stayed silent: message 133 on the status line, deviceSilent().
    void TimerFirstConnectTimer();
    // The frame timer ran out: the waiting bytes are dropped, with a log line.
    void TimerTimer();
    // The idle command 0xED, sent when the link is open (page changes, receipts).
    void SendIdle();

    // RxBuffer never holds more than this; a flood keeps the newest bytes.
    static constexpr int RxBufferLimit = 4096;
    // The traffic log shows a received piece in lines of at most this many bytes.
    static constexpr int LogBytesPerLine = 32;
    static constexpr int FirstConnectMs = 2000;
    // How long bytes may wait in RxBuffer for the rest of their frame.
    static constexpr int FrameTimeoutMs = 200;

signals:
    // The mode to show (SetActiveMode), before RxBuffer is emptied and the mode taken.
    void activeModeChanged(int mode);
    // The status line set directly, without its 3-second clearing (messages 36, 133).
    void statusLineSet(const QString& text);
    // One line for the traffic log.
    void logLine(const QString& line);
    // No answer within 2 s of switching on; the port settings may be changed now.
    void deviceSilent();

    // The device asked for the command of the confirmed mode 1..4 again: the action
    // runs exactly as if its button had been pressed.
    void replayRequested(int mode);
    // A complete read-key frame while read mode is confirmed: the eight code bytes in
    // KeyCode order and the device's type byte (1 Dallas, 2 Metakom, 4 Cyfral).
    void readKeyFrame(const QByteArray& code, quint8 deviceType);
    // 0xE9 answering the write command: the write limit is used up.
    void writeLimitReached();
    // "C", "D", "F", "G", "H" or 0xE9 while write mode is confirmed.
    void writeResult(quint8 result);
    // "E", "F" or "H" while erase mode is requested and confirmed.
    void eraseResult(quint8 result);
    // Any piece while service mode is confirmed and a service command (133, 150, 151,
    // 152, 153, 154, 250) is pending; the receiver decides whether it matches.
    void serviceReply(int serviceCommand, const QByteArray& piece);
    // The eight bytes of a counters frame; the dispatch then sends 0x33.
    void deviceCounters(const QByteArray& frame);
    // 0xA9 0x55 in service mode.
    void masterKeyAccepted();
    // 0xE4 alone in service mode.
    void masterKeyRefused();

private:
    void Write(quint8 byte);

    SerialLink& m_link;
    std::function<QString(int)> m_messageText;
    std::unique_ptr<IntervalTimer> m_timerFirstConnect;
    std::unique_ptr<IntervalTimer> m_timer;

    int m_deviceMode = 0;
    int m_pendingOperation = 0;
    int m_serviceCommand = 0;
    QByteArray m_rxBuffer;
};
