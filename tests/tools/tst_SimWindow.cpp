// The simulator's window drives the device like the console: each button lays a key,
// a blank or the master key, or sends bytes, on a real pseudo-terminal.

#include "RawTerminal.h"

#include "tools/krv-b7-sim/PtyPort.h"
#include "tools/krv-b7-sim/SimWindow.h"
#include "tools/krv-b7-sim/Simulator.h"
#include "tools/krv-b7-sim/TrafficLog.h"

#include "keys/KeyCode.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

// Drives the real window over a pseudo-terminal, writing as the program from its far end and
// reading back what the simulator sends.
class tst_SimWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonSendsWhatTheDeviceWould_data();
    void buttonSendsWhatTheDeviceWould();
    void familyAndCodeBoxesShapeTheLaidKey();
    void splitButtonCutsTheNextFrame();
    void refusedActionShowsInTheLog();
    void memoryButtonsSetPasswordMasterKeyAndCounters();

private:
    // Sends bytes as the program and collects what comes back while the event loop runs.
    QByteArray collect(int count);
    void click(const QString& name);

    std::unique_ptr<PtyPort> port_;
    std::unique_ptr<TrafficLog> log_;
    std::unique_ptr<Simulator> simulator_;
    std::unique_ptr<SimWindow> window_;
    RawTerminal line_;
};

void tst_SimWindow::init()
{
    // The port opens first, since the simulator and the window take references to it and its slave
    // path.
    port_ = std::make_unique<PtyPort>();
    QString error;
    QVERIFY2(port_->open(&error), qPrintable(error));
    log_ = std::make_unique<TrafficLog>(nullptr);
    simulator_ = std::make_unique<Simulator>(*port_, *log_, DefaultWriteLimit);
    window_ = std::make_unique<SimWindow>(*simulator_, *log_, port_->slavePath());
    window_->show();
    // line_ opens the slave side, the end the program would use.
    QVERIFY(line_.open(port_->slavePath()));
}

void tst_SimWindow::cleanup()
{
    // The objects are torn down in reverse order of creation, so each one goes before anything it
    // refers to.
    line_.close();
    window_.reset();
    simulator_.reset();
    log_.reset();
    port_.reset();
}

QByteArray tst_SimWindow::collect(int count)
{
    QByteArray got;
    // Reading stops once count bytes have arrived or after three seconds, whichever comes first,
    // so a silent device returns fewer bytes and the comparison then fails.
    QDeadlineTimer deadline(3000);
    while (got.size() < count && !deadline.hasExpired()) {
        // qWait runs the event loop, letting the simulator read the port and answer.
        QTest::qWait(5);
        got += line_.readUntilQuiet(0);
    }
    return got;
}

void tst_SimWindow::click(const QString& name)
{
    // The button is looked up by its object name, and the name is shown if no such button exists.
    auto* button = window_->findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_SimWindow::buttonSendsWhatTheDeviceWould_data()
{
    QTest::addColumn<QString>("fromProgram");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    // mode is matched against the start of the state label after "Mode: ".
    QTest::addColumn<QString>("mode");

    // With the family and code boxes untouched, layKey sends Dallas's 01 and the code 00 00 00 00
    // 01 B8 1C 01.
    QTest::newRow("lay key") << "AC"
                             << "layKey"
                             << "AA 00 00 00 00 01 B8 1C 01 01 55"
                             << "read";
    QTest::newRow("empty blank") << "AA E5 00 00 00 01 B8 1C 01 55"
                                 << "blank_empty"
                                 << "44"
                                 << "write";
    QTest::newRow("nonblank blank") << "AA E5 00 00 00 01 B8 1C 01 55"
                                    << "blank_nonblank"
                                    << "47"
                                    << "write";
    QTest::newRow("written key erased") << "AB"
                                        << "blank_written"
                                        << "45"
                                        << "erase";
    QTest::newRow("faulty key") << "AB"
                                << "blank_faulty"
                                << "48"
                                << "erase";
    QTest::newRow("erased key") << "AB"
                                << "blank_erased"
                                << "46"
                                << "erase";
    QTest::newRow("good master key") << "C4"
                                     << "master_good"
                                     << "A9 55"
                                     << "service";
    QTest::newRow("bad master key") << "C4"
                                    << "master_bad"
                                    << "E4"
                                    << "service";
    QTest::newRow("master key laid by its code") << "C4"
                                                 << "master_code"
                                                 << "A9 55"
                                                 << "service";
    // With nothing sent first, replay sends 11, and the device stays idle.
    QTest::newRow("replay") << ""
                            << "replay"
                            << "11"
                            << "idle";
}

void tst_SimWindow::buttonSendsWhatTheDeviceWould()
{
    QFETCH(QString, fromProgram);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    QFETCH(QString, mode);

    // The first answer is drained here, so the next collect sees only the bytes the button sends.
    if (!fromProgram.isEmpty()) {
        QVERIFY(line_.write(HexTextToBytes(fromProgram)));
        QVERIFY(!collect(1).isEmpty()); // the acknowledgement or the counters frame, sent in one piece
    }
    click(button);
    // The number of bytes to wait for comes from the expected hex.
    QCOMPARE(BytesToHexText(collect(int(HexTextToBytes(expected).size()))), expected);
    QVERIFY(window_->findChild<QLabel*>("state")->text().startsWith("Mode: " + mode));
    // The last log line ends in "OK" for an accepted action.
    QVERIFY(window_->findChild<QPlainTextEdit*>("log")->toPlainText().endsWith("OK"));
}

void tst_SimWindow::familyAndCodeBoxesShapeTheLaidKey()
{
    QVERIFY(line_.write(HexTextToBytes("AC")));
    QCOMPARE(BytesToHexText(collect(1)), QString("33"));
    // Choosing Metakom changes the family byte to 02, and the typed code replaces the default
    // code.
    window_->findChild<QComboBox*>("family")->setCurrentText("Metakom");
    auto* code = window_->findChild<QLineEdit*>("code");
    code->clear();
    QTest::keyClicks(code, "0102030405060708");
    click("layKey");
    QCOMPARE(BytesToHexText(collect(11)), QString("AA 01 02 03 04 05 06 07 08 02 55"));
}

void tst_SimWindow::splitButtonCutsTheNextFrame()
{
    QVERIFY(line_.write(HexTextToBytes("C4")));
    // C4 is answered with the eight-byte counters frame, which is drained before the split.
    QCOMPARE(collect(8).size(), 8);
    // Two pieces are set, then split cuts the next frame. The four raw bytes leave in two writes,
    // logged as "TX 01 02" and "TX 03 04".
    window_->findChild<QSpinBox*>("pieces")->setValue(2);
    click("split");
    window_->findChild<QLineEdit*>("raw")->setText("01 02 03 04");
    click("sendRaw");
    QCOMPARE(BytesToHexText(collect(4)), QString("01 02 03 04"));
    const QString log = window_->findChild<QPlainTextEdit*>("log")->toPlainText();
    QVERIFY2(log.contains("TX 01 02\n") && log.endsWith("TX 03 04"), qPrintable(log));
}

void tst_SimWindow::refusedActionShowsInTheLog()
{
    // In idle mode the blank is refused. The log shows the reason with the mode, and nothing
    // reaches the line within 100 ms.
    click("blank_empty");
    QVERIFY(window_->findChild<QPlainTextEdit*>("log")->toPlainText().endsWith(
        "ERR no write or erase is waiting (mode idle)"));
    QVERIFY(line_.readUntilQuiet(100).isEmpty());
}

void tst_SimWindow::memoryButtonsSetPasswordMasterKeyAndCounters()
{
    auto* state = window_->findChild<QLabel*>("state");
    // The spin boxes are set to 300, 1000 and 5, and setCounters stores them. C4 then reads them
    // back as 01 2C, 03 E8 and 00 05.
    window_->findChild<QSpinBox*>("written")->setValue(300);
    window_->findChild<QSpinBox*>("limit")->setValue(1000);
    window_->findChild<QSpinBox*>("erased")->setValue(5);
    click("setCounters");
    QVERIFY(line_.write(HexTextToBytes("C4")));
    QCOMPARE(BytesToHexText(collect(8)), QString("AA 01 2C 03 E8 00 05 55"));

    auto* password = window_->findChild<QLineEdit*>("password");
    // The password box drops any character that is not a digit, so "4x2" becomes "42".
    QTest::keyClicks(password, "4x2");
    QCOMPARE(password->text(), QString("42")); // digits only
    click("setPassword");
    QVERIFY(state->text().contains("Password 42 · master key 01 23 45 67 89 AB CD EF · not logged in"));
    // 85 42 FF FF FF 55 carries the digits 42 and logs in.
    QVERIFY(line_.write(HexTextToBytes("85 42 FF FF FF 55")));
    QCOMPARE(BytesToHexText(collect(2)), QString("A8 56"));
    QVERIFY(state->text().contains("· logged in"));

    auto* masterCode = window_->findChild<QLineEdit*>("masterCode");
    // setMasterKey stores the typed code, and master_good then lays that key and logs in with A9
    // 55.
    masterCode->setText("0102030405060708");
    click("setMasterKey");
    QVERIFY(state->text().contains("master key 01 02 03 04 05 06 07 08"));
    click("master_good");
    QCOMPARE(BytesToHexText(collect(2)), QString("A9 55"));
    // noMasterKey leaves no key stored, so master_code gets E4.
    click("noMasterKey");
    QVERIFY(state->text().contains("master key none"));
    click("master_code");
    QCOMPARE(BytesToHexText(collect(1)), QString("E4"));
}

QTEST_MAIN(tst_SimWindow)
#include "tst_SimWindow.moc"
