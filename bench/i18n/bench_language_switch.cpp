// A language switch as the operator makes it on the Service page: the window texts,
// the archive menu and the message catalog are translated from a complete language
// file, alternately English.ini (as shipped) and Russian.ini (as the program writes
// it). The reference is reading every key of English.ini once through the ini routines,
// each read opening and parsing the file; the figures that matter are the ratio and the
// absolute time per switch (goal: under 100 ms).
//
// The first start: the window is built in a folder with no language file, so every
// text is written into a new Russian.ini, and then English is selected with no
// English.ini; and the same with a Russian.ini that holds a great many entries of no
// use to the window (arg: its size in MB), none of the window's own. Reported: the time,
// and the bytes the process wrote.

#include "TranslatedWindow.h"

#include "support/IniFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>

#include <QFile>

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

// Bytes this process has handed to write() so far.
double BytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toDouble();
    }
    return 0;
}

void BM_FirstStart(benchmark::State& state)
{
    const qint64 unrelatedBytes = state.range(0) * 1024 * 1024;
    double total = 0;
    double written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (unrelatedBytes > 0) {
            QFile russian(dir.filePath(QStringLiteral("Russian.ini")));
            if (!russian.open(QIODevice::WriteOnly)) {
                state.SkipWithError("cannot make the language file");
                return;
            }
            russian.write("[fmDOZEDIVMain]\r\n");
            for (qint64 n = 0; russian.size() < unrelatedBytes; ++n)
                russian.write(
                    QStringLiteral("Unrelated%1_Caption=some text of no use %1\r\n").arg(n).toLatin1());
        }
        const double bytesBefore = BytesWritten();
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        TranslatedWindow window(dir.path());
        window.selectLanguage(1);
        total += MillisecondsSince(start);
        written += BytesWritten() - bytesBefore;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["first_start_ms"] = total / runs;
    state.counters["written_MB"] = written / runs / (1024.0 * 1024.0);
}
BENCHMARK(BM_FirstStart)->Arg(0)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
