// The Notepad page in the real main window on a real archive: adding, saving,
// cancelling and deleting notes, the buttons in every state of the data set, the post
// when the operator leaves the page (also when the database refuses it), the grid's
// own delete, its comment editors, sorting and find, and its look.

#include "NotepadPagesFixture.h"
#include "notepad/Notepad.h"
#include "notepad/NotepadList.h"
#include "support/ui/GridFindBar.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The object names of the four page buttons, in the order f->enabled reports them; Browsing and
// Editing spell the expected result for that order, with + for an enabled button and - for a
// disabled one.
const QStringList Buttons{"bnpAdd", "bnpSave", "bnpCancel", "bnpDel"};
const QString Browsing = "bnpAdd+ bnpSave- bnpCancel- bnpDel+";
const QString Editing = "bnpAdd- bnpSave+ bnpCancel+ bnpDel-";
// init sets the fixture clock to this time, so a note added without moving the clock is stamped
// with it; stored and displayed times are compared against it.
const QDateTime AddTime(QDate(2026, 3, 1), QTime(10, 30, 15));

// Writes a note straight through the data set, without the page's buttons; each test here that
// calls it then calls Reopen before looking at the grid.
void AddNote(DataSet& t, const QDateTime& when, const QString& memo)
{
    t.Append();
    t.FieldByName("DATETIME").SetDateTime(when);
    t.FieldByName("MEMO").SetString(memo);
    t.Post();
}

} // namespace

// A Qt Test case; init builds a fresh fixture for each test function and switches to the Notepad
// page, and cleanup destroys it, so no data set state or recorded prompt carries over from one
// test to the next.
class TestNotepadPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<NotepadPagesFixture> f;

    QTableView* grid() const { return f->find<QTableView>("grNotepad"); }
    // The model behind the grid, reached through the main window's notepad list, so checks read
    // what the grid shows rather than the stored rows.
    NotepadListModel& model() const { return f->window->notepad().List().Model(); }
    // The comment editor of a row, opened as a click on the cell opens it.
    MemoEdit* openComment(int row) const
    {
        // Making the cell current may already give it an editor widget; edit is called only when
        // it has none, so a second editor is never requested. The result is null when the widget
        // there is not a MemoEdit.
        const QModelIndex cell = model().index(row, NotepadListModel::Memo);
        grid()->setCurrentIndex(cell);
        if (!grid()->indexWidget(cell))
            grid()->edit(cell);
        return qobject_cast<MemoEdit*>(grid()->indexWidget(cell));
    }
    MemoEdit* openEditor() const
    {
        // The editor of whatever cell is current, or null; after Add the comment cell is expected
        // to be current with its editor open.
        return qobject_cast<MemoEdit*>(grid()->indexWidget(grid()->currentIndex()));
    }
    // Answers the multi-line editor with text (OK) or cancels it (an empty text).
    void answerCommentsEditor(const QString& text)
    {
        // The single-shot connection answers only the next dialog opened. The answer is queued on
        // the event loop rather than given inside the signal handler, and the dialog is the
        // timer's context, so the call is dropped if the dialog is destroyed first.
        connect(
            &f->window->notepad().List(), &NotepadList::commentsEditorOpened, this,
            [text](QDialog* dialog) {
                QTimer::singleShot(0, dialog, [dialog, text] {
                    // An empty text means Cancel, so this helper can never accept an empty
                    // comment.
                    if (text.isEmpty()) {
                        dialog->reject();
                        return;
                    }
                    // findChild takes the first QPlainTextEdit under the dialog.
                    dialog->findChild<QPlainTextEdit*>()->setPlainText(text);
                    dialog->accept();
                });
            },
            Qt::SingleShotConnection);
    }

private slots:
    // The order matters: the clock is set before any Add click can stamp a row, and the link's
    // record is cleared last, so bytes written while starting and switching pages never count in
    // later link.written checks.
    void init()
    {
        f = std::make_unique<NotepadPagesFixture>();
        f->start();
        f->clock.setNow(AddTime);
        f->pick("tsNotepad");
        f->link.writes.clear();
    }
    void cleanup() { f.reset(); }

    void buttons_atStart_areThoseOfBrowsing()
    {
        QCOMPARE(f->enabled(Buttons), Browsing);
        QCOMPARE(f->find<QWidget>("grNotepad")->focusPolicy(), Qt::ClickFocus); // not a tab stop
    }

    void addedNote_isStoredWithTheAddClicksTime_whenTheOperatorLeavesThePage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("sent");
        // Each row names the page to switch to and the bytes expected on the link; the Cyfral page
        // row expects none.
        QTest::newRow("to the keys") << "tsKeys" << QByteArray("\xAC");
        QTest::newRow("to the Cyfral page: nothing sent") << "tsCyf" << QByteArray();
        QTest::newRow("to the info page") << "tsInfo" << QByteArray("\xED");
    }
    void addedNote_isStoredWithTheAddClicksTime_whenTheOperatorLeavesThePage()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, sent);
        f->button("bnpAdd")->click();
        QCOMPARE(f->enabled(Buttons), Editing);
        MemoEdit* editor = openEditor();
        QVERIFY(editor); // the comment cell is ready for typing
        // The clock now reads 95 seconds past AddTime; if the note were stamped when posted,
        // notes[0].when would be 95 seconds later than the AddTime checked below.
        f->clock.setNow(AddTime.addSecs(95));
        QTest::keyClicks(editor, "Call the supplier");
        // Typed, not yet written into the row: leaving the page writes it first.
        f->pick(page);
        // Leaving the page must post the note and also write what the target page sends.
        QCOMPARE(f->link.written(), sent);
        const QList<StoredNote> notes = f->notes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0].when, AddTime);
        QCOMPARE(notes[0].memo, QString("Call the supplier"));
        QVERIFY(notes[0].description.isNull()); // the hidden description stays empty
        QCOMPARE(f->tNotepad().State(), DataSetState::Browse);
        QCOMPARE(f->enabled(Buttons), Browsing);
        QVERIFY(f->prompts.asked.isEmpty());
    }

    void addedNote_thenCancel_storesNothing_andTakesNoNumber()
    {
        // The generator's current value; comparing it after Cancel shows that only a post takes a
        // number.
        const qint64 before = f->generator("GEN_NOTEPAD_ID");
        f->button("bnpAdd")->click();
        QTest::keyClicks(openEditor(), "never mind");
        // The inserted row is visible in the model before it is posted, and disappears on Cancel.
        QCOMPARE(model().rowCount(), 1);
        f->button("bnpCancel")->click();
        QCOMPARE(model().rowCount(), 0);
        QCOMPARE(f->enabled(Buttons), Browsing);
        // Leaving the page after Cancel must post nothing.
        f->pick("tsKeys");
        QVERIFY(f->notes().isEmpty());
        QCOMPARE(f->generator("GEN_NOTEPAD_ID"), before);
    }

    void addedNote_goesOnTopOfTheOthers_andSaveStoresIt()
    {
        // Notes two days and one day old; after Reopen the newest comes first.
        AddNote(f->tNotepad(), AddTime.addDays(-2), "older");
        AddNote(f->tNotepad(), AddTime.addDays(-1), "old");
        f->tNotepad().Reopen();
        f->button("bnpAdd")->click();
        // Add opens the new row at the top, pushing "old" down to row 1.
        QCOMPARE(f->tNotepad().CurrentRow(), 0);
        QCOMPARE(model().index(1, NotepadListModel::Memo).data().toString(), QString("old"));
        QTest::keyClicks(openEditor(), "newest");
        f->button("bnpSave")->click();
        QCOMPARE(f->enabled(Buttons), Browsing);
        QCOMPARE(f->notes().last().memo, QString("newest"));
        // The grid shows the Add click's time as day.month.year hours:minutes:seconds.
        QCOMPARE(model().index(0, NotepadListModel::DateTime).data().toString(),
                 QString("01.03.2026 10:30:15"));
    }

    void delete_withNoNotes_asksNothing()
    {
        f->button("bnpDel")->click();
        // With no notes the Delete button neither asks nor deletes.
        QVERIFY(f->prompts.asked.isEmpty());
    }

    void delete_asksMessage135_andDeletesOnlyOnOk_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("OK") << true << QStringList{"first"};
        QTest::newRow("Cancel") << false << QStringList{"first", "second"};
    }
    // "second" is newer, so the newest-first order makes it current and OK deletes it, leaving
    // only "first"; Cancel leaves both.
    void delete_asksMessage135_andDeletesOnlyOnOk()
    {
        QFETCH(bool, answer);
        QFETCH(QStringList, left);
        AddNote(f->tNotepad(), AddTime.addDays(-1), "first");
        AddNote(f->tNotepad(), AddTime, "second");
        f->tNotepad().Reopen(); // newest first: "second" is current
        f->prompts.confirmAnswers = {answer};
        f->button("bnpDel")->click();
        // The fixture records each question as its kind plus its text; the button asks the
        // window's message 135.
        QCOMPARE(f->prompts.asked, QStringList{"confirm: " + f->window->MessageText(135)});
        QStringList stored;
        for (const StoredNote& note : f->notes())
            stored << note.memo;
        QCOMPARE(stored, left);
        QCOMPARE(model().rowCount(), left.size());
        QCOMPARE(f->enabled(Buttons), Browsing);
    }

    void ctrlDelete_asksTheGridsOwnQuestion_inTheGridAndInAnEditor_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<bool>("answer");
        QTest::newRow("grid, OK") << false << true;
        QTest::newRow("grid, Cancel") << false << false;
        QTest::newRow("comment editor, OK") << true << true;
        QTest::newRow("comment editor, Cancel") << true << false;
    }
    // Ctrl+Delete asks the grid's own fixed question, not message 135, both from the grid itself
    // and from an open comment editor.
    void ctrlDelete_asksTheGridsOwnQuestion_inTheGridAndInAnEditor()
    {
        QFETCH(bool, inEditor);
        QFETCH(bool, answer);
        AddNote(f->tNotepad(), AddTime, "doomed");
        f->tNotepad().Reopen();
        QWidget* target = grid();
        if (inEditor)
            target = openComment(0);
        QVERIFY(target);
        f->prompts.confirmAnswers = {answer};
        QTest::keyClick(target, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f->prompts.asked, QStringList{"confirm: Удалить запись?"});
        QCOMPARE(f->notes().size(), answer ? 0 : 1);
        if (!answer && inEditor) // the editor kept its text: Ctrl+Delete deleted no word
            QCOMPARE(openEditor()->toPlainText(), QString("doomed"));
    }

    void buttons_followTheDataSet_inEveryState()
    {
        AddNote(f->tNotepad(), AddTime, "note");
        f->tNotepad().Reopen();
        QCOMPARE(f->enabled(Buttons), Browsing);
        // Typing into a comment cell moves the data set into Edit, which alone switches the
        // buttons.
        QTest::keyClicks(openComment(0), "!"); // typing into a cell edits the note
        QCOMPARE(f->tNotepad().State(), DataSetState::Edit);
        QCOMPARE(f->enabled(Buttons), Editing);
        f->button("bnpCancel")->click();
        QCOMPARE(f->enabled(Buttons), Browsing);
        // Cancel restores the stored text, dropping the typed "!".
        QCOMPARE(f->notes()[0].memo, QString("note"));
        f->button("bnpAdd")->click();
        QCOMPARE(f->tNotepad().State(), DataSetState::Insert);
        QCOMPARE(f->enabled(Buttons), Editing);
        f->button("bnpSave")->click();
        QCOMPARE(f->enabled(Buttons), Browsing);

        // A note deleted from the grid while it is being edited leaves the data set
        // browsing, and the buttons say so.
        QTest::keyClicks(openComment(0), "x");
        QCOMPARE(f->enabled(Buttons), Editing);
        // Ctrl+Delete goes to the grid while the editor still holds the typed "x".
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f->tNotepad().State(), DataSetState::Browse);
        QCOMPARE(f->enabled(Buttons), Browsing);
        QCOMPARE(f->notes().size(), 1);
    }

    void escapeInAnEditor_beforeAnythingIsWritten_leavesEditState()
    {
        AddNote(f->tNotepad(), AddTime, "as it was");
        f->tNotepad().Reopen();
        MemoEdit* editor = openComment(0);
        QTest::keyClicks(editor, "oops");
        QCOMPARE(f->enabled(Buttons), Editing);
        // Escape closes the editor before its text reaches the row, so the data set leaves Edit
        // and the old text stays.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(f->tNotepad().State(), DataSetState::Browse);
        QCOMPARE(f->enabled(Buttons), Browsing);
        QCOMPARE(model().index(0, NotepadListModel::Memo).data().toString(), QString("as it was"));
    }

    // The generator's next number is taken by another connection, so this page's post fails on the
    // primary key.
    void leavingThePage_whenTheDatabaseRefusesThePost_keepsTheNoteForTheOperator()
    {
        f->button("bnpAdd")->click();
        QTest::keyClicks(openEditor(), "keep me");
        // Another program has meanwhile stored a note under the number this one takes.
        SecondConnection other(f->window->database().db().Path());
        // GEN_ID with step 0 reads the generator without advancing it. With the generator at N,
        // the other program stores N+1; the page's post then takes N+1 and collides, and Save
        // later takes N+2.
        other.Execute("INSERT INTO NOTEPAD (ID, MEMO) VALUES (GEN_ID(GEN_NOTEPAD_ID, 0) + 1, 'theirs')");
        // Committed, so the row is visible to the page's own connection when it posts.
        other.tr.Commit();

        f->pick("tsKeys");
        QCOMPARE(f->prompts.asked.size(), 1);
        // Exactly one error is shown, and its text names the primary key violation.
        QVERIFY2(f->prompts.asked[0].startsWith("error: ") && f->prompts.asked[0].contains("PRIMARY"),
                 qPrintable(f->prompts.asked[0]));
        // The page still changes, but the note stays in Insert with its typed text and its Add
        // time.
        QCOMPARE(f->window->pages()->currentWidget()->objectName(), QString("tsKeys"));
        QCOMPARE(f->tNotepad().State(), DataSetState::Insert);
        QCOMPARE(f->tNotepad().FieldByName("MEMO").AsString(), QString("keep me"));

        f->pick("tsNotepad");
        QCOMPARE(f->enabled(Buttons), Editing);
        // The failed post already advanced the generator, so this post takes the number after the
        // other program's row.
        f->button("bnpSave")->click(); // the next number is free
        QCOMPARE(f->notes().size(), 2);
        QCOMPARE(f->notes().last().memo, QString("keep me"));
        QCOMPARE(f->notes().last().when, AddTime);
    }

    void editButton_opensTheMultiLineEditor_okPutsItsTextIntoTheNote()
    {
        AddNote(f->tNotepad(), AddTime, "one line");
        f->tNotepad().Reopen();
        const QRect cell = grid()->visualRect(model().index(0, NotepadListModel::Memo));
        // The click point comes from the delegate's own geometry for the cell and font, so the
        // click lands where the edit button is drawn.
        const QPoint button = NotepadDelegate::EditButtonRect(cell, grid()->fontMetrics()).center();

        // An empty answer cancels the dialog, which must leave the row in Browse.
        answerCommentsEditor(QString());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(f->tNotepad().State(), DataSetState::Browse); // Cancel changed nothing

        // The second click is answered with two lines, which puts the note into Edit.
        answerCommentsEditor("Первая строка\nвторая строка");
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(f->tNotepad().State(), DataSetState::Edit);
        QCOMPARE(f->enabled(Buttons), Editing);
        f->button("bnpSave")->click();
        QCOMPARE(f->notes()[0].memo, QString("Первая строка\nвторая строка"));
        // The row grew to show both lines and more: never under three lines.
        QVERIFY(grid()->rowHeight(0) >= 3 * grid()->fontMetrics().lineSpacing());
    }

    // In the multi-line dialog Return starts a new line and Ctrl+Return accepts, so the note
    // becomes "first", a line break, and "second".
    void multiLineEditor_ctrlEnterIsOk_enterStartsALine()
    {
        AddNote(f->tNotepad(), AddTime, "first");
        f->tNotepad().Reopen();
        connect(
            &f->window->notepad().List(), &NotepadList::commentsEditorOpened, this,
            [](QDialog* dialog) {
                QTimer::singleShot(0, dialog, [dialog] {
                    auto* box = dialog->findChild<QPlainTextEdit*>();
                    QTest::keyClick(box, Qt::Key_Return);
                    QTest::keyClicks(box, "second");
                    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
                });
            },
            Qt::SingleShotConnection);
        // Opens the dialog through NotepadList directly instead of a click.
        f->window->notepad().List().EditComments(0);
        f->button("bnpSave")->click();
        QCOMPARE(f->notes()[0].memo, QString("first\nsecond"));
    }

    void editorsOwnEditButton_opensTheMultiLineEditorWithWhatIsTyped()
    {
        AddNote(f->tNotepad(), AddTime, "start");
        f->tNotepad().Reopen();
        MemoEdit* editor = openComment(0);
        // The cursor starts at the end of the text, so the typed words follow "start".
        QTest::keyClicks(editor, " typed");
        QString shown;
        connect(
            &f->window->notepad().List(), &NotepadList::commentsEditorOpened, this,
            [&shown](QDialog* dialog) {
                QTimer::singleShot(0, dialog, [dialog, &shown] {
                    auto* box = dialog->findChild<QPlainTextEdit*>();
                    shown = box->toPlainText();
                    box->setPlainText("replaced");
                    dialog->accept();
                });
            },
            Qt::SingleShotConnection);
        // The editor's own button passes its unposted text to the dialog, and the dialog's text
        // replaces it.
        QTest::mouseClick(editor->EditButton(), Qt::LeftButton);
        QCOMPARE(shown, QString("start typed"));
        f->button("bnpSave")->click();
        QCOMPARE(f->notes()[0].memo, QString("replaced"));
    }

    void untouchedInsertedRow_isCancelled_whenTheFocusLeavesTheGrid()
    {
        AddNote(f->tNotepad(), AddTime, "kept");
        f->tNotepad().Reopen();
        // The grid must hold focus first so that moving focus away counts as leaving it.
        grid()->setFocus();
        // An insert started on the data set, not by the Add button, carries no time stamp and is
        // dropped when focus leaves.
        f->tNotepad().Insert();
        QCOMPARE(model().rowCount(), 2);
        f->button("bnpSave")->setFocus();
        QCOMPARE(f->tNotepad().State(), DataSetState::Browse);
        QCOMPARE(model().rowCount(), 1);

        // A row the Add button started is stamped, so it stays.
        f->button("bnpAdd")->click();
        f->button("bnpSave")->setFocus();
        QCOMPARE(f->tNotepad().State(), DataSetState::Insert);
    }

    void titleClick_sortsTheLoadedNotes_andMarksTheDirection()
    {
        AddNote(f->tNotepad(), AddTime.addDays(-1), "a yesterday");
        AddNote(f->tNotepad(), AddTime, "b today");
        AddNote(f->tNotepad(), AddTime.addDays(-2), "c before");
        f->tNotepad().Reopen();
        QHeaderView* titles = grid()->horizontalHeader();
        // Each memo starts with a distinct letter, so the first letters joined read the row order
        // as one short string.
        const auto column = [this](int c) {
            QStringList texts;
            for (int row = 0; row < model().rowCount(); ++row)
                texts << model().index(row, c).data().toString().left(1);
            return texts.join("");
        };
        QCOMPARE(titles->sortIndicatorSection(), int(NotepadListModel::DateTime));
        QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
        // Newest first by date gives b, a, c.
        QCOMPARE(column(NotepadListModel::Memo), QString("bac"));

        // A point 10 pixels into the section and 5 down lies inside the date title.
        const QPoint dateTitle(titles->sectionViewportPosition(NotepadListModel::DateTime) + 10, 5);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, dateTitle);
        // Clicking the sorted column flips its direction: oldest first gives c, a, b.
        QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(column(NotepadListModel::Memo), QString("cab"));
        const QPoint memoTitle(titles->sectionViewportPosition(NotepadListModel::Memo) + 10, 5);
        // A new column starts ascending; clicking it again turns it descending.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, memoTitle);
        QCOMPARE(titles->sortIndicatorSection(), int(NotepadListModel::Memo));
        QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(column(NotepadListModel::Memo), QString("abc"));
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, memoTitle);
        QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(column(NotepadListModel::Memo), QString("cba"));
    }

    void findBar_searchesAsTheOperatorTypes_andFindsTheNext()
    {
        AddNote(f->tNotepad(), AddTime.addDays(-2), "pay the rent");
        AddNote(f->tNotepad(), AddTime.addDays(-1), "order blanks");
        AddNote(f->tNotepad(), AddTime, "pay the phone");
        // After Reopen, row 0 holds phone, row 1 blanks, row 2 rent.
        f->tNotepad().Reopen(); // phone, blanks, rent
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
        GridFindBar* bar = grid()->findChild<GridFindBar*>();
        QVERIFY(bar && bar->isVisible());
        QTest::keyClicks(bar->Box(), "bla");
        // Search runs on each key typed; "bla" matches only row 1.
        QCOMPARE(f->tNotepad().CurrentRow(), 1);
        QCOMPARE(f->tNotepad().FieldByName("MEMO").AsString(), QString("order blanks"));
        // Cleared so "pay" is a new search rather than "blapay".
        bar->Box()->clear();
        QTest::keyClicks(bar->Box(), "pay");
        // The search starts at the current row 1, so the first match is rent in row 2, not phone
        // in row 0.
        QCOMPARE(f->tNotepad().CurrentRow(), 2); // from the current row on
        QTest::keyClick(bar->Box(), Qt::Key_F3);
        // F3 looks past row 2, wraps to the top and finds phone in row 0.
        QCOMPARE(f->tNotepad().CurrentRow(), 0); // round from the top
        // Appended to "pay", the box holds "payzzz", which matches nothing; the current row stays
        // and only the status label reports it.
        QTest::keyClicks(bar->Box(), "zzz");
        QCOMPARE(f->tNotepad().CurrentRow(), 0);
        QCOMPARE(bar->Status()->text(), QString("Не найдено"));
        QVERIFY(f->prompts.asked.isEmpty());
        QTest::keyClick(bar->Box(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
    }

    void look_ofTheGrid()
    {
        AddNote(f->tNotepad(), AddTime, "short");
        // An 880-character comment, one second older than "short", so it sorts into row 1 and must
        // wrap over more lines.
        AddNote(f->tNotepad(), AddTime.addSecs(-1), QString("a long line of a note ").repeated(40));
        f->tNotepad().Reopen();
        QCOMPARE(model().index(0, NotepadListModel::DateTime).data().toString(),
                 QString("01.03.2026 10:30:15"));
        QCOMPARE(
            model().index(0, NotepadListModel::DateTime).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(255, 255, 213));
        QCOMPARE(grid()->palette().color(QPalette::AlternateBase), QColor(229, 229, 229));
        QVERIFY(grid()->alternatingRowColors());
        QVERIFY(grid()->isColumnHidden(NotepadListModel::Description));
        QCOMPARE(model().headerData(NotepadListModel::Memo, Qt::Horizontal).toString(), QString("Comments"));
        QVERIFY(grid()->horizontalHeader()->stretchLastSection());
        // The date column is at least 113 pixels wide.
        QVERIFY(grid()->columnWidth(NotepadListModel::DateTime) >= 113);
        const int threeLines = 3 * grid()->fontMetrics().lineSpacing();
        QVERIFY(grid()->rowHeight(0) >= threeLines);
        QVERIFY2(grid()->rowHeight(1) > grid()->rowHeight(0) + grid()->fontMetrics().lineSpacing(),
                 "a long comment makes its row grow");
        QCOMPARE(grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(grid()->editTriggers(), QAbstractItemView::AllEditTriggers);
        // The vertical header marks only the current row, row 0 after Reopen, with an arrow.
        QCOMPARE(model().headerData(0, Qt::Vertical).toString(), QString("▶"));
        QCOMPARE(model().headerData(1, Qt::Vertical).toString(), QString());
    }
};

// QTEST_MAIN supplies main, which runs each private slot as a test; the moc include is needed
// because the Q_OBJECT class lives in this file.
QTEST_MAIN(TestNotepadPage)
#include "tst_notepad_page.moc"
