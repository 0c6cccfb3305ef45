// The key code model: check byte, positions 4..7 as a number, text forms, type names.
#include "keys/KeyCode.h"
#include "support/OperatorError.h"

#include <QTest>

namespace {
QByteArray Bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}
} // namespace

class KeyCodeTest : public QObject
{
    Q_OBJECT
private slots:
    void checkByte_isCrc8OfPositions8Down2_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("checkByte");
        // The 1-Wire example ROM 02 1C B8 01 00 00 00 A2 in editor order.
        QTest::newRow("1-Wire example") << Bytes("0000000001B81C02") << 0xA2;
        QTest::newRow("position 1 is ignored") << Bytes("FF00000001B81C02") << 0xA2;
        QTest::newRow("Dallas key of the read example") << Bytes("0000000001B81C01") << 0xE5;
        QTest::newRow("zero code") << Bytes("0000000000000000") << 0x00;
        QTest::newRow("empty code") << QByteArray() << 0x00;
        QTest::newRow("short code reads as padded") << Bytes("0000000001B81C") << 0xD8;
    }
    void checkByte_isCrc8OfPositions8Down2()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, checkByte);
        QCOMPARE(ComputeKeyCrc(code), checkByte);
        QCOMPARE(WithCheckByte(code).at(0), static_cast<char>(checkByte));
        QCOMPARE(WithCheckByte(code).size(), KeyCodeLength);
    }

    void checkByte_overTheWholeCode_isZero()
    {
        // The defining property of the CRC: feeding the check byte after the code
        // it protects leaves nothing.
        const QByteArray full = WithCheckByte(Bytes("0000003412AB9F01"));
        quint8 crc = 0;
        for (int pos = KeyCodeLength; pos >= 1; --pos)
            crc = UpdateCRC(crc, static_cast<quint8>(full.at(pos - 1)));
        QCOMPARE(crc, 0);
    }

    void significantValue_readsAndWritesPositions4To7()
    {
        const QByteArray code = Bytes("A2112212345678EE");
        QCOMPARE(SignificantValue(code), 0x12345678u);
        QCOMPARE(WithSignificantValue(code, 0xCAFEF00Du), Bytes("A21122CAFEF00DEE"));
        QCOMPARE(SignificantValue(Bytes("000000FF")), 0xFF000000u);
    }

    void hexTextToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lower case with a space") << "1c b8" << Bytes("1CB8");
        QTest::newRow("empty mark reads as zero") << "--" << Bytes("00");
        QTest::newRow("empty text") << "" << QByteArray();
        QTest::newRow("spaces only") << "   " << QByteArray();
        QTest::newRow("spaced hex text") << "A2 00 00 00 01 B8 1C 02" << Bytes("A200000001B81C02");
        QTest::newRow("pair that is not hex reads as zero") << "0G7F" << Bytes("007F");
    }
    void hexTextToBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(HexTextToBytes(text), bytes);
    }

    void hexTextToBytes_oddLength_throwsMessage7_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits") << "ABC";
        QTest::newRow("odd after spaces removed") << "1 2 3";
        QTest::newRow("tab is not removed") << "12\t";
    }
    void hexTextToBytes_oddLength_throwsMessage7()
    {
        QFETCH(QString, text);
        try {
            HexTextToBytes(text);
            QFAIL("no error");
        } catch (const CatalogError& error) {
            QCOMPARE(error.number(), 7);
        }
    }

    void bytesToHexText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("two bytes") << Bytes("0AFF") << "0A FF";
        QTest::newRow("one byte") << Bytes("0A") << "0A";
        QTest::newRow("no bytes") << QByteArray() << "";
        QTest::newRow("key code") << Bytes("A200000001B81C02") << "A2 00 00 00 01 B8 1C 02";
    }
    void bytesToHexText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(BytesToHexText(bytes), text);
        QCOMPARE(HexTextToBytes(text), bytes);
    }

    void compactHexText_isSixteenDigitsOfTheFirstEightBytes()
    {
        QCOMPARE(CompactHexText(Bytes("A200000001B81C02")), QString("A200000001B81C02"));
        QCOMPARE(CompactHexText(Bytes("A200000001B81C02FF")), QString("A200000001B81C02"));
    }

    void keyTypeNames_data()
    {
        QTest::addColumn<int>("keyType");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("longName");
        QTest::newRow("1") << 1 << "Dall"
                           << "Dallas";
        QTest::newRow("2") << 2 << "M-1"
                           << "Метаком-1";
        QTest::newRow("3") << 3 << "M-2"
                           << "Метаком-2";
        QTest::newRow("4") << 4 << "C-1"
                           << "Cyfral-1";
        QTest::newRow("5") << 5 << "C-2"
                           << "Cyfral-2";
        QTest::newRow("6") << 6 << "C-3"
                           << "Cyfral-3";
        QTest::newRow("none") << 0 << ""
                              << "";
        QTest::newRow("beyond the range") << 7 << ""
                                          << "";
    }
    void keyTypeNames()
    {
        QFETCH(int, keyType);
        QFETCH(QString, shortName);
        QFETCH(QString, longName);
        QCOMPARE(KeyTypeShortName(keyType), shortName);
        QCOMPARE(KeyTypeLongName(keyType), longName);
    }
};

QTEST_APPLESS_MAIN(KeyCodeTest)
#include "tst_KeyCode.moc"
