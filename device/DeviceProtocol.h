#pragma once
// Link state of the device protocol and the receive dispatch: what each received
// piece means given the mode last requested (DeviceMode), the mode the device has
// confirmed (PendingOperation) and the service command awaiting its reply
// (ServiceCommand); the gathering of multi-byte frames in RxBuffer; the replay of
// the confirmed mode's command on the device's request; the check that the device
// answers at all after the link is switched on; and the commands sent on page
// changes. No widgets: what the operator sees goes through DeviceFeedback, what the
// operations do with a reply through DeviceReactions.
//
// Construction (main window, after the link and the feedback unit):
//   DeviceProtocol protocol(link, timing, feedback, messageText);
//   protocol.setReactions(&reactions); // once the operation units exist
// It handles link.rxChar itself. TimerFirstConnect runs from construction, as the
// window's timer does from the moment the window exists.

#include "device/DeviceFeedback.h"
#include "device/DeviceReactions.h"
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
    DeviceProtocol(SerialLink& link, Timing& timing, DeviceFeedback& feedback,
                   std::function<QString(int)> messageText, QObject* parent = nullptr);
    ~DeviceProtocol() override;

    // nullptr: replies and replays do nothing.
    void setReactions(DeviceReactions* reactions);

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
    // Throws OperatorError when a reply cannot be sent; the real link delivers the
    // notification as a queued event, so it reaches the application's event guard.
    void cpRxChar(int count);
    // Appends a piece to RxBuffer and acts on a complete frame.
    void AccumulateFrame(const QByteArray& piece);
    // Shows mode 0..5, empties RxBuffer, then PendingOperation := mode.
    void SetActiveMode(int mode);
    // Repeats the command of the confirmed mode (the device asked with 0x11).
    void ReplayPendingOperation();
    // Starts the 2000 ms first-connect check unless its interval is already running.
    void StartFirstConnectCheck();
    bool FirstConnectCheckRunning() const;
    // The device stayed silent: message 133 on the status line, deviceSilent().
    void TimerFirstConnectTimer();
    // The frame timer ran out: the waiting bytes are dropped, with a log line.
    void TimerTimer();
    // Command for the page the operator has just selected.
    void PageSwitchCommand(DevicePage page);

    // RxBuffer never holds more than this; a flood keeps the newest bytes.
    static constexpr int RxBufferLimit = 4096;
    // The traffic log shows a received piece in lines of at most this many bytes.
    static constexpr int LogBytesPerLine = 32;
    static constexpr int FirstConnectMs = 2000;
    // How long bytes may wait in RxBuffer for the rest of their frame.
    static constexpr int FrameTimeoutMs = 200;

signals:
    // No answer within 2 s of switching on; the port settings may be changed now.
    void deviceSilent();

private:
    void Write(quint8 byte);
    DeviceReactions& reactions() { return *m_reactions; }

    SerialLink& m_link;
    DeviceFeedback& m_feedback;
    std::function<QString(int)> m_messageText;
    DeviceReactions m_noReactions;
    DeviceReactions* m_reactions = &m_noReactions;
    std::unique_ptr<IntervalTimer> m_timerFirstConnect;
    std::unique_ptr<IntervalTimer> m_timer;

    int m_deviceMode = 0;
    int m_pendingOperation = 0;
    int m_serviceCommand = 0;
    QByteArray m_rxBuffer;
};
