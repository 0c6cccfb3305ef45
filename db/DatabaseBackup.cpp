// The daily verified copy of the archive file.

#include "db/DatabaseBackup.h"

#include "db/RowCounts.h"
#include "support/IniFile.h"
#include "support/OperatorError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Section "Backup" of the settings file: "Started" holds the day of a copy being
// made (a process that ends meanwhile leaves it behind), "Failed" and "Reason" the
// last failure until a good copy follows, which removes the section.
const QString Section = QStringLiteral("Backup");
const QString KeyStarted = QStringLiteral("Started");
const QString KeyFailed = QStringLiteral("Failed");
const QString KeyReason = QStringLiteral("Reason");
const QString Interrupted = QStringLiteral("interrupted");
const char* const DayFormat = "yyyy-MM-dd";
const char* const TemporarySuffix = ".part";

constexpr std::size_t CopyPiece = std::size_t(1) << 20;

class BackupFailure : public std::runtime_error
{
public:
    explicit BackupFailure(const QString& reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromStdString(what()); }
};

// The steps a failure names, in the operator's language; the system's and the
// database client's own words follow them.
const QString StepMakeFolder = QString::fromUtf8("папка копий не создаётся");
const QString StepReadDatabase = QString::fromUtf8("чтение базы");
const QString StepCreateCopy = QString::fromUtf8("создание копии");
const QString StepWriteCopy = QString::fromUtf8("запись копии");
const QString StepFlushCopy = QString::fromUtf8("сброс копии на диск");
const QString StepCheckCopy = QString::fromUtf8("проверка копии");
const QString StepRename = QString::fromUtf8("копия не переименована");

[[noreturn]] void FailWithErrno(const QString& step, int error)
{
    throw BackupFailure(step + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

// A file descriptor closed when it goes out of scope (a failure path has nothing to
// keep); Close reports what the system says.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int Close() { return ::close(std::exchange(m_fd, -1)); }

private:
    int m_fd;
};

void WriteAll(FileWrites& writes, int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = writes.Write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            FailWithErrno(StepWriteCopy, errno);
        }
        if (written == 0)
            FailWithErrno(StepWriteCopy, ENOSPC);
        data += written;
        size -= std::size_t(written);
    }
}

// Copies the file byte for byte into a new file and flushes that to the disk.
void CopyFlushed(const QString& from, const QString& to, FileWrites& writes)
{
    Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        FailWithErrno(StepReadDatabase, errno);
    Descriptor out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out.valid())
        FailWithErrno(StepCreateCopy, errno);
    std::vector<char> buffer(CopyPiece);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            FailWithErrno(StepReadDatabase, errno);
        }
        if (got == 0)
            break;
        WriteAll(writes, out.get(), buffer.data(), std::size_t(got));
    }
    if (writes.Sync(out.get()) != 0)
        FailWithErrno(StepFlushCopy, errno);
    if (out.Close() != 0)
        FailWithErrno(StepFlushCopy, errno);
}

// A rename reaches the disk when the folder holding it is flushed. The copy is whole
// and flushed before; a failure here cannot make it worse, so it is not an error.
void FlushFolder(const QString& folder)
{
    Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

// The rows of every table, or the step's failure in the client's words.
RowCounts Counted(const QString& step, const QString& path)
{
    try {
        return CountRowsOfEveryTable(path);
    } catch (const OperatorError& error) {
        throw BackupFailure(step + QStringLiteral(": ") + error.text());
    }
}

// The settings file's notes; a file that cannot be written loses the note, nothing more.
void EditNotes(const QString& settingsFile, const std::function<void(IniEdit&)>& change)
{
    try {
        IniEdit edit{IniFile(settingsFile)};
        change(edit);
        edit.Commit();
    } catch (const OperatorError&) {
    }
}

} // namespace

DatabaseBackup::DatabaseBackup(QString databasePath, QString backupFolder, QString settingsFile,
                               Services services)
    : m_databasePath(std::move(databasePath)), m_folder(std::move(backupFolder)),
      m_settingsFile(std::move(settingsFile)), m_baseName(QFileInfo(m_databasePath).completeBaseName()),
      m_s(services)
{
}

bool DatabaseBackup::IsLocalDatabaseFile(const QString& path)
{
    const QFileInfo file(path);
    return file.isAbsolute() && file.isFile();
}

QString DatabaseBackup::BackupPath(QDate day) const
{
    return QDir(m_folder).filePath(m_baseName + QLatin1Char('-') + day.toString(DayFormat) +
                                   QStringLiteral(".gdb"));
}

QString DatabaseBackup::TemporaryPath(QDate day) const
{
    return BackupPath(day) + QLatin1String(TemporarySuffix);
}

void DatabaseBackup::StartUp()
{
    if (!IsLocalDatabaseFile(m_databasePath))
        return;
    // Only one copy of the program runs: a temporary file now is one whose process
    // ended before it was done.
    RemoveTemporaryFiles();
    const IniDocument notes = IniFile(m_settingsFile).Read();
    if (const std::optional<QString> started = notes.value(Section, KeyStarted)) {
        EditNotes(m_settingsFile, [&](IniEdit& edit) {
            edit.deleteKey(Section, KeyStarted);
            edit.writeString(Section, KeyFailed, *started);
            edit.writeString(Section, KeyReason, Interrupted);
        });
    }
}

std::optional<DatabaseBackup::Failure> DatabaseBackup::LastFailure() const
{
    const IniDocument notes = IniFile(m_settingsFile).Read();
    const std::optional<QString> failed = notes.value(Section, KeyFailed);
    if (!failed)
        return std::nullopt;
    const QString reason = notes.readString(Section, KeyReason);
    const bool interrupted = reason == Interrupted;
    return Failure{QDate::fromString(*failed, DayFormat), interrupted ? QString() : reason, interrupted};
}

QList<QDate> DatabaseBackup::BackupDays() const
{
    const QRegularExpression pattern(
        QStringLiteral("^%1-(\\d{4}-\\d{2}-\\d{2})\\.gdb$").arg(QRegularExpression::escape(m_baseName)));
    QList<QDate> days;
    for (const QString& name : QDir(m_folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QDate day = QDate::fromString(match.captured(1), DayFormat);
        if (day.isValid())
            days << day;
    }
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

QDate DatabaseBackup::LastGoodBackup() const
{
    const QList<QDate> days = BackupDays();
    return days.isEmpty() ? QDate() : days.first();
}

void DatabaseBackup::RemoveTemporaryFiles() const
{
    const QDir folder(m_folder);
    const QStringList parts =
        folder.entryList({m_baseName + QStringLiteral("-*.gdb") + TemporarySuffix}, QDir::Files);
    for (const QString& name : parts)
        QFile::remove(folder.filePath(name));
}

void DatabaseBackup::KeepNewest() const
{
    const QList<QDate> days = BackupDays();
    for (qsizetype i = KeptBackups; i < days.size(); ++i)
        QFile::remove(BackupPath(days.at(i)));
}

DatabaseBackup::Outcome DatabaseBackup::AtProgramEnd()
{
    if (!IsLocalDatabaseFile(m_databasePath))
        return Outcome::NotApplicable;
    const QDate today = m_s.clock.now().date();
    if (QFileInfo::exists(BackupPath(today)))
        return Outcome::AlreadyMade;

    EditNotes(m_settingsFile,
              [&](IniEdit& edit) { edit.writeString(Section, KeyStarted, today.toString(DayFormat)); });
    try {
        MakeCopy(today);
    } catch (const BackupFailure& failure) {
        QFile::remove(TemporaryPath(today));
        EditNotes(m_settingsFile, [&](IniEdit& edit) {
            edit.deleteKey(Section, KeyStarted);
            edit.writeString(Section, KeyFailed, today.toString(DayFormat));
            edit.writeString(Section, KeyReason, failure.reason());
        });
        return Outcome::Failed;
    }
    EditNotes(m_settingsFile, [&](IniEdit& edit) { edit.deleteSection(Section); });
    KeepNewest();
    return Outcome::Made;
}

void DatabaseBackup::MakeCopy(QDate day)
{
    if (!QDir().mkpath(m_folder))
        throw BackupFailure(StepMakeFolder + QStringLiteral(": ") + QDir::toNativeSeparators(m_folder));
    RemoveTemporaryFiles();
    const QString temporary = TemporaryPath(day);
    const RowCounts original = Counted(StepReadDatabase, m_databasePath);
    CopyFlushed(m_databasePath, temporary, m_s.writes);
    const QString difference = FirstDifference(original, Counted(StepCheckCopy, temporary));
    if (!difference.isEmpty())
        throw BackupFailure(StepCheckCopy + QStringLiteral(": ") + difference);
    // The final name is given only now, and never over an existing file.
    if (!QFile::rename(temporary, BackupPath(day)))
        throw BackupFailure(StepRename + QStringLiteral(": ") + QDir::toNativeSeparators(BackupPath(day)));
    FlushFolder(m_folder);
}
