// The port settings dialog and its production prompt.

#include "device/SerialSetupDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The opened port list: each name followed by the port's details.
class PortItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = SerialSetupDialog::PortItemText(
            option->text, index.data(SerialSetupDialog::PortDetailsRole).toString());
    }
};

// The port list, sorted by name, with each port's details beside it.
void FillPortList(QComboBox* list, QList<PresentPort> ports, const QString& current)
{
    const bool listed = std::any_of(ports.cbegin(), ports.cend(),
                                    [&](const PresentPort& port) { return port.name == current; });
    if (!listed)
        ports.append(PresentPort{current, PortDevicePath(current), {}, {}});
    std::sort(ports.begin(), ports.end(),
              [](const PresentPort& a, const PresentPort& b) { return a.name < b.name; });
    int widest = 0;
    for (const PresentPort& port : ports) {
        const QString details = SerialSetupDialog::PortDetails(port);
        list->addItem(port.name);
        list->setItemData(list->count() - 1, details, SerialSetupDialog::PortDetailsRole);
        list->setItemData(list->count() - 1, details, Qt::ToolTipRole);
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(
                                      SerialSetupDialog::PortItemText(port.name, details)));
    }
    list->setItemDelegate(new PortItemDelegate(list));
    list->view()->setMinimumWidth(widest + 3 * list->fontMetrics().averageCharWidth() + 16);
    const auto showDetails = [list] {
        list->setToolTip(list->currentData(SerialSetupDialog::PortDetailsRole).toString());
    };
    QObject::connect(list, &QComboBox::currentIndexChanged, list, showDetails);
    list->setCurrentIndex(std::max(0, list->findText(current)));
    showDetails();
}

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

SerialSetupDialog::SerialSetupDialog(const SerialSettings& current, QList<PresentPort> ports, QWidget* parent)
    : QDialog(parent), m_current(current)
{
    setWindowTitle(QStringLiteral("Setup"));

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto* form = new QFormLayout(group);
    m_port = AddList(group, form, "cbPort", "Port", {}, current.Port);
    FillPortList(m_port, std::move(ports), current.Port);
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

QString SerialSetupDialog::PortItemText(const QString& name, const QString& details)
{
    return details.isEmpty() ? name : name + QStringLiteral("   ") + details;
}

QString SerialSetupDialog::PortDetails(const PresentPort& port)
{
    QStringList parts;
    if (!port.description.isEmpty())
        parts << port.description;
    if (!port.identity.isEmpty())
        parts << port.identity.Text();
    return parts.join(QStringLiteral(", "));
}

std::optional<SerialSettings> DialogSerialSetupPrompt::ShowSetupDialog(const SerialSettings& current)
{
    if (m_ending)
        return std::nullopt;
    SerialSetupDialog dialog(current, m_ports.AvailablePorts(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}
