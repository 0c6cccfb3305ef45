// A language switch as the operator makes it on the Service page: the window texts,
// the archive menu and the message catalog are translated from a complete language
// file, alternately English.ini (as shipped) and Russian.ini (as the program writes
// it). Each pass reads the file once per text, so the reference is reading every key
// of English.ini once through the same ini routines; the figure that matters is the
// ratio, and the absolute time per switch (goal: under 100 ms).

#include "TranslatedWindow.h"

#include "support/IniFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reading every key of the file once, each read opening and parsing the file.
double ReadEveryKeyOnce(const QString& path)
{
    const IniFile ini(path);
    const QString section = QStringLiteral("fmDOZEDIVMain");
    const QStringList keys = ini.keys(section);
    const Clock::time_point start = Clock::now();
    for (const QString& key : keys)
        benchmark::DoNotOptimize(ini.readString(section, key));
    return MillisecondsSince(start);
}

void BM_LanguageSwitch(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString english = dir.filePath(QStringLiteral("English.ini"));
    if (!QFile::copy(QStringLiteral(KRV_SOURCE_DIR "/resources/English.ini"), english)) {
        state.SkipWithError("English.ini is missing");
        return;
    }
    // Building the window writes a complete Russian.ini.
    TranslatedWindow window(dir.path());

    constexpr int ReferenceRuns = 20;
    double reference = 0;
    for (int i = 0; i < ReferenceRuns; ++i)
        reference += ReadEveryKeyOnce(english);
    reference /= ReferenceRuns;

    double switching = 0;
    int item = 1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window.selectLanguage(item);
        switching += MillisecondsSince(start);
        item = 1 - item;
    }
    const double perSwitch = switching / static_cast<double>(state.iterations());
    state.counters["switch_ms"] = perSwitch;
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = perSwitch / reference;
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
