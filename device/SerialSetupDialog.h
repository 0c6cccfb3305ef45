#pragma once
// The port settings dialog: caption "Setup", one group " Settings " with six
// labelled drop-down lists (Port, Baud rate, Data bits, Stop bits, Parity, Flow
// control), "OK" (default) and "Cancel". The port list names each port and, when
// opened, shows after the name what the system tells of it (description, USB adapter
// identity), so the operator can tell the device's adapter from others; the chosen
// port's details are its tool tip too. SerialSetupPrompt is the seam the switch unit
// asks through, so tests can script the operator's choice.

#include "device/PortList.h"
#include "device/SerialSettings.h"

#include <QDialog>
#include <optional>

class QComboBox;

class SerialSetupPrompt
{
public:
    virtual ~SerialSetupPrompt() = default;
    // The settings the operator confirmed with OK; nothing on Cancel.
    virtual std::optional<SerialSettings> ShowSetupDialog(const SerialSettings& current) = 0;
};

class SerialSetupDialog : public QDialog
{
    Q_OBJECT
public:
    // ports: the ports present; the current port is added when it is not among them.
    SerialSetupDialog(const SerialSettings& current, QList<PresentPort> ports, QWidget* parent = nullptr);

    // The current settings with the six chosen values applied.
    SerialSettings settings() const;

    // What the port list shows after a port's name: "FT232R USB UART, 0403:6001 A50285BI".
    static QString PortDetails(const PresentPort& port);
    // A line of the opened port list: the name, then the details when there are any.
    static QString PortItemText(const QString& name, const QString& details);
    // The item role that holds those details.
    static constexpr int PortDetailsRole = Qt::UserRole + 1;

private:
    SerialSettings m_current;
    QComboBox* m_port;
    QComboBox* m_baudRate;
    QComboBox* m_dataBits;
    QComboBox* m_stopBits;
    QComboBox* m_parity;
    QComboBox* m_flowControl;
};

// The production prompt: the modal dialog over the ports present.
class DialogSerialSetupPrompt : public SerialSetupPrompt
{
public:
    explicit DialogSerialSetupPrompt(const PortList& ports, QWidget* parent = nullptr)
        : m_ports(ports), m_parent(parent)
    {
    }
    std::optional<SerialSettings> ShowSetupDialog(const SerialSettings& current) override;
    // The program ends on a termination signal: the dialog is not offered any more.
    void SetEnding() { m_ending = true; }

private:
    const PortList& m_ports;
    QWidget* m_parent;
    bool m_ending = false;
};
