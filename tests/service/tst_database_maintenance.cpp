// Upkeep of the archive database on a real database file: the deletion permissions and
// their two bound boxes, clearing the archive and the receipts, and the backup copy
// with the original intact whatever the operator picks.

#include "LockedFolder.h"
#include "ServiceRig.h"

#include "db/ArchiveDatabase.h"
#include "db/FreshDatabase.h"
#include "service/DatabaseMaintenance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

namespace {

// What isql, the database's own tool, reads from a database file: the result of one
// select, blanks squeezed; empty when it cannot open the file.
QString IsqlScalar(const QString& path, const QString& select)
{
    // isql-fb runs as SYSDBA in quiet mode on the given file. It reads the single statement from
    // standard input, and closing that channel lets it end after the statement.
    QProcess isql;
    isql.start("isql-fb", {"-user", "SYSDBA", "-q", path});
    // The failure texts are returned instead of an empty string, so a QCOMPARE against the
    // expected value prints the cause.
    if (!isql.waitForStarted(5000))
        return "isql-fb did not start";
    isql.write((select + ";\n").toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0)
        return "isql-fb failed: " + QString::fromLocal8Bit(isql.readAllStandardError());
    // The column title, a line of "=", then the value.
    const QStringList lines =
        QString::fromLocal8Bit(isql.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The value is the last non-empty line. For example, "COUNT\n====\n          3\n" gives "3"
    // once the padding is squeezed.
    return lines.isEmpty() ? QString() : lines.last().simplified();
}

// Members are built in declaration order. The path needs the folder, and the maintenance object
// takes the database and the rig's parts, so the spies declared after it can connect to it.
struct MaintenanceRig : ServiceRig
{
    QTemporaryDir folder; // the program's folder
    QString path = folder.filePath("data/archive.gdb");
    ArchiveDatabase database;
    // The first braces pass the window's two permission boxes. The second pass the database, the
    // service parts and the data folder, where the save dialog opens in the copy tests.
    DatabaseMaintenance maintenance{{w.cbDelFromKeys, w.cbDelFromOrders},
                                    {database, link, prompts, guard, folder.filePath("data"), messageText}};
    // The spies are connected before the constructor body runs, so they record the emissions of
    // the ApplyDeletePermissions call made there.
    QSignalSpy keys{&maintenance, &DatabaseMaintenance::keysDeletableChanged};
    QSignalSpy orders{&maintenance, &DatabaseMaintenance::ordersDeletableChanged};
    QSignalSpy closing{&maintenance, &DatabaseMaintenance::closeRequested};
    QSignalSpy cleared{&maintenance, &DatabaseMaintenance::ordersCleared};

    // The setup row and archive and receipt rows as given, then the database opened as
    // start-up opens it; with open false, start-up could not open it.
    explicit MaintenanceRig(const QString& setup = "DEL_ARCH = 0, DEL_ORDER = 0", int archiveRows = 3,
                            int receipts = 2, bool open = true)
    {
        const FreshDatabase fresh;
        // From here on the database file is expected at path, which the second connection below
        // opens.
        PlaceArchive(folder.path(), fresh.Path());
        {
            // The inner scope ends the second connection's lifetime before the program's own
            // database opens the file.
            SecondConnection other(path);
            other.Execute("UPDATE SETUP SET " + setup);
            // IDs come from the GEN_ARCH_ID generator, so the default three rows take IDs 1 to 3.
            // The clearing test relies on this generator being restarted.
            for (int n = 0; n < archiveRows; ++n)
                other.Execute(
                    "INSERT INTO ARCH (ID, C1, MAKED_KEYS, KEY_TYPE) VALUES (GEN_ID(GEN_ARCH_ID, 1), "
                    "'01', 1, 1)");
            // Receipt IDs come from GEN_WARE_ORDER_ID, so the default two receipts take IDs 1 and
            // 2, which sum to 3.
            for (int n = 0; n < receipts; ++n)
                other.Execute("INSERT INTO WARE_ORDER (ID, NUMBER, PRICE, WARECOUNT) VALUES "
                              "(GEN_ID(GEN_WARE_ORDER_ID, 1), GEN_ID(GEN_ORDER_NUMBER, 1), 150, 1)");
            // The rows are committed so that both the program's attachment and isql see them.
            other.tr.Commit();
        }
        // With open false the database is never opened and no permissions are applied, so the
        // spies stay empty.
        if (open) {
            database.Open(path);
            maintenance.ApplyDeletePermissions();
        }
        forget();
    }

    // A value of the committed database, read through another attachment.
    QVariant committed(const QString& sql) { return SecondConnection(path).Scalar(sql); }
    // This reads through the program's own transaction, unlike committed, which uses a separate
    // attachment.
    QVariant here(const QString& sql) { return Scalar(database.tr(), sql); }
    // The first argument of each recorded emission is returned in emission order. For example,
    // true then false gives {true, false}.
    QList<bool> last(QSignalSpy& spy) const
    {
        QList<bool> values;
        for (const QList<QVariant>& signal : spy)
            values << signal.first().toBool();
        return values;
    }
};

} // namespace

class TestDatabaseMaintenance : public QObject
{
    Q_OBJECT
private slots:
    // The mapping is crosswise: DEL_ORDER sets the archive (keys) box and DEL_ARCH sets the
    // receipts box.
    void permissionBoxes_showTheSetupRow_crosswise_andStartUpAppliesThem_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("keysDeletable");
        QTest::addColumn<bool>("ordersDeletable");
        QTest::newRow("neither") << "DEL_ARCH = 0, DEL_ORDER = 0" << false << false;
        QTest::newRow("DEL_ORDER: the archive list") << "DEL_ARCH = 0, DEL_ORDER = 1" << true << false;
        QTest::newRow("DEL_ARCH: the receipt list") << "DEL_ARCH = 1, DEL_ORDER = 0" << false << true;
        QTest::newRow("both") << "DEL_ARCH = 1, DEL_ORDER = 1" << true << true;
    }
    void permissionBoxes_showTheSetupRow_crosswise_andStartUpAppliesThem()
    {
        QFETCH(QString, setup);
        QFETCH(bool, keysDeletable);
        QFETCH(bool, ordersDeletable);
        MaintenanceRig r(setup);
        QCOMPARE(r.w.cbDelFromKeys->isChecked(), keysDeletable);
        QCOMPARE(r.w.cbDelFromOrders->isChecked(), ordersDeletable);
        // Start-up emits each signal exactly once, with the value from the setup row.
        QCOMPARE(r.last(r.keys), QList<bool>{keysDeletable});
        QCOMPARE(r.last(r.orders), QList<bool>{ordersDeletable});
    }

    void tickedBoxes_areStoredAndApplied_onlyAsTheServicePageIsLeft()
    {
        MaintenanceRig r;
        r.logIn();
        // The spies are cleared so that only emissions from the clicks below are counted.
        r.keys.clear();
        r.orders.clear();
        r.w.cbDelFromKeys->click();
        // The click puts the setup table into edit mode but posts nothing yet.
        QCOMPARE(r.database.tSetup().State(), DataSetState::Edit);
        // The committed value still being 0 after this call shows that showing the page does not
        // post the edit.
        r.maintenance.PageShown(true); // entering the page again stores nothing
        QCOMPARE(r.committed("SELECT DEL_ORDER FROM SETUP").toInt(), 0);
        QCOMPARE(r.keys.size(), 0);

        // Leaving the page posts the edit. Because of the crosswise mapping, the keys box is
        // stored in DEL_ORDER.
        r.maintenance.PageShown(false);
        QCOMPARE(r.committed("SELECT DEL_ORDER FROM SETUP").toInt(), 1);
        QCOMPARE(r.committed("SELECT DEL_ARCH FROM SETUP").toInt(), 0);
        QCOMPARE(r.last(r.keys), QList<bool>{true});
        QCOMPARE(r.last(r.orders), QList<bool>{false});

        // Unticked again and the receipts' box ticked: both columns follow.
        r.w.cbDelFromKeys->click();
        r.w.cbDelFromOrders->click();
        r.maintenance.PageShown(false);
        QCOMPARE(r.committed("SELECT DEL_ORDER FROM SETUP").toInt(), 0);
        QCOMPARE(r.committed("SELECT DEL_ARCH FROM SETUP").toInt(), 1);
        // The lists hold every emission since the clear above, so the second leave adds one value
        // to each.
        QCOMPARE(r.last(r.keys), (QList<bool>{true, false}));
        QCOMPARE(r.last(r.orders), (QList<bool>{false, true}));
    }

    void leavingThePage_withNothingChanged_appliesNothing()
    {
        MaintenanceRig r("DEL_ARCH = 1, DEL_ORDER = 1");
        r.keys.clear();
        // Only the keys spy was cleared, so the orders spy still holds its one start-up emission,
        // and leaving without a change adds none to either.
        r.maintenance.PageShown(false);
        QCOMPARE(r.keys.size(), 0);
        QCOMPARE(r.orders.size(), 1); // the one of start-up
    }

    void clickOnABox_withoutADatabase_showsTheError_andTheBoxStaysUnticked()
    {
        MaintenanceRig r("DEL_ARCH = 0, DEL_ORDER = 0", 0, 0, false);
        r.logIn();
        // With no database the click cannot be stored, so the box must end unticked and exactly
        // one error prompt must be shown.
        r.w.cbDelFromKeys->click();
        QVERIFY(!r.w.cbDelFromKeys->isChecked());
        QCOMPARE(r.prompts.asked.size(), 1);
        QVERIFY(r.prompts.asked.first().startsWith("error: "));
    }

    void clearArchive_cancelled_changesNothing()
    {
        MaintenanceRig r;
        // The scripted confirmation answers No, so nothing is deleted.
        r.prompts.confirmAnswers = {false};
        r.maintenance.bDelAllKeysClick();
        QCOMPARE(r.prompts.asked, QStringList{"confirm: Вы действительно хотите очистить архив ключей?"});
        QCOMPARE(r.committed("SELECT COUNT(*) FROM ARCH").toInt(), 3);
    }

    void clearArchive_emptiesIt_restartsItsNumbering_andKeepsTheReceipts()
    {
        MaintenanceRig r;
        DataSet& t = r.database.t();
        // The archive dataset is open with the three rows added by the rig.
        QCOMPARE(t.RecordCount(), 3);
        r.maintenance.bDelAllKeysClick();
        QCOMPARE(r.prompts.asked, (QStringList{"confirm: Вы действительно хотите очистить архив ключей?",
                                               "information: Архив ключей очищен!"}));
        QCOMPARE(r.committed("SELECT COUNT(*) FROM ARCH").toInt(), 0);
        QCOMPARE(r.committed("SELECT COUNT(*) FROM WARE_ORDER").toInt(), 2);
        QVERIFY(t.IsOpen());
        QVERIFY(t.IsEmpty());
        // The next key recorded is number 1 again.
        t.Append();
        t.FieldByName("C1").SetString("01");
        t.Post();
        QCOMPARE(t.FieldByName("ID").AsInteger(), 1);
    }

    void clearReceipts_emptiesTheList_butTheirNumberingRunsOn()
    {
        MaintenanceRig r;
        r.maintenance.bDelAllOrderClick();
        QCOMPARE(r.prompts.asked,
                 (QStringList{"confirm: Вы действительно хотите очистить список товарных чеков?",
                              "information: Список товарных чеков очищен!"}));
        QCOMPARE(r.committed("SELECT COUNT(*) FROM WARE_ORDER").toInt(), 0);
        QCOMPARE(r.committed("SELECT COUNT(*) FROM ARCH").toInt(), 3);
        // ordersCleared is emitted once, and only when the receipts are actually cleared.
        QCOMPARE(r.cleared.size(), 1);
        DataSet& tOrder = r.database.tOrder();
        QVERIFY(tOrder.IsEmpty());
        // The receipt generator is not restarted. Two receipts used IDs 1 and 2, so the next ID is
        // 3, while NUMBER is set explicitly here.
        tOrder.Append();
        tOrder.FieldByName("NUMBER").SetInteger(3);
        tOrder.Post();
        QCOMPARE(tOrder.FieldByName("ID").AsInteger(), 3);
    }

    void clearReceipts_cancelled_changesNothing()
    {
        MaintenanceRig r;
        r.prompts.confirmAnswers = {false};
        r.maintenance.bDelAllOrderClick();
        QCOMPARE(r.committed("SELECT COUNT(*) FROM WARE_ORDER").toInt(), 2);
        QCOMPARE(r.cleared.size(), 0);
    }

    void clearing_withoutADatabase_failsWithTheClientsText_andChangesNothing_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("archive") << true;
        QTest::newRow("receipts") << false;
    }
    void clearing_withoutADatabase_failsWithTheClientsText_andChangesNothing()
    {
        QFETCH(bool, archive);
        MaintenanceRig r("DEL_ARCH = 0, DEL_ORDER = 0", 3, 2, false);
        // guard.Run must report failure. The second prompt must be the client's error text, and
        // the checks below show that no rows were deleted.
        QVERIFY(!r.guard.Run(
            [&] { archive ? r.maintenance.bDelAllKeysClick() : r.maintenance.bDelAllOrderClick(); }));
        QCOMPARE(r.prompts.asked.size(), 2);
        QVERIFY2(r.prompts.asked.at(1).startsWith("error: The database is not connected."),
                 qPrintable(r.prompts.asked.at(1)));
        QCOMPARE(r.cleared.size(), 0);
        QCOMPARE(r.committed("SELECT COUNT(*) FROM ARCH").toInt(), 3);
        QCOMPARE(r.committed("SELECT COUNT(*) FROM WARE_ORDER").toInt(), 2);
    }

    // The copy, whatever the target: asked, disconnected, copied or refused, and the
    // program ends; the original opens with its rows in every case.
    void copy_endsTheProgram_andLeavesTheOriginalIntact_data()
    {
        // "locked" is a marker rather than a message: the error number in that text depends on the
        // system, so only its prefix is checked.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result");
        QTest::newRow("a new file") << "backup/copy.gdb"
                                    << "message: Файл БД успешно скопирован!";
        QTest::newRow("over an existing file") << "backup/old.gdb"
                                               << "message: Файл БД успешно скопирован!";
        QTest::newRow("the database itself")
            << "data/archive.gdb" << QString("message: Ошибка копирования файла БД (%1)!").arg(EINVAL);
        QTest::newRow("a folder that cannot be written") << "locked/copy.gdb"
                                                         << "locked";
    }
    void copy_endsTheProgram_andLeavesTheOriginalIntact()
    {
        QFETCH(QString, target);
        QFETCH(QString, result);
        MaintenanceRig r;
        // Every row prepares the same folders: an existing old.gdb for the "over an existing file"
        // row and a locked folder for the "cannot be written" row.
        QDir(r.folder.path()).mkpath("backup");
        QFile old(r.folder.filePath("backup/old.gdb"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an old backup");
        old.close();
        QDir(r.folder.path()).mkpath("locked");
        const LockedFolder locked(r.folder.filePath("locked"));
        QVERIFY(locked.locked());

        const QString chosen = r.folder.filePath(target);
        // The scripted save dialog returns the chosen full path.
        r.prompts.fileAnswers = {chosen};
        r.maintenance.bCopyBaseClick();

        // The three prompts are, in order, the confirmation, the save dialog opened in the data
        // folder, and the result message.
        QCOMPARE(r.prompts.asked.size(), 3);
        QCOMPARE(r.prompts.asked.at(0), "confirm: " + DatabaseMaintenance::CopyQuestion());
        QCOMPARE(r.prompts.asked.at(1), "save: " + r.folder.filePath("data"));
        if (result == "locked") {
            QVERIFY2(r.prompts.asked.at(2).startsWith("message: Ошибка копирования файла БД ("),
                     qPrintable(r.prompts.asked.at(2)));
        } else {
            QCOMPARE(r.prompts.asked.at(2), result);
        }
        // In every row, success or failure, the program asks to close exactly once, and the
        // database is left disconnected.
        QCOMPARE(r.closing.size(), 1);
        QVERIFY(!r.database.db().IsConnected());
        QVERIFY(r.link.InputHeld());

        // The original, as the database's own tool and the program read it.
        QCOMPARE(IsqlScalar(r.path, "SELECT COUNT(*) FROM ARCH"), QString("3"));
        QCOMPARE(r.committed("SELECT COUNT(*) FROM WARE_ORDER").toInt(), 2);
        if (result.contains("успешно")) {
            QCOMPARE(IsqlScalar(chosen, "SELECT COUNT(*) FROM ARCH"), QString("3"));
            // Two receipts with IDs 1 and 2 sum to 3, which shows that the copy holds the receipts
            // table as well.
            QCOMPARE(IsqlScalar(chosen, "SELECT SUM(ID) FROM WARE_ORDER"), QString("3"));
        }
        // For a new file, old.gdb must remain and no other file may appear beside the copy.
        if (target == "backup/copy.gdb")
            QCOMPARE(QDir(r.folder.filePath("backup")).entryList(QDir::Files | QDir::Hidden),
                     (QStringList{"copy.gdb", "old.gdb"}));
        // The refused copy must leave nothing in the locked folder.
        if (result == "locked")
            QCOMPARE(QDir(r.folder.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void copyQuestion_cancelled_leavesEverythingAsItWas()
    {
        MaintenanceRig r;
        r.prompts.confirmAnswers = {false};
        r.maintenance.bCopyBaseClick();
        // Cancelling the confirmation shows no further prompt and leaves the database connected
        // and the program running.
        QCOMPARE(r.prompts.asked, QStringList{"confirm: " + DatabaseMaintenance::CopyQuestion()});
        QVERIFY(r.database.db().IsConnected());
        QVERIFY(r.database.t().IsOpen());
        QVERIFY(!r.link.InputHeld());
        QCOMPARE(r.closing.size(), 0);
    }

    void saveDialogCancelled_stillEndsTheProgram()
    {
        MaintenanceRig r;
        // An empty path stands for a cancelled save dialog, so there is no result message. The
        // database has already been disconnected, so the program still ends.
        r.prompts.fileAnswers = {QString()};
        r.maintenance.bCopyBaseClick();
        QCOMPARE(r.prompts.asked.size(), 2);
        QCOMPARE(r.closing.size(), 1);
        QVERIFY(!r.database.db().IsConnected());
    }

    // The device asks for the counters again while the save dialog is open: nothing is
    // taken from it any more, so nothing reaches the closed database.
    void deviceInput_whileTheSaveDialogIsOpen_isNotTaken()
    {
        MaintenanceRig r;
        r.enterServiceMode();
        // The callback runs while the save dialog is open and delivers eight bytes from the
        // device.
        r.prompts.whileSaving = [&r] { r.device("AA 00 01 00 02 00 03 55"); };
        r.prompts.fileAnswers = {QString()};
        r.maintenance.bCopyBaseClick();
        // All eight bytes stay waiting on the link, so none were read, and no reply and no error
        // prompt follow.
        QCOMPARE(r.link.waiting(), 8);
        QCOMPARE(r.sent(), QString());
        QCOMPARE(r.prompts.asked.filter("error"), QStringList());
        QCOMPARE(r.closing.size(), 1);
    }

    void copy_withoutADatabase_failsWithTheClientsText_andTheProgramGoesOn()
    {
        MaintenanceRig r("DEL_ARCH = 0, DEL_ORDER = 0", 3, 2, false);
        QVERIFY(!r.guard.Run([&] { r.maintenance.bCopyBaseClick(); }));
        QCOMPARE(r.prompts.asked.size(), 2);
        QVERIFY(r.prompts.asked.at(1).startsWith("error: The database is not connected."));
        // Without a database nothing is disconnected, so no close is requested and input is not
        // held.
        QCOMPARE(r.closing.size(), 0);
        QVERIFY(!r.link.InputHeld());
    }
};

// QTEST_MAIN creates an application object, which the window's checkboxes need.
QTEST_MAIN(TestDatabaseMaintenance)
#include "tst_database_maintenance.moc"
