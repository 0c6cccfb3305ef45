// Test helper: the program's end-of-day backup in a process of its own, so a test can
// kill it at a chosen moment or run it in a folder of limited size.
//
//   BackupChild <database> <backup folder> <settings file> <day> stall-write
//   BackupChild <database> <backup folder> <settings file> <day> stall-flush
//       makes the day's copy and stops for good at the first write of its bytes, or
//       once they are all written, just before they are flushed; says "stalled" on
//       standard output and waits to be killed.
//   BackupChild <database> <backup folder> <settings file> <day> end [<earlier copy> <its day>]
//       puts the earlier copy into the folder under its day's name first (the folder
//       may be one that only this process sees), makes the day's copy, and prints the
//       outcome followed by one line "<name> <size> <sha-256>" for each file left in
//       the folder.

#include "db/DatabaseBackup.h"
#include "fakes/FixedClock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

// Writes that stop the process's progress at one moment of the copy.
class StallingWrites : public FileWrites
{
public:
    explicit StallingWrites(bool atFlush) : m_atFlush(atFlush) {}
    ssize_t Write(int fd, const void* data, std::size_t size) override
    {
        if (!m_atFlush)
            Stall();
        return m_real.Write(fd, data, size);
    }
    int Sync(int fd) override
    {
        if (m_atFlush)
            Stall();
        return m_real.Sync(fd);
    }

private:
    [[noreturn]] static void Stall()
    {
        std::printf("stalled\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    bool m_atFlush;
    SystemFileWrites m_real;
};

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

const char* OutcomeName(DatabaseBackup::Outcome outcome)
{
    switch (outcome) {
    case DatabaseBackup::Outcome::NotApplicable:
        return "not-applicable";
    case DatabaseBackup::Outcome::AlreadyMade:
        return "already-made";
    case DatabaseBackup::Outcome::Made:
        return "made";
    case DatabaseBackup::Outcome::Failed:
        return "failed";
    }
    return "?";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 6) {
        std::fprintf(stderr, "usage: BackupChild <database> <folder> <settings> <day> <mode> ...\n");
        return 2;
    }
    const QString& folder = arguments[2];
    const QDate day = QDate::fromString(arguments[4], Qt::ISODate);
    const QString& mode = arguments[5];
    FixedClock clock(QDateTime(day, QTime(18, 0)));

    if (mode == QLatin1String("stall-write") || mode == QLatin1String("stall-flush")) {
        StallingWrites writes(mode == QLatin1String("stall-flush"));
        DatabaseBackup backup(arguments[1], folder, arguments[3], {clock, writes});
        backup.AtProgramEnd();
        std::fprintf(stderr, "the copy did not stall\n");
        return 1;
    }

    SystemFileWrites writes;
    DatabaseBackup backup(arguments[1], folder, arguments[3], {clock, writes});
    if (arguments.size() == 8) {
        const QDate earlierDay = QDate::fromString(arguments[7], Qt::ISODate);
        if (!QFile::copy(arguments[6], backup.BackupPath(earlierDay))) {
            std::fprintf(stderr, "cannot place the earlier copy\n");
            return 1;
        }
    }
    std::printf("%s\n", OutcomeName(backup.AtProgramEnd()));
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name))
        std::printf("%s %lld %s\n", qPrintable(file.fileName()), file.size(),
                    Sha256(file.filePath()).constData());
    return 0;
}
