// Reading, writing, creating and erasing keys through the whole main window, with the
// device played on the in-memory link, time on the manual clock and the archive in a
// real database.

#include "app/KeysPageFixture.h"
#include "operations/KeyOperations.h"

#include <QTest>

namespace {

const QByteArray DallasCode("\x00\x00\x00\x00\x01\xB8\x1C\x01", 8); // check byte not yet computed
const QByteArray DallasWithCrc = WithCheckByte(DallasCode);
const QByteArray MetakomCode("\x00\x00\x00\x12\x34\x56\x78\x00", 8);

// Builds the frame the write tests expect: 0xAA, then the code's eight bytes, then the end byte,
// ten bytes in all. The end byte defaults to 0x55; the erase-before-write case expects 0x56
// instead.
QByteArray WriteCommand(const QByteArray& code, char end = '\x55')
{
    return QByteArray("\xAA") + code + end;
}

} // namespace

// Each slot builds its own KeysPageFixture, so no state carries from one slot to the next. Most
// slots call forget() before the step under check, and the comparisons after it expect only what
// the later steps produce.
class TestKeyOperations : public QObject
{
    Q_OBJECT
private slots:
    // The link's writes are cleared between create() and show(), so the single 0xAC compared here
    // can only come from the first show. The one pause of CommandPauseMs is the pause taken before
    // that command.
    void firstShow_clearsTheEditor_disablesWrite_andSendsTheReadCommand()
    {
        KeysPageFixture f;
        f.addDatabase();
        f.create();
        f.link.writes.clear();
        f.window->show();
        QCOMPARE(f.editorText(), "-- -- -- -- -- -- -- --");
        QVERIFY(!f.button("bSave")->isEnabled());
        QCOMPARE(f.sent(), QByteArray("\xAC"));
        QCOMPARE(f.protocol().DeviceMode(), 1);
        QCOMPARE(f.timing.pauses(), QList<int>{KeyOperations::CommandPauseMs});
    }

    // Laying the key feeds the device's read frame for DallasCode with key type 1. The window
    // acknowledges it with 0x33 and shows the code in the editor. It stores one archive row with
    // madeKeys 0 and enterMode 1, and plays cue 0.
    void readKeyFrame_isAcknowledged_shown_recorded_andClassified()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(DallasCode, 1);
        QCOMPARE(f.sent(), QByteArray("\x33"));
        QCOMPARE(f.status(), "Ключ прочитан!");
        // The editor shows E5 in position 1, while the archive row keeps the 00 that the device
        // sent.
        QCOMPARE(f.editorText(), "E5 00 00 00 01 B8 1C 01");
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 1);
        // The device's own position-1 byte is stored, not the recomputed one.
        QCOMPARE(rows[0].c1, "00");
        QCOMPARE(rows[0].keyCode, "0000000001B81C01");
        QCOMPARE(rows[0].originalKey, "0000000001B81C01");
        QCOMPARE(rows[0].keyType, 1);
        QCOMPARE(rows[0].madeKeys, 0);
        QCOMPARE(rows[0].enterMode, 1);
        QCOMPARE(f.editor().CurrentKeyType(), 1);
        QVERIFY(f.button("bSave")->isEnabled());
        QCOMPARE(f.cues(), QList<int>{0});
        // The whole frame is consumed, so nothing is left waiting in the receive buffer for the
        // next parse.
        QVERIFY(f.protocol().RxBuffer().isEmpty());
    }

    // The duplicate is still acknowledged with 0x33, but it plays cue 3 instead of cue 0 and adds
    // no second row.
    void sameKeyTwice_isReportedAndStoredOnce()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(DallasCode, 1);
        f.forget();
        f.layKey(DallasCode, 1);
        QCOMPARE(f.sent(), QByteArray("\x33"));
        QCOMPARE(f.status(), "Этот ключ уже добавлен!");
        QCOMPARE(f.cues(), QList<int>{3});
        QCOMPARE(f.rows().size(), 1);
        QVERIFY(f.button("bSave")->isEnabled());
    }

    // The two rows differ only in the checkbox state and the write frame's last byte: 0x55 for a
    // plain write, 0x56 for an erase before the write.
    void autoWrite_sendsTheEditorsCodeTwoSecondsAfterTheRead_data()
    {
        QTest::addColumn<bool>("eraseFirst");
        QTest::addColumn<char>("end");
        QTest::newRow("plain write") << false << '\x55';
        QTest::newRow("erase before write") << true << '\x56';
    }
    void autoWrite_sendsTheEditorsCodeTwoSecondsAfterTheRead()
    {
        QFETCH(bool, eraseFirst);
        QFETCH(char, end);
        KeysPageFixture f;
        // With start(true) the read is followed by a write without any click. The expected bytes
        // are the read acknowledgement, then the write frame built from DallasWithCrc.
        f.start(true);
        f.check("cbEraseBeforeWrite")->setChecked(eraseFirst);
        f.layKey(DallasCode, 1);
        QCOMPARE(f.sent(), QByteArray("\x33") + WriteCommand(DallasWithCrc, end));
        // The order matters: first the two-second auto-write pause, then the pause before the
        // command itself.
        QCOMPARE(f.timing.pauses(),
                 (QList<int>{KeyOperations::AutoWritePauseMs, KeyOperations::CommandPauseMs}));
        QCOMPARE(f.protocol().DeviceMode(), 2);
    }

    // A 0x33 after the write frame confirms write mode, which the bold lb2 shows. Each later 'D'
    // answer adds one written key to the same read row.
    void readKeyWrittenTwice_countsTwoOnTheReadRow()
    {
        KeysPageFixture f;
        f.start(true);
        // A frame whose position-1 byte is the check byte continues its row.
        f.layKey(DallasWithCrc, 1);
        f.device("\x33");
        QCOMPARE(f.find<QWidget>("lb2")->font().bold(), true);
        f.device("D");
        f.device("D");
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].madeKeys, 2);
        // enterMode stays 1 because the row was created by a read, even though it now counts
        // writes.
        QCOMPARE(rows[0].enterMode, 1);
        QCOMPARE(rows[0].keyType, 1);
        QVERIFY(f.find<QWidget>("pMakedKeys")->isVisibleTo(f.window.get()));
        QCOMPARE(f.find<QLabel>("lMakedKeysCount")->text(), "2");
    }

    // Here the device answers 'C' instead of 'D'. The window waits one AckPauseMs and
    // acknowledges, then the archive holds two rows where a 'D' would have kept one.
    void writeSuccess_acknowledges_records_andEndsOnTheWriteCue()
    {
        KeysPageFixture f;
        f.start(true);
        f.layKey(DallasCode, 1);
        f.device("\x33");
        f.forget();
        f.device("C");
        QCOMPARE(f.timing.pauses(), QList<int>{KeyOperations::AckPauseMs});
        QCOMPARE(f.sent(), QByteArray("\x33"));
        QCOMPARE(f.status(), "Ключ перезаписан!");
        // The written cue is heard out: recording a write plays nothing over it.
        QCOMPARE(f.cues(), QList<int>{1});
        // The read row holds the device's position-1 byte 00, the written code E5.
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].keyCode, "E500000001B81C01");
        QCOMPARE(rows[0].madeKeys, 1);
        QCOMPARE(rows[0].enterMode, 2);
    }

    // The two rows cover the series options. Increment turns the middle bytes 00 01 B8 1C into 00
    // 01 B8 1D. Random takes the first queued value, 0x12345678, and shows it as 12 34 56 78.
    void writeSeries_incrementsOrGeneratesTheNextCode_andSendsIt_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nextCode");
        QTest::newRow("increment") << "cbInc"
                                   << "Ключ записан и инкрементирован новый!"
                                   << "00 01 B8 1D";
        QTest::newRow("random") << "cbRnd"
                                << "Ключ записан и сгенерирован новый!"
                                << "12 34 56 78";
    }
    void writeSeries_incrementsOrGeneratesTheNextCode_andSendsIt()
    {
        QFETCH(QString, option);
        QFETCH(QString, message);
        QFETCH(QString, nextCode);
        KeysPageFixture f;
        f.start(true);
        f.layKey(DallasWithCrc, 1);
        f.device("\x33");
        // Three values are queued, but only the first is drawn for the one generated code compared
        // here.
        for (quint32 value : {0x12345678u, 0x0000ABCDu, 0x00ABCDEFu})
            f.clock.queueRandom(value);
        {
            // Checking "Случайный код" itself generates a code and writes it; the series
            // under test starts from the code in the editor after that.
            QSignalBlocker block(f.check(option));
            f.check(option)->setChecked(true);
        }
        f.forget();
        f.device("D");
        QCOMPARE(f.status(), message);
        // Each editor byte takes three characters, so mid(9, 11) starts at byte index 3 and covers
        // bytes 3 to 6. For the read key that gives "00 01 B8 1C" before the series step.
        QCOMPARE(f.editorText().mid(9, 11), nextCode);
        // The expected pauses come in order: the acknowledgement, then the pause between keys of
        // the series, then the pause before the new write command.
        QCOMPARE(f.timing.pauses(), (QList<int>{KeyOperations::AckPauseMs, KeyOperations::SeriesPauseMs,
                                                KeyOperations::CommandPauseMs}));
        // The expected frame is built from the editor's code as it stands after the series step,
        // so the check does not depend on the check byte's value.
        const QByteArray next = f.editor().TakeEditorCode();
        QCOMPARE(f.sent(), QByteArray("\x33") + WriteCommand(next));
        // Three blanks in a row: the first continues the read row, each next code
        // gets a row of its own.
        f.device("D");
        f.device("D");
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 3);
        for (const ArchiveRow& row : rows)
            QCOMPARE(row.madeKeys, 1);
    }

    // These are the three refusal answers to a write: F, G and H. None of them is acknowledged,
    // none adds a row, and each plays cue 3.
    void writeRefusals_showTheirMessage_playTheRefusalCue_andSendNothing_data()
    {
        QTest::addColumn<char>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("already written") << 'F' << "Ключ уже записан!";
        QTest::newRow("not blank") << 'G' << "Ключ непустой, для перезаписи сотрите его!";
        QTest::newRow("failed") << 'H' << "Не получается записать, возможно ключ неисправен!";
    }
    void writeRefusals_showTheirMessage_playTheRefusalCue_andSendNothing()
    {
        QFETCH(char, result);
        QFETCH(QString, message);
        KeysPageFixture f;
        f.start(true);
        f.layKey(DallasCode, 1);
        f.device("\x33");
        f.forget();
        f.device(QByteArray(1, result));
        QCOMPARE(f.status(), message);
        QCOMPARE(f.cues(), QList<int>{3});
        QVERIFY(f.sent().isEmpty());
        QCOMPARE(f.rows().size(), 1);
        // A refusal leaves the pending operation at 2, so the write stays the operation in
        // progress.
        QCOMPARE(f.protocol().PendingOperation(), 2);
    }

    // Clicking bRead changes the requested mode before the device confirms it. A 0xE9 that arrives
    // meanwhile is taken as a write refusal, with its own message, and does not trigger the return
    // to read mode checked in writeLimit.
    void limitByteWhileAnotherModeIsRequested_isAWriteRefusal()
    {
        KeysPageFixture f;
        f.start(true);
        f.layKey(DallasCode, 1);
        f.device("\x33");
        f.button("bRead")->click(); // requested, not yet acknowledged
        f.forget();
        f.device("\xE9");
        QCOMPARE(f.status(), "Превышен лимит записанных ключей!");
        QCOMPARE(f.cues(), QList<int>{3});
        QVERIFY(f.sent().isEmpty());
    }

    // The rows decide whether the device has confirmed write mode with 0x33 before 0xE9 arrives.
    // Both paths must end the same way.
    void writeLimit_returnsToReadMode_data()
    {
        QTest::addColumn<bool>("writeModeConfirmed");
        QTest::newRow("answering the write command") << false;
        QTest::newRow("answering a blank") << true;
    }
    // Once the write limit is reached, both the device mode and the pending operation fall back to
    // 1 with no read command sent. A MetakomCode key laid after that is read and archived as a
    // second row.
    void writeLimit_returnsToReadMode()
    {
        QFETCH(bool, writeModeConfirmed);
        KeysPageFixture f;
        f.start(true);
        f.layKey(DallasCode, 1);
        if (writeModeConfirmed)
            f.device("\x33");
        f.forget();
        f.device("\xE9");
        QCOMPARE(f.status(), "Исчерпан лимит записей");
        QCOMPARE(f.cues(), QList<int>{3});
        QCOMPARE(f.protocol().DeviceMode(), 1);
        QCOMPARE(f.protocol().PendingOperation(), 1);
        QVERIFY(f.find<QWidget>("lb1")->font().bold());
        // The device reads on: the next key is taken.
        f.layKey(MetakomCode, 2);
        QCOMPARE(f.status(), "Ключ прочитан!");
        QCOMPARE(f.rows().size(), 2);
    }

    // Two of the typed bytes are incomplete, "3" and "". The slot calls bSaveClick directly
    // because the save button stays disabled for such an editor. The click only asks for a
    // warning: nothing is sent and the mode stays 3.
    void incompleteEditor_refusesTheWrite_withoutChangingTheMode()
    {
        KeysPageFixture f;
        f.start();
        f.button("bCreate")->click();
        f.device("\x33");
        f.forget();
        f.typeCode({"00", "00", "12", "3", "", "", "01"});
        f.window->keyOperations().bSaveClick();
        QCOMPARE(f.prompts.asked, QStringList{"warning: Проверьте правильность введённого ключа!"});
        QVERIFY(f.sent().isEmpty());
        QCOMPARE(f.protocol().DeviceMode(), 3);
    }

    // In read mode, clicking the erase checkbox neither sends anything nor arms it.
    void eraseBeforeWrite_resendsTheWriteOnlyOnceArmed()
    {
        KeysPageFixture f;
        f.start();
        QCheckBox* erase = f.check("cbEraseBeforeWrite");
        erase->show(); // shown in write mode only; a click needs it visible
        erase->click();
        QVERIFY(f.sent().isEmpty());
        QVERIFY(!f.window->keyOperations().EraseBeforeWriteArmed());

        f.layKey(DallasCode, 1);
        // The save click and its 0x33 confirmation put the device in write mode. From then on,
        // each toggle of the checkbox resends the write frame with the end byte that matches its
        // new state.
        f.button("bSave")->click();
        f.device("\x33");
        f.forget();
        f.check("cbEraseBeforeWrite")->show();
        f.check("cbEraseBeforeWrite")->click(); // unchecks
        QCOMPARE(f.sent(), WriteCommand(DallasWithCrc, '\x55'));
        f.forget();
        f.check("cbEraseBeforeWrite")->click(); // checks again
        QCOMPARE(f.sent(), WriteCommand(DallasWithCrc, '\x56'));
    }

    // Create mode shows a partly filled template in the editor and keeps save disabled until all
    // bytes are typed. It sends 0xAD, and the device's 0x33 makes lb3 bold. The write that follows
    // is recorded with enterMode 2.
    void createdKey_isTypedWritten_andRecordedAsManual()
    {
        KeysPageFixture f;
        f.start();
        f.button("bCreate")->click();
        QCOMPARE(f.editorText(), "-- 00 00     01");
        QVERIFY(!f.button("bSave")->isEnabled());
        QCOMPARE(f.sent(), QByteArray("\xAD"));
        f.device("\x33");
        QVERIFY(f.find<QWidget>("lb3")->font().bold());
        QCOMPARE(f.editor().CurrentKeyType(), 1);
        f.typeCode({"00", "00", "12", "34", "56", "78", "01"});
        QVERIFY(f.button("bSave")->isEnabled());
        const QByteArray code = f.editor().TakeEditorCode();
        f.forget();
        f.button("bSave")->click();
        QCOMPARE(f.sent(), WriteCommand(code));
        f.device("\x33");
        f.device("D");
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].keyType, 1);
        QCOMPARE(rows[0].enterMode, 2);
        QCOMPARE(rows[0].madeKeys, 1);
    }

    // Only 'E' is acknowledged, with 0x33, and plays cue 2. 'F' and 'H' send nothing and play cue
    // 3.
    void erase_acknowledgesSuccess_andReportsRefusals_data()
    {
        QTest::addColumn<char>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("ack");
        QTest::addColumn<int>("cue");
        QTest::newRow("erased") << 'E' << "Ключ стёрт!" << QByteArray("\x33") << 2;
        QTest::newRow("already erased") << 'F' << "Ключ уже стёрт!" << QByteArray() << 3;
        QTest::newRow("cannot erase")
            << 'H' << "Не получается стереть, ключ нестираемый или неисправен!" << QByteArray() << 3;
    }
    void erase_acknowledgesSuccess_andReportsRefusals()
    {
        QFETCH(char, result);
        QFETCH(QString, message);
        QFETCH(QByteArray, ack);
        QFETCH(int, cue);
        KeysPageFixture f;
        f.start();
        f.layKey(DallasCode, 1);
        f.button("bDel")->click();
        // The erase click clears the editor at once. right(1) skips the read acknowledgement that
        // is still in sent(), so only the erase command 0xAB is compared.
        QCOMPARE(f.editorText(), "-- -- -- -- -- -- -- --");
        QCOMPARE(f.sent().right(1), QByteArray("\xAB"));
        f.device("\x33");
        QVERIFY(!f.button("bSave")->isEnabled());
        f.forget();
        f.device(QByteArray(1, result));
        QCOMPARE(f.sent(), ack);
        // An AckPauseMs pause is taken only when there is an acknowledgement to send.
        QCOMPARE(f.timing.pauses(), ack.isEmpty() ? QList<int>{} : QList<int>{KeyOperations::AckPauseMs});
        QCOMPARE(f.status(), message);
        QCOMPARE(f.cues(), QList<int>{cue});
        // The one row is the one left by the key read earlier in this slot.
        QCOMPARE(f.rows().size(), 1); // erasing records nothing
    }

    // An erase result that arrives in write mode is not parsed. The 'E' stays in the receive
    // buffer and no acknowledgement goes out.
    void eraseResultInWriteMode_isNotTaken()
    {
        KeysPageFixture f;
        f.start(true);
        f.layKey(DallasCode, 1);
        f.device("\x33");
        f.forget();
        f.device("E");
        QVERIFY(f.sent().isEmpty());
        QVERIFY(f.status() != "Ключ стёрт!");
        QCOMPARE(f.protocol().RxBuffer(), QByteArray("E"));
    }

    // Each row pairs an action button with the command that the replay request 0x11 must resend
    // once that mode is confirmed. Write mode resends the full write frame with its check byte.
    void replayRequest_repeatsTheConfirmedModesCommand_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("replayed");
        QTest::newRow("read") << "bRead" << QByteArray("\xAC");
        QTest::newRow("write") << "bSave" << WriteCommand(DallasWithCrc);
        QTest::newRow("create") << "bCreate" << QByteArray("\xAD");
        QTest::newRow("erase") << "bDel" << QByteArray("\xAB");
    }
    void replayRequest_repeatsTheConfirmedModesCommand()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, replayed);
        KeysPageFixture f;
        f.start();
        f.layKey(DallasCode, 1);
        // The action's command is followed by 0x33, which confirms the mode. forget() then drops
        // that command, so only the replayed bytes are compared.
        f.button(action)->click();
        f.device("\x33");
        f.forget();
        f.device("\x11");
        QCOMPARE(f.sent(), replayed);
    }

    // With the link closed, each click still moves the device mode through 2, 4 and 1. No bytes
    // are written and no prompt is raised.
    void linkClosed_actionsSetTheModeButSendNothing()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(DallasCode, 1);
        f.link.Close();
        f.forget();
        f.window->keyOperations().bSaveClick();
        QCOMPARE(f.protocol().DeviceMode(), 2);
        f.window->keyOperations().bDelClick();
        QCOMPARE(f.protocol().DeviceMode(), 4);
        f.window->keyOperations().bReadClick();
        QCOMPARE(f.protocol().DeviceMode(), 1);
        QVERIFY(f.sent().isEmpty());
        QVERIFY(f.prompts.asked.isEmpty());
    }

    // No database is added here, so storing the read fails. The error prompt appears only after
    // the read has been acknowledged. The automatic write is skipped, yet the editor, the save
    // button and the key type are left ready for a manual write.
    void archiveThatCannotStore_stillLeavesTheKeyReadyToWrite()
    {
        KeysPageFixture f;
        f.create(); // no database in the program folder
        f.window->show();
        f.check("cbAutoWrite")->setChecked(true);
        // The 0x33 confirms read mode before the key is laid, so the frame is taken as a read.
        f.device("\x33");
        f.forget();
        // The archive's error ends the reaction, in the error box, after the device
        // side of the read is done.
        f.layKey(DallasCode, 1);
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY(f.prompts.asked.first().startsWith("error: "));
        QCOMPARE(f.sent(), QByteArray("\x33")); // acknowledged, no automatic write
        QCOMPARE(f.editorText(), "E5 00 00 00 01 B8 1C 01");
        QVERIFY(f.button("bSave")->isEnabled());
        QCOMPARE(f.editor().CurrentKeyType(), 1);
    }
};

QTEST_MAIN(TestKeyOperations)
#include "tst_key_operations.moc"
