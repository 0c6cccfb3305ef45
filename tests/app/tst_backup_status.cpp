// The Service page's account of the daily database copies, on real notes in a settings
// file and real copies in a folder: the day shown, and what the start after a failed
// or cut-short copy tells.

#include "app/BackupStatus.h"
#include "fakes/FaultyFileWrites.h"
#include "fakes/FixedClock.h"
#include "fakes/RecordingFeedback.h"
#include "support/IniFile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot make %s", qPrintable(path));
}

} // namespace

class BackupStatusTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheNewestCopysDay_data();
    void showsTheNewestCopysDay();
    void startAfterAFailedCopy_tellsOfIt_data();
    void startAfterAFailedCopy_tellsOfIt();
};

void BackupStatusTest::showsTheNewestCopysDay_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << QStringList{} << "нет";
    QTest::newRow("only remains and others")
        << QStringList{"archive-2026-03-02.gdb.part", "notes.txt"} << "нет";
    QTest::newRow("newest of several")
        << QStringList{"archive-2026-02-27.gdb", "archive-2026-03-01.gdb", "archive-2025-12-31.gdb"}
        << "01.03.2026";
}

void BackupStatusTest::showsTheNewestCopysDay()
{
    QFETCH(QStringList, files);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    Touch(dir.filePath("archive.gdb"));
    QDir().mkpath(dir.filePath("backup"));
    for (const QString& name : files)
        Touch(dir.filePath("backup/" + name));
    FixedClock clock;
    FaultyFileWrites writes;
    const DatabaseBackup backup(dir.filePath("archive.gdb"), dir.filePath("backup"),
                                dir.filePath("krv-b7.ini"), {clock, writes});
    RecordingFeedback feedback;
    QLabel label("нет");
    BackupStatus status({&label}, backup, feedback);
    status.ShowLastBackup();
    status.ReportLastFailure();
    QCOMPARE(label.text(), shown);
    QCOMPARE(label.toolTip(), QString());
    QVERIFY(feedback.serviceLine.isEmpty());
}

void BackupStatusTest::startAfterAFailedCopy_tellsOfIt_data()
{
    QTest::addColumn<QStringList>("notes"); // key=value lines of section "Backup"
    QTest::addColumn<QString>("details");
    QTest::newRow("failed") << QStringList{"Failed=2026-03-02",
                                           "Reason=запись копии: No space left on device"}
                            << "Копия базы за 02.03.2026 не сделана: запись копии: No space left on device";
    QTest::newRow("cut short") << QStringList{"Started=2026-03-02"}
                               << "Копия базы за 02.03.2026 не сделана: программа была прервана во время "
                                  "копирования";
}

void BackupStatusTest::startAfterAFailedCopy_tellsOfIt()
{
    QFETCH(QStringList, notes);
    QFETCH(QString, details);
    QTemporaryDir dir;
    Touch(dir.filePath("archive.gdb"));
    IniFile settings(dir.filePath("krv-b7.ini"));
    for (const QString& note : notes)
        settings.writeString("Backup", note.section('=', 0, 0), note.section('=', 1));
    FixedClock clock;
    FaultyFileWrites writes;
    DatabaseBackup backup(dir.filePath("archive.gdb"), dir.filePath("backup"), settings.path(),
                          {clock, writes});
    backup.StartUp();
    RecordingFeedback feedback;
    QLabel label("нет");
    BackupStatus status({&label}, backup, feedback);
    status.ReportLastFailure();
    // The line's large type holds a short line; the reason is the label's tool tip.
    QCOMPARE(feedback.serviceLine, QStringList{"Копия базы за 02.03.2026 не сделана!"});
    QCOMPARE(label.toolTip(), details);
    QCOMPARE(label.text(), QString("нет"));
}

QTEST_MAIN(BackupStatusTest)
#include "tst_backup_status.moc"
