// How soon a read key is answered and kept: a complete read-key frame (AA, eight code
// bytes, type byte, 55 in one piece) handled by the whole main window on a real
// archive database, from the frame's arrival until the 0x33 acknowledgement is
// written (ack) and until the key's row is posted in the archive (record), each
// as a ratio to the frame's wire time at 9600 baud (11 bytes of 10 bits, 11.46 ms):
// ack_ratio and record_ratio, with the absolute times in ack_us and record_us. The
// benchmark's own time is the whole dispatch (editor, classification and the rest).
//
// Seams as in the window tests: the in-memory link (inject() runs the dispatch at
// once), manual time (pauses are recorded, not slept), the automatic write off.
// Every iteration lays another key, so the archive's refusal of a repeated read
// never cuts the record short. Argument: rows the archive holds before the first
// key (filled with one insert loop on the server, not timed), to show that
// recording does not grow with the archive.

#include "app/design/WindowDesign.h"
#include "app/uEmulMain.h"
#include "db/ArchiveDatabase.h"
#include "device/DeviceProtocol.h"
#include "device/Protocol.h"
#include "keys/KeyCode.h"
#include "support/ui/Components.h"

#include "db/FreshDatabase.h"
#include "fakes/FaultyFileWrites.h"
#include "fakes/FixedClock.h"
#include "fakes/FixedPortList.h"
#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"
#include "fakes/RecordingSoundPlayer.h"
#include "fakes/ScriptedPrompts.h"
#include "fakes/ScriptedSetupPrompt.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double WireSeconds = 11 * 10 / 9600.0;

double Seconds(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The in-memory link, noting the moment the acknowledgement is handed to it.
class TimedLink : public InMemorySerialLink
{
public:
    void Write(const QByteArray& bytes) override
    {
        if (bytes == QByteArray(1, char(Protocol::Ack)))
            ackAt = SteadyClock::now();
        InMemorySerialLink::Write(bytes);
    }
    SteadyClock::time_point ackAt;
};

// A fresh archive holding rows keys already, made once per size for the run.
const QString& ArchiveWithRows(int rows)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    const FreshDatabase fresh;
    const QString path = dir.filePath(QStringLiteral("archive-%1.gdb").arg(rows));
    if (!QFile::copy(fresh.Path(), path))
        throw std::runtime_error("cannot copy the fresh database");
    if (rows > 0) {
        ArchiveDatabase database;
        database.Open(path);
        Query& query = database.tQuery();
        query.SetSql(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                "WHILE (I < %1) DO BEGIN I = I + 1; "
                "INSERT INTO ARCH (ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, ENTER_MODE, "
                "DATETIME, ORIGINALKEY) VALUES (GEN_ID(GEN_ARCH_ID, 1), 'A2', '00', '00', '00', '01', "
                "'B8', '1C', '02', MOD(:I, 3), MOD(:I, 6) + 1, 1, "
                "CAST('01.03.2024' AS DATE) + :I / 1440.0, 'A200000001B81C02'); END END")
                .arg(rows));
        query.ExecQuery();
        query.GetTransaction().Commit();
    }
    return made.emplace(rows, path).first->second;
}

// The main window as the program builds it, in a program folder of its own, shown,
// with the device's confirmation of read mode received and the automatic write off.
struct Program
{
    explicit Program(int archiveRows)
    {
        PlaceArchive(dir.path(), ArchiveWithRows(archiveRows));
        window = std::make_unique<TfmDOZEDIVMain>(ProgramServices{dir.filePath(QStringLiteral("krv-b7")),
                                                                  &timing, &clock, &prompts, &link, &setup,
                                                                  &sound, &ports, &writes});
        window->show();
        Components::Require<QCheckBox>(window.get(), QStringLiteral("cbAutoWrite"))->setChecked(false);
        link.inject(QByteArray(1, char(Protocol::Ack)));
        prompts.asked.clear();
        timing.clearPauses();
    }

    QTemporaryDir dir;
    ManualTiming timing;
    FixedClock clock;
    ScriptedPrompts prompts;
    TimedLink link;
    ScriptedSetupPrompt setup;
    RecordingSoundPlayer sound;
    FixedPortList ports;
    FaultyFileWrites writes;
    std::unique_ptr<TfmDOZEDIVMain> window;
};

// A Dallas key whose serial number is n, with its check byte.
QByteArray KeyCode(quint64 n)
{
    QByteArray code(1, '\x01');
    for (int shift = 40; shift >= 0; shift -= 8)
        code += char((n >> shift) & 0xFF);
    return WithCheckByte(code + '\0');
}

void ReadKeyAnsweredAndRecorded(benchmark::State& state)
{
    const int archiveRows = int(state.range(0));
    Program program(archiveRows);
    if (program.window->withdrawn() || program.window->protocol().PendingOperation() != 1) {
        state.SkipWithError("the window did not reach read mode");
        return;
    }
    DataSet& t = program.window->database().t();
    SteadyClock::time_point recordedAt;
    QObject::connect(&t, &DataSet::afterPost, [&recordedAt] { recordedAt = SteadyClock::now(); });

    quint64 serial = 0;
    QByteArray code;
    double ack = 0;
    double record = 0;
    for (auto _ : state) {
        code = KeyCode(++serial);
        const QByteArray frame = char(Protocol::FrameStart) + code + char(1) + char(Protocol::FrameEnd);
        program.link.writes.clear();
        const auto arrival = SteadyClock::now();
        program.link.inject(frame);
        const auto handled = SteadyClock::now();
        if (program.link.ackAt < arrival || recordedAt < arrival) {
            state.SkipWithError("the key was not acknowledged and recorded");
            return;
        }
        ack += Seconds(arrival, program.link.ackAt);
        record += Seconds(arrival, recordedAt);
        state.SetIterationTime(Seconds(arrival, handled));
    }
    t.First();
    if (t.RecordCount() != archiveRows + int(state.iterations()) ||
        t.FieldByName(QStringLiteral("KEYCODE")).AsString() != CompactHexText(code) ||
        !program.prompts.asked.isEmpty() || !program.timing.pauses().isEmpty())
        state.SkipWithError("a key is missing from the archive, or the read stopped for the operator");
    const double iterations = double(state.iterations());
    state.counters["ack_us"] = ack / iterations * 1e6;
    state.counters["record_us"] = record / iterations * 1e6;
    state.counters["ack_ratio"] = ack / iterations / WireSeconds;
    state.counters["record_ratio"] = record / iterations / WireSeconds;
}
BENCHMARK(ReadKeyAnsweredAndRecorded)
    ->Arg(0)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

} // namespace
