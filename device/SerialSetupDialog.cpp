// The port settings dialog and its production prompt.

#include "device/SerialSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

QComboBox* AddList(QWidget* group, QFormLayout* form, const QString& name, const QString& caption,
                   const QStringList& values, const QString& current)
{
    auto* list = new QComboBox(group);
    list->setObjectName(name);
    list->addItems(values);
    list->setCurrentIndex(std::max(0, int(values.indexOf(current))));
    auto* label = new QLabel(caption, group);
    label->setBuddy(list);
    form->addRow(label, list);
    return list;
}

} // namespace

SerialSetupDialog::SerialSetupDialog(const SerialSettings& current, QStringList portNames, QWidget* parent)
    : QDialog(parent), m_current(current)
{
    setWindowTitle(QStringLiteral("Setup"));
    if (!portNames.contains(current.Port))
        portNames.append(current.Port);
    portNames.sort();

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto* form = new QFormLayout(group);
    m_port = AddList(group, form, "cbPort", "Port", portNames, current.Port);
    m_baudRate = AddList(group, form, "cbBaudRate", "Baud rate", BaudRateValues(), current.BaudRate);
    m_dataBits = AddList(group, form, "cbDataBits", "Data bits", DataBitsValues(), current.DataBits);
    m_stopBits = AddList(group, form, "cbStopBits", "Stop bits", StopBitsValues(), current.StopBits);
    m_parity = AddList(group, form, "cbParity", "Parity", ParityValues(), current.Parity);
    m_flowControl =
        AddList(group, form, "cbFlowControl", "Flow control", FlowControlValues(), current.FlowControl());
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("bOK");
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName("bCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SerialSettings SerialSetupDialog::settings() const
{
    SerialSettings result = m_current;
    result.Port = m_port->currentText();
    result.BaudRate = m_baudRate->currentText();
    result.DataBits = m_dataBits->currentText();
    result.StopBits = m_stopBits->currentText();
    result.Parity = m_parity->currentText();
    result.SetFlowControl(m_flowControl->currentText());
    return result;
}

QStringList AvailablePortNames()
{
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    return names;
}

std::optional<SerialSettings> DialogSerialSetupPrompt::ShowSetupDialog(const SerialSettings& current)
{
    if (m_ending)
        return std::nullopt;
    SerialSetupDialog dialog(current, AvailablePortNames(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}
