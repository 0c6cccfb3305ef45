// The port settings dialog: its texts, the lists it offers, and what OK gives back.

#include "device/SerialSetupDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class SerialSetupDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheSixListsWithTheCurrentValues();
    void portListIsSortedAndHoldsTheConfiguredPort();
    void okGivesTheChosenValues();
    void portListShowsEachPortsDescriptionAndIdentity();
};

namespace {

QComboBox* List(const QDialog& dialog, const char* name)
{
    auto* list = dialog.findChild<QComboBox*>(name);
    if (!list)
        qFatal("no list %s", name);
    return list;
}

// Ports the system lists, by name, with nothing more known of them.
QList<PresentPort> Ports(const QStringList& names)
{
    QList<PresentPort> ports;
    for (const QString& name : names)
        ports << PresentPort{name, "/dev/" + name, {}, {}};
    return ports;
}

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

void SerialSetupDialogTest::showsTheSixListsWithTheCurrentValues()
{
    SerialSettings current;
    current.BaudRate = "Custom";
    current.Parity = "Even";
    current.SetFlowControl("Hardware");
    SerialSetupDialog dialog(current, Ports({"ttyS0"}));

    QCOMPARE(dialog.windowTitle(), QString("Setup"));
    const auto groups = dialog.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->title(), QString(" Settings "));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    QCOMPARE(labels, QStringList({"Port", "Baud rate", "Data bits", "Stop bits", "Parity", "Flow control"}));
    auto* ok = dialog.findChild<QPushButton*>("bOK");
    QVERIFY(ok && ok->isDefault());
    QCOMPARE(ok->text(), QString("OK"));
    QCOMPARE(dialog.findChild<QPushButton*>("bCancel")->text(), QString("Cancel"));

    QCOMPARE(List(dialog, "cbBaudRate")->currentText(), QString("Custom"));
    QCOMPARE(Items(List(dialog, "cbBaudRate")).size(), 16);
    QCOMPARE(Items(List(dialog, "cbDataBits")), QStringList({"5", "6", "7", "8"}));
    QCOMPARE(Items(List(dialog, "cbStopBits")), QStringList({"1", "1.5", "2"}));
    QCOMPARE(List(dialog, "cbParity")->currentText(), QString("Even"));
    QCOMPARE(Items(List(dialog, "cbFlowControl")), QStringList({"Hardware", "Software", "None", "Custom"}));
    QCOMPARE(List(dialog, "cbFlowControl")->currentText(), QString("Hardware"));
}

void SerialSetupDialogTest::portListIsSortedAndHoldsTheConfiguredPort()
{
    SerialSettings current;
    current.Port = "/dev/pts/3";
    SerialSetupDialog dialog(current, Ports({"ttyUSB0", "ttyS1", "ttyS0"}));
    QCOMPARE(Items(List(dialog, "cbPort")), QStringList({"/dev/pts/3", "ttyS0", "ttyS1", "ttyUSB0"}));
    QCOMPARE(List(dialog, "cbPort")->currentText(), QString("/dev/pts/3"));
}

void SerialSetupDialogTest::okGivesTheChosenValues()
{
    SerialSettings current;
    current.CustomBaudRate = 4800;
    SerialSetupDialog dialog(current, Ports({"ttyS0", "ttyUSB0"}));
    List(dialog, "cbPort")->setCurrentText("ttyUSB0");
    List(dialog, "cbBaudRate")->setCurrentText("57600");
    List(dialog, "cbDataBits")->setCurrentText("7");
    List(dialog, "cbStopBits")->setCurrentText("2");
    List(dialog, "cbParity")->setCurrentText("Odd");
    List(dialog, "cbFlowControl")->setCurrentText("Software");
    const SerialSettings chosen = dialog.settings();
    QCOMPARE(chosen.Port, QString("ttyUSB0"));
    QCOMPARE(chosen.EffectiveBaudRate(), 57600);
    QCOMPARE(chosen.DataBits, QString("7"));
    QCOMPARE(chosen.StopBits, QString("2"));
    QCOMPARE(chosen.Parity, QString("Odd"));
    QCOMPARE(chosen.FlowControl(), QString("Software"));
    QCOMPARE(chosen.CustomBaudRate, 4800);
}

void SerialSetupDialogTest::portListShowsEachPortsDescriptionAndIdentity()
{
    SerialSettings current;
    current.Port = "ttyUSB1";
    const QList<PresentPort> ports{
        {"ttyUSB1", "/dev/ttyUSB1", "USB2.0-Serial", {"1A86", "7523", ""}},
        {"ttyS0", "/dev/ttyS0", {}, {}},
        {"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", {"0403", "6001", "A50285BI"}},
    };
    SerialSetupDialog dialog(current, ports);
    QComboBox* list = List(dialog, "cbPort");
    // The names stay the items, so the choice is a name as before.
    QCOMPARE(Items(list), QStringList({"ttyS0", "ttyUSB0", "ttyUSB1"}));
    QStringList details;
    for (int i = 0; i < list->count(); ++i) {
        details << list->itemData(i, SerialSetupDialog::PortDetailsRole).toString();
        QCOMPARE(list->itemData(i, Qt::ToolTipRole).toString(), details.last());
    }
    QCOMPARE(details, QStringList({"", "FT232R USB UART, 0403:6001 A50285BI", "USB2.0-Serial, 1A86:7523"}));
    QCOMPARE(SerialSetupDialog::PortItemText("ttyUSB0", details.at(1)),
             QString("ttyUSB0   FT232R USB UART, 0403:6001 A50285BI"));
    QCOMPARE(SerialSetupDialog::PortItemText("ttyS0", ""), QString("ttyS0"));
    // The opened list is wide enough for the longest line.
    QVERIFY(list->view()->minimumWidth() >
            list->fontMetrics().horizontalAdvance(SerialSetupDialog::PortItemText("ttyUSB0", details.at(1))));

    // The chosen port's details are the list's tool tip.
    QCOMPARE(list->toolTip(), QString("USB2.0-Serial, 1A86:7523"));
    list->setCurrentText("ttyUSB0");
    QCOMPARE(list->toolTip(), QString("FT232R USB UART, 0403:6001 A50285BI"));
    QCOMPARE(dialog.settings().Port, QString("ttyUSB0"));
}

QTEST_MAIN(SerialSetupDialogTest)
#include "tst_serial_setup_dialog.moc"
