// Line settings of the serial link: their stored form in section "cp" of a real
// settings file, the matching of stored texts, the flow-control flags and the port
// names.

#include "device/SerialSettings.h"
#include "support/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A settings file holding the given section "cp" lines.
QString WriteSettings(const QTemporaryDir& dir, const QStringList& lines)
{
    const QString path = dir.filePath("krv-b7.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(("[cp]\r\n" + lines.join("\r\n") + "\r\n").toLatin1());
    return path;
}

} // namespace

class SerialSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void noFileGivesDefaultsAndStoresExactlyTheseKeys();
    void storedTexts_data();
    void storedTexts();
    void missingKeysKeepCurrentValues();
    void unmatchedFlowControlKeepsTheFlags();
    void customBaudRateIsStoredOnlyWithCustom();
    void flowControlTexts_data();
    void flowControlTexts();
    void portNames_data();
    void portNames();
};

void SerialSettingsTest::noFileGivesDefaultsAndStoresExactlyTheseKeys()
{
    QTemporaryDir dir;
    IniFile file(dir.filePath("krv-b7.ini"));
    SerialSettings settings;
    settings.LoadSettings(file);
    QCOMPARE(settings.Port, QString("COM1"));
    QCOMPARE(settings.EffectiveBaudRate(), 9600);
    QCOMPARE(settings.DataBits, QString("8"));
    QCOMPARE(settings.StopBits, QString("1"));
    QCOMPARE(settings.Parity, QString("None"));
    QCOMPARE(settings.FlowControl(), QString("None"));

    settings.StoreSettings(file);
    QCOMPARE(file.keys("cp"),
             QStringList({"Port", "BaudRate", "StopBits", "DataBits", "Parity", "FlowControl"}));
    const QStringList values{"COM1", "9600", "1", "8", "None", "None"};
    const QStringList keys = file.keys("cp");
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(file.readString("cp", keys.at(i)), values.at(i));
}

void SerialSettingsTest::storedTexts_data()
{
    // Each row starts from 19200 bits per second, 6 data bits, 2 stop bits and Mark
    // parity, so a text that matches nothing visibly gives its default and a key
    // that is missing visibly keeps its value.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("baudRate");
    QTest::addColumn<int>("bitsPerSecond");
    QTest::addColumn<QString>("dataBits");
    QTest::addColumn<QString>("stopBits");
    QTest::addColumn<QString>("parity");

    QTest::newRow("custom in lower case with its rate")
        << QStringList{"BaudRate=custom", "CustomBaudRate=4800"} << "Custom" << 4800 << "6"
        << "2"
        << "Mark";
    QTest::newRow("custom without its rate runs at 9600")
        << QStringList{"BaudRate=Custom"} << "Custom" << 9600 << "6"
        << "2"
        << "Mark";
    QTest::newRow("a listed rate") << QStringList{"BaudRate=115200"} << "115200" << 115200 << "6"
                                   << "2"
                                   << "Mark";
    QTest::newRow("an unlisted rate gives 9600") << QStringList{"BaudRate=12345"} << "9600" << 9600 << "6"
                                                 << "2"
                                                 << "Mark";
    QTest::newRow("parity in lower case") << QStringList{"Parity=even"} << "19200" << 19200 << "6"
                                          << "2"
                                          << "Even";
    QTest::newRow("unknown parity gives None") << QStringList{"Parity=odd-ish"} << "19200" << 19200 << "6"
                                               << "2"
                                               << "None";
    QTest::newRow("stop bits 3 gives 1") << QStringList{"StopBits=3"} << "19200" << 19200 << "6"
                                         << "1"
                                         << "Mark";
    QTest::newRow("stop bits 1.5") << QStringList{"StopBits=1.5"} << "19200" << 19200 << "6"
                                   << "1.5"
                                   << "Mark";
    QTest::newRow("data bits 9 gives 8") << QStringList{"DataBits=9"} << "19200" << 19200 << "8"
                                         << "2"
                                         << "Mark";
    QTest::newRow("data bits 7") << QStringList{"DataBits=7"} << "19200" << 19200 << "7"
                                 << "2"
                                 << "Mark";
}

void SerialSettingsTest::storedTexts()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, baudRate);
    QFETCH(int, bitsPerSecond);
    QFETCH(QString, dataBits);
    QFETCH(QString, stopBits);
    QFETCH(QString, parity);

    QTemporaryDir dir;
    SerialSettings settings;
    settings.BaudRate = "19200";
    settings.DataBits = "6";
    settings.StopBits = "2";
    settings.Parity = "Mark";
    settings.LoadSettings(IniFile(WriteSettings(dir, lines)));
    QCOMPARE(settings.BaudRate, baudRate);
    QCOMPARE(settings.EffectiveBaudRate(), bitsPerSecond);
    QCOMPARE(settings.DataBits, dataBits);
    QCOMPARE(settings.StopBits, stopBits);
    QCOMPARE(settings.Parity, parity);
}

void SerialSettingsTest::missingKeysKeepCurrentValues()
{
    QTemporaryDir dir;
    SerialSettings settings;
    settings.Port = "COM4";
    settings.BaudRate = "19200";
    settings.SetFlowControl("Hardware");
    settings.LoadSettings(IniFile(WriteSettings(dir, {"Parity=Odd"})));
    QCOMPARE(settings.Port, QString("COM4"));
    QCOMPARE(settings.BaudRate, QString("19200"));
    QCOMPARE(settings.FlowControl(), QString("Hardware"));
    QCOMPARE(settings.Parity, QString("Odd"));
}

void SerialSettingsTest::unmatchedFlowControlKeepsTheFlags()
{
    QTemporaryDir dir;
    for (const QString& stored : {QString("Custom"), QString("whatever")}) {
        SerialSettings settings;
        settings.SetFlowControl("Software");
        settings.LoadSettings(IniFile(WriteSettings(dir, {"FlowControl=" + stored})));
        QCOMPARE(settings.FlowControl(), QString("Software"));
    }
    SerialSettings settings;
    settings.LoadSettings(IniFile(WriteSettings(dir, {"FlowControl=hardware"})));
    QCOMPARE(settings.FlowControl(), QString("Hardware"));
}

void SerialSettingsTest::customBaudRateIsStoredOnlyWithCustom()
{
    QTemporaryDir dir;
    IniFile file(dir.filePath("krv-b7.ini"));
    SerialSettings settings;
    settings.BaudRate = "Custom";
    settings.CustomBaudRate = 4800;
    settings.StoreSettings(file);
    QCOMPARE(file.readString("cp", "BaudRate"), QString("Custom"));
    QCOMPARE(file.readString("cp", "CustomBaudRate"), QString("4800"));

    SerialSettings loaded;
    loaded.LoadSettings(file);
    QVERIFY(loaded == settings);
}

void SerialSettingsTest::flowControlTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ctsFlow");
    QTest::addColumn<bool>("rtsHandshake");
    QTest::addColumn<bool>("xonXoff");
    QTest::newRow("Hardware: RTS handshake and CTS flow") << "Hardware" << true << true << false;
    QTest::newRow("Software: XON/XOFF both ways") << "Software" << false << false << true;
    QTest::newRow("None") << "None" << false << false << false;
}

void SerialSettingsTest::flowControlTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, ctsFlow);
    QFETCH(bool, rtsHandshake);
    QFETCH(bool, xonXoff);
    SerialSettings settings;
    settings.Flow = {true, false, true, false}; // a mix that reads back as Custom
    QCOMPARE(settings.FlowControl(), QString("Custom"));
    settings.SetFlowControl(text.toUpper());
    QCOMPARE(settings.Flow.ctsFlow, ctsFlow);
    QCOMPARE(settings.Flow.rtsHandshake, rtsHandshake);
    QCOMPARE(settings.Flow.xonXoffIn, xonXoff);
    QCOMPARE(settings.Flow.xonXoffOut, xonXoff);
    QCOMPARE(settings.FlowControl(), text);
}

void SerialSettingsTest::portNames_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("path");
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("com12") << "com12"
                           << "/dev/ttyS11";
    QTest::newRow("device name") << "ttyUSB0"
                                 << "/dev/ttyUSB0";
    QTest::newRow("pseudo-terminal path") << "/dev/pts/7"
                                          << "/dev/pts/7";
    QTest::newRow("COM0 is a device name") << "COM0"
                                           << "/dev/COM0";
}

void SerialSettingsTest::portNames()
{
    QFETCH(QString, port);
    QFETCH(QString, path);
    QCOMPARE(PortDevicePath(port), path);
}

QTEST_APPLESS_MAIN(SerialSettingsTest)
#include "tst_serial_settings.moc"
