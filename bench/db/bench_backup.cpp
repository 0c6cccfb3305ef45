// What the daily copy of the archive adds to the program's end, on an archive file of
// 100 MiB made at the start of the run, measured in the same loop as its references
// so that drift of the shared machine falls on all alike.
//
// DailyCopy: one day's copy as the program makes it at its end (the rows of every
// table counted in the database, the file copied and flushed to the disk, the copy
// attached and counted again, renamed, the folder flushed), as a ratio to copying the
// file alone with no flush ("ratio"), and to copying it and flushing the copy
// ("ratio_to_flushed_copy"), which is what any copy that survives a power cut pays.
// "copy_ms" is the plain copy's time, "mib" the file's size.

#include "db/CreateDatabase.h"
#include "db/Database.h"
#include "db/DatabaseBackup.h"
#include "db/FileWrites.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr qint64 ArchiveBytes = qint64(100) << 20;

double Seconds(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// An archive grown to 100 MiB with rows as a busy shop makes them: codes, dates and
// the operator's comments; made once for the run.
const QString& LargeArchive()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("archive.gdb");
        CreateDatabaseFromSchema(file);
        Database database;
        database.SetPath(file);
        database.Open();
        {
            Transaction transaction(database);
            Query query(transaction);
            query.SetSql("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                         "WHILE (I < 50000) DO BEGIN I = I + 1; "
                         "INSERT INTO ARCH (ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, "
                         "ENTER_MODE, COMMENT, DATETIME, ORIGINALKEY) VALUES (GEN_ID(GEN_ARCH_ID, 1), 'A2', "
                         "'00', '00', '00', '01', 'B8', '1C', '02', MOD(:I, 3), MOD(:I, 6) + 1, 1, "
                         "'customer ' || :I || ', door 4, entrance 2, paid by card, duplicate of a worn key "
                         "that the customer brought in a plastic bag with three others', "
                         "CAST('01.03.2024' AS DATE) + :I / 1440.0, 'A200000001B81C02'); END END");
            while (QFileInfo(file).size() < ArchiveBytes) {
                query.ExecQuery();
                transaction.Commit();
            }
        }
        database.Close();
        return file;
    }();
    return path;
}

// The plain copy; with flush, also the copy's bytes forced to the disk.
void CopyFile(const QString& from, const QString& to, bool flush)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy the archive");
    if (flush) {
        const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CLOEXEC);
        ::fsync(fd);
        ::close(fd);
    }
}

class StepClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    quint32 random32() override { return 0; }
    void nextDay() { m_now = m_now.addDays(1); }

private:
    QDateTime m_now{QDate(2026, 3, 1), QTime(19, 0)};
};

void DailyCopy(benchmark::State& state)
{
    const QString& archive = LargeArchive();
    QTemporaryDir dir;
    const QString folder = dir.filePath("backup");
    const QString plain = dir.filePath("plain.gdb");
    StepClock clock;
    SystemFileWrites writes;
    DatabaseBackup backup(archive, folder, dir.filePath("krv-b7.ini"), {clock, writes});

    double copy = 0;
    double flushedCopy = 0;
    double daily = 0;
    for (auto _ : state) {
        clock.nextDay();
        const auto t0 = SteadyClock::now();
        CopyFile(archive, plain, false);
        const auto t1 = SteadyClock::now();
        QFile::remove(plain);
        const auto t2 = SteadyClock::now();
        CopyFile(archive, plain, true);
        const auto t3 = SteadyClock::now();
        QFile::remove(plain);
        const auto t4 = SteadyClock::now();
        const DatabaseBackup::Outcome outcome = backup.AtProgramEnd();
        const auto t5 = SteadyClock::now();
        if (outcome != DatabaseBackup::Outcome::Made) {
            state.SkipWithError("the daily copy was not made");
            break;
        }
        QFile::remove(backup.BackupPath(clock.now().date()));

        copy += Seconds(t0, t1);
        flushedCopy += Seconds(t2, t3);
        daily += Seconds(t4, t5);
        state.SetIterationTime(Seconds(t4, t5));
    }
    state.counters["mib"] = double(QFileInfo(archive).size()) / double(1 << 20);
    state.counters["copy_ms"] = copy / double(state.iterations()) * 1e3;
    state.counters["ratio"] = daily / copy;
    state.counters["ratio_to_flushed_copy"] = daily / flushedCopy;
}
BENCHMARK(DailyCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

BENCHMARK_MAIN();
