// The key archive as the operator meets it: rows recorded by reads and writes, the
// duplicate test against the first row, loading a row back into the editor and
// copying its code, on a real database behind the whole main window.

#include "app/KeysPageFixture.h"
#include "archive/ArchiveList.h"
#include "archive/KeyArchive.h"
#include "support/OperatorError.h"
#include "support/ui/RadioGroup.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>

namespace {

// Returns eight bytes: a zeroed buffer passed through WithSignificantValue with `significant`,
// then byte 0 set to `first` and byte 7 to 0x01. Those two are written last, so they hold these
// values whatever WithSignificantValue left there.
QByteArray Code(quint32 significant, quint8 first = 0x00)
{
    QByteArray code = WithSignificantValue(QByteArray(8, '\0'), significant);
    code[0] = char(first);
    code[7] = 0x01;
    return code;
}

// KeyK and KeyL differ only in the significant value, by one, so the duplicate test sees them as
// two different keys.
const QByteArray KeyK = Code(0x0001B81C);
const QByteArray KeyL = Code(0x0001B81D);

} // namespace

class TestKeyArchive : public QObject
{
    Q_OBJECT
private slots:
    // rows() lists the newest row first. The count grows only when the laid key differs from the
    // row the duplicate test compares against.
    void readsOfDifferentKeys_eachAddARow_theDuplicateTestLooksOnlyAtTheNewest()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(KeyK, 1);
        f.layKey(KeyL, 1);
        // K again becomes a third row because the newest row at this moment is L, not the first K.
        f.layKey(KeyK, 1);
        QCOMPARE(f.rows().size(), 3);
        // Now the newest row is K, so this read is refused: no row is added and the status line
        // reports the duplicate.
        f.layKey(KeyK, 1);
        QCOMPARE(f.rows().size(), 3);
        QCOMPARE(f.status(), "Этот ключ уже добавлен!");
    }

    // Once the rows are sorted oldest first, the first row is K while the newest is still L.
    // Refusing K therefore shows that the test looks at the first row of the current order, and
    // the current row is left on that first row.
    void afterTheOperatorResorts_theDuplicateTestLooksAtTheFirstRowOfThatOrder()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(KeyK, 1);
        f.layKey(KeyL, 1);
        DataSet& t = f.window->database().t();
        t.SortLocally(t.FieldIndex("ID"), Qt::AscendingOrder); // the oldest row, K, comes first
        f.layKey(KeyK, 1);
        QCOMPARE(f.status(), "Этот ключ уже добавлен!");
        QCOMPARE(f.rows().size(), 2);
        QCOMPARE(t.CurrentRow(), 0);
    }

    // The read gives a type 2 row with no keys made, and the write that follows, with the invert
    // choice set, gives a separate type 3 row. keyCode is compact hex, two digits per byte, so
    // mid(6, 8) covers bytes 3 to 6: the read row keeps 12345678 there and the written row holds
    // the same bytes reversed, 78563412.
    void metakomReadAndWrittenInThePreferredVariant_givesARowForEach()
    {
        KeysPageFixture f;
        f.start(true);
        f.find<RadioGroup>("rgMetacomType")->setItemIndex(1); // "Инвертировать"
        const QByteArray metakom = Code(0x12345678);
        f.layKey(metakom, 2);
        f.device("\x33");
        f.device("D");
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].keyType, 2);
        QCOMPARE(rows[1].madeKeys, 0);
        QCOMPARE(rows[1].keyCode.mid(6, 8), "12345678");
        QCOMPARE(rows[0].keyType, 3);
        QCOMPARE(rows[0].madeKeys, 1);
        QCOMPARE(rows[0].keyCode.mid(6, 8), "78563412");
        QCOMPARE(rows[0].enterMode, 1);
    }

    // After bDel and the device's reply the page is no longer in read mode, so loading the current
    // row only raises the information box. The archive keeps its one row and the editor stays
    // blank.
    void loading_isRefusedOutsideReadMode()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(KeyK, 1);
        f.button("bDel")->click();
        f.device("\x33");
        f.forget();
        f.window->archive().ppReadCurrentToBuffClick();
        QCOMPARE(f.prompts.asked, QStringList{"information: Сначала перейдите в режим чтения!"});
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.editorText(), "-- -- -- -- -- -- -- --");
    }

    // With no rows, both the load action and N1 return without a prompt, leave the editor blank
    // and keep bSave disabled.
    void loading_anEmptyArchive_doesNothing()
    {
        KeysPageFixture f;
        f.start();
        f.window->archive().ppReadCurrentToBuffClick();
        f.window->archive().N1Click();
        QVERIFY(f.prompts.asked.isEmpty());
        QVERIFY(f.rows().isEmpty());
        QCOMPARE(f.editorText(), "-- -- -- -- -- -- -- --");
        QVERIFY(!f.button("bSave")->isEnabled());
    }

    void loadingTheNewestUnwrittenRow_addsNoRow_andEndsOnKeyAdded()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(KeyK, 1);
        // bSave is disabled first so the test can see loading switch it back on.
        f.button("bSave")->setEnabled(false);
        f.forget();
        // Loading the newest row reads the same key that row already holds, so the duplicate test
        // adds no row and gives the duplicate's cue, while the status line still reports the key
        // as added.
        f.window->archive().ppReadCurrentToBuffClick();
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.status(), "Ключ добавлен!");
        QCOMPARE(f.cues(), QList<int>{3}); // the duplicate's cue
        QVERIFY(f.button("bSave")->isEnabled());
    }

    // MoveTo counts in the same newest-first order, so index 1 is K beneath L. Loading it reads K
    // again as a fresh top row with no keys made, enter mode 1 and type 1, and the editor shows K
    // with its check byte.
    void loadingAnOlderRow_readsItAgain_asANewRow()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(KeyK, 1);
        f.layKey(KeyL, 1);
        f.window->database().t().MoveTo(1); // K
        f.forget();
        f.window->archive().ppReadCurrentToBuffClick();
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].keyCode, CompactHexText(KeyK));
        QCOMPARE(rows[0].madeKeys, 0);
        QCOMPARE(rows[0].enterMode, 1);
        QCOMPARE(rows[0].keyType, 1);
        QCOMPARE(f.editorText(), BytesToHexText(WithCheckByte(KeyK)));
        QCOMPARE(f.cues(), QList<int>{0});
        QCOMPARE(f.status(), "Ключ добавлен!");
    }

    // A type 3 row loaded back puts type 3 and its reversed bytes into the editor. editorText
    // shows each byte as two digits and a space, so mid(9, 11) is bytes 3 to 6. The write that
    // follows keeps that type and that byte order.
    void loadingAConvertedRow_keepsItsCodeAndType_forTheNextWrite()
    {
        KeysPageFixture f;
        f.start(true);
        f.find<RadioGroup>("rgMetacomType")->setItemIndex(1);
        f.layKey(Code(0x12345678), 2);
        f.device("\x33");
        f.device("D"); // newest row: type 3, reversed
        // bRead and the reply return the page to read mode, so L is recorded as a newer row and
        // the type 3 row moves to index 1.
        f.button("bRead")->click();
        f.device("\x33");
        f.layKey(KeyL, 1);
        f.window->database().t().MoveTo(1); // the type 3 row
        f.window->archive().ppReadCurrentToBuffClick();
        QCOMPARE(f.editor().CurrentKeyType(), 3);
        QCOMPARE(f.editorText().mid(9, 11), "78 56 34 12");
        f.button("bSave")->click();
        f.device("\x33");
        f.device("D");
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows[0].keyType, 3);
        QCOMPARE(rows[0].madeKeys, 1); // continues the loaded row
        QCOMPARE(rows[0].keyCode.mid(6, 8), "78563412");
    }

    // Changing C3 after posting is enough to change KEYCODE's digit count. The load throws
    // CatalogError number 7 out of the action before any row, cue or editor text changes.
    void loadingARowWithAnOddDigitCount_failsBeforeAnythingChanges()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(KeyK, 1);
        DataSet& t = f.window->database().t();
        t.Edit();
        t.FieldByName("C3").SetString("A"); // KEYCODE now has fifteen digits
        t.Post();
        f.forget();
        try {
            f.window->archive().ppReadCurrentToBuffClick();
            QFAIL("an odd digit count was loaded");
        } catch (const CatalogError& error) {
            QCOMPARE(error.number(), 7);
        }
        QCOMPARE(f.rows().size(), 1);
        QVERIFY(f.cues().isEmpty());
        QCOMPARE(f.editorText(), BytesToHexText(WithCheckByte(KeyK)));
    }

    // The code is laid exactly as given, so N1 copies those eight bytes as upper-case hex pairs
    // separated by single spaces.
    void copyNumber_putsTheRowsSpacedCodeOnTheClipboard()
    {
        KeysPageFixture f;
        f.start();
        const QByteArray code("\xA2\x00\x00\x00\x01\xB8\x1C\x02", 8);
        f.layKey(code, 1);
        f.find<QAction>("N1")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "A2 00 00 00 01 B8 1C 02");
    }

    // The menu opens on the request in both cases, but its two actions are enabled only once the
    // grid holds a row.
    void contextMenu_offersItsActionsOnlyOverARow()
    {
        KeysPageFixture f;
        f.start();
        auto* gr = f.find<QTableView>("gr");
        auto* pm = f.find<QMenu>("pm");
        emit gr->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(pm->isVisible());
        QVERIFY(!f.find<QAction>("ppReadCurrentToBuff")->isEnabled());
        QVERIFY(!f.find<QAction>("N1")->isEnabled());
        pm->hide();
        f.layKey(KeyK, 1);
        emit gr->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(f.find<QAction>("ppReadCurrentToBuff")->isEnabled());
        QVERIFY(f.find<QAction>("N1")->isEnabled());
        pm->hide();
    }

    // The write's handler meets the lock while raising the newest row's count. Its text ends in
    // one error box, the dataset is back in Browse, and the row still shows no keys made. Once
    // `other` has left its scope, the same reply raises the count to 1, so the refused post does
    // not block the next one.
    void aPostTheDatabaseRefuses_isCancelled_andTheNextKeyIsStored()
    {
        KeysPageFixture f;
        f.start(true);
        f.layKey(WithCheckByte(KeyK), 1);
        f.device("\x33");
        {
            // Another attachment holds the newest row locked, so raising its count fails.
            SecondConnection other(f.path("data/archive.gdb"));
            other.Execute("UPDATE ARCH SET COMMENT = 'busy'");
            f.device("D");
            // The received bytes' handler ends with the database's own text in the error box.
            QCOMPARE(f.prompts.asked.size(), 1);
            QVERIFY2(f.prompts.asked.first().contains("lock"), qPrintable(f.prompts.asked.first()));
            DataSet& t = f.window->database().t();
            QCOMPARE(t.State(), DataSetState::Browse);
            QCOMPARE(f.rows().size(), 1);
            QCOMPARE(f.rows()[0].madeKeys, 0);
        }
        f.device("D");
        QCOMPARE(f.rows()[0].madeKeys, 1);
    }

    // setData still returns true while the database refuses the comment. The refusal shows only as
    // one error box, and afterwards L is still appended as the newest row with the dataset back in
    // Browse.
    void aCommentTheDatabaseRefuses_doesNotStopTheNextKey()
    {
        KeysPageFixture f;
        f.start();
        f.layKey(KeyK, 1);
        auto* gr = f.find<QTableView>("gr");
        SecondConnection other(f.path("data/archive.gdb"));
        other.Execute("UPDATE ARCH SET MAKED_KEYS = 0"); // holds the row locked
        const QModelIndex comment = gr->model()->index(0, ArchiveListModel::Comment);
        QVERIFY(gr->model()->setData(comment, "regular customer"));
        QCOMPARE(f.prompts.asked.size(), 1); // the refused comment
        QVERIFY(f.prompts.asked.first().startsWith("error: "));
        f.layKey(KeyL, 1);
        const QList<ArchiveRow> rows = f.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].keyCode, CompactHexText(KeyL));
        QCOMPARE(f.window->database().t().State(), DataSetState::Browse);
    }

    // The label follows the current row's made-keys count: 0 after the read and 1 after the write.
    // The panel holding it is visible after the write and hidden again once bRead returns the page
    // to reading.
    void madeKeysPanel_showsTheCurrentRowsCount()
    {
        KeysPageFixture f;
        f.start(true);
        QLabel* count = f.find<QLabel>("lMakedKeysCount");
        f.layKey(WithCheckByte(KeyK), 1);
        QCOMPARE(count->text(), "0");
        f.device("\x33");
        f.device("D");
        QCOMPARE(count->text(), "1");
        QVERIFY(f.find<QWidget>("pMakedKeys")->isVisibleTo(f.window.get()));
        f.button("bRead")->click();
        f.device("\x33");
        QVERIFY(!f.find<QWidget>("pMakedKeys")->isVisibleTo(f.window.get()));
    }
};

QTEST_MAIN(TestKeyArchive)
#include "tst_key_archive.moc"
