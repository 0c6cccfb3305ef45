// The daily copy of the archive file on the real embedded engine: one verified copy on
// the first end of a day and none on later ones, the newest fourteen kept, and the
// awkward moments: a full disk (injected at the write and, where the system lets a
// test mount one, a small real file system), a flush that fails, a copy torn without
// any call failing, a folder that cannot be made, the process killed half way.

#include "FreshDatabase.h"

#include "db/DatabaseBackup.h"
#include "db/RowCounts.h"
#include "fakes/FaultyFileWrites.h"
#include "fakes/FixedClock.h"
#include "support/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstring>

namespace {

const QDate Day1(2026, 3, 1);

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Adds rows to the archive and a receipt, so a copy has something to hold.
void AddRows(const QString& databasePath, int rows, const QString& comment = QStringLiteral("row"))
{
    SecondConnection connection(databasePath);
    connection.Execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                       "WHILE (I < %1) DO BEGIN "
                       "INSERT INTO ARCH (ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, "
                       "ENTER_MODE, COMMENT, ORIGINALKEY) VALUES (GEN_ID(GEN_ARCH_ID, 1), 'A2', "
                       "'00', '00', '00', '01', 'B8', '1C', '02', 1, 1, 1, '%2', "
                       "'A200000001B81C02'); I = I + 1; END END")
            .arg(rows)
            .arg(comment));
    connection.Execute(QStringLiteral("INSERT INTO WARE_ORDER (ID, NUMBER, DESCRIPT, PRICE, WARECOUNT) "
                                      "VALUES (GEN_ID(GEN_WARE_ORDER_ID, 1), 1, 'key', 120, 2)"));
    connection.query.GetTransaction().Commit();
}

// The names of the files in a folder, sorted.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A database with rows, a backup folder and a settings file beside it, and a clock.
struct Shop
{
    FreshDatabase database;
    FixedClock clock{QDateTime(Day1, QTime(19, 0))};
    FaultyFileWrites writes;
    QString folder = database.FilePath(QStringLiteral("backup"));
    QString settings = database.FilePath(QStringLiteral("krv-b7.ini"));

    Shop() { AddRows(database.Path(), 500); }
    DatabaseBackup backup() { return DatabaseBackup(database.Path(), folder, settings, {clock, writes}); }
    QString copyOf(QDate day) { return backup().BackupPath(day); }
};

} // namespace

class DatabaseBackupTest : public QObject
{
    Q_OBJECT
private slots:
    void firstEndOfTheDay_makesOneCopyHoldingTheSameRows();
    void laterEndsOfTheSameDay_makeNone();
    void fifteenthDay_removesTheOldestAndNothingElse();
    void failedCopy_leavesTheDatabaseAndEarlierCopiesAlone_data();
    void failedCopy_leavesTheDatabaseAndEarlierCopiesAlone();
    void failureIsToldUntilAGoodCopyFollows();
    void folderThatCannotBeMade_isAFailure();
    void killedDuringTheCopy_leavesNoFinalName_data();
    void killedDuringTheCopy_leavesNoFinalName();
    void fullFileSystem_leavesTheDatabaseAndEarlierCopiesAlone();
    void databaseOnAServer_isNeverCopied_data();
    void databaseOnAServer_isNeverCopied();
    void rowCountDifferences_data();
    void rowCountDifferences();
};

void DatabaseBackupTest::firstEndOfTheDay_makesOneCopyHoldingTheSameRows()
{
    Shop shop;
    AddRows(shop.database.Path(), 1, QString::fromUtf8("последний ключ"));
    DatabaseBackup backup = shop.backup();
    QCOMPARE(backup.LastGoodBackup(), QDate());

    QCOMPARE(backup.AtProgramEnd(), DatabaseBackup::Outcome::Made);
    QCOMPARE(FilesIn(shop.folder), QStringList{"archive-2026-03-01.gdb"});
    QCOMPARE(backup.LastGoodBackup(), Day1);
    QVERIFY(!backup.LastFailure());
    QCOMPARE(shop.writes.syncs, 1);

    // The copy opens as the program opens its archive and holds what the file held.
    const RowCounts original = CountRowsOfEveryTable(shop.database.Path());
    QCOMPARE(original.value("ARCH"), 501);
    QCOMPARE(CountRowsOfEveryTable(shop.copyOf(Day1)), original);
    SecondConnection copy(shop.copyOf(Day1));
    QCOMPARE(copy.Scalar("SELECT COMMENT FROM ARCH WHERE ID = 501").toString(),
             QString::fromUtf8("последний ключ"));
    QCOMPARE(copy.Scalar("SELECT TOTAL FROM WARE_ORDER").toDouble(), 240.0);
}

void DatabaseBackupTest::laterEndsOfTheSameDay_makeNone()
{
    Shop shop;
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Made);
    const QByteArray first = Sha256(shop.copyOf(Day1));
    AddRows(shop.database.Path(), 10);

    shop.clock.setNow(QDateTime(Day1, QTime(23, 59, 59)));
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::AlreadyMade);
    QCOMPARE(FilesIn(shop.folder), QStringList{"archive-2026-03-01.gdb"});
    QCOMPARE(Sha256(shop.copyOf(Day1)), first);
    QCOMPARE(shop.writes.written, QFileInfo(shop.database.Path()).size());

    // The next day's first end copies again, rows added meanwhile included.
    shop.clock.setNow(QDateTime(Day1.addDays(1), QTime(0, 0, 1)));
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Made);
    QCOMPARE(CountRowsOfEveryTable(shop.copyOf(Day1.addDays(1))).value("ARCH"), 510);
}

void DatabaseBackupTest::fifteenthDay_removesTheOldestAndNothingElse()
{
    Shop shop;
    QDir().mkpath(shop.folder);
    // Files the operator put there are none of the program's business.
    for (const char* name : {"archive-copy.gdb", "notes.txt", "archive-2026-02-30.gdb"}) {
        QFile file(QDir(shop.folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (int day = 0; day < 14; ++day) {
        shop.clock.setNow(QDateTime(Day1.addDays(day), QTime(20, 0)));
        QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Made);
    }
    QCOMPARE(FilesIn(shop.folder).size(), 14 + 3);

    shop.clock.setNow(QDateTime(Day1.addDays(14), QTime(20, 0)));
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Made);
    QStringList expected{"archive-2026-02-30.gdb", "archive-copy.gdb", "notes.txt"};
    for (int day = 1; day <= 14; ++day)
        expected << QStringLiteral("archive-%1.gdb").arg(Day1.addDays(day).toString(Qt::ISODate));
    expected.sort();
    QCOMPARE(FilesIn(shop.folder), expected);
    QCOMPARE(shop.backup().LastGoodBackup(), Day1.addDays(14));
}

void DatabaseBackupTest::failedCopy_leavesTheDatabaseAndEarlierCopiesAlone_data()
{
    QTest::addColumn<int>("failAfterBytes"); // -1: writes go through
    QTest::addColumn<int>("writeError");
    QTest::addColumn<int>("syncError"); // 0: the flush goes through
    QTest::addColumn<int>("zerosFrom"); // -1: the bytes are written as they are
    QTest::addColumn<QString>("reason");

    QTest::newRow("disk full at the first write")
        << 0 << ENOSPC << 0 << -1 << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("disk full half way")
        << 300 * 1024 << ENOSPC << 0 << -1 << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("write error") << 64 * 1024 << EIO << 0 << -1 << QString::fromLocal8Bit(std::strerror(EIO));
    QTest::newRow("flush fails") << -1 << 0 << EIO << -1 << QString::fromLocal8Bit(std::strerror(EIO));
    QTest::newRow("torn copy that reports success")
        << -1 << 0 << 0 << 16 * 1024 << QString::fromUtf8("проверка копии");
}

void DatabaseBackupTest::failedCopy_leavesTheDatabaseAndEarlierCopiesAlone()
{
    QFETCH(int, failAfterBytes);
    QFETCH(int, writeError);
    QFETCH(int, syncError);
    QFETCH(int, zerosFrom);
    QFETCH(QString, reason);

    Shop shop;
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Made);
    const QByteArray earlier = Sha256(shop.copyOf(Day1));
    const RowCounts before = CountRowsOfEveryTable(shop.database.Path());

    const QDate day2 = Day1.addDays(1);
    shop.clock.setNow(QDateTime(day2, QTime(19, 0)));
    if (failAfterBytes >= 0)
        shop.writes.failWritesAfter = failAfterBytes;
    shop.writes.writeError = writeError;
    if (syncError)
        shop.writes.syncError = syncError;
    if (zerosFrom >= 0)
        shop.writes.zerosFrom = zerosFrom;
    shop.writes.written = 0;

    DatabaseBackup backup = shop.backup();
    QCOMPARE(backup.AtProgramEnd(), DatabaseBackup::Outcome::Failed);
    QCOMPARE(FilesIn(shop.folder), QStringList{"archive-2026-03-01.gdb"});
    QCOMPARE(Sha256(shop.copyOf(Day1)), earlier);
    QCOMPARE(CountRowsOfEveryTable(shop.database.Path()), before);
    QCOMPARE(backup.LastGoodBackup(), Day1);
    const std::optional<DatabaseBackup::Failure> failure = backup.LastFailure();
    QVERIFY(failure);
    QCOMPARE(failure->day, day2);
    QVERIFY(!failure->interrupted);
    QVERIFY2(failure->reason.contains(reason), qPrintable(failure->reason));
}

void DatabaseBackupTest::failureIsToldUntilAGoodCopyFollows()
{
    Shop shop;
    shop.writes.failWritesAfter = 0;
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Failed);

    // The note is in the settings file, beside what is there already, so the next
    // start tells it; a start does not forget it.
    IniFile settings(shop.settings);
    QVERIFY(settings.hasKey("Backup", "Failed"));
    shop.backup().StartUp();
    QVERIFY(shop.backup().LastFailure());

    // A failed day is tried again at its next end; a good copy clears the note.
    shop.writes.failWritesAfter.reset();
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Made);
    QVERIFY(!shop.backup().LastFailure());
    QVERIFY(!settings.Read().sections().contains("Backup"));
}

void DatabaseBackupTest::folderThatCannotBeMade_isAFailure()
{
    Shop shop;
    // A file where the folder should be: not even the root user can make it.
    QFile blocker(shop.folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DatabaseBackup backup = shop.backup();
    QCOMPARE(backup.AtProgramEnd(), DatabaseBackup::Outcome::Failed);
    QVERIFY(QFileInfo(shop.folder).isFile());
    QVERIFY(backup.LastFailure());
    QVERIFY(backup.LastFailure()->reason.contains(QDir::toNativeSeparators(shop.folder)));
    QCOMPARE(backup.LastGoodBackup(), QDate());
}

void DatabaseBackupTest::killedDuringTheCopy_leavesNoFinalName_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("while writing") << "stall-write";
    QTest::newRow("written, before the flush") << "stall-flush";
}

void DatabaseBackupTest::killedDuringTheCopy_leavesNoFinalName()
{
    QFETCH(QString, moment);
    Shop shop;
    const RowCounts before = CountRowsOfEveryTable(shop.database.Path());

    QProcess child;
    child.start(QStringLiteral(KRV_BACKUP_HELPER),
                {shop.database.Path(), shop.folder, shop.settings, Day1.toString(Qt::ISODate), moment});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains('\n') && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    QVERIFY2(output == "stalled\n", output + child.readAllStandardError());
    child.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(child.waitForFinished());

    QCOMPARE(FilesIn(shop.folder), QStringList{"archive-2026-03-01.gdb.part"});

    // The next start clears the remains and tells the operator.
    DatabaseBackup backup = shop.backup();
    backup.StartUp();
    QCOMPARE(FilesIn(shop.folder), QStringList());
    const std::optional<DatabaseBackup::Failure> failure = backup.LastFailure();
    QVERIFY(failure);
    QVERIFY(failure->interrupted);
    QCOMPARE(failure->day, Day1);
    QCOMPARE(backup.LastGoodBackup(), QDate());

    // The database is whole and the day's copy is made at the next end.
    QCOMPARE(CountRowsOfEveryTable(shop.database.Path()), before);
    QCOMPARE(backup.AtProgramEnd(), DatabaseBackup::Outcome::Made);
    QVERIFY(!backup.LastFailure());
}

void DatabaseBackupTest::fullFileSystem_leavesTheDatabaseAndEarlierCopiesAlone()
{
    // A file system of its own, one and a half copies large, that only the helper
    // process sees (a user and mount namespace); systems that allow no such mount
    // have the same fault injected at the write above.
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare is not installed");
    Shop shop;
    QCOMPARE(shop.backup().AtProgramEnd(), DatabaseBackup::Outcome::Made);
    const QString earlier = shop.database.FilePath(QStringLiteral("earlier.gdb"));
    QVERIFY(QFile::rename(shop.copyOf(Day1), earlier));
    const QByteArray earlierHash = Sha256(earlier);
    const RowCounts before = CountRowsOfEveryTable(shop.database.Path());
    const qint64 size = QFileInfo(shop.database.Path()).size();
    const QString limited = shop.database.FilePath(QStringLiteral("limited"));
    QVERIFY(QDir().mkpath(limited));

    QProcess child;
    const QString script = QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" && shift && exec \"$@\"")
                               .arg((size + size / 2) / 1024);
    child.start(unshare, {"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", limited,
                          QStringLiteral(KRV_BACKUP_HELPER), shop.database.Path(), limited, shop.settings,
                          Day1.addDays(1).toString(Qt::ISODate), "end", earlier, Day1.toString(Qt::ISODate)});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray errors = child.readAllStandardError();
    if (errors.contains("mount") || errors.contains("unshare"))
        QSKIP(qPrintable("this system allows the test no file system of its own: " + errors));
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(child.exitCode(), 0);

    QCOMPARE(lines.value(0), QByteArray("failed"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.value(1), "archive-2026-03-01.gdb " + QByteArray::number(size) + " " + earlierHash);
    QCOMPARE(CountRowsOfEveryTable(shop.database.Path()), before);
    const std::optional<DatabaseBackup::Failure> failure = shop.backup().LastFailure();
    QVERIFY(failure);
    QVERIFY2(failure->reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(failure->reason));
}

void DatabaseBackupTest::databaseOnAServer_isNeverCopied_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("host and path") << "shop-server:/srv/krv/archive.gdb";
    QTest::newRow("host and port") << "shop-server/3050:/srv/krv/archive.gdb";
    QTest::newRow("url") << "inet://shop-server/srv/krv/archive.gdb";
    QTest::newRow("missing file") << "/nonexistent/archive.gdb";
}

void DatabaseBackupTest::databaseOnAServer_isNeverCopied()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    FixedClock clock;
    FaultyFileWrites writes;
    const QString folder = dir.filePath("backup");
    DatabaseBackup backup(path, folder, dir.filePath("krv-b7.ini"), {clock, writes});
    QVERIFY(!DatabaseBackup::IsLocalDatabaseFile(path));
    backup.StartUp();
    QCOMPARE(backup.AtProgramEnd(), DatabaseBackup::Outcome::NotApplicable);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(dir.filePath("krv-b7.ini")));
    QVERIFY(!backup.LastFailure());
}

void DatabaseBackupTest::rowCountDifferences_data()
{
    QTest::addColumn<RowCounts>("copy");
    QTest::addColumn<QString>("difference");
    QTest::newRow("same") << RowCounts{{"ARCH", 3}, {"SETUP", 1}} << QString();
    QTest::newRow("fewer rows") << RowCounts{{"ARCH", 2}, {"SETUP", 1}}
                                << QString::fromUtf8("таблица ARCH: строк в копии 2, в базе 3");
    QTest::newRow("table missing") << RowCounts{{"ARCH", 3}}
                                   << QString::fromUtf8("таблицы SETUP нет в копии");
    QTest::newRow("table added") << RowCounts{{"ARCH", 3}, {"SETUP", 1}, {"X", 0}}
                                 << QString::fromUtf8("таблицы X нет в базе");
}

void DatabaseBackupTest::rowCountDifferences()
{
    QFETCH(RowCounts, copy);
    QFETCH(QString, difference);
    QCOMPARE(FirstDifference(RowCounts{{"ARCH", 3}, {"SETUP", 1}}, copy), difference);
}

QTEST_GUILESS_MAIN(DatabaseBackupTest)
#include "tst_DatabaseBackup.moc"
