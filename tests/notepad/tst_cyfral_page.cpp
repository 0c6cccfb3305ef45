// The Cyfral reference page in the real main window on a real archive: loading a
// picture file in each state of the reference, a refused or cancelled load, the type
// column's pick list and odd stored values, the navigator, the description memo, and
// the print of the reference after a pending edit is stored, read back from a PDF.

#include "NotepadPagesFixture.h"
#include "PictureBytes.h"
#include "notepad/CyfralList.h"
#include "notepad/CyfralReference.h"
#include "notepad/PictureFile.h"
#include "notepad/uDBImages.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the Cyfral key reference page inside the real main window, on a real archive supplied by
// NotepadPagesFixture. A fresh fixture is built for each test, the page is picked, and a JPEG file
// plus the CyfralList report template are placed in the fixture's directory. Dialogs go through
// `f->prompts`: each question is recorded in `asked` as "kind: text", and answers are taken from
// the queued `fileAnswers` and `confirmAnswers`. With no answer queued, the file dialog acts as
// cancelled. Results are read back from the stored rows through `f->pictures()`. Navigator holds
// the object names of the navigator buttons in the order used by `f->enabled`, which reports them
// as "name+" or "name-".
const QStringList Navigator{"nbInsert", "nbDelete", "nbPost", "nbCancel"};

// Appends and posts a row in one step, so the entry is stored and current when the function
// returns. The type is a QVariant, so a null or out-of-list value can be stored.
void AddEntry(DataSet& t, const QString& name, const QVariant& type, const QByteArray& picture = {},
              const QString& description = {})
{
    t.Append();
    t.FieldByName("PICNAME").SetString(name);
    t.FieldByName("PICTYPE").SetValue(type);
    t.FieldByName("PICTURE").SetBytes(picture);
    t.FieldByName("DESCRIPTION").SetString(description);
    t.Post();
}

// Runs pdftotext in layout mode with "-" as the output, which sends the text to stdout, and waits
// up to 30 seconds. Whatever was written to stdout is returned; an empty string means the expected
// words will not be found.
QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each test is a private slot, run between `init` and `cleanup`. The fixture is rebuilt every
// time, so no state carries from one test to the next.
class TestCyfralPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<NotepadPagesFixture> f;
    // The bytes written to key.jpg; `stored()` compares entries against these to label them
    // "loaded".
    QByteArray m_jpeg;
    QString m_jpegFile;

    QTableView* grid() const { return f->find<QTableView>("DBGridEh1"); }
    // The model behind the grid; its column constants Name and Type select the cells.
    CyfralListModel& model() const { return f->window->cyfral().List().Model(); }
    QPlainTextEdit* memo() const { return f->find<QPlainTextEdit>("DBMemo1"); }

    // The entries as stored: "name: what its picture is" each.
    QStringList stored() const
    {
        // Each picture becomes a label: "none" for empty bytes, "loaded" for m_jpeg, and "old" for
        // anything else. A row named "first" that holds a bitmap reads "first: old".
        QStringList entries;
        for (const StoredPicture& entry : f->pictures()) {
            const QString picture = entry.picture.isEmpty()   ? "none"
                                    : entry.picture == m_jpeg ? "loaded"
                                                              : "old";
            entries << entry.name + ": " + picture;
        }
        return entries;
    }

    // Throws instead of using QVERIFY, because QVERIFY returns from the function and cannot be
    // used in one that returns a value. The returned path is the one given to QFile.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(f->path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write a test file");
        return file.fileName();
    }

private slots:
    void init()
    {
        // Starts the window and switches to the Cyfral page before any widget is looked up by
        // name.
        f = std::make_unique<NotepadPagesFixture>();
        f->start();
        f->pick("tsCyf");
        m_jpeg = Encoded(Solid(64, 48, QColor(200, 30, 40)), "jpeg");
        m_jpegFile = writeFile("key.jpg", m_jpeg);
        // The print tests need the report template; its source tree is taken from KRV_SOURCE_DIR.
        QVERIFY(QFile::copy(qEnvironmentVariable("KRV_SOURCE_DIR") + "/report/templates/CyfralList.frf",
                            f->path("CyfralList.frf")));
    }
    // Destroying the fixture closes the window and archive before the next test builds new ones.
    void cleanup() { f.reset(); }

    void loadingAPicture_inEachStateOfTheReference_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("entries");
        // An empty name is shown as ": loaded".
        QTest::newRow("empty table: a new entry holding only the picture")
            << "empty" << QStringList{": loaded"};
        QTest::newRow("a new entry beside others: it takes the picture and is stored")
            << "inserting beside others" << QStringList{"old one: old", "new one: loaded"};
        QTest::newRow("empty table, a new entry typed into: stored, the picture in another")
            << "inserting typed into" << QStringList{"typed: none", ": loaded"};
        QTest::newRow("empty table, an untouched new entry: dropped, the picture in another")
            << "inserting untouched" << QStringList{": loaded"};
        QTest::newRow("browsing: the current entry's picture is replaced")
            << "browsing" << QStringList{"first: old", "second: loaded"};
    }
    // "empty" matches no branch below, so the table stays empty when the picture is loaded.
    void loadingAPicture_inEachStateOfTheReference()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, entries);
        DataSet& t = f->tPicture();
        const QByteArray old = Encoded(Solid(8, 8, Qt::blue), "bmp");
        if (state == "inserting beside others") {
            AddEntry(t, "old one", 4, old);
            f->button("nbInsert")->click();
            t.FieldByName("PICNAME").SetString("new one");
        } else if (state == "inserting typed into") {
            f->button("nbInsert")->click();
            t.FieldByName("PICNAME").SetString("typed");
        } else if (state == "inserting untouched") {
            f->button("nbInsert")->click();
        } else if (state == "browsing") {
            AddEntry(t, "first", 4, old);
            AddEntry(t, "second", 5, old);
            // Makes "second" current, so only it should take the loaded picture.
            t.MoveTo(1);
        }
        // The queued answer is used by the open dialog raised by the button click.
        f->prompts.fileAnswers = {m_jpegFile};
        f->button("SpeedButton1")->click();
        QCOMPARE(f->prompts.asked, QStringList{"open: Выбор картинки"});
        QCOMPARE(stored(), entries);
        // Browse after the load shows that whichever entry took the picture was posted.
        QCOMPARE(t.State(), DataSetState::Browse);
        // The control shows the picture of the entry it went into.
        const TpDBImage* picture = f->find<TpDBImage>("pDBImage1");
        // 64 x 48 is the size of m_jpeg, so the control is showing the picture that was just
        // stored.
        QCOMPARE(picture->Picture().size(), QSize(64, 48));
        QCOMPARE(picture->PictureFormat(), std::optional(PictureKind::Jpeg));
    }

    void pictureDialog_cancelled_changesNothing()
    {
        // No file answer is queued, so the dialog counts as cancelled.
        AddEntry(f->tPicture(), "kept", 6);
        f->button("SpeedButton1")->click();
        QCOMPARE(f->prompts.asked, QStringList{"open: Выбор картинки"});
        QCOMPARE(stored(), QStringList{"kept: none"});
        QCOMPARE(f->tPicture().State(), DataSetState::Browse);
    }

    void pictureFileDialog_offersJpegFilesOnly()
    {
        QCOMPARE(CyfralReference::PictureDialogTitle, QString("Выбор картинки"));
        QCOMPARE(CyfralReference::PictureFilter, QString("JPEG Image File (*.jpg,*.jpeg) (*.jpg *.jpeg)"));
    }

    void fileLargerThanAPictureMayBe_isRefused_beforeTheEntryChanges()
    {
        AddEntry(f->tPicture(), "kept", 6, m_jpeg);
        // The file's first bytes are still a valid JPEG start; only its length exceeds the limit.
        QByteArray huge = m_jpeg;
        huge.resize(PictureFileLimit + 1);
        f->prompts.fileAnswers = {writeFile("huge.jpg", huge)};
        f->button("SpeedButton1")->click();
        // The first prompt is the open dialog and the second the error.
        QCOMPARE(f->prompts.asked.size(), 2);
        QVERIFY2(f->prompts.asked[1].startsWith("error: ") && f->prompts.asked[1].contains("16 MB"),
                 qPrintable(f->prompts.asked[1]));
        QCOMPARE(f->tPicture().State(), DataSetState::Browse);
        // The entry keeps its earlier picture because the refusal happens before it is put into
        // edit.
        QCOMPARE(stored(), QStringList{"kept: loaded"});
    }

    void aFileOfAnotherKind_isStoredUnchanged_andShowsThePlaceholder()
    {
        const QByteArray png = Encoded(Solid(10, 10, Qt::green), "png");
        // The name says .jpg but the bytes are PNG; they are stored as read, and the control shows
        // nothing because the kind test finds no stored kind.
        f->prompts.fileAnswers = {writeFile("really.jpg", png)};
        f->button("SpeedButton1")->click();
        QCOMPARE(f->pictures().size(), 1);
        QCOMPARE(f->pictures()[0].picture, png);
        QVERIFY(f->find<TpDBImage>("pDBImage1")->Picture().isNull());
    }

    void typeColumn_showsThePickListNames_andAnEmptyCellForOtherValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // Only 4, 5, 6 and -1 are pick-list values; any other value, and null, shows an empty
        // cell.
        QTest::newRow("4") << QVariant(4) << "C-1";
        QTest::newRow("5") << QVariant(5) << "C-2";
        QTest::newRow("6") << QVariant(6) << "C-3";
        QTest::newRow("-1") << QVariant(-1) << "???";
        QTest::newRow("7") << QVariant(7) << "";
        QTest::newRow("1") << QVariant(1) << "";
        QTest::newRow("0") << QVariant(0) << "";
        QTest::newRow("none") << QVariant() << "";
    }
    void typeColumn_showsThePickListNames_andAnEmptyCellForOtherValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        AddEntry(f->tPicture(), "entry", value);
        QCOMPARE(model().index(0, CyfralListModel::Type).data().toString(), shown);
    }

    void pickingATypeFromTheList_storesItsValue_andAnOddValueStaysUnlessPicked()
    {
        AddEntry(f->tPicture(), "odd", 7);
        AddEntry(f->tPicture(), "plain", 4);
        const QModelIndex odd = model().index(0, CyfralListModel::Type);
        grid()->setCurrentIndex(odd);
        grid()->edit(odd);
        auto* list = qobject_cast<QComboBox*>(grid()->indexWidget(odd));
        QVERIFY(list);
        // The editor lists exactly four names, and none is selected because 7 is not among their
        // values.
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentIndex(), -1);
        // Moving away without picking must not edit the row, so 7 stays stored.
        grid()->setCurrentIndex(model().index(1, CyfralListModel::Type)); // nothing picked
        QCOMPARE(f->tPicture().State(), DataSetState::Browse);
        QCOMPARE(f->pictures()[0].type.toInt(), 7);

        const QModelIndex plain = model().index(1, CyfralListModel::Type);
        grid()->edit(plain);
        list = qobject_cast<QComboBox*>(grid()->indexWidget(plain));
        QVERIFY(list);
        QCOMPARE(list->currentText(), QString("C-1"));
        // Picking from the list alone puts the row into Edit; the value is stored only when Post
        // is clicked.
        list->setCurrentIndex(list->findText("???"));
        QCOMPARE(f->tPicture().State(), DataSetState::Edit);
        f->button("nbPost")->click();
        QCOMPARE(f->pictures()[1].type.toInt(), -1);
        QCOMPARE(plain.data().toString(), QString("???"));
    }

    void navigator_followsTheState_andAsksBeforeDeleting()
    {
        // With an empty table only Insert is enabled.
        QCOMPARE(f->enabled(Navigator), QString("nbInsert+ nbDelete- nbPost- nbCancel-"));
        QStringList hints;
        for (const QString& name : Navigator)
            hints << f->button(name)->toolTip();
        QCOMPARE(hints, QStringList({"Добавить", "Удалить", "Сохранить", "Отменить"}));

        f->button("nbInsert")->click();
        QCOMPARE(f->tPicture().State(), DataSetState::Insert);
        QCOMPARE(f->enabled({"nbPost", "nbCancel"}), QString("nbPost+ nbCancel+"));
        f->tPicture().FieldByName("PICNAME").SetString("entry");
        f->button("nbPost")->click();
        QCOMPARE(f->enabled(Navigator), QString("nbInsert+ nbDelete+ nbPost- nbCancel-"));

        // The first delete is refused and the second accepted; each asks the navigator's own
        // question.
        f->prompts.confirmAnswers = {false, true};
        f->button("nbDelete")->click();
        QCOMPARE(f->pictures().size(), 1);
        f->button("nbDelete")->click();
        QCOMPARE(f->prompts.asked, QStringList({"confirm: Delete record?", "confirm: Delete record?"}));
        QVERIFY(f->pictures().isEmpty());
        QCOMPARE(f->enabled(Navigator), QString("nbInsert+ nbDelete- nbPost- nbCancel-"));
    }

    void navigatorInsert_opensTheNewEntrysNameForTyping()
    {
        AddEntry(f->tPicture(), "old", 4);
        f->button("nbInsert")->click();
        // The new row's index comes from the data set's current row, because Insert may place it
        // anywhere.
        const QModelIndex name = model().index(f->tPicture().CurrentRow(), CyfralListModel::Name);
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(name));
        QVERIFY(editor);
        QTest::keyClicks(editor, "Typed name");
        f->button("nbPost")->click();
        QCOMPARE(f->pictures().size(), 2);
        QCOMPARE(f->pictures()[1].name, QString("Typed name"));
    }

    void look_ofTheGrid()
    {
        QHeaderView* titles = grid()->horizontalHeader();
        QCOMPARE(model().headerData(CyfralListModel::Name, Qt::Horizontal).toString(), QString("Name"));
        QCOMPARE(model().headerData(CyfralListModel::Type, Qt::Horizontal).toString(), QString("Type"));
        QVERIFY(
            model().headerData(CyfralListModel::Type, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        // The header must be at least two text lines high.
        QVERIFY(titles->height() >= 2 * QFontMetrics(titles->font()).lineSpacing());
        QCOMPARE(titles->sectionSize(CyfralListModel::Type), 81);
        QCOMPARE(grid()->palette().color(QPalette::AlternateBase), QColor(240, 240, 240));
        QVERIFY(grid()->alternatingRowColors());
    }

    void ctrlDelete_inTheGrid_asksTheGridsQuestion()
    {
        AddEntry(f->tPicture(), "entry", 4);
        grid()->setFocus();
        f->prompts.confirmAnswers = {true};
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        // The grid's own Ctrl+Delete asks a different question from the navigator's delete.
        QCOMPARE(f->prompts.asked, QStringList{"confirm: Удалить запись?"});
        QVERIFY(f->pictures().isEmpty());
    }

    void description_followsTheCurrentEntry_andTypingEditsIt()
    {
        AddEntry(f->tPicture(), "first", 4, {}, "the first one");
        AddEntry(f->tPicture(), "second", 5, {}, "the second one");
        f->tPicture().MoveTo(0);
        QCOMPARE(memo()->toPlainText(), QString("the first one"));
        f->tPicture().MoveTo(1);
        QCOMPARE(memo()->toPlainText(), QString("the second one"));

        memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo(), ", changed");
        QCOMPARE(f->tPicture().State(), DataSetState::Edit);
        // Cancel reverts the memo to the stored text.
        f->button("nbCancel")->click();
        QCOMPARE(memo()->toPlainText(), QString("the second one"));

        // Once Cancel has reset the text, the cursor is at its start, which is why the stored
        // result is "xthe second one".
        QTest::keyClicks(memo(), "x");
        // Leaving a row that is in Edit posts it.
        f->tPicture().MoveTo(0); // moving on stores it
        QCOMPARE(f->pictures()[1].description, QString("xthe second one"));
        QCOMPARE(memo()->toPlainText(), QString("the first one"));
    }

    void descriptionTypedIntoAnEmptyReference_startsAnEntry()
    {
        // With no row to edit, typing into the memo starts an insert.
        QTest::keyClicks(memo(), "new");
        QCOMPARE(f->tPicture().State(), DataSetState::Insert);
        f->button("nbPost")->click();
        QCOMPARE(f->pictures().size(), 1);
        QCOMPARE(f->pictures()[0].description, QString("new"));
    }

    void print_storesAPendingEdit_thenShowsTheReferenceInItsOwnWindow()
    {
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (poppler-utils) is needed to read the PDF back");
        AddEntry(f->tPicture(), "Domofon A", 4, m_jpeg, "Round head");
        AddEntry(f->tPicture(), "Domofon B", 5, m_jpeg, "Square head");
        // The memo's cursor is at the start, so the edit on "Domofon B" becomes "Blue Square
        // head".
        QTest::keyClicks(memo(), "Blue ");
        QCOMPARE(f->tPicture().State(), DataSetState::Edit);

        const QString pdf = f->path("reference.pdf");
        QString caption;
        QString storedMeanwhile;
        // Records the stored description at the moment the preview opens, which proves the pending
        // edit was posted before the report ran. The save and close are delayed by a zero timer so
        // that they run inside the preview's event loop.
        connect(&f->window->fr(), &ReportComponent::previewWindowOpened, this, [&](QWidget* window) {
            storedMeanwhile = f->pictures()[1].description;
            caption = window->windowTitle();
            QTimer::singleShot(0, window, [&, window] {
                f->prompts.fileAnswers = {pdf};
                // Saving asks for a file through the prompts, which answer with the queued PDF
                // path.
                window->findChild<ReportPreview*>()->Save();
                window->close();
            });
        });
        f->button("bPrintCyfral")->click();
        QCOMPARE(storedMeanwhile, QString("Blue Square head"));
        QCOMPARE(caption, QString("Предварительный просмотр - Справочник цифралов"));
        QCOMPARE(f->tPicture().State(), DataSetState::Browse);
        QCOMPARE(f->tPicture().CurrentRow(), 1); // the list did not move
        // After the preview closes, the report component no longer holds a preview.
        QVERIFY(!f->window->fr().Preview());

        const QString text = PdfText(pdf);
        // "Cyfral-2" is the report's wording for type 5, while the grid shows "C-2".
        for (const char* expected : {"Справочник ключей Цифрал", "Domofon A", "Round head", "Domofon B",
                                     "Blue Square head", "Cyfral-2", "Записей в справочнике: 2"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // The report passes every entry; a picture that cannot be read in an entry the
    // operator is not looking at raises no box, and the current picture stays shown.
    void print_passesBrokenPicturesOfOtherEntriesSilently()
    {
        // Only the first 40 bytes of a JPEG, which cannot be decoded.
        AddEntry(f->tPicture(), "broken", 4, m_jpeg.left(40));
        // Drops anything raised while the broken entry was current, so only prompts raised during
        // printing are counted.
        f->prompts.asked.clear();
        AddEntry(f->tPicture(), "fine", 5, m_jpeg);
        const TpDBImage* picture = f->find<TpDBImage>("pDBImage1");
        QCOMPARE(picture->Picture().size(), QSize(64, 48));
        int pages = 0;
        connect(&f->window->fr(), &ReportComponent::previewWindowOpened, this, [&](QWidget* window) {
            // The count is read from the prepared report while its preview is open.
            pages = f->window->fr().Prepared()->PageCount();
            QTimer::singleShot(0, window, &QWidget::close);
        });
        f->button("bPrintCyfral")->click();
        QCOMPARE(pages, 1);
        QVERIFY2(f->prompts.asked.isEmpty(), qPrintable(f->prompts.asked.join('\n')));
        QCOMPARE(f->tPicture().CurrentRow(), 1);
        QCOMPARE(picture->Picture().size(), QSize(64, 48));
        // The control must still display pictures automatically after the report has moved through
        // the entries.
        QVERIFY(picture->AutoDisplay());
    }

    void print_whenThePendingEditIsRefused_showsTheErrorAndNoReport()
    {
        AddEntry(f->tPicture(), "entry", 4, {}, "text");
        QTest::keyClicks(memo(), "more ");
        // A second connection to the same archive file; its uncommitted update holds the row, so
        // the post before printing fails.
        SecondConnection other(f->window->database().db().Path());
        other.Execute("UPDATE PICTURE SET PICNAME = 'theirs'"); // holds the row, uncommitted
        bool shown = false;
        connect(&f->window->fr(), &ReportComponent::previewWindowOpened, this, [&](QWidget* window) {
            shown = true;
            QTimer::singleShot(0, window, &QWidget::close);
        });
        f->button("bPrintCyfral")->click();
        QVERIFY(!shown);
        QCOMPARE(f->prompts.asked.size(), 1);
        QVERIFY2(f->prompts.asked[0].startsWith("error: "), qPrintable(f->prompts.asked[0]));
        // The edit stays pending instead of being dropped when the post is refused.
        QCOMPARE(f->tPicture().State(), DataSetState::Edit);
        // Releases the other connection's change before the fixture is destroyed.
        other.tr.Rollback();
    }
};

// A test main with a full GUI application, which the window and widgets need.
QTEST_MAIN(TestCyfralPage)
#include "tst_cyfral_page.moc"
