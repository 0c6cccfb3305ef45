#pragma once
// The daily copy of the archive file. At the first end of the program on a day, once
// the database is closed, the file is copied into the backup folder under a temporary
// name, flushed to the disk, attached and counted table by table against the
// original, and only then given its final name "<base>-YYYY-MM-DD.gdb"; the newest 14
// copies are kept. A copy that fails anywhere is deleted, so no half copy ever holds a
// final name and an earlier good copy is never replaced; the failure is noted in
// section "Backup" of the settings file and told at the next start. The database file
// itself is only ever read.
//
// Only a database that is a local file is copied: an archive on a server is the
// server's to back up.
//
// Construction (main window):
//   DatabaseBackup backup(ProgramDir + "data/archive.gdb", ProgramDir + "data/backup",
//                         SettingsFile, {clock, writes});
// StartUp() as the window is created; AtProgramEnd() after the database is closed.

#include "db/FileWrites.h"
#include "support/Clock.h"

#include <QDate>
#include <QString>

#include <optional>

class DatabaseBackup
{
public:
    static constexpr int KeptBackups = 14;

    struct Services
    {
        Clock& clock;
        FileWrites& writes; // the copy's bytes and its flush go through here
    };

    // What the last attempt left to tell the operator.
    struct Failure
    {
        QDate day;
        QString reason;   // the system's or the database client's words
        bool interrupted; // the program ended while the copy was being made
    };

    enum class Outcome
    {
        NotApplicable, // the database is not a local file
        AlreadyMade,   // today's copy exists
        Made,
        Failed,
    };

    DatabaseBackup(QString databasePath, QString backupFolder, QString settingsFile, Services services);

    // As the program starts: a copy that was cut short by the end of the process is
    // deleted and noted as a failure. Never throws.
    void StartUp();
    // The failure noted by an earlier attempt that no good copy has followed yet.
    std::optional<Failure> LastFailure() const;
    // The day of the newest good copy; null when there is none.
    QDate LastGoodBackup() const;

    // The end of the program, after the database is closed: makes today's copy unless
    // it exists, then keeps the newest KeptBackups. Never throws.
    Outcome AtProgramEnd();

    // True for a path that names a local file; false for a server's database
    // ("host:/path", "inet://host/path") and for a file that is not there.
    static bool IsLocalDatabaseFile(const QString& path);
    // The final and the temporary name of the copy of a day.
    QString BackupPath(QDate day) const;
    QString TemporaryPath(QDate day) const;

private:
    void MakeCopy(QDate day);
    void RemoveTemporaryFiles() const;
    void KeepNewest() const;
    QList<QDate> BackupDays() const;

    QString m_databasePath;
    QString m_folder;
    QString m_settingsFile;
    QString m_baseName;
    Services m_s;
};
