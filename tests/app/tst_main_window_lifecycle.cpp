// The main window's start-up, page changes and shutdown with every seam faked:
// what reaches the device, what the operator is told, and what is stored.

#include "WindowFixture.h"
#include "db/ArchiveDatabase.h"
#include "support/IniFile.h"
#include "support/ui/Components.h"
#include "support/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <cerrno>
#include <cstring>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Picks a tab as the operator does: the tab bar changes its current tab.
void PickPage(TfmDOZEDIVMain& window, const QString& name)
{
    QTabWidget* pages = window.pages();
    pages->tabBar()->setCurrentIndex(pages->indexOf(Components::Require<QWidget>(&window, name)));
}

} // namespace

class TestMainWindowLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void startUp_greetsTheDevice_andReportsAMissingDatabase_butStillComesUp()
    {
        WindowFixture f;
        TfmDOZEDIVMain& window = f.create();
        QCOMPARE(f.link.written(), QByteArray("\xAC"));
        QVERIFY(!window.withdrawn());
        // The fixture's folder has no data/archive.gdb: the client's text is shown once.
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY(f.prompts.asked.first().startsWith("error: "));
        QVERIFY(!window.database().t().IsOpen());
    }

    void missingDatabase_aKeyReadLater_isReportedWithTheClientsText()
    {
        WindowFixture f;
        TfmDOZEDIVMain& window = f.create();
        window.show();
        QCOMPARE(f.prompts.asked.size(), 1);
        const QString attachError = f.prompts.asked.first();
        f.link.inject(QByteArray("\x33")); // the device confirms read mode
        f.link.inject(QByteArray("\xAA\x01\x02\x03\x04\x05\x06\x07\x08\x01\x55"));
        // Storing the key fails; the box repeats why the archive is missing rather
        // than naming a closed data set.
        QCOMPARE(f.prompts.asked.size(), 2);
        QCOMPARE(f.prompts.asked.last(), attachError);
    }

    void qtOwnButtons_followTheInterfaceLanguage()
    {
        WindowFixture f;
        TfmDOZEDIVMain& window = f.create();
        auto yesText = [] {
            QMessageBox box;
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            return box.button(QMessageBox::Yes)->text() + "/" + box.button(QMessageBox::No)->text();
        };
        QCOMPARE(yesText(), QString("&Да/&Нет"));
        window.ui().service.rbLang->setItemIndex(1);
        QCOMPARE(yesText(), QString("&Yes/&No"));
        window.ui().service.rbLang->setItemIndex(0);
        QCOMPARE(yesText(), QString("&Да/&Нет"));
        f.window.reset();

        // English chosen in an earlier run: restored at the first show, Qt's texts follow.
        WindowFixture stored;
        IniFile(stored.path("krv-b7.ini")).writeString("Vars", "rbLang_ItemIndex", "1");
        stored.create().show();
        QCOMPARE(yesText(), QString("&Yes/&No"));
    }

    void portThatCannotOpen_showsMessage15_theDialog_storesSettings_andWithdrawsTheWindow()
    {
        WindowFixture f;
        f.link.openError = "COM1: No such file or directory";
        TfmDOZEDIVMain& window = f.create();
        QVERIFY(window.withdrawn());
        QVERIFY(f.prompts.asked.contains("warning: " + window.MessageText(15)));
        QCOMPARE(f.setup.shown.size(), 1);
        const QByteArray settings = FileBytes(f.path("krv-b7.ini"));
        QVERIFY(settings.contains("[cp]"));
        f.window.reset(); // shutdown: nothing of the operator settings is written
        QVERIFY(!FileBytes(f.path("krv-b7.ini")).contains("[Vars]"));
    }

    void pageChanges_steerTheDevice_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("receipts") << "tsOrder" << QByteArray("\xED");
        QTest::newRow("notepad") << "tsNotepad" << QByteArray("\xED");
        QTest::newRow("info") << "tsInfo" << QByteArray("\xED");
        QTest::newRow("cyfral") << "tsCyf" << QByteArray();
        QTest::newRow("service: the counters") << "tsService" << QByteArray("\xC4");
        QTest::newRow("keys again: the read action") << "tsKeys" << QByteArray("\xAC");
    }
    void pageChanges_steerTheDevice()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, sent);
        WindowFixture f;
        TfmDOZEDIVMain& window = f.create();
        if (page == "tsKeys")
            PickPage(window, "tsCyf");
        f.link.writes.clear();
        PickPage(window, page);
        QCOMPARE(window.pages()->currentWidget()->objectName(), page);
        QCOMPARE(f.link.written(), sent);
    }

    // Every way the operator changes the page by keyboard or mouse wheel runs the page
    // change once, as a click on a tab does.
    void pageChangesByKeyboardAndWheel_steerTheDeviceOnce_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("Ctrl+Tab") << "tsKeys"
                                  << "Ctrl+Tab"
                                  << "tsOrder" << QByteArray("\xED");
        QTest::newRow("Ctrl+Shift+Tab") << "tsService"
                                        << "Ctrl+Shift+Tab"
                                        << "tsOrder" << QByteArray("\xED");
        QTest::newRow("Ctrl+PgDown") << "tsService"
                                     << "Ctrl+PgDown"
                                     << "tsNotepad" << QByteArray("\xED");
        QTest::newRow("Ctrl+PgUp back to the keys") << "tsOrder"
                                                    << "Ctrl+PgUp"
                                                    << "tsKeys" << QByteArray("\xAC");
        QTest::newRow("wheel down over the tabs") << "tsNotepad"
                                                  << "wheel down"
                                                  << "tsCyf" << QByteArray();
        QTest::newRow("wheel up over the tabs") << "tsCyf"
                                                << "wheel up"
                                                << "tsNotepad" << QByteArray("\xED");
    }
    void pageChangesByKeyboardAndWheel_steerTheDeviceOnce()
    {
        QFETCH(QString, from);
        QFETCH(QString, how);
        QFETCH(QString, to);
        QFETCH(QByteArray, sent);
        WindowFixture f;
        TfmDOZEDIVMain& window = f.create();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PickPage(window, from);
        QTabWidget* pages = window.pages();
        pages->setFocus();
        f.link.writes.clear();

        QTabBar* tabs = pages->tabBar();
        if (how.startsWith("wheel")) {
            const QPoint at = tabs->tabRect(tabs->currentIndex()).center();
            const int delta = how.endsWith("down") ? -120 : 120;
            QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &wheel);
        } else {
            QTest::keySequence(pages, QKeySequence(how));
        }
        QCOMPARE(pages->currentWidget()->objectName(), to);
        QCOMPARE(f.link.written(), sent);
    }

    void pageChanges_withThePortClosed_sendNothing()
    {
        WindowFixture f;
        TfmDOZEDIVMain& window = f.create();
        f.link.Close();
        f.link.writes.clear();
        for (const char* page : {"tsOrder", "tsService", "tsNotepad", "tsInfo", "tsKeys"})
            PickPage(window, page);
        QCOMPARE(f.link.written(), QByteArray());
    }

    void shutdown_sendsIdle_closesThePort_andStoresThePortSettings()
    {
        WindowFixture f;
        f.create();
        f.link.writes.clear();
        f.window.reset();
        QCOMPARE(f.link.written(), QByteArray("\xED"));
        QVERIFY(!f.link.Connected());
        const QByteArray settings = FileBytes(f.path("krv-b7.ini"));
        for (const char* line :
             {"Port=COM1", "BaudRate=9600", "StopBits=1", "DataBits=8", "Parity=None", "FlowControl=None"})
            QVERIFY2(settings.contains(line), line);
    }

    void firstShow_restoresOperatorSettings_andCloseSavesThem()
    {
        WindowFixture f;
        QFile ini(f.path("krv-b7.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Vars]\r\ncbAutoWrite_Checked=false\r\n");
        ini.close();
        TfmDOZEDIVMain& window = f.create();
        auto* autoWrite = Components::Require<QAbstractButton>(&window, "cbAutoWrite");
        QVERIFY(autoWrite->isChecked());
        window.show();
        QVERIFY(!autoWrite->isChecked());
        window.close();
        QVERIFY(FileBytes(f.path("krv-b7.ini")).contains("cbAutoWrite_Checked=False"));
    }

    void programEnd_copiesTheDatabaseOnceADay_andTheNextStartTellsOfIt()
    {
        WindowFixture f;
        f.addDatabase();
        QVERIFY(QFile::copy(qEnvironmentVariable("KRV_SOURCE_DIR") + "/resources/English.ini",
                            f.path("English.ini")));
        const QString backups = f.path("data/backup");
        f.create().show();
        auto* lastBackup = Components::Require<QLabel>(f.window.get(), "lLastBackup");
        QCOMPARE(lastBackup->text(), QString("нет"));
        f.window.reset();
        QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList{"archive-2026-03-01.gdb"});

        // The next start shows the day; a change of language keeps it.
        f.create().show();
        lastBackup = Components::Require<QLabel>(f.window.get(), "lLastBackup");
        QCOMPARE(lastBackup->text(), QString("01.03.2026"));
        Components::Require<RadioGroup>(f.window.get(), "rbLang")->setItemIndex(1);
        QCOMPARE(Components::Require<QLabel>(f.window.get(), "lLastBackupTitle")->text(),
                 QString("Last copy:"));
        QCOMPARE(lastBackup->text(), QString("01.03.2026"));
        Components::Require<RadioGroup>(f.window.get(), "rbLang")->setItemIndex(0);
        f.window.reset();

        // The next day the disk is full: the copy fails, the database and the day
        // before's copy stay, and the start after that says so on the service line.
        f.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        f.writes.failWritesAfter = 0;
        f.create().show();
        f.window.reset();
        QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList{"archive-2026-03-01.gdb"});
        f.writes.failWritesAfter.reset();
        TfmDOZEDIVMain& window = f.create();
        window.show();
        QVERIFY(window.database().t().IsOpen());
        QCOMPARE(Components::Require<QLabel>(&window, "lMessService")->text(),
                 QString("Копия базы за 02.03.2026 не сделана!"));
        QCOMPARE(Components::Require<QLabel>(&window, "lLastBackup")->toolTip(),
                 QString("Копия базы за 02.03.2026 не сделана: запись копии: ") +
                     QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(Components::Require<QLabel>(&window, "lLastBackup")->text(), QString("01.03.2026"));
        f.window.reset();
        QCOMPARE(QDir(backups).entryList(QDir::Files),
                 QStringList({"archive-2026-03-01.gdb", "archive-2026-03-02.gdb"}));
    }

    void startUp_takesTheAdapterUnderItsNewName_andSaysSoOnTheStatusLine()
    {
        WindowFixture f;
        IniFile settings(f.path("krv-b7.ini"));
        settings.writeString("cp", "Port", "ttyUSB0");
        settings.writeString("cp", "UsbVendorId", "0403");
        settings.writeString("cp", "UsbProductId", "6001");
        settings.writeString("cp", "UsbSerialNumber", "A50285BI");
        f.ports.addAdapter("ttyUSB3", PortIdentity{"0403", "6001", "A50285BI"}, "FT232R USB UART");
        TfmDOZEDIVMain& window = f.create();
        QVERIFY(!window.withdrawn());
        QCOMPARE(f.link.Settings().Port, QString("ttyUSB3"));
        QCOMPARE(settings.readString("cp", "Port"), QString("ttyUSB3"));

        // The notice outlives the first show and the device's confirmations of read mode.
        window.show();
        f.link.inject(QByteArray("\x33"));
        f.link.inject(QByteArray("\x33"));
        auto* lMess = Components::Require<QLabel>(&window, "lMess");
        QCOMPARE(lMess->text(), QString("Адаптер прибора найден на порту ttyUSB3 (был ttyUSB0)"));
        QVERIFY(f.prompts.asked.size() == 1 && f.prompts.asked.first().startsWith("error: ")); // no database
    }
};

QTEST_MAIN(TestMainWindowLifecycle)
#include "tst_main_window_lifecycle.moc"
