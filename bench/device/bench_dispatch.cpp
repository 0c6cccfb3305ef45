// Cost of handling a complete read-key frame in cpRxChar (one piece of 11 bytes, read
// mode confirmed) with the real traffic log taking its line, on the in-memory link,
// nobody acting on the frame (no pauses, no database). Reported as wire_ratio, the
// ratio to the frame's wire time at 9600 baud (11 bytes of 10 bits, 11.46 ms);
// "1.5m" reads 0.0015, that is 0.15%. The goal is a ratio below 1%.
//
// The traffic log is filled to its limit first, as in a program that has run for a
// long time: appending to a full log (which drops its oldest line) is the dearest
// step. The frame split in three pieces is measured as well, since the device's
// frames often arrive that way.

#include "device/DeviceProtocol.h"
#include "device/TrafficLog.h"
#include "keys/KeyCode.h"

#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"

#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr double WireSeconds = 11 * 10 / 9600.0;
const QByteArray Frame = QByteArray::fromHex("AA00000000 01B81C010155");

void HandleReadKeyFrame(benchmark::State& state)
{
    const int pieces = int(state.range(0));
    InMemorySerialLink link;
    ManualTiming timing;
    QPlainTextEdit mmTer;
    TrafficLog log(&mmTer);
    DeviceProtocol protocol(link, timing, [](int) { return QString(); });
    QObject::connect(&link, &SerialLink::rxChar, &protocol, &DeviceProtocol::cpRxChar);
    QObject::connect(&protocol, &DeviceProtocol::logLine, &log, &TrafficLog::AddLogLine);
    link.Open();
    protocol.SetDeviceMode(1);
    protocol.SetActiveMode(1);
    for (int i = 0; i < TrafficLog::LogLineLimit; ++i)
        log.AddLogLine(BytesToHexText(Frame));

    QList<QByteArray> split;
    for (int i = 0, at = 0; i < pieces; ++i) {
        const int end = Frame.size() * (i + 1) / pieces;
        split << Frame.mid(at, end - at);
        at = end;
    }
    for (auto _ : state) {
        for (const QByteArray& piece : split)
            link.inject(piece);
        benchmark::DoNotOptimize(protocol.RxBuffer().size());
    }
    if (!protocol.RxBuffer().isEmpty())
        state.SkipWithError("the frame was not taken");
    state.counters["wire_ratio"] = benchmark::Counter(
        double(state.iterations()) * WireSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(HandleReadKeyFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
