// The backup copy of the database file: what it writes, what it refuses, and that
// neither the original nor the chosen target is ever left damaged.

#include "service/DatabaseFileCopy.h"

#include "LockedFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open or a short write fails the running test.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every name in a folder, hidden ones included.
QStringList Names(const QString& folder)
{
    // Hidden entries are listed so that a dot-named leftover from an unfinished copy would still
    // appear, and sorting by name keeps the comparison with a fixed list stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Several megabytes, so the copy takes more than one read and write.
QByteArray Contents()
{
    // The size is 3 * 1024 * 1024 + 17 = 3145745 bytes. Because that number is odd, it is not a
    // multiple of any power-of-two buffer, so the last read of a copy loop is a short one.
    QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
    // The fixed seed gives the same bytes on every run, so a failing comparison can be repeated
    // exactly.
    QRandomGenerator generator(42);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

class TestDatabaseFileCopy : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init before each test function, so every test starts from a new temporary folder
    // with empty data and backup folders and a freshly written source.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir(m_dir->path()).mkpath("data");
        QDir(m_dir->path()).mkpath("backup");
        m_source = m_dir->filePath("data/archive.gdb");
        m_original = Contents();
        Write(m_source, m_original);
    }
    // Destroying the QTemporaryDir removes the folder and everything left in it, including any
    // links a test created.
    void cleanup() { m_dir.reset(); }

    void newFile_getsEveryByte_andNothingElseIsLeftInItsFolder()
    {
        const QString target = m_dir->filePath("backup/copy.gdb");
        // Zero is success; every failing case below expects an errno value instead.
        QCOMPARE(CopyDatabaseFile(m_source, target), 0);
        QCOMPARE(Read(target), m_original);
        // The folder holds exactly the target, so no temporary or partial file may be left beside
        // it.
        QCOMPARE(Names(m_dir->filePath("backup")), QStringList{"copy.gdb"});
        QCOMPARE(Read(m_source), m_original);
    }

    void existingFile_isReplacedWhole()
    {
        const QString target = m_dir->filePath("backup/old.gdb");
        // The old content is 10 MiB against a copy of about 3 MiB. If the target were written over
        // without being cut to length, trailing 'x' bytes would remain and the Read comparison
        // would fail.
        Write(target, QByteArray(10 * 1024 * 1024, 'x')); // longer than the copy
        QCOMPARE(CopyDatabaseFile(m_source, target), 0);
        QCOMPARE(Read(target), m_original);
        QCOMPARE(Names(m_dir->filePath("backup")), QStringList{"old.gdb"});
    }

    void relativeTarget_isTakenFromTheWorkingFolder()
    {
        const QString before = QDir::currentPath();
        // The working folder belongs to the whole process, so it is put back before any QCOMPARE
        // can return early and leave it changed for later tests.
        QDir::setCurrent(m_dir->filePath("backup"));
        const int result = CopyDatabaseFile(m_source, "copy.gdb");
        QDir::setCurrent(before);
        QCOMPARE(result, 0);
        QCOMPARE(Read(m_dir->filePath("backup/copy.gdb")), m_original);
    }

    void theSourceItself_isRefused_andLeftUntouched_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the same path") << "same";
        QTest::newRow("the same file by another path") << "dotted";
        QTest::newRow("a symbolic link to it") << "symlink";
        QTest::newRow("a hard link to it") << "hardlink";
    }
    void theSourceItself_isRefused_andLeftUntouched()
    {
        QFETCH(QString, how);
        QString target = m_source;
        if (how == "dotted") {
            // The string differs from the source path but resolves to the same file through
            // backup/.., so a plain comparison of the path text would not catch it.
            target = m_dir->filePath("backup/../data/archive.gdb");
        } else if (how == "symlink") {
            target = m_dir->filePath("backup/link.gdb");
            QVERIFY(QFile::link(m_source, target));
        } else if (how == "hardlink") {
            target = m_dir->filePath("backup/hard.gdb");
            // A hard link is a second name for the same file with no link to follow, so only
            // comparing the file's identity can reveal it.
            QCOMPARE(::link(QFile::encodeName(m_source).constData(), QFile::encodeName(target).constData()),
                     0);
        }
        // The inode is recorded so that replacing the source with a new file of equal content
        // would still be detected at the comparison below.
        struct stat before
        {
        };
        QCOMPARE(::stat(QFile::encodeName(m_source).constData(), &before), 0);

        // All four ways of naming the source must give EINVAL.
        QCOMPARE(CopyDatabaseFile(m_source, target), EINVAL);

        struct stat after
        {
        };
        QCOMPARE(::stat(QFile::encodeName(m_source).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(Read(m_source), m_original);
        // The data folder must still hold only the source, with nothing written beside it.
        QCOMPARE(Names(m_dir->filePath("data")), QStringList{"archive.gdb"});
    }

    void folderThatCannotBeWritten_failsWithTheSystemsCode_andLeavesAnExistingTargetAsItWas()
    {
        const QString folder = m_dir->filePath("locked");
        QDir().mkpath(folder);
        Write(folder + "/old.gdb", "the old backup");
        const LockedFolder locked(folder);
        // QVERIFY2 stops the test if the lock did not take effect, since every check below assumes
        // that writing into the folder fails.
        QVERIFY2(locked.locked(), "the folder could not be locked");

        const int error = CopyDatabaseFile(m_source, folder + "/old.gdb");
        // Which code the system gives depends on the platform and on privileges, so any of the
        // three is accepted, and the message shows the number on failure.
        QVERIFY2(error == EACCES || error == EPERM || error == EROFS, qPrintable(QString::number(error)));
        QCOMPARE(Read(folder + "/old.gdb"), QByteArray("the old backup"));
        QCOMPARE(Names(folder), QStringList{"old.gdb"});
        QCOMPARE(Read(m_source), m_original);
    }

    // A disk that fills up half way: the file size limit stops the writes as a full disk
    // would, after part of the copy has been written.
    void writeFailingHalfWay_leavesNeitherAPartialFileNorAChangedTarget()
    {
        const QString target = m_dir->filePath("backup/old.gdb");
        Write(target, "the old backup");
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it
        // makes the write fail with EFBIG instead.
        const auto previous = ::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered, to 1 MiB against a source of about 3 MiB, so the writes
        // fail after part of the copy is on disk.
        small.rlim_cur = 1024 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);

        const int error = CopyDatabaseFile(m_source, target);

        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);
        // The limit and the signal handler are restored above before the first comparison, because
        // a failing QCOMPARE returns at once and later tests in this process would otherwise run
        // under the 1 MiB limit.
        QCOMPARE(error, EFBIG);
        QCOMPARE(Read(target), QByteArray("the old backup"));
        // Neither the partial copy nor any temporary file may remain in the folder.
        QCOMPARE(Names(m_dir->filePath("backup")), QStringList{"old.gdb"});
        QCOMPARE(Read(m_source), m_original);
    }

    void missingSource_failsWithTheSystemsCode_andWritesNothing()
    {
        QCOMPARE(CopyDatabaseFile(m_dir->filePath("data/none.gdb"), m_dir->filePath("backup/copy.gdb")),
                 ENOENT);
        // A source that cannot be opened must leave the backup folder empty.
        QCOMPARE(Names(m_dir->filePath("backup")), QStringList());
    }

    void missingTargetFolder_failsWithTheSystemsCode()
    {
        // The folder "nowhere" is never created, so the target's parent is missing.
        QCOMPARE(CopyDatabaseFile(m_source, m_dir->filePath("nowhere/copy.gdb")), ENOENT);
        QCOMPARE(Read(m_source), m_original);
    }

    void copy_keepsTheOriginalsPermissionsForReading()
    {
        // The mode is owner read-write and group read, so the copy must not fall back to a default
        // mode.
        QVERIFY(QFile::setPermissions(m_source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString target = m_dir->filePath("backup/copy.gdb");
        QCOMPARE(CopyDatabaseFile(m_source, target), 0);
        // The mask keeps only the six read and write bits, so execute bits and Qt's
        // user-permission flags do not affect the comparison.
        QCOMPARE(QFile::permissions(target) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

private:
    // The folder is held through a pointer so that init and cleanup can create and destroy it
    // around each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QByteArray m_original;
};

// No application object is created, because these tests use only file and directory classes.
QTEST_APPLESS_MAIN(TestDatabaseFileCopy)
#include "tst_database_file_copy.moc"
