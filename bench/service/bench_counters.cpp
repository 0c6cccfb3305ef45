// What the Service page costs to show its figures once the device's counters frame is
// in: ShowDeviceCounters on an archive of 1,000,000 rows (the three counters, then the
// statistics query over the whole archive into the nine labels), as a ratio to the
// bare statistics query through the same client library, its every row fetched
// ("ratio", goal at most 1.1), both measured in the same loop. "page_ms" is how long
// the page takes to show its figures at that size; "bare_ms" the query alone.

#include "ArchiveRows.h"
#include "db/CreateDatabase.h"
#include "db/FbClient.h"
#include "device/DeviceProtocol.h"
#include "service/ServiceCounters.h"

#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"
#include "fakes/RecordingFeedback.h"
#include "fakes/ScriptedPrompts.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <chrono>

using namespace Firebird;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

const QString& MillionRowArchive()
{
    static QTemporaryDir dir;
    static const QString path = MakeFilledArchive(dir.filePath("million.gdb"), 1000000);
    return path;
}

void ShowDeviceCounters(benchmark::State& state)
{
    ArchiveDatabase database;
    database.Open(MillionRowArchive());

    ManualTiming timing;
    InMemorySerialLink link;
    RecordingFeedback feedback;
    ScriptedPrompts prompts;
    const auto messageText = [](int) { return QString(); };
    DeviceProtocol protocol(link, timing, messageText);
    QWidget page;
    QLabel lAllWrite(&page);
    QLabel lAllErase(&page);
    QSpinBox lLimit(&page);
    lLimit.setRange(0, 65535);
    QPushButton bEditLimit(&page);
    std::array<QLabel*, 9> statistics{};
    for (QLabel*& label : statistics)
        label = new QLabel(&page);
    ServiceCounters counters({&lAllWrite, &lAllErase, &lLimit, &bEditLimit, statistics},
                             {protocol, link, feedback, prompts, database.tStat(), messageText});
    const QByteArray frame = QByteArray::fromHex("AA012C03E8000555");

    ThrowStatusWrapper status(Fb::Master()->getStatus());
    IAttachment* attachment = database.db().Attachment();
    ITransaction* read = database.tr().Handle();
    const QByteArray statSql = QByteArrayLiteral("SELECT KEY_TYPE, sum(maked_keys) as KeysCount\nFROM ARCH\n"
                                                 "where key_type between 1 and 6\n\ngroup by key_type\n"
                                                 "order by key_type");
    IStatement* select =
        attachment->prepare(&status, read, 0, statSql.constData(), 1, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* output = select->getOutputMetadata(&status);
    std::vector<unsigned char> row(output->getMessageLength(&status));

    double bare = 0;
    double page_ = 0;
    int bareRows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        IResultSet* cursor = select->openCursor(&status, read, nullptr, nullptr, output, 0);
        bareRows = 0;
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK)
            ++bareRows;
        cursor->close(&status);
        const auto t1 = Clock::now();

        counters.ShowDeviceCounters(frame);
        const auto t2 = Clock::now();

        bare += Seconds(t0, t1);
        page_ += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    // Every type has rows; the keys made add up to one a row.
    if (bareRows != 6 || statistics.back()->text() != QStringLiteral("1000000"))
        state.SkipWithError("the statistics are not those of the archive");
    const double iterations = double(state.iterations());
    state.counters["bare_ms"] = bare / iterations * 1e3;
    state.counters["page_ms"] = page_ / iterations * 1e3;
    state.counters["ratio"] = page_ / bare;

    output->release();
    select->free(&status);
    status.dispose();
}
BENCHMARK(ShowDeviceCounters)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace
