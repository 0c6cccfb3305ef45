// Costs of the data layer against bare use of the same client library, measured in
// the same loop so that drift of the shared machine falls on both alike.
//
// RecordOneKey: recording one archive row through the data set (generator, insert
// with the computed columns returned, commit), the way a key is recorded, as a ratio
// to a bare prepared insert and commit of the same row ("ratio", goal at most 1.5).
// "ratio_to_refresh" compares it with a bare insert, commit and a separate re-read of
// the row by ID, which is what a data set that refreshes after the commit would pay.
//
// OpenArchive: opening the archive data set on 1,000,000 rows with a grid model over
// it and fetching the first screen (40 rows), as a ratio to the bare query this needs,
// the first 40 rows of the ordered select ("ratio", goal at most 1.5); argument 1 adds
// the row count from the server to both sides (a full scan, paid only when a unit
// asks for the count). "heap_kib" is the heap the open data set holds with its first
// screen; "heap_per_row_b" what each further row adds.

#include "ArchiveRows.h"
#include "db/ArchiveDatabase.h"
#include "db/CreateDatabase.h"
#include "db/DataSetModel.h"
#include "db/FbClient.h"

#include <benchmark/benchmark.h>
#include <ibase.h>
#include <malloc.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstring>

using namespace Firebird;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

const char* const ArchiveColumns =
    "ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, ENTER_MODE, COMMENT, DATETIME, ORIGINALKEY";

// A transaction of the same kind as the data layer's: read committed, no wait.
ITransaction* StartTransaction(IAttachment* attachment, ThrowStatusWrapper* status)
{
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
    return attachment->startTransaction(status, sizeof tpb, tpb);
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void RecordOneKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.gdb");
    CreateDatabaseFromSchema(path);
    ArchiveDatabase database;
    database.Open(path);
    DataSet& t = database.t();

    IMaster* master = Fb::Master();
    ThrowStatusWrapper status(master->getStatus());
    IAttachment* attachment = database.db().Attachment();
    ITransaction* read = database.tr().Handle();

    const std::string insertSql = std::string("INSERT INTO ARCH (") + ArchiveColumns +
                                  ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const std::string refreshSql =
        "SELECT ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, ENTER_MODE, "
        "COMMENT, DATETIME, KEYCODE, ORIGINALKEY FROM ARCH WHERE ID = ?";
    const char* code[8] = {"A2", "00", "00", "00", "01", "B8", "1C", "02"};
    IStatement* insert =
        attachment->prepare(&status, read, 0, insertSql.c_str(), 1, IStatement::PREPARE_PREFETCH_METADATA);
    IStatement* refresh =
        attachment->prepare(&status, read, 0, refreshSql.c_str(), 1, IStatement::PREPARE_PREFETCH_METADATA);

    // The row's message, laid out as the server describes the statement's parameters
    // and filled once: the reference pays for no conversion at all.
    IMessageMetadata* rowMeta = insert->getInputMetadata(&status);
    std::vector<unsigned char> row(rowMeta->getMessageLength(&status), 0);
    auto at = [&](unsigned i) { return row.data() + rowMeta->getOffset(&status, i); };
    auto setNull = [&](unsigned i, short isNull) {
        std::memcpy(row.data() + rowMeta->getNullOffset(&status, i), &isNull, sizeof isNull);
    };
    auto setInteger = [&](unsigned i, ISC_LONG value) { std::memcpy(at(i), &value, sizeof value); };
    for (unsigned i = 0; i < 15; ++i)
        setNull(i, 0);
    for (unsigned i = 0; i < 8; ++i)
        std::memcpy(at(1 + i), code[i], 2);
    setInteger(9, 0);
    setInteger(10, 1);
    setInteger(11, 1);
    setNull(12, -1);
    ISC_TIMESTAMP stamp{Fb::Util()->encodeDate(2024, 3, 1), Fb::Util()->encodeTime(12, 0, 0, 0)};
    std::memcpy(at(13), &stamp, sizeof stamp);
    const ISC_USHORT keyLength = 16;
    std::memcpy(at(14), &keyLength, sizeof keyLength);
    std::memcpy(at(14) + sizeof keyLength, "A200000001B81C02", keyLength);

    IMessageMetadata* keyMeta = refresh->getInputMetadata(&status);
    std::vector<unsigned char> key(keyMeta->getMessageLength(&status), 0);
    IMessageMetadata* refreshOutput = refresh->getOutputMetadata(&status);
    std::vector<unsigned char> refreshed(refreshOutput->getMessageLength(&status));

    const QDateTime when(QDate(2024, 3, 1), QTime(12, 0));
    int bareId = 1000000000;
    double bare = 0;
    double bareRefresh = 0;
    double dataSet = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        setInteger(0, ++bareId);
        ITransaction* transaction = StartTransaction(attachment, &status);
        insert->execute(&status, transaction, rowMeta, row.data(), nullptr, nullptr);
        transaction->commit(&status);
        const auto t1 = Clock::now();

        setInteger(0, ++bareId);
        transaction = StartTransaction(attachment, &status);
        insert->execute(&status, transaction, rowMeta, row.data(), nullptr, nullptr);
        transaction->commit(&status);
        std::memcpy(key.data() + keyMeta->getOffset(&status, 0), &bareId, sizeof bareId);
        IResultSet* cursor = refresh->openCursor(&status, read, keyMeta, key.data(), refreshOutput, 0);
        cursor->fetchNext(&status, refreshed.data());
        cursor->close(&status);
        const auto t2 = Clock::now();

        t.Insert();
        for (int i = 0; i < 8; ++i)
            t.FieldByName(QString("C%1").arg(i + 1)).SetString(QString::fromLatin1(code[i]));
        t.FieldByName("MAKED_KEYS").SetInteger(0);
        t.FieldByName("KEY_TYPE").SetInteger(1);
        t.FieldByName("ENTER_MODE").SetInteger(1);
        t.FieldByName("DATETIME").SetDateTime(when);
        t.FieldByName("ORIGINALKEY").SetString("A200000001B81C02");
        t.Post();
        const auto t3 = Clock::now();

        bare += Seconds(t0, t1);
        bareRefresh += Seconds(t1, t2);
        dataSet += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t2, t3));
    }
    if (t.FieldByName("KEYCODE").AsString() != "A200000001B81C02")
        state.SkipWithError("the computed KEYCODE was not shown after the post");
    state.counters["bare_us"] = bare / double(state.iterations()) * 1e6;
    state.counters["ratio"] = dataSet / bare;
    state.counters["ratio_to_refresh"] = dataSet / bareRefresh;

    rowMeta->release();
    keyMeta->release();
    refreshOutput->release();
    refresh->free(&status);
    insert->free(&status);
    status.dispose();
}
BENCHMARK(RecordOneKey)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The archive of 1,000,000 rows, made once for the run.
const QString& MillionRowArchive()
{
    static QTemporaryDir dir;
    static const QString path = MakeFilledArchive(dir.filePath("million.gdb"), 1000000);
    return path;
}

// Argument 0: the open with its first screen alone; 1: with the row count as well.
void OpenArchive(benchmark::State& state)
{
    constexpr int Screen = 40;
    const bool withCount = state.range(0) != 0;
    const QString& path = MillionRowArchive();
    ArchiveDatabase database;
    database.Open(path);
    DataSet& t = database.t();
    t.Close();
    t.SetFetchBatch(Screen);
    DataSetModel model(t);
    model.SetFetchBatch(Screen);

    ThrowStatusWrapper status(Fb::Master()->getStatus());
    IAttachment* attachment = database.db().Attachment();
    ITransaction* read = database.tr().Handle();
    const QByteArray selectSql = ArchiveDataSets::Archive().selectSql.toLatin1();
    IStatement* count = attachment->prepare(&status, read, 0, "SELECT COUNT(*) FROM ARCH", 1,
                                            IStatement::PREPARE_PREFETCH_METADATA);
    IStatement* select = attachment->prepare(&status, read, 0, selectSql.constData(), 1,
                                             IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* countOutput = count->getOutputMetadata(&status);
    IMessageMetadata* selectOutput = select->getOutputMetadata(&status);
    std::vector<unsigned char> countBuffer(countOutput->getMessageLength(&status));
    std::vector<unsigned char> rowBuffer(selectOutput->getMessageLength(&status));

    double bare = 0;
    double dataSet = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (withCount) {
            IResultSet* counted = count->openCursor(&status, read, nullptr, nullptr, countOutput, 0);
            counted->fetchNext(&status, countBuffer.data());
            counted->close(&status);
        }
        IResultSet* cursor = select->openCursor(&status, read, nullptr, nullptr, selectOutput, 0);
        for (int i = 0; i < Screen; ++i)
            cursor->fetchNext(&status, rowBuffer.data());
        cursor->close(&status);
        const auto t1 = Clock::now();

        t.Close();
        t.Open();
        benchmark::DoNotOptimize(model.data(model.index(Screen - 1, 0)));
        if (withCount)
            rows = t.RecordCount();
        const auto t2 = Clock::now();

        bare += Seconds(t0, t1);
        dataSet += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    if ((withCount && rows != 1000000) || model.rowCount() != Screen)
        state.SkipWithError("the archive did not open with its first screen");
    state.counters["bare_ms"] = bare / double(state.iterations()) * 1e3;
    state.counters["ratio"] = dataSet / bare;

    if (!withCount) {
        // Memory: what the open data set holds, and what each further row adds.
        t.Close();
        const size_t closed = HeapInUse();
        t.Open();
        const size_t open = HeapInUse();
        t.FetchMore(10000);
        const size_t more = HeapInUse();
        state.counters["heap_kib"] = double(open - closed) / 1024.0;
        state.counters["heap_per_row_b"] = double(more - open) / 10000.0;
    }

    countOutput->release();
    selectOutput->release();
    count->free(&status);
    select->free(&status);
    status.dispose();
}
BENCHMARK(OpenArchive)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
