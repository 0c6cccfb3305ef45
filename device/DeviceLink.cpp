// The device switch, the port settings button, and the link's start-up and shutdown.

#include "device/DeviceLink.h"

#include "device/DeviceMessages.h"
#include "device/DeviceModes.h"
#include "device/Protocol.h"

#include "support/IniFile.h"
#include "support/OperatorError.h"
#include "support/ui/Lamp.h"

#include <QPushButton>
#include <optional>

namespace {

QByteArray Byte(quint8 byte)
{
    return QByteArray(1, static_cast<char>(byte));
}

} // namespace

const QColor DeviceLink::LampOn = QColor(255, 0, 0);
const QColor DeviceLink::LampOff = QColor(Qt::gray);

DeviceLink::DeviceLink(SerialLink& link, DeviceProtocol& protocol, const Controls& controls,
                       OperatorPrompts& prompts, SerialSetupPrompt& setupPrompt, const PortList& ports,
                       std::function<QString(int)> messageText, QString settingsFile, QObject* parent)
    : QObject(parent), m_link(link), m_protocol(protocol), m_c(controls), m_prompts(prompts),
      m_setupPrompt(setupPrompt), m_ports(ports), m_messageText(std::move(messageText)),
      m_settingsFile(std::move(settingsFile))
{
    connect(&m_link, &SerialLink::afterOpen, this, &DeviceLink::cpAfterOpen);
    connect(&m_link, &SerialLink::afterClose, this, &DeviceLink::cpAfterClose);
    // A silent device may sit on another port: let the operator change it.
    connect(&m_protocol, &DeviceProtocol::deviceSilent, m_c.bOption,
            [this] { m_c.bOption->setEnabled(true); });
}

void DeviceLink::showSwitchState()
{
    m_c.bOpenClose->setChecked(m_link.Connected());
}

void DeviceLink::bOpenCloseClick()
{
    // The button toggles itself when clicked; it must show the link as it is,
    // also when switching fails.
    struct ShowStateOnExit
    {
        DeviceLink* self;
        ~ShowStateOnExit() { self->showSwitchState(); }
    } showState{this};

    if (m_link.Connected()) {
        try {
            m_link.Write(Byte(Protocol::CmdIdle));
        } catch (const OperatorError&) {
            // The operator must be able to switch a failing link off.
            m_link.Close();
            throw;
        }
        m_link.Close();
        return;
    }
    std::optional<OperatorError> openFailure;
    try {
        m_link.Open();
    } catch (const OperatorError& e) {
        openFailure = e;
    }
    m_protocol.SetDeviceMode(DeviceModes::Read);
    // The greeting cannot go out on a closed port; the operator learns why it did
    // not open rather than only that it is not open.
    if (openFailure)
        throw *openFailure;
    m_link.Write(Byte(Protocol::CmdRead));
    m_protocol.StartFirstConnectCheck();
}

void DeviceLink::cpAfterOpen()
{
    m_c.bOpenClose->setText(m_messageText(DeviceMessages::SwitchOff));
    m_c.bOption->setEnabled(false);
    m_c.bOpenClose->setChecked(true);
    m_c.ComLed1->setColor(LampOn);
}

void DeviceLink::cpAfterClose()
{
    m_c.bOpenClose->setText(m_messageText(DeviceMessages::SwitchOn));
    m_c.bOption->setEnabled(true);
    m_c.bOpenClose->setChecked(false);
    m_c.ComLed1->setColor(LampOff);
    m_protocol.SetActiveMode(0);
}

void DeviceLink::LoadSettings()
{
    const IniFile file(m_settingsFile);
    SerialSettings settings = m_link.Settings();
    settings.LoadSettings(file);
    m_link.ApplySettings(settings);
    m_identity = PortIdentity::Load(file.Read());
    m_identityPort = settings.Port;
}

void DeviceLink::StoreSettings()
{
    const QString port = m_link.Settings().Port;
    // A port that is not there now keeps the identity known for it; any other port
    // has the identity the system reports (none for a port that is no USB adapter).
    PortIdentity identity;
    if (const std::optional<PresentPort> present = m_ports.Find(port))
        identity = present->identity;
    else if (port == m_identityPort)
        identity = m_identity;

    IniEdit file{IniFile(m_settingsFile)};
    m_link.Settings().StoreSettings(file);
    identity.Store(file);
    file.Commit();
    m_identity = identity;
    m_identityPort = port;
}

QString DeviceLink::PortFollowedText(const QString& oldPort, const QString& newPort)
{
    return QString::fromUtf8("Адаптер прибора найден на порту %1 (был %2)").arg(newPort, oldPort);
}

void DeviceLink::FollowMovedAdapter()
{
    const QString configured = m_link.Settings().Port;
    if (m_identity.isEmpty() || m_ports.Exists(configured))
        return;
    // None or several of that identity: nothing tells which is the device's.
    const QList<PresentPort> found = m_ports.WithIdentity(m_identity);
    if (found.size() != 1)
        return;
    SerialSettings settings = m_link.Settings();
    settings.Port = found.first().name;
    m_link.ApplySettings(settings);
    try {
        StoreSettings();
    } catch (const OperatorError&) {
        // The settings are stored again as the program ends.
    }
    m_startUpNotice = PortFollowedText(configured, settings.Port);
}

void DeviceLink::ShowSetupDialog()
{
    if (const std::optional<SerialSettings> chosen = m_setupPrompt.ShowSetupDialog(m_link.Settings()))
        m_link.ApplySettings(*chosen);
}

bool DeviceLink::StartUp()
{
    LoadSettings();
    FollowMovedAdapter();
    try {
        bOpenCloseClick();
        return true;
    } catch (const OperatorError&) {
        m_prompts.warning(m_messageText(DeviceMessages::SetUpPort));
        ShowSetupDialog();
        StoreSettings();
        return false;
    }
}

void DeviceLink::ShutDown()
{
    if (m_link.Connected()) {
        try {
            m_link.Write(Byte(Protocol::CmdIdle));
        } catch (const OperatorError&) {
            // Nothing can be told to a device that is gone; the settings still matter.
        }
        m_link.Close();
    }
    StoreSettings();
}
