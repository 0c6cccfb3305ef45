// The key editor on real widgets: showing and taking codes, typing and focus rules,
// completeness, create preparation, paste, increment, random code and the check boxes.
#include "EditorWindow.h"

#include "support/OperatorError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
QByteArray Bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}
} // namespace

class KeyEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void showKeyCode_showsRecomputedCheckByteInUpperCase()
    {
        EditorWindow w;
        w.bSave->setEnabled(false);
        w.editor->ShowKeyCode(Bytes("7700000001b81c02FF"));
        QCOMPARE(w.boxes(), QString("A2 00 00 00 01 B8 1C 02"));
        QCOMPARE(w.editor->ShownKeyCode(), Bytes("A200000001B81C02"));
        QVERIFY(!w.editor->EditorUpdating());
        QVERIFY2(!w.bSave->isEnabled(), "showing a code is not typing: no change handling");
        QCOMPARE(w.editor->CurrentKeyType(), 0);
    }

    void zeroCode_showsEmptyMarkInEveryBox_andCountsAsComplete()
    {
        EditorWindow w;
        w.editor->ShowKeyCode(Bytes("0000000001B81C02"));
        w.editor->ShowKeyCode(QByteArray(8, '\0'));
        QCOMPARE(w.boxes(), QString("-- -- -- -- -- -- -- --"));
        QVERIFY(w.editor->EditorComplete());
        QCOMPARE(w.editor->TakeEditorCode(), QByteArray(8, '\0'));
        QCOMPARE(w.boxes(), QString("-- -- -- -- -- -- -- --"));
    }

    void clearKeyEditor_leavesEmptyMarksAZeroCodeAndWriteEnabled()
    {
        EditorWindow w;
        w.editor->ShowKeyCode(Bytes("0000000001B81C02"));
        w.bSave->setEnabled(false);
        w.editor->ClearKeyEditor();
        QCOMPARE(w.boxes(), QString("-- -- -- -- -- -- -- --"));
        QCOMPARE(w.editor->ShownKeyCode(), QByteArray(8, '\0'));
        QVERIFY(w.bSave->isEnabled());
    }

    void prepareCreate_presetsTheBoxesAndWaitsInEdit4()
    {
        EditorWindow w;
        w.editor->ShowKeyCode(Bytes("0000000001B81C02"));
        w.bSave->setEnabled(true);
        w.editor->PrepareCreate();
        QCOMPARE(w.boxes(), QString("-- 00 00     01"));
        QCOMPARE(w.focusedBox(), 4);
        QVERIFY(!w.bSave->isEnabled());
        QVERIFY(!w.bShowCRC->isEnabled());
        for (int n = 2; n <= 8; ++n)
            QVERIFY(!w.edit(n)->isReadOnly());
    }

    void typingFourBytes_completesTheCodeAndCirclesInTheSignificantBoxes()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->PrepareCreate();
        w.type("123");
        QCOMPARE(w.focusedBox(), 5);
        QCOMPARE(w.edit(1)->text(), QString("--"));
        w.type("4ab");
        QCOMPARE(w.focusedBox(), 7);
        w.type("c");
        QVERIFY(!w.bSave->isEnabled());
        w.type("d");
        QCOMPARE(w.focusedBox(), 4);
        QCOMPARE(w.boxes(), QString("%1 00 00 12 34 AB CD 01")
                                .arg(ComputeKeyCrc(Bytes("0000001234ABCD01")), 2, 16, QChar('0'))
                                .toUpper());
        QVERIFY(w.bSave->isEnabled());
        QVERIFY(w.bShowCRC->isEnabled());
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(Bytes("0000001234ABCD01")));
    }

    void typing_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("focusAfter");
        QTest::newRow("1, 2 in Edit7 moves to Edit4") << 7 << "12"
                                                      << "12" << 4;
        QTest::newRow("two characters in Edit8 stay there") << 8 << "ab"
                                                            << "AB" << 8;
        QTest::newRow("Edit2 full moves to Edit3") << 2 << "0f"
                                                   << "0F" << 3;
        QTest::newRow("g is refused") << 5 << "g"
                                      << "" << 5;
        QTest::newRow("space is refused") << 5 << " "
                                          << "" << 5;
        QTest::newRow("b shows B") << 5 << "b"
                                   << "B" << 5;
        QTest::newRow("punctuation and letters refused") << 6 << "x-.,z9"
                                                         << "9" << 6;
    }
    void typing()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, focusAfter);
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->PrepareCreate();
        w.edit(box)->clear();
        w.edit(box)->setFocus();
        w.type(typed);
        QCOMPARE(w.edit(box)->text(), text);
        QCOMPARE(w.focusedBox(), focusAfter);
    }

    void backspace_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("focusAfter");
        QTest::newRow("empty Edit2 goes to Edit8") << 2 << 8;
        QTest::newRow("empty Edit5 goes to Edit4") << 5 << 4;
        QTest::newRow("empty Edit3 goes to Edit2") << 3 << 2;
    }
    void backspace()
    {
        QFETCH(int, box);
        QFETCH(int, focusAfter);
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->PrepareCreate();
        w.edit(box)->clear();
        w.edit(box)->setFocus();
        const QString before = w.boxes();
        w.press(Qt::Key_Backspace);
        QCOMPARE(w.focusedBox(), focusAfter);
        QCOMPARE(w.boxes(), before); // the Backspace itself deletes nothing
    }

    void backspaceInAFilledBox_deletesAndStays()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->PrepareCreate();
        w.edit(8)->setFocus();
        w.press(Qt::Key_Backspace);
        QCOMPARE(w.edit(8)->text(), QString("0"));
        QCOMPARE(w.focusedBox(), 8);
        QVERIFY(!w.bSave->isEnabled());
    }

    void clipboardShortcutsInABox_areRefused()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->PrepareCreate();
        QGuiApplication::clipboard()->setText("7F");
        w.press(Qt::Key_V, Qt::ControlModifier);
        w.press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(w.edit(4)->text(), QString());
        w.edit(8)->setFocus();
        w.edit(8)->selectAll();
        w.press(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(w.edit(8)->text(), QString("01"));
    }

    void readOnlyBoxes_takeNoTyping()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->PrepareCreate();
        w.editor->SetCodeBoxesEditable(false);
        w.edit(4)->setFocus();
        w.type("12");
        QCOMPARE(w.edit(4)->text(), QString());
        w.editor->SetCodeBoxesEditable(true);
        w.type("12");
        QCOMPARE(w.edit(4)->text(), QString("12"));
    }

    // Outside create mode no keystroke may change a box, whatever is selected in it:
    // lower-case hex letters (which the editor types in upper case itself) included.
    void readOnlyBoxes_keepTheirCode_whateverIsTypedOverASelection_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower-case hex letter") << "a";
        QTest::newRow("upper-case hex letter") << "B";
        QTest::newRow("digit") << "7";
        QTest::newRow("lower-case letters and digits") << "f3";
    }
    void readOnlyBoxes_keepTheirCode_whateverIsTypedOverASelection()
    {
        QFETCH(QString, typed);
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->ShowKeyCode(Bytes("0000000001B81C02"));
        w.editor->SetCodeBoxesEditable(false);
        const QString before = w.boxes();
        for (int n = 2; n <= 8; ++n) {
            w.edit(n)->setFocus();
            w.edit(n)->selectAll();
            w.type(typed);
            w.press(Qt::Key_Backspace);
            w.press(Qt::Key_Delete);
        }
        QCOMPARE(w.boxes(), before);
    }

    void oddBox_takeEditorCode_throwsMessage7_andKeepsTheBoxes()
    {
        EditorWindow w;
        w.editor->ShowKeyCode(Bytes("0000000001B81C02"));
        QSignalBlocker quiet(w.edit(5)); // a box left with one digit
        w.edit(5)->setText("1");
        const QString before = w.boxes();
        try {
            w.editor->TakeEditorCode();
            QFAIL("no error");
        } catch (const CatalogError& error) {
            QCOMPARE(error.number(), 7);
        }
        QCOMPARE(w.boxes(), before);
        QVERIFY(!w.editor->EditorUpdating());
        QCOMPARE(w.editor->ShownKeyCode(), Bytes("A200000001B81C02"));
    }

    void emptyBox_takeEditorCode_throwsInsteadOfShiftingTheBytes()
    {
        EditorWindow w;
        w.editor->ShowKeyCode(Bytes("0000000001B81C02"));
        QSignalBlocker quiet(w.edit(3));
        w.edit(3)->clear();
        QVERIFY_THROWS_EXCEPTION(CatalogError, w.editor->TakeEditorCode());
        QVERIFY(!w.editor->EditorUpdating());
    }

    void incompleteEditor_disablesWriteAndShowsNoCheckByte()
    {
        EditorWindow w;
        w.editor->ShowKeyCode(Bytes("0000000001B81C02"));
        w.bSave->setEnabled(true);
        w.edit(6)->setText("1");
        QVERIFY(!w.editor->EditorComplete());
        QVERIFY(!w.bSave->isEnabled());
        QCOMPARE(w.edit(1)->text(), QString("--"));
        w.edit(6)->setText("1D");
        QVERIFY(w.bSave->isEnabled());
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(Bytes("00000000011D1C02")));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("warning");
        const QString untouched = "-- 00 00     01";
        QTest::newRow("spaced bytes") << "12 34 56 78"
                                      << "%1 00 00 12 34 56 78 01"
                                      << "";
        QTest::newRow("last eight digits of the run") << "A1B2C3D4E5"
                                                      << "%1 00 00 B2 C3 D4 E5 01"
                                                      << "";
        QTest::newRow("lower case shown upper case") << "a1b2c3d4"
                                                     << "%1 00 00 A1 B2 C3 D4 01"
                                                     << "";
        QTest::newRow("0x prefix: the first run is 0") << "0x12345678" << untouched << "warning: M141";
        QTest::newRow("seven digits") << "1234567" << untouched << "warning: M141";
        QTest::newRow("line break ends a run") << "1234\n5678" << untouched << "warning: M141";
        QTest::newRow("spaces only") << "   " << untouched << "";
        QTest::newRow("no hex digit") << "xyz" << untouched << "warning: M140";
    }
    void paste()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, boxes);
        QFETCH(QString, warning);
        EditorWindow w;
        w.editor->PrepareCreate();
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::mouseClick(w.bPast4Bytes, Qt::LeftButton);
        if (boxes.contains("%1")) {
            const QByteArray code = HexTextToBytes("00" + boxes.mid(3).remove(' '));
            boxes = boxes.arg(ComputeKeyCrc(code), 2, 16, QChar('0')).toUpper();
            QVERIFY(w.bSave->isEnabled());
        }
        QCOMPARE(w.boxes(), boxes);
        QCOMPARE(w.prompts.asked, warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    void increment_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("carry into position 4") << Bytes("00112200FFFFFF33") << Bytes("0011220100000033");
        QTest::newRow("wraps to zero") << Bytes("001122FFFFFFFF33") << Bytes("0011220000000033");
        QTest::newRow("plain step") << Bytes("0000000001B81C01") << Bytes("0000000001B81D01");
    }
    void increment()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        EditorWindow w;
        w.editor->ShowKeyCode(before);
        w.editor->IncrementKeyCode();
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(after));
        QCOMPARE(w.boxes(), BytesToHexText(WithCheckByte(after)));
    }

    void randomCode_data()
    {
        QTest::addColumn<quint32>("random");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("a value") << 0x12345678u << Bytes("0011221234567833");
        QTest::newRow("all ones is never made") << 0xFFFFFFFFu << Bytes("0011220000000033");
        QTest::newRow("the highest value made") << 0xFFFFFFFEu << Bytes("001122FFFFFFFE33");
    }
    void randomCode()
    {
        QFETCH(quint32, random);
        QFETCH(QByteArray, after);
        EditorWindow w;
        w.editor->ShowKeyCode(Bytes("0011220102030433"));
        w.clock.queueRandom(random);
        w.editor->RandomKeyCode();
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(after));
    }

    void checkingRandom_uncheckesIncrement_makesACode_andStartsAWrite()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->ShowKeyCode(Bytes("0011220102030433"));
        w.cbInc->setChecked(true);
        w.clock.queueRandom(0xCAFEF00D);
        QTest::mouseClick(w.cbRnd, Qt::LeftButton);
        QVERIFY(w.cbRnd->isChecked());
        QVERIFY(!w.cbInc->isChecked());
        QCOMPARE(w.feedback.statusMessages, QStringList{"M149"});
        QCOMPARE(w.writesStarted, 1);
        QCOMPARE(w.codeAtWrite, WithCheckByte(Bytes("001122CAFEF00D33")));

        QTest::mouseClick(w.cbRnd, Qt::LeftButton); // unchecking does nothing more
        QCOMPARE(w.writesStarted, 1);
        QCOMPARE(w.editor->ShownKeyCode(), WithCheckByte(Bytes("001122CAFEF00D33")));
    }

    void checkingIncrement_unchecksRandom_andLeavesTheCode()
    {
        EditorWindow w;
        QVERIFY(w.ready);
        w.editor->ShowKeyCode(Bytes("0011220102030433"));
        w.cbRnd->setChecked(true);
        w.feedback.statusMessages.clear();
        const int writes = w.writesStarted;
        const QByteArray code = w.editor->ShownKeyCode();
        QTest::mouseClick(w.cbInc, Qt::LeftButton);
        QVERIFY(w.cbInc->isChecked());
        QVERIFY(!w.cbRnd->isChecked());
        QCOMPARE(w.editor->ShownKeyCode(), code);
        QCOMPARE(w.writesStarted, writes);
        QVERIFY(w.feedback.statusMessages.isEmpty());
    }

    void showCrc_recomputesACompleteEditor_andWarnsOtherwise()
    {
        EditorWindow w;
        w.editor->PrepareCreate();
        QSignalBlocker quiet(w.edit(4));
        w.edit(4)->setText("12");
        w.editor->bShowCRCClick();
        QCOMPARE(w.prompts.asked, QStringList{"warning: M92"});
        QCOMPARE(w.edit(1)->text(), QString("--"));

        for (int n : {5, 6, 7})
            w.edit(n)->setText("00");
        w.prompts.asked.clear();
        w.edit(1)->setText("--");
        w.editor->bShowCRCClick();
        QVERIFY(w.prompts.asked.isEmpty());
        QCOMPARE(w.edit(1)->text(), BytesToHexText(WithCheckByte(Bytes("0000001200000001")).left(1)));
    }
};

QTEST_MAIN(KeyEditorTest)
#include "tst_KeyEditor.moc"
