// Windows-1251 conversion: the table against known characters, byte round trips and
// characters the code page cannot hold.

#include "support/Cp1251.h"

#include <QTest>

class TestCp1251 : public QObject
{
    Q_OBJECT

private slots:
    void bytesMapToTheirCharacters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("ASCII letter") << 0x41 << 0x0041;
        QTest::newRow("NUL") << 0x00 << 0x0000;
        QTest::newRow("DEL") << 0x7F << 0x007F;
        QTest::newRow("Ђ") << 0x80 << 0x0402;
        QTest::newRow("euro sign") << 0x88 << 0x20AC;
        QTest::newRow("en dash") << 0x96 << 0x2013;
        QTest::newRow("unassigned 0x98") << 0x98 << 0x0098;
        QTest::newRow("trade mark") << 0x99 << 0x2122;
        QTest::newRow("no-break space") << 0xA0 << 0x00A0;
        QTest::newRow("Ё") << 0xA8 << 0x0401;
        QTest::newRow("ё") << 0xB8 << 0x0451;
        QTest::newRow("number sign") << 0xB9 << 0x2116;
        QTest::newRow("ї") << 0xBF << 0x0457;
        QTest::newRow("А") << 0xC0 << 0x0410;
        QTest::newRow("Я") << 0xDF << 0x042F;
        QTest::newRow("а") << 0xE0 << 0x0430;
        QTest::newRow("я") << 0xFF << 0x044F;
    }
    void bytesMapToTheirCharacters()
    {
        QFETCH(int, byte);
        QFETCH(int, character);
        const QByteArray bytes(1, static_cast<char>(byte));
        QCOMPARE(Cp1251ToText(bytes), QString(QChar(character)));
        QCOMPARE(TextToCp1251(QString(QChar(character))), bytes);
    }

    void everyByteSurvivesARoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = Cp1251ToText(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(TextToCp1251(text), all);
        // 256 different characters: the table has no duplicate.
        QSet<QChar> distinct(text.cbegin(), text.cend());
        QCOMPARE(distinct.size(), 256);
    }

    void russianTextRoundTrips()
    {
        const QString text =
            QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю! ЁЖИК №5");
        const QByteArray bytes = TextToCp1251(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(Cp1251ToText(bytes), text);
    }

    void charactersOutsideTheCodePageBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin with accent") << QStringLiteral("café") << QByteArray("caf?");
        QTest::newRow("chinese") << QStringLiteral("日本") << QByteArray("??");
        QTest::newRow("outside 16 bits is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x");
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << QByteArray("?");
        QTest::newRow("replacement character") << QString(QChar(0xFFFD)) << QByteArray("?");
    }
    void charactersOutsideTheCodePageBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextToCp1251(text), bytes);
    }
};

QTEST_APPLESS_MAIN(TestCp1251)
#include "tst_Cp1251.moc"
