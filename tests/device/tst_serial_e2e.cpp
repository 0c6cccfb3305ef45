// The real serial link on the device simulator's pseudo-terminal: the greeting and
// its acknowledgement, read mode shown, a key read in pieces, the device's replay
// request, switching off, and the device vanishing while the link is open.

#include "DeviceTestRig.h"

#include "device/DeviceLink.h"
#include "device/QtSerialLink.h"
#include "support/IniFile.h"
#include "support/OperatorError.h"
#include "support/Timing.h"

#include "fakes/ScriptedPrompts.h"
#include "fakes/ScriptedSetupPrompt.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// The device simulator as a child process, with its log lines collected.
class Simulator
{
public:
    explicit Simulator(const QString& linkPath)
    {
        m_process.setProgram(QStringLiteral(KRV_SIM_EXECUTABLE));
        m_process.setArguments({"--link", linkPath});
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                m_lines << QString::fromUtf8(m_buffer.left(end)).trimmed();
                m_buffer.remove(0, end + 1);
            }
        });
        m_process.start();
    }
    ~Simulator()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel(); // end of input quits it
            if (!m_process.waitForFinished(3000))
                m_process.kill();
        }
    }
    void command(const QByteArray& line) { m_process.write(line + "\n"); }
    // Number of log lines equal to line.
    int count(const QString& line) const { return int(m_lines.count(line)); }
    bool started() const { return !m_lines.isEmpty() && m_lines.first().startsWith("PTY "); }
    bool finished() const { return m_process.state() == QProcess::NotRunning; }
    QString log() const { return m_lines.join('\n'); }

private:
    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};

// The read action as far as the link is concerned: the command and the mode.
class ReadActionReactions : public RecordingReactions
{
public:
    ReadActionReactions(SerialLink& link, DeviceProtocol& protocol)
        : RecordingReactions(protocol), m_link(link), m_protocol(protocol)
    {
    }

protected:
    void Replayed(int mode) override
    {
        if (mode != DeviceModes::Read)
            return;
        m_link.Write(QByteArray(1, char(0xAC)));
        m_protocol.SetDeviceMode(DeviceModes::Read);
    }

private:
    SerialLink& m_link;
    DeviceProtocol& m_protocol;
};

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class SerialE2eTest : public QObject
{
    Q_OBJECT
private slots:
    void deviceSessionOverThePseudoTerminal();
};

void SerialE2eTest::deviceSessionOverThePseudoTerminal()
{
    QTemporaryDir dir;
    const QString devicePath = dir.filePath("krv-b7-port");
    const QString settingsFile = dir.filePath("krv-b7.ini");
    IniFile(settingsFile).writeString("cp", "Port", devicePath);

    auto sim = std::make_unique<Simulator>(devicePath);
    QTRY_VERIFY_WITH_TIMEOUT(sim->started(), 10000);

    QtSerialLink link;
    SystemTiming timing;
    KeysPageWidgets w;
    ModeDisplay modeDisplay(w.modeDisplayWidgets());
    DeviceProtocol protocol(link, timing, &CatalogText);
    connect(&link, &SerialLink::rxChar, &protocol, &DeviceProtocol::cpRxChar);
    connect(&protocol, &DeviceProtocol::activeModeChanged, &modeDisplay, &ModeDisplay::ShowModeControls);
    ReadActionReactions reactions(link, protocol);
    ScriptedPrompts prompts;
    ScriptedSetupPrompt noDialog; // must not come up: the port is there
    SystemPortList ports;
    DeviceLink deviceLink(link, protocol, {w.bOpenClose, w.ComLed1, w.bOption}, prompts, noDialog, ports,
                          &CatalogText, settingsFile);

    // Start-up: the greeting goes out and its acknowledgement shows read mode.
    QVERIFY2(deviceLink.StartUp(), qPrintable(prompts.asked.join('\n')));
    QCOMPARE(noDialog.shown.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("RX AC"), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(protocol.PendingOperation(), 1, 5000);
    QCOMPARE(w.litLamp(), 1);
    QCOMPARE(w.bOpenClose->text(), QString("Отключить"));
    QVERIFY(!protocol.FirstConnectCheckRunning());

    // A key laid on the device arrives in pieces and is gathered into one frame.
    sim->command("split 3");
    sim->command("key dallas 0100000001B81C01");
    QTRY_COMPARE_WITH_TIMEOUT(reactions.calls.size(), 1, 5000);
    QCOMPARE(reactions.calls.first(), QString("ReadKeyFrame 01 00 00 00 01 B8 1C 01 type 1"));

    // The device asks for the command again.
    sim->command("replay");
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("RX AC"), 2, 5000);
    QCOMPARE(reactions.calls.last(), QString("bReadClick"));

    // Switching off tells the device first.
    deviceLink.bOpenCloseClick();
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("RX ED"), 1, 5000);
    QVERIFY(!link.Connected());
    QCOMPARE(w.bOpenClose->text(), QString("Включить"));

    // On again, then the device vanishes while the link is open.
    deviceLink.bOpenCloseClick();
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("RX AC"), 3, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(protocol.PendingOperation(), 1, 5000);
    QSignalSpy closed(&link, &SerialLink::afterClose);
    sim->command("hangup");
    QTRY_VERIFY_WITH_TIMEOUT(sim->finished(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
    QVERIFY(!link.Connected());
    QCOMPARE(w.bOpenClose->text(), QString("Включить"));
    QVERIFY(!w.bOpenClose->isChecked());
    QVERIFY(w.bOption->isEnabled());
    QCOMPARE(protocol.PendingOperation(), 0);

    // Idle afterwards: no spinning on the dead port, no further closing.
    const double cpuBefore = ProcessCpuSeconds();
    QTest::qWait(1000);
    QVERIFY2(ProcessCpuSeconds() - cpuBefore < 0.3, "the program keeps working on a vanished port");
    QCOMPARE(closed.count(), 1);
    QVERIFY_THROWS_EXCEPTION(OperatorError, deviceLink.bOpenCloseClick()); // the device is gone

    // The device is back under the same name: switching on works again.
    sim = std::make_unique<Simulator>(devicePath);
    QTRY_VERIFY_WITH_TIMEOUT(sim->started(), 10000);
    deviceLink.bOpenCloseClick();
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("RX AC"), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(protocol.PendingOperation(), 1, 5000);
    deviceLink.ShutDown();
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("RX ED"), 1, 5000);
    QCOMPARE(IniFile(settingsFile).readString("cp", "Port"), devicePath);
}

QTEST_MAIN(SerialE2eTest)
#include "tst_serial_e2e.moc"
