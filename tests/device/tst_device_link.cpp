// The device switch and the port settings: switching on and off with what the
// window shows, failures, the settings dialog, and the link's share of the window's
// start-up and shutdown, with a real settings file.

#include "DeviceTestRig.h"

#include "device/DeviceLink.h"
#include "support/IniFile.h"
#include "support/OperatorError.h"

#include "fakes/FixedPortList.h"
#include "fakes/ScriptedPrompts.h"
#include "fakes/ScriptedSetupPrompt.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adds to ProtocolRig a settings file in a temporary directory, the scripted prompts and setup
// dialog, a fixed port list, and the DeviceLink under test.
struct LinkRig : ProtocolRig
{
    // Declared before settingsFile, so the directory exists when the path is built from it, and it
    // is removed with the rig.
    QTemporaryDir dir;
    QString settingsFile = dir.filePath("krv-b7.ini");
    ScriptedPrompts prompts;
    ScriptedSetupPrompt setup;
    FixedPortList ports;
    // DeviceLink gets the same link and protocol the dispatch uses, the switch button, lamp and
    // options button, and catalog lookup through CatalogText.
    DeviceLink deviceLink{link,         protocol,    {w.bOpenClose, w.ComLed1, w.bOption},
                          prompts,      setup,       ports,
                          &CatalogText, settingsFile};

    LinkRig()
    {
        // The page's action buttons follow the link through the mode display.
        QObject::connect(&link, &SerialLink::afterOpen, &modeDisplay,
                         [this] { modeDisplay.LinkSwitched(true); });
        QObject::connect(&link, &SerialLink::afterClose, &modeDisplay,
                         [this] { modeDisplay.LinkSwitched(false); });
        // ProtocolRig's constructor opened the link. Closing it here and clearing the writes lets
        // each test start from a closed link with nothing recorded.
        link.Close();
        link.writes.clear();
    }
    // The operator clicks the switch: the button toggles itself first.
    void clickSwitch()
    {
        // The checkable button flips its own check state before the click handler runs, so the
        // handler sees the new state.
        w.bOpenClose->toggle();
        deviceLink.bOpenCloseClick();
    }
    // Reads a key of the "cp" section from the settings file through a new IniFile.
    QString stored(const QString& key) const { return IniFile(settingsFile).readString("cp", key); }
};

} // namespace

class DeviceLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void switchingOnGreetsTheDeviceAndShowsTheOpenState();
    void switchingOnAFailingPortReportsItAndStaysClosed();
    void switchingOffSendsIdleBeforeClosing();
    void switchingOffAFailingLinkStillCloses();
    void lampIsASecondSwitch();
    void switchingOnRestartsALapsedFirstConnectCheck();
    void silentDeviceAllowsChangingThePort();
    void newPortWhileOpenReopensWithoutSending();
    void otherSettingsWhileOpenApplyAtOnce();
    void cancelledDialogChangesNothing();
    void startUpLoadsTheSettingsAndSwitchesOn();
    void startUpFailureOffersTheDialogAndStoresItsChoice();
    void shutDownWithTheLinkOpen();
    void shutDownWithTheLinkClosed();
    void storedSettingsCarryTheAdapterIdentity();
    void identityOfAPortThatIsAwayIsKept();
    void startUpFollowsTheAdapter_data();
    void startUpFollowsTheAdapter();
};

namespace {

// Identities the fixed port list can report. The stored identity in startUpFollowsTheAdapter
// matches DeviceAdapter, and OtherAdapter has no serial number.
const PortIdentity DeviceAdapter{"0403", "6001", "A50285BI"};
const PortIdentity OtherAdapter{"1A86", "7523", ""};

} // namespace

// Switching on writes AC, requests read mode, and shows catalog text 110, a red lamp and a
// disabled options button. Every action button except bSave is enabled. Lamp 1 lights only once
// the device answers 33.
void DeviceLinkTest::switchingOnGreetsTheDeviceAndShowsTheOpenState()
{
    LinkRig rig;
    rig.clickSwitch();
    QVERIFY(rig.link.Connected());
    QCOMPARE(BytesToHexText(rig.link.written()), QString("AC"));
    QCOMPARE(rig.protocol.DeviceMode(), 1);
    QCOMPARE(rig.w.bOpenClose->text(), QString("Отключить"));
    QVERIFY(rig.w.bOpenClose->isChecked());
    QCOMPARE(rig.w.ComLed1->color(), QColor(255, 0, 0));
    QVERIFY(!rig.w.bOption->isEnabled());
    QVERIFY(rig.w.bRead->isEnabled());
    QVERIFY(!rig.w.bSave->isEnabled());
    QVERIFY(rig.w.bDel->isEnabled());
    QVERIFY(rig.w.bCreate->isEnabled());

    rig.link.inject(Hex("33")); // the device's answer shows read mode
    QCOMPARE(rig.w.litLamp(), 1);
}

// The open error reaches the operator as OperatorError carrying the link's text. The button is
// unchecked again and nothing is written.
void DeviceLinkTest::switchingOnAFailingPortReportsItAndStaysClosed()
{
    LinkRig rig;
    rig.link.openError = "COM1: No such file or directory";
    // The lapse makes the later FirstConnectCheckRunning check meaningful: it shows the failed
    // switch did not start the check again.
    rig.timing.advance(2000); // the check that runs from creation has lapsed
    try {
        rig.clickSwitch();
        QFAIL("switching on a missing port must fail");
    } catch (const OperatorError& e) {
        QCOMPARE(e.text(), QString("COM1: No such file or directory"));
    }
    QVERIFY(!rig.link.Connected());
    QVERIFY(!rig.w.bOpenClose->isChecked());
    QCOMPARE(rig.protocol.DeviceMode(), 1);
    QVERIFY(!rig.protocol.FirstConnectCheckRunning());
    QVERIFY(rig.link.writes.isEmpty());
}

// Switching off writes ED after the earlier AC and before closing, with one afterClose. The window
// returns to its off state: catalog text 109, LampOff, options enabled and all four action buttons
// disabled.
void DeviceLinkTest::switchingOffSendsIdleBeforeClosing()
{
    LinkRig rig;
    rig.clickSwitch();
    rig.link.inject(Hex("33"));
    QSignalSpy closed(&rig.link, &SerialLink::afterClose);
    rig.clickSwitch();
    QCOMPARE(BytesToHexText(rig.link.written()), QString("AC ED"));
    QVERIFY(!rig.link.Connected());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(rig.w.bOpenClose->text(), QString("Включить"));
    QVERIFY(!rig.w.bOpenClose->isChecked());
    QCOMPARE(rig.w.ComLed1->color(), DeviceLink::LampOff);
    QVERIFY(rig.w.bOption->isEnabled());
    for (const QPushButton* b : {rig.w.bRead, rig.w.bSave, rig.w.bDel, rig.w.bCreate})
        QVERIFY(!b->isEnabled());
    // No mode is shown any more, but the mode last requested is kept.
    QCOMPARE(rig.protocol.PendingOperation(), 0);
    QCOMPARE(rig.w.litLamp(), 0);
    QCOMPARE(rig.protocol.DeviceMode(), 1);
}

// The failed ED write still leaves the link closed and the switch shown off, and the error is
// thrown after that.
void DeviceLinkTest::switchingOffAFailingLinkStillCloses()
{
    LinkRig rig;
    rig.clickSwitch();
    rig.link.writeError = "COM1: Input/output error";
    QVERIFY_THROWS_EXCEPTION(OperatorError, rig.clickSwitch());
    QVERIFY(!rig.link.Connected());
    QVERIFY(!rig.w.bOpenClose->isChecked());
    QCOMPARE(rig.w.bOpenClose->text(), QString("Включить"));
}

// Clicking the lamp switches the link and also checks the button, just like the switch does.
void DeviceLinkTest::lampIsASecondSwitch()
{
    LinkRig rig;
    rig.deviceLink.ComLed1Click();
    QVERIFY(rig.link.Connected());
    QVERIFY(rig.w.bOpenClose->isChecked());
    rig.deviceLink.ComLed1Click();
    QVERIFY(!rig.link.Connected());
    QCOMPARE(BytesToHexText(rig.link.written()), QString("AC ED"));
}

// Switching on after the first check has lapsed starts a new one, which reports 2000 ms later.
void DeviceLinkTest::switchingOnRestartsALapsedFirstConnectCheck()
{
    LinkRig rig;
    rig.timing.advance(2000);
    rig.w.lMess->clear();
    rig.clickSwitch();
    QVERIFY(rig.protocol.FirstConnectCheckRunning());
    rig.timing.advance(2000);
    QCOMPARE(rig.w.lMess->text(), QString("Нет ответа от прибора!"));
}

// While open, the options button stays disabled until the check lapses unanswered. The link itself
// stays open.
void DeviceLinkTest::silentDeviceAllowsChangingThePort()
{
    LinkRig rig;
    rig.clickSwitch();
    QVERIFY(!rig.w.bOption->isEnabled());
    rig.timing.advance(2000);
    QVERIFY(rig.w.bOption->isEnabled());
    QVERIFY(rig.link.Connected());
}

// A new port while open closes and reopens the link once each without writing AC again. The
// confirmed mode goes back to 0 and the switch stays on.
void DeviceLinkTest::newPortWhileOpenReopensWithoutSending()
{
    LinkRig rig;
    rig.clickSwitch();
    rig.link.inject(Hex("33"));
    QSignalSpy closed(&rig.link, &SerialLink::afterClose);
    QSignalSpy opened(&rig.link, &SerialLink::afterOpen);
    SerialSettings chosen = rig.link.Settings();
    chosen.Port = "ttyUSB0";
    rig.setup.answer = chosen;
    rig.deviceLink.bOptionClick();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(opened.count(), 1);
    QVERIFY(rig.link.Connected());
    QCOMPARE(rig.link.Settings().Port, QString("ttyUSB0"));
    QCOMPARE(BytesToHexText(rig.link.written()), QString("AC"));
    QCOMPARE(rig.w.bOpenClose->text(), QString("Отключить"));
    QCOMPARE(rig.protocol.PendingOperation(), 0);
}

// A change of line settings only is applied to the open link once, with no close.
void DeviceLinkTest::otherSettingsWhileOpenApplyAtOnce()
{
    LinkRig rig;
    rig.clickSwitch();
    QSignalSpy closed(&rig.link, &SerialLink::afterClose);
    SerialSettings chosen = rig.link.Settings();
    chosen.BaudRate = "19200";
    rig.setup.answer = chosen;
    rig.deviceLink.bOptionClick();
    QCOMPARE(rig.link.lineChanges, 1);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(rig.link.Settings().EffectiveBaudRate(), 19200);
}

// With no answer scripted, the dialog counts as cancelled: it is shown once and the settings are
// unchanged.
void DeviceLinkTest::cancelledDialogChangesNothing()
{
    LinkRig rig;
    const SerialSettings before = rig.link.Settings();
    rig.deviceLink.bOptionClick();
    QCOMPARE(rig.setup.shown.size(), 1);
    QVERIFY(rig.link.Settings() == before);
}

// StartUp takes the port from the file, opens it and writes AC, with no prompt.
void DeviceLinkTest::startUpLoadsTheSettingsAndSwitchesOn()
{
    LinkRig rig;
    IniFile(rig.settingsFile).writeString("cp", "Port", "/dev/pts/7");
    QVERIFY(rig.deviceLink.StartUp());
    QCOMPARE(rig.link.Settings().Port, QString("/dev/pts/7"));
    QVERIFY(rig.link.Connected());
    QCOMPARE(BytesToHexText(rig.link.written()), QString("AC"));
    QVERIFY(rig.prompts.asked.isEmpty());
}

// StartUp returns false, shows catalog text 15 as a warning, offers the dialog and stores the
// chosen port and baud rate. Nothing is written.
void DeviceLinkTest::startUpFailureOffersTheDialogAndStoresItsChoice()
{
    LinkRig rig;
    rig.link.openError = "COM1: No such file or directory";
    SerialSettings chosen;
    chosen.Port = "ttyUSB0";
    chosen.BaudRate = "19200";
    rig.setup.answer = chosen;
    QVERIFY(!rig.deviceLink.StartUp());
    QCOMPARE(rig.prompts.asked,
             QStringList{"warning: Установите настройки COM-порта и перезапустите приложение!"});
    QCOMPARE(rig.setup.shown.size(), 1);
    QCOMPARE(rig.stored("Port"), QString("ttyUSB0"));
    QCOMPARE(rig.stored("BaudRate"), QString("19200"));
    QVERIFY(rig.link.writes.isEmpty());
}

// ShutDown writes ED and closes the open link, and it stores the link's settings, here port COM1.
void DeviceLinkTest::shutDownWithTheLinkOpen()
{
    LinkRig rig;
    rig.clickSwitch();
    rig.deviceLink.ShutDown();
    QCOMPARE(BytesToHexText(rig.link.written()), QString("AC ED"));
    QVERIFY(!rig.link.Connected());
    QCOMPARE(rig.stored("Port"), QString("COM1"));
}

// With the link closed, ShutDown writes nothing but still stores the settings, FlowControl
// included.
void DeviceLinkTest::shutDownWithTheLinkClosed()
{
    LinkRig rig;
    rig.deviceLink.ShutDown();
    QVERIFY(rig.link.writes.isEmpty());
    QCOMPARE(rig.stored("Port"), QString("COM1"));
    QCOMPARE(rig.stored("FlowControl"), QString("None"));
}

void DeviceLinkTest::storedSettingsCarryTheAdapterIdentity()
{
    LinkRig rig;
    rig.ports.addAdapter("ttyUSB0", DeviceAdapter);
    // ttyS0 has an empty identity, so it is no USB adapter.
    rig.ports.ports << PresentPort{"ttyS0", "/dev/ttyS0", {}, {}};
    IniFile(rig.settingsFile).writeString("cp", "Port", "ttyUSB0");
    QVERIFY(rig.deviceLink.StartUp());
    rig.deviceLink.ShutDown();
    // The line settings keep their keys and order; the identity follows them.
    QCOMPARE(IniFile(rig.settingsFile).keys("cp"),
             QStringList({"Port", "BaudRate", "StopBits", "DataBits", "Parity", "FlowControl", "UsbVendorId",
                          "UsbProductId", "UsbSerialNumber"}));
    QCOMPARE(rig.stored("UsbVendorId"), QString("0403"));
    QCOMPARE(rig.stored("UsbProductId"), QString("6001"));
    QCOMPARE(rig.stored("UsbSerialNumber"), QString("A50285BI"));

    // A port that is no USB adapter has no identity to store.
    SerialSettings chosen = rig.link.Settings();
    // Moving to ttyS0 through the dialog makes the next ShutDown drop the three Usb keys.
    chosen.Port = "ttyS0";
    rig.setup.answer = chosen;
    rig.deviceLink.bOptionClick();
    rig.deviceLink.ShutDown();
    QCOMPARE(IniFile(rig.settingsFile).keys("cp"),
             QStringList({"Port", "BaudRate", "StopBits", "DataBits", "Parity", "FlowControl"}));
}

void DeviceLinkTest::identityOfAPortThatIsAwayIsKept()
{
    LinkRig rig;
    // The adapter is unplugged while the program runs on a pseudo-terminal's path...
    IniFile settings(rig.settingsFile);
    settings.writeString("cp", "Port", "ttyUSB0");
    settings.writeString("cp", "UsbVendorId", "0403");
    settings.writeString("cp", "UsbProductId", "6001");
    rig.link.openError = "ttyUSB0: No such file or directory";
    // The port is gone and the dialog is cancelled, because no answer is scripted.
    QVERIFY(!rig.deviceLink.StartUp());
    // ... and the dialog was cancelled: the port and what identifies it stay.
    QCOMPARE(rig.stored("Port"), QString("ttyUSB0"));
    QCOMPARE(rig.stored("UsbVendorId"), QString("0403"));
    QCOMPARE(rig.stored("UsbProductId"), QString("6001"));
    // The serial number was never written, and StartUp does not add it.
    QVERIFY(!settings.hasKey("cp", "UsbSerialNumber"));
}

// Each row gives the ports present, the port the link ends on and whether StartUp moved to the
// adapter.
void DeviceLinkTest::startUpFollowsTheAdapter_data()
{
    QTest::addColumn<QList<PresentPort>>("present");
    QTest::addColumn<QString>("port"); // the port the link uses
    QTest::addColumn<bool>("followed");

    // Builds a present USB port with a /dev path and the given identity.
    const auto adapter = [](const QString& name, const PortIdentity& identity) {
        return PresentPort{name, "/dev/" + name, "USB Serial", identity};
    };
    // Exactly one present port matches all three stored identity fields while ttyUSB0 is absent,
    // so StartUp moves to that port.
    QTest::newRow("found under a new name")
        << QList<PresentPort>{adapter("ttyUSB1", DeviceAdapter), adapter("ttyUSB2", OtherAdapter)}
        << "ttyUSB1" << true;
    QTest::newRow("not found") << QList<PresentPort>{adapter("ttyUSB2", OtherAdapter)} << "ttyUSB0" << false;
    // Two matches are ambiguous, so the configured port is kept.
    QTest::newRow("found twice") << QList<PresentPort>{adapter("ttyUSB1", DeviceAdapter),
                                                       adapter("ttyUSB2", DeviceAdapter)}
                                 << "ttyUSB0" << false;
    // The configured port is present, so it is kept although the adapter is elsewhere.
    QTest::newRow("configured port still there")
        << QList<PresentPort>{adapter("ttyUSB0", OtherAdapter), adapter("ttyUSB1", DeviceAdapter)}
        << "ttyUSB0" << false;
    // A differing serial number is no match.
    QTest::newRow("same adapter, other serial number")
        << QList<PresentPort>{adapter("ttyUSB1", PortIdentity{"0403", "6001", "A50285BJ"})} << "ttyUSB0"
        << false;
}

void DeviceLinkTest::startUpFollowsTheAdapter()
{
    QFETCH(QList<PresentPort>, present);
    QFETCH(QString, port);
    QFETCH(bool, followed);

    LinkRig rig;
    rig.ports.ports = present;
    IniFile settings(rig.settingsFile);
    settings.writeString("cp", "Port", "ttyUSB0");
    settings.writeString("cp", "BaudRate", "19200");
    settings.writeString("cp", "UsbVendorId", "0403");
    settings.writeString("cp", "UsbProductId", "6001");
    settings.writeString("cp", "UsbSerialNumber", "A50285BI");
    // The in-memory link opens whatever it is told to; a port that is gone does not.
    if (!followed && !rig.ports.Exists("ttyUSB0"))
        rig.link.openError = "ttyUSB0: No such file or directory";

    // StartUp succeeds when it moved to the adapter or ttyUSB0 still exists.
    QCOMPARE(rig.deviceLink.StartUp(), followed || rig.ports.Exists("ttyUSB0"));
    QCOMPARE(rig.link.Settings().Port, port);
    // The baud rate from the file is kept whether or not the port changed.
    QCOMPARE(rig.link.Settings().BaudRate, QString("19200"));
    if (followed) {
        // The new name is in the file at once; nothing was asked.
        QCOMPARE(rig.deviceLink.StartUpNotice(),
                 QString::fromUtf8("Адаптер прибора найден на порту ttyUSB1 (был ttyUSB0)"));
        QCOMPARE(rig.stored("Port"), QString("ttyUSB1"));
        QCOMPARE(rig.stored("UsbSerialNumber"), QString("A50285BI"));
        QVERIFY(rig.prompts.asked.isEmpty());
        QCOMPARE(BytesToHexText(rig.link.written()), QString("AC"));
    } else {
        // As without an identity: the port as configured, message 15 when it is gone.
        QCOMPARE(rig.deviceLink.StartUpNotice(), QString());
        QCOMPARE(rig.stored("Port"), QString("ttyUSB0"));
        // A prompt is asked only when the configured port is gone.
        QCOMPARE(rig.prompts.asked.size(), rig.ports.Exists("ttyUSB0") ? 0 : 1);
    }
}

QTEST_MAIN(DeviceLinkTest)
#include "tst_device_link.moc"
