// The password's four bytes on the line.

#include "service/PasswordBytes.h"

#include <QTest>

class TestPasswordBytes : public QObject
{
    Q_OBJECT
private slots:
    // Each digit fills one half-byte, the first digit in the high half, and unused halves are F.
    // For example, "123" gives 12 3F FF FF.
    void digits_travelTwoAByte_withFInTheMissingHalves_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "" << QByteArray::fromHex("FFFFFFFF");
        QTest::newRow("one digit") << "5" << QByteArray::fromHex("5FFFFFFF");
        QTest::newRow("two digits") << "05" << QByteArray::fromHex("05FFFFFF");
        QTest::newRow("three digits") << "123" << QByteArray::fromHex("123FFFFF");
        QTest::newRow("four digits") << "1234" << QByteArray::fromHex("1234FFFF");
        QTest::newRow("seven digits") << "9876543" << QByteArray::fromHex("9876543F");
        QTest::newRow("eight digits") << "12345678" << QByteArray::fromHex("12345678");
        // Eight zeros give all-zero bytes, which differ from the all-F bytes of the empty
        // password.
        QTest::newRow("eight zeros") << "00000000" << QByteArray::fromHex("00000000");
        QTest::newRow("eight nines") << "99999999" << QByteArray::fromHex("99999999");
    }
    void digits_travelTwoAByte_withFInTheMissingHalves()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PasswordBytes::Encode(password), std::optional<QByteArray>(bytes));
    }

    void anythingButUpToEightAsciiDigits_isNoPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a letter") << "12a4";
        QTest::newRow("only letters") << "abcd";
        // F is refused as input even though it is the filler value for missing halves.
        QTest::newRow("a hex digit") << "F";
        QTest::newRow("a sign") << "+12";
        QTest::newRow("a minus") << "-1";
        QTest::newRow("a blank") << "12 4";
        QTest::newRow("a leading blank") << " 1";
        // The limit is eight digits, one per half-byte of the four bytes.
        QTest::newRow("nine digits") << "123456789";
        // Characters that Unicode counts as digits but that are not ASCII must still be refused.
        QTest::newRow("an Arabic-Indic digit") << QString::fromUtf8("1\xD9\xA2");
        QTest::newRow("a full-width digit") << QString::fromUtf8("\xEF\xBC\x91");
    }
    void anythingButUpToEightAsciiDigits_isNoPassword()
    {
        QFETCH(QString, text);
        QCOMPARE(PasswordBytes::Encode(text), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(TestPasswordBytes)
#include "tst_password_bytes.moc"
