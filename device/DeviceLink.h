#pragma once
// The device switch of the Keys page: bOpenClose with its lamp ComLed1 switches the
// serial link on (greeting 0xAC) and off (idle 0xED), bOption opens the port
// settings dialog, and these three show the link's state (the page's action buttons
// follow it through the mode display). Also the link's part of
// the window's start-up (load settings, switch on, and on failure message 15, the
// dialog and storing the settings) and of its shutdown (idle, close, store).
//
// Storing the settings also stores the identity of the USB adapter behind the port,
// when it is one. A start-up that finds the configured port gone and exactly one
// present port with that identity (the adapter came back under another name) takes
// that port and stores its name at once; StartUpNotice() then says so, for the status
// line once the window is shown.
//
// Construction (main window):
//   DeviceLink deviceLink(link, protocol, controls, prompts, setupPrompt, ports, messageText,
//                         SettingsFile);
// then connect bOpenClose.clicked -> bOpenCloseClick, ComLed1.clicked -> ComLed1Click,
// bOption.clicked -> bOptionClick (through the window's error guard: the switch
// throws OperatorError when the greeting cannot be sent). It handles the link's
// afterOpen/afterClose and the protocol's deviceSilent itself.

#include "device/DeviceProtocol.h"
#include "device/PortList.h"
#include "device/SerialLink.h"
#include "device/SerialSetupDialog.h"

#include "support/OperatorPrompts.h"

#include <QObject>
#include <functional>

class Lamp;
class QPushButton;

class DeviceLink : public QObject
{
    Q_OBJECT
public:
    // The widgets it drives; none may be null.
    struct Controls
    {
        QPushButton* bOpenClose; // checkable
        Lamp* ComLed1;
        QPushButton* bOption;
    };

    DeviceLink(SerialLink& link, DeviceProtocol& protocol, const Controls& controls, OperatorPrompts& prompts,
               SerialSetupPrompt& setupPrompt, const PortList& ports, std::function<QString(int)> messageText,
               QString settingsFile, QObject* parent = nullptr);

    // The switch. Throws OperatorError with the link's error text when switching on
    // fails (the link stays closed) or when the idle byte cannot be sent on
    // switching off (the link is closed all the same).
    void bOpenCloseClick();
    void ComLed1Click() { bOpenCloseClick(); }
    void bOptionClick() { ShowSetupDialog(); }
    void cpAfterOpen();
    void cpAfterClose();

    void LoadSettings();
    // Writes the line settings and the identity of the port's USB adapter (kept as
    // loaded while the port is not present). Throws OperatorError when the settings
    // file cannot be written.
    void StoreSettings();
    // Asks for new port settings and applies them as one change; throws OperatorError
    // when the link was open and the new port cannot be opened.
    void ShowSetupDialog();

    // The link's step of the window's creation. False when the link could not be
    // switched on: message 15 has been shown, the dialog offered and the settings
    // stored; the window must not be shown and the program ends.
    bool StartUp();
    // The link's step of the window's destruction: idle and close when open, then
    // store the settings in every case.
    void ShutDown();

    static const QColor LampOn;
    static const QColor LampOff;

    // What start-up has to tell on the status line: that it took the device's adapter
    // under a new port name; empty when it did not.
    const QString& StartUpNotice() const { return m_startUpNotice; }
    static QString PortFollowedText(const QString& oldPort, const QString& newPort);

private:
    void showSwitchState();
    void FollowMovedAdapter();

    SerialLink& m_link;
    DeviceProtocol& m_protocol;
    Controls m_c;
    OperatorPrompts& m_prompts;
    SerialSetupPrompt& m_setupPrompt;
    const PortList& m_ports;
    std::function<QString(int)> m_messageText;
    QString m_settingsFile;
    // The adapter identity stored with the settings, and the port it belongs to.
    PortIdentity m_identity;
    QString m_identityPort;
    QString m_startUpNotice;
};
