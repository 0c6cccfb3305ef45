// The Service page through the whole main window on a real archive database, with the
// device played on the in-memory link: the counters and statistics the page shows, the
// login and its relocking, the deletion permission that governs Ctrl+Delete in the
// archive list, the password dialog while the device answers, clearing and copying
// the database.

#include "KeysPageFixture.h"

#include "archive/ArchiveRowDeletion.h"
#include "db/ArchiveDatabase.h"
#include "service/DatabaseMaintenance.h"
#include "service/ServiceAccess.h"
#include "support/ui/RadioGroup.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Three eight-byte keys, each completed by WithCheckByte, so that the archive list can hold rows
// with distinct key codes. The byte values themselves play no part in any check here.
const QByteArray KeyA = WithCheckByte(QByteArray("\x00\x00\x00\x00\x01\xB8\x1C\x01", 8));
const QByteArray KeyB = WithCheckByte(QByteArray("\x00\x00\x00\x00\x02\x4A\x7F\x01", 8));
const QByteArray KeyC = WithCheckByte(QByteArray("\x00\x00\x00\x00\x03\x11\x22\x01", 8));

QByteArray Hex(const QString& text)
{
    return HexTextToBytes(text);
}

// Builds on KeysPageFixture and adds the Service page's steps. Each step drives the whole window
// and answers for the device with device(), so a test reads as the operator's clicks interleaved
// with the device's replies.
struct ServicePageFixture : KeysPageFixture
{
    // Start-up on an archive whose SETUP row is given, with the device in read mode.
    TfmDOZEDIVMain& startWith(const QString& setup)
    {
        // The archive is made first and its SETUP row is changed before create(), so the window
        // reads the given settings at start-up. The caller's text is spliced after SET as an
        // assignment list, for example "DEL_ARCH = 0, DEL_ORDER = 0".
        addDatabase();
        {
            SecondConnection other(path("data/archive.gdb"));
            other.Execute("UPDATE SETUP SET " + setup);
            other.tr.Commit();
        }
        TfmDOZEDIVMain& w = create();
        w.show();
        // With cbAutoWrite off, the device stays in read mode. The "33" answers the read-mode
        // request made at start-up.
        check("cbAutoWrite")->setChecked(false);
        device(Hex("33"));
        // After forget(), sentHex() starts empty, as the login test shows. It then holds only "85
        // 12 34 FF FF 55", although opening the page had already sent "C4 33".
        forget();
        return w;
    }

    // Picks a tab as the operator does.
    void pick(const QString& page)
    {
        QTabWidget* pages = window->pages();
        pages->tabBar()->setCurrentIndex(pages->indexOf(find<QWidget>(page)));
    }
    // The Service page selected and the device's counters frame answering it.
    void openServicePage(const QString& frame = "AA 01 2C 03 E8 00 05 55")
    {
        // Selecting the tab sends "C4". The default frame makes the page show 300 written keys, a
        // limit of 1000 and 5 erased keys, as the first test checks.
        pick("tsService");
        device(Hex(frame));
    }
    void logIn()
    {
        QTest::keyClicks(find<QLineEdit>("ePass"), "1234");
        QTest::keyClick(find<QLineEdit>("ePass"), Qt::Key_Return);
        // "A8 56" is the device accepting the password "1234". The wrong-password test answers
        // "E6" instead.
        device(Hex("A8 56"));
    }
    // Back on the Keys page, read mode acknowledged.
    void backToKeys()
    {
        // Leaving the Service page sends "AC", which the "33" acknowledges. This is also the step
        // that relocks the page and applies the deletion permission.
        pick("tsKeys");
        device(Hex("33"));
    }
    QString sentHex() const { return BytesToHexText(sent()); }
    QString label(const QString& name) const { return find<QLabel>(name)->text(); }
    QTableView* gr() const { return find<QTableView>("gr"); }
    // Makes row n of the archive list current, as a click does.
    void selectRow(int n) { gr()->setCurrentIndex(gr()->model()->index(n, 1)); }
    // Key codes in the order rows() gives them, newest first. After KeyA and then KeyB are laid,
    // row 0 is KeyB and row 1 is KeyA.
    QStringList keyCodes() const
    {
        QStringList codes;
        for (const ArchiveRow& row : rows())
            codes << row.keyCode;
        return codes;
    }
};

} // namespace

class TestServicePage : public QObject
{
    Q_OBJECT
private slots:
    void servicePage_showsTheDevicesCounters_andTheKeysMadePerType()
    {
        ServicePageFixture f;
        f.startWith("DEL_ARCH = 0");
        Query& query = f.window->database().tQuery();
        // Two rows of type 2 (3 and 0 keys made) and one of type 5 (2 keys). These are committed
        // through the window's own query, so the statistics read them when the page opens.
        for (const auto& [type, made] : {std::pair{2, 3}, std::pair{2, 0}, std::pair{5, 2}}) {
            query.SetSql(QString("INSERT INTO ARCH (ID, C1, MAKED_KEYS, KEY_TYPE) VALUES "
                                 "(GEN_ID(GEN_ARCH_ID, 1), '01', %1, %2)")
                             .arg(made)
                             .arg(type));
            query.ExecQuery();
        }
        query.GetTransaction().Commit();

        f.pick("tsService");
        QCOMPARE(f.sentHex(), QString("C4"));
        // The counters frame arrives in two pieces. After the first three bytes the protocol still
        // has an operation pending, and the acknowledging "33" goes out only once the frame is
        // complete.
        f.device(Hex("AA 01 2C"));
        QCOMPARE(f.protocol().PendingOperation(), 5);
        f.device(Hex("03 E8 00 05 55"));
        QCOMPARE(f.sentHex(), QString("C4 33"));
        QCOMPARE(f.label("lAllWrite"), QString("300"));
        QCOMPARE(f.find<QSpinBox>("lLimit")->value(), 1000);
        QCOMPARE(f.label("lAllErase"), QString("5"));
        QStringList statistics;
        for (const char* name : {"lDallas", "lMetakom", "lMetakom1", "lMetakom2", "lCyf", "lCyf1", "lCyf2",
                                 "lCyf3", "lTotalKeys"})
            statistics << f.label(name);
        // The type-2 total of 3 shows in lMetakom and lMetakom1, and the type-5 total of 2 shows
        // in lCyf and lCyf2. lTotalKeys sums them to 5, and the other counts stay 0.
        QCOMPARE(statistics, (QStringList{"0", "3", "3", "0", "2", "0", "2", "0", "5"}));
        QCOMPARE(f.prompts.asked, QStringList());
    }

    void login_unlocksThePage_andReturningToTheKeysPageLocksItAgain()
    {
        ServicePageFixture f;
        f.startWith("DEL_ARCH = 0");
        f.openServicePage();
        QVERIFY(!f.button("bClearWrite")->isEnabled());
        f.forget();
        f.logIn();
        QCOMPARE(f.sentHex(), QString("85 12 34 FF FF 55"));
        QCOMPARE(f.label("lMessService"), QString("Пароль принят!"));
        for (const char* name :
             {"bClearWrite", "bClearErase", "bEditLimit", "bChangeMasterKey", "bDelMasterKey", "bChangePass",
              "cbDelFromKeys", "cbDelFromOrders", "bDelAllKeys", "bDelAllOrder"})
            QVERIFY2(f.find<QWidget>(name)->isEnabled(), name);
        // Once logged in, the password box is disabled, so a second login cannot be typed.
        QVERIFY(!f.find<QWidget>("ePass")->isEnabled());

        f.backToKeys();
        // Only "AC" follows the login bytes. Leaving the page sends nothing else, yet the service
        // access is locked again.
        QCOMPARE(f.sentHex(), QString("85 12 34 FF FF 55 AC"));
        QVERIFY(!f.window->serviceAccess().ServiceUnlocked());
        QVERIFY(!f.button("bClearWrite")->isEnabled());
        QVERIFY(f.find<QWidget>("ePass")->isEnabled());
    }

    void wrongPassword_isReportedOnTheServiceLine_andThePageStaysLocked()
    {
        ServicePageFixture f;
        f.startWith("DEL_ARCH = 0");
        f.openServicePage();
        QTest::keyClicks(f.find<QLineEdit>("ePass"), "99");
        QTest::keyClick(f.find<QLineEdit>("ePass"), Qt::Key_Return);
        f.device(Hex("E6"));
        QCOMPARE(f.label("lMessService"), QString("Пароль неверный!"));
        // A single cue is played for the refused password.
        QCOMPARE(f.cues(), QList<int>{3});
        QVERIFY(!f.button("bClearWrite")->isEnabled());
    }

    void archivePermission_governsCtrlDelete_onlyOnceTheServicePageIsLeft()
    {
        ServicePageFixture f;
        f.startWith("DEL_ARCH = 0, DEL_ORDER = 0");
        f.layKey(KeyA, 1);
        f.layKey(KeyB, 1);
        f.forget();

        // No permission: Ctrl+Delete does nothing and asks nothing.
        f.selectRow(1);
        QTest::keyClick(f.gr(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.prompts.asked, QStringList());
        QCOMPARE(f.keyCodes().size(), 2);

        f.openServicePage();
        f.logIn();
        QTest::mouseClick(f.check("cbDelFromKeys"), Qt::LeftButton);
        QVERIFY(f.check("cbDelFromKeys")->isChecked());
        // Ticking the box alone does not allow deletion; it takes effect only when the page is
        // left.
        QVERIFY(!f.window->archiveRowDeletion().DeletingAllowed());

        f.backToKeys();
        QVERIFY(f.window->archiveRowDeletion().DeletingAllowed());
        // The box named cbDelFromKeys is stored in SETUP's DEL_ORDER column, while DEL_ARCH keeps
        // its 0.
        QCOMPARE(Scalar(f.window->database().tr(), "SELECT DEL_ORDER FROM SETUP").toInt(), 1);
        QCOMPARE(Scalar(f.window->database().tr(), "SELECT DEL_ARCH FROM SETUP").toInt(), 0);

        f.forget();
        f.selectRow(1);
        QTest::keyClick(f.gr(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.prompts.asked, QStringList{"confirm: Удалить запись?"});
        // Row 1 was KeyA, so after the confirmed deletion only KeyB remains, and the list shows
        // one row.
        QCOMPARE(f.keyCodes(), QStringList{CompactHexText(KeyB)});
        QCOMPARE(f.gr()->model()->rowCount(), 1);
    }

    void deleteQuestionCancelled_keepsTheRow()
    {
        ServicePageFixture f;
        f.startWith("DEL_ORDER = 1");
        f.layKey(KeyA, 1);
        // The confirmation is answered No, so the selected row must survive.
        f.prompts.confirmAnswers = {false};
        f.selectRow(0);
        QTest::keyClick(f.gr(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.keyCodes(), QStringList{CompactHexText(KeyA)});
    }

    // A key is read while "Удалить запись?" waits: it gets a row of its own, which
    // becomes current, and OK still deletes the row the question was asked for.
    void keyReadWhileTheDeleteQuestionIsOpen_theRowAskedForIsDeleted()
    {
        ServicePageFixture f;
        f.startWith("DEL_ORDER = 1");
        f.layKey(KeyA, 1);
        f.layKey(KeyB, 1);
        f.selectRow(1); // KeyA
        // KeyC is laid while the question is open. Its new row becomes current, yet the deletion
        // still removes KeyA, the row that was current when Ctrl+Delete was pressed.
        f.prompts.whileAsking = [&f] { f.layKey(KeyC, 1); };
        QTest::keyClick(f.gr(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.keyCodes(), (QStringList{CompactHexText(KeyC), CompactHexText(KeyB)}));
        // Neither the key read nor the deletion may raise an error prompt.
        QCOMPARE(f.prompts.asked.filter("error"), QStringList());
    }

    // The device answers the master key change while the password dialog is open: the
    // change's answer is taken, and the new password goes out when the dialog closes.
    void deviceAnswer_whileThePasswordDialogIsOpen()
    {
        ServicePageFixture f;
        f.startWith("DEL_ARCH = 0");
        f.openServicePage();
        f.logIn();
        f.forget();
        QTest::mouseClick(f.button("bChangeMasterKey"), Qt::LeftButton);
        QCOMPARE(f.sentHex(), QString("99"));

        bool dialogShown = false;
        // The click below blocks inside the dialog's own event loop. The zero-delay timer runs
        // within that loop, waits up to 2000 ms for the modal dialog, and then plays the device
        // and the operator.
        QTimer::singleShot(0, f.window.get(), [&] {
            QWidget* dialog = nullptr;
            dialogShown = QTest::qWaitFor(
                [&] {
                    dialog = QApplication::activeModalWidget();
                    return dialog != nullptr;
                },
                2000);
            if (!dialogShown)
                return;
            // The device acknowledges the master key change while the dialog is still open. The
            // button text checked below shows that the change is still pending, waiting for the
            // new key.
            f.device(Hex("33"));
            auto* first = dialog->findChild<QLineEdit*>("ePass1");
            auto* second = dialog->findChild<QLineEdit*>("ePass2");
            QTest::keyClicks(first, "5678");
            QTest::keyClicks(second, "5678");
            QTest::keyClick(second, Qt::Key_Return);
        });
        QTest::mouseClick(f.button("bChangePass"), Qt::LeftButton);
        QVERIFY(dialogShown);
        QCOMPARE(f.button("bChangeMasterKey")->text(), QString("  Отменить смену МК"));
        // The password frame "FA ... AF" goes out only after the dialog closes, directly after the
        // earlier "99".
        QCOMPARE(f.sentHex(), QString("99 FA 56 78 FF FF AF"));
        f.device(Hex("33"));
        QCOMPARE(f.label("lMessService"), QString("Пароль изменён!"));
    }

    void clearingTheArchive_emptiesTheList_andTheStatisticsFollowAtTheNextRefresh()
    {
        ServicePageFixture f;
        f.startWith("DEL_ARCH = 0");
        f.layKey(KeyA, 1);
        // The current row's MAKED_KEYS is set to 4, so the statistics have a count to show before
        // the archive is cleared.
        f.window->database().t().Edit();
        f.window->database().t().FieldByName("MAKED_KEYS").SetInteger(4);
        f.window->database().t().Post();
        f.openServicePage();
        QCOMPARE(f.label("lDallas"), QString("4"));
        f.logIn();
        QTest::mouseClick(f.button("bDelAllKeys"), Qt::LeftButton);
        QCOMPARE(f.gr()->model()->rowCount(), 0);
        // Clearing the list does not touch the statistics labels. Only the next counters refresh
        // recounts the archive and brings them to 0.
        QCOMPARE(f.label("lDallas"), QString("4"));
        QTest::mouseClick(f.button("bReloadDeviceCount"), Qt::LeftButton);
        f.device(Hex("AA 01 2C 03 E8 00 05 55"));
        QCOMPARE(f.label("lDallas"), QString("0"));
        QCOMPARE(f.label("lTotalKeys"), QString("0"));
    }

    // A language pass puts the design texts of the new language on every label and
    // button; what the device and the archive reported stays shown all the same.
    void languageSwitch_keepsTheFiguresAndTheWaitingMasterKeyChange()
    {
        ServicePageFixture f;
        // A language file is put into the program folder before start-up. Choosing item 1 of
        // rbLang then loads its texts.
        QVERIFY(QFile::copy(qEnvironmentVariable("KRV_SOURCE_DIR") + "/resources/English.ini",
                            f.path("English.ini")));
        f.startWith("DEL_ARCH = 0");
        f.layKey(KeyA, 1);
        f.window->database().t().Edit();
        f.window->database().t().FieldByName("MAKED_KEYS").SetInteger(4);
        f.window->database().t().Post();
        f.openServicePage();
        f.logIn();
        QTest::mouseClick(f.button("bChangeMasterKey"), Qt::LeftButton);
        // The "33" acknowledges the start of the master key change, which must still be pending
        // after the language switch.
        f.device(Hex("33"));

        f.find<RadioGroup>("rbLang")->setItemIndex(1);
        QCOMPARE(f.find<QLabel>("lAllEraseTitle")->text(), QString("Keys erased in total"));
        QCOMPARE(f.label("lAllWrite"), QString("300"));
        QCOMPARE(f.label("lAllErase"), QString("5"));
        QCOMPARE(f.label("lDallas"), QString("4"));
        QCOMPARE(f.label("lTotalKeys"), QString("4"));
        QCOMPARE(f.button("bChangeMasterKey")->text(), QString("  Cancel master key change"));
        QVERIFY(f.window->serviceAccess().MasterKeyChangePending());
        QCOMPARE(f.prompts.asked, QStringList());
    }

    void databaseCopy_closesTheWindow_andTheOriginalKeepsItsRows()
    {
        ServicePageFixture f;
        f.startWith("DEL_ARCH = 0");
        f.layKey(KeyA, 1);
        f.openServicePage();
        // The save dialog is answered with this path, and the database is copied there.
        f.prompts.fileAnswers = {f.path("backup.gdb")};
        f.forget();
        QTest::mouseClick(f.button("bCopyBase"), Qt::LeftButton);
        QCOMPARE(f.prompts.asked.last(), QString("message: Файл БД успешно скопирован!"));
        QVERIFY(!f.window->isVisible());
        // The window is destroyed before both files are opened through their own connections. Each
        // file must then hold the one row laid before the copy.
        f.window.reset();
        for (const QString& file : {f.path("data/archive.gdb"), f.path("backup.gdb")}) {
            SecondConnection copy(file);
            QCOMPARE(copy.Scalar("SELECT COUNT(*) FROM ARCH").toInt(), 1);
        }
    }
};

QTEST_MAIN(TestServicePage)
#include "tst_service_page.moc"
