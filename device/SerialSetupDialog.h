#pragma once
// The port settings dialog: caption "Setup", one group " Settings " with six
// labelled drop-down lists (Port, Baud rate, Data bits, Stop bits, Parity, Flow
// control), "OK" (default) and "Cancel". SerialSetupPrompt is the seam the switch
// unit asks through, so tests can script the operator's choice.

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
    // portNames: the ports present; the current port is added when it is not among them.
    SerialSetupDialog(const SerialSettings& current, QStringList portNames, QWidget* parent = nullptr);

    // The current settings with the six chosen values applied.
    SerialSettings settings() const;

private:
    SerialSettings m_current;
    QComboBox* m_port;
    QComboBox* m_baudRate;
    QComboBox* m_dataBits;
    QComboBox* m_stopBits;
    QComboBox* m_parity;
    QComboBox* m_flowControl;
};

// The serial ports present on the machine by name ("ttyS0", "ttyUSB0").
QStringList AvailablePortNames();

// The production prompt: the modal dialog over the ports present.
class DialogSerialSetupPrompt : public SerialSetupPrompt
{
public:
    explicit DialogSerialSetupPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    std::optional<SerialSettings> ShowSetupDialog(const SerialSettings& current) override;
    // The program ends on a termination signal: the dialog is not offered any more.
    void SetEnding() { m_ending = true; }

private:
    QWidget* m_parent;
    bool m_ending = false;
};
