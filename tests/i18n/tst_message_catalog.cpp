// The built-in message catalog and MessageText lookups.

#include "i18n/MessageCatalog.h"

#include <QSignalSpy>
#include <QTest>

class TestMessageCatalog : public QObject
{
    Q_OBJECT
private slots:
    void builtInCatalog_holds53LinesInCatalogOrder()
    {
        TsmlMsgList catalog;
        QCOMPARE(catalog.count(), 53);
        const QList<int> order{0,   7,   33,  36,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
                               49,  51,  52,  53,  54,  55,  60,  61,  62,  63,  64,  67,  70,  72,
                               79,  92,  101, 109, 110, 113, 120, 124, 131, 133, 135, 140, 141, 148,
                               149, 150, 153, 154, 156, 159, 50,  15,  1,   2,   3};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(catalog.nameAt(i), QStringLiteral("Str%1").arg(order.at(i)));
    }

    void messageText_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("version entry") << 0 << "1.61";
        QTest::newRow("unused entry") << 3 << "Домофонный ключ";
        QTest::newRow("no entry") << 4 << "";
        QTest::newRow("leading blanks kept") << 39 << " и инкрементирован новый";
        QTest::newRow("port warning") << 15 << "Установите настройки COM-порта и перезапустите приложение!";
        QTest::newRow("negative") << -1 << "";
    }
    void messageText()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        TsmlMsgList catalog;
        QCOMPARE(MessageText(catalog, number), text);
    }

    void lookup_ignoresCaseAndKeepsFurtherEqualsSigns()
    {
        TsmlMsgList catalog;
        catalog.setLines({"str5=a=b", "STR5=second", "Str6"});
        QCOMPARE(MessageText(catalog, 5), QString("a=b"));
        QCOMPARE(MessageText(catalog, 6), QString());
    }

    void setTextAt_replacesTextInPlaceAndSignals()
    {
        TsmlMsgList catalog;
        QSignalSpy changed(&catalog, &TsmlMsgList::changed);
        catalog.setTextAt(1, "Bad hex value!");
        QCOMPARE(catalog.lines().at(1), QString("Str7=Bad hex value!"));
        QCOMPARE(MessageText(catalog, 7), QString("Bad hex value!"));
        QCOMPARE(catalog.count(), 53);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_APPLESS_MAIN(TestMessageCatalog)
#include "tst_message_catalog.moc"
