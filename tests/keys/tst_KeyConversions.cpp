// The Metakom and Cyfral choices on real widgets: the operator's switching, keys read
// and loaded with each preference, and a missing Cyfral table.
#include "EditorWindow.h"

#include "keys/KeyVariants.h"
#include "support/OperatorError.h"

#include <QRadioButton>

namespace {
QByteArray Bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The Metakom key of the examples (positions 4..7 = 12 34 56 78) and its reversal.
const QByteArray MetakomKey = Bytes("5511221234567802");
const QByteArray MetakomReversedKey = Bytes("0011227856341202");
// A Cyfral key with positions 6, 7 = 12 34, and its three variants.
const QByteArray CyfralKey = Bytes("99000055661234A0");
const QByteArray CyfralVariants[] = {Bytes("00000055661234A0"), Bytes("0000005566E37BA0"),
                                     Bytes("00000048818284A0")};
const QByteArray DallasKey = Bytes("0000000001B81C01");

void Click(RadioGroup* group, const QString& item)
{
    for (QRadioButton* button : group->findChildren<QRadioButton*>())
        if (button->text() == item) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no item " + item));
}
} // namespace

class KeyConversionsTest : public QObject
{
    Q_OBJECT
private slots:
    void metakomChoice_reversesPositions4To7AndBack()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.conversions->ApplyReadKeyType(MetakomKey, 2);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(MetakomKey));
        QCOMPARE(w.editor->CurrentKeyType(), 2);
        QVERIFY(w.rg02->isEnabled());
        QVERIFY(!w.rg04->isEnabled());

        Click(w.rg02, "Инвертировать");
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(MetakomReversedKey));
        QCOMPARE(w.editor->CurrentKeyType(), 3);
        Click(w.rg02, "Не инвертировать");
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(MetakomKey));
        QCOMPARE(w.editor->CurrentKeyType(), 2);
    }

    void readMetakom_showsThePreferredVariant_whateverTheGroupShowedBefore_data()
    {
        QTest::addColumn<int>("groupBefore");
        QTest::addColumn<int>("preference");
        QTest::newRow("as read, group showed as read") << 0 << 0;
        QTest::newRow("reversed, group showed as read") << 0 << 1;
        QTest::newRow("reversed, group showed reversed (second key)") << 1 << 1;
        QTest::newRow("as read, group showed reversed") << 1 << 0;
    }
    void readMetakom_showsThePreferredVariant_whateverTheGroupShowedBefore()
    {
        QFETCH(int, groupBefore);
        QFETCH(int, preference);
        EditorWindow w;
        w.rgMetacomType->setItemIndex(groupBefore);
        w.conversions->ApplyReadKeyType(Bytes("0000000A0B0C0D02"), 2);
        QCOMPARE(w.rg02->itemIndex(), groupBefore);

        w.rgMetacomType->setItemIndex(preference);
        w.editor->ShowKeyCode(MetakomKey); // the read path shows the key as read first
        w.conversions->ApplyReadKeyType(MetakomKey, 2);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(preference ? MetakomReversedKey : MetakomKey));
        QCOMPARE(w.editor->CurrentKeyType(), 2 + preference);
        QCOMPARE(w.rg02->itemIndex(), preference);
        QVERIFY(w.rg02->isEnabled());
        QVERIFY(!w.rg04->isEnabled());
    }

    void readCyfral_showsThePreferredVariant_whateverTheGroupShowedBefore_data()
    {
        QTest::addColumn<int>("groupBefore");
        QTest::addColumn<int>("preference");
        for (int before = 0; before < 3; ++before)
            for (int preference = 0; preference < 3; ++preference)
                QTest::addRow("Cyfral-%d before, Cyfral-%d preferred", before + 1, preference + 1)
                    << before << preference;
    }
    void readCyfral_showsThePreferredVariant_whateverTheGroupShowedBefore()
    {
        QFETCH(int, groupBefore);
        QFETCH(int, preference);
        EditorWindow w;
        w.rgCyfralType->setItemIndex(groupBefore);
        w.conversions->ApplyReadKeyType(Bytes("0000000000ABCD01"), 4);
        QCOMPARE(w.rg04->itemIndex(), groupBefore);

        w.rgCyfralType->setItemIndex(preference);
        w.editor->ShowKeyCode(CyfralKey);
        w.conversions->ApplyReadKeyType(CyfralKey, 4);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(CyfralVariants[preference]));
        QCOMPARE(w.editor->CurrentKeyType(), 4 + preference);
        QCOMPARE(w.rg04->itemIndex(), preference);
        QCOMPARE(w.conversions->CyfralSourceCode(), CyfralKey);
        QVERIFY(w.rg04->isEnabled());
        QVERIFY(!w.rg02->isEnabled());
    }

    void cyfralChoice_switchesBackAndForthWithoutDrift()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.conversions->ApplyReadKeyType(CyfralKey, 4);
        const char* const items[] = {"Cyfral-1", "Cyfral-2", "Cyfral-3"};
        for (int index : {2, 0, 1, 2, 1, 0, 1, 0, 2}) {
            Click(w.rg04, items[index]);
            QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(CyfralVariants[index]));
            QCOMPARE(w.editor->CurrentKeyType(), 4 + index);
        }
        // Cyfral-2 differs from the key as read in positions 6, 7 and the check byte only.
        const QByteArray shown = w.editor->ShownKeyCode();
        Click(w.rg04, "Cyfral-2");
        const QByteArray asCyfral2 = w.editor->ShownKeyCode();
        for (int pos : {2, 3, 4, 5, 8})
            QCOMPARE(asCyfral2.at(pos - 1), CyfralKey.at(pos - 1));
    }

    void dallasRead_disablesBothGroups_andSetsType1()
    {
        EditorWindow w;
        w.conversions->ApplyReadKeyType(CyfralKey, 4);
        w.conversions->ApplyReadKeyType(DallasKey, 1);
        QVERIFY(!w.rg02->isEnabled());
        QVERIFY(!w.rg04->isEnabled());
        QCOMPARE(w.editor->CurrentKeyType(), 1);
        QCOMPARE(w.boxes(), QString("E5 00 00 00 01 B8 1C 01"));
    }

    void unknownTypeByte_disablesTheGroups_andKeepsTypeAndCode()
    {
        EditorWindow w;
        w.conversions->ApplyReadKeyType(MetakomKey, 2);
        const QByteArray shown = w.editor->ShownKeyCode();
        for (int typeByte : {0, 3, 5, 9}) {
            w.conversions->ApplyReadKeyType(DallasKey, typeByte);
            QVERIFY(!w.rg02->isEnabled());
            QCOMPARE(w.editor->CurrentKeyType(), 2);
            QCOMPARE(w.editor->ShownKeyCode(), shown);
        }
    }

    void loadedConvertedRow_isShownAsStoredWithItsType_data()
    {
        QTest::addColumn<int>("keyType");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("Metakom-2") << 3 << MetakomReversedKey;
        QTest::newRow("Cyfral-2") << 5 << CyfralVariants[1];
        QTest::newRow("Cyfral-3") << 6 << CyfralVariants[2];
    }
    void loadedConvertedRow_isShownAsStoredWithItsType()
    {
        QFETCH(int, keyType);
        QFETCH(QByteArray, stored);
        EditorWindow w;
        w.rgMetacomType->setItemIndex(1);
        w.rgCyfralType->setItemIndex(2);
        w.conversions->ApplyReadKeyType(DallasKey, 4);
        w.conversions->ApplyLoadedKeyType(stored, keyType);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(stored));
        QCOMPARE(w.editor->CurrentKeyType(), keyType);
        QVERIFY(!w.rg02->isEnabled());
        QVERIFY(!w.rg04->isEnabled());
        QCOMPARE(w.conversions->CyfralSourceCode(), DallasKey);
    }

    void loadedRowAsRead_isTreatedAsARead()
    {
        EditorWindow w;
        w.rgMetacomType->setItemIndex(1);
        w.conversions->ApplyLoadedKeyType(MetakomKey, 2);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(MetakomReversedKey));
        QCOMPARE(w.editor->CurrentKeyType(), 3);
        QVERIFY(w.rg02->isEnabled());

        w.conversions->ApplyLoadedKeyType(DallasKey, 1);
        QCOMPARE(w.editor->CurrentKeyType(), 1);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(DallasKey));

        w.conversions->ApplyLoadedKeyType(MetakomKey, 0); // a row without a known type
        QCOMPARE(w.editor->CurrentKeyType(), 1);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(MetakomKey));
        QVERIFY(!w.rg02->isEnabled());
    }

    void missingCyfralTable_reachesTheOperator_andTheEditorKeepsAConsistentVariant()
    {
        EditorWindow w("/nonexistent/RCDATA_0");
        w.rgCyfralType->setItemIndex(1);
        QVERIFY_THROWS_EXCEPTION(OperatorError, w.conversions->ApplyReadKeyType(CyfralKey, 4));
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(CyfralVariants[0]));
        QCOMPARE(w.editor->CurrentKeyType(), 4);
        QCOMPARE(w.rg04->itemIndex(), 0);
        QVERIFY(w.rg04->isEnabled());

        w.rg04->setItemIndex(2);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(CyfralVariants[2]));
        // The group's own handler fails: the error box tells the operator why.
        w.prompts.asked.clear();
        w.rg04->setItemIndex(1);
        QCOMPARE(w.prompts.asked.size(), 1);
        QVERIFY2(w.prompts.asked.first().startsWith("error: "), qPrintable(w.prompts.asked.first()));
        QCOMPARE(w.rg04->itemIndex(), 2);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(CyfralVariants[2]));
        QCOMPARE(w.editor->CurrentKeyType(), 6);
    }

    void choicesOfADisabledGroup_changeNothing()
    {
        EditorWindow w;
        w.conversions->ApplyReadKeyType(DallasKey, 1);
        w.rg04->setItemIndex(2);
        w.rg02->setItemIndex(1);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(DallasKey));
        QCOMPARE(w.editor->CurrentKeyType(), 1);

        w.conversions->ApplyReadKeyType(CyfralKey, 4);
        w.conversions->ApplyLoadedKeyType(CyfralVariants[1], 5);
        w.rg04->setItemIndex(0);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(CyfralVariants[1]));
        QCOMPARE(w.editor->CurrentKeyType(), 5);
    }

    void disableKeyTypeGroups_disablesBoth()
    {
        EditorWindow w;
        w.rg02->setEnabled(true);
        w.rg04->setEnabled(true);
        w.conversions->DisableKeyTypeGroups();
        QVERIFY(!w.rg02->isEnabled());
        QVERIFY(!w.rg04->isEnabled());
    }
};

QTEST_MAIN(KeyConversionsTest)
#include "tst_KeyConversions.moc"
