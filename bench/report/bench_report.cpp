// Costs of the report engine against references measured in the same run.
//
// PrepareArchive: preparing the archive report (keys_report.frf) for 100,000 archive
// rows, against fetching the same rows through the data layer with every field read
// ("ratio", goal at most 2). "pages" is the page count; "heap_per_page_kib" the heap
// one prepared page takes (measured with the data set closed, so its rows are not
// counted), "bytes_per_item" the same per item on the pages.
//
// PreviewFirstPage: showing the first page of a 2,000-page report in the preview
// (creating the widget, handing it the report, painting the first screen), against the
// same for a one-page report ("ratio", goal at most 1.5). "painted" is the number of
// pages painted for the first screen of the long report (1: only the page in view).

#include "ArchiveRows.h"
#include "db/ArchiveDatabase.h"
#include "db/CreateDatabase.h"
#include "report/ReportPreparer.h"
#include "report/TemplateReader.h"
#include "report/data/DataSetSource.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportPreview.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int ArchiveRows = 100000;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

const QString& ArchiveFile()
{
    static QTemporaryDir dir;
    static const QString path = MakeFilledArchive(dir.filePath("archive.gdb"), ArchiveRows);
    return path;
}

ReportTemplate ArchiveTemplate()
{
    return TemplateReader::ReadFile(QStringLiteral(KRV_SOURCE_DIR "/report/templates/keys_report.frf"));
}

PreparedReport PrepareArchive(ArchiveDatabase& database, const ReportTemplate& layout)
{
    DataSet t(database.tr(), nullptr, ArchiveDataSets::PrintArchive());
    t.MacroByName("where").Clear();
    t.Open();
    DataSetSource source(t, DataSetSource::Rows::AllRows);
    DataSourceList sources;
    sources.Set("frDataset", &source);
    return PrepareReport(layout, sources, ReportVariables());
}

void PrepareArchive(benchmark::State& state)
{
    ArchiveDatabase database;
    database.Open(ArchiveFile());
    const ReportTemplate layout = ArchiveTemplate();
    double fetch = 0;
    double prepare = 0;
    int pages = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            DataSet t(database.tr(), nullptr, ArchiveDataSets::PrintArchive());
            t.MacroByName("where").Clear();
            t.Open();
            int rows = 0;
            for (t.First(); !t.Eof(); t.Next()) {
                for (int i = 0; i < t.FieldCount(); ++i)
                    benchmark::DoNotOptimize(t.FieldValue(i));
                ++rows;
            }
            if (rows != ArchiveRows)
                state.SkipWithError("the data set did not give every row");
        }
        const auto t1 = Clock::now();
        const PreparedReport report = PrepareArchive(database, layout);
        const auto t2 = Clock::now();
        pages = report.PageCount();
        fetch += Seconds(t0, t1);
        prepare += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    state.counters["fetch_ms"] = fetch / double(state.iterations()) * 1e3;
    state.counters["ratio"] = prepare / fetch;
    state.counters["pages"] = pages;

    // The heap a prepared report holds, once its data set has let go of its rows.
    const size_t before = HeapInUse();
    const PreparedReport report = PrepareArchive(database, layout);
    const size_t after = HeapInUse();
    size_t items = 0;
    for (const PreparedPage& page : report.pages)
        items += page.items.size();
    state.counters["heap_per_page_kib"] = double(after - before) / report.PageCount() / 1024.0;
    state.counters["bytes_per_item"] = double(after - before) / double(items);
}
BENCHMARK(PrepareArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The first pages of the archive report: pages of a real layout, shared by both sides.
std::shared_ptr<const PreparedReport> Pages(int count)
{
    static const PreparedReport archive = [] {
        ArchiveDatabase database;
        database.Open(ArchiveFile());
        return PrepareArchive(database, ArchiveTemplate());
    }();
    auto report = std::make_shared<PreparedReport>();
    report->styles = archive.styles;
    report->pages.assign(archive.pages.begin(), archive.pages.begin() + count);
    return report;
}

double ShowFirstPage(const std::shared_ptr<const PreparedReport>& report, qint64& painted)
{
    const auto t0 = Clock::now();
    ReportPreview preview;
    // A screen that shows one page at the page's width, as the receipts page does.
    preview.resize(1000, 600);
    preview.SetReport(report);
    preview.show();
    QApplication::processEvents();
    if (preview.View()->PaintedPages() == 0)
        preview.View()->viewport()->repaint();
    const auto t1 = Clock::now();
    painted = preview.View()->PaintedPages();
    return Seconds(t0, t1);
}

void PreviewFirstPage(benchmark::State& state)
{
    const auto longReport = Pages(2000);
    const auto oneReport = Pages(1);
    double longTime = 0;
    double oneTime = 0;
    qint64 painted = 0;
    qint64 paintedOne = 0;
    for (auto _ : state) {
        oneTime += ShowFirstPage(oneReport, paintedOne);
        const double t = ShowFirstPage(longReport, painted);
        longTime += t;
        state.SetIterationTime(t);
    }
    if (paintedOne < 1 || painted < 1)
        state.SkipWithError("no page was painted");
    state.counters["one_page_ms"] = oneTime / double(state.iterations()) * 1e3;
    state.counters["ratio"] = longTime / oneTime;
    state.counters["painted"] = double(painted);
}
BENCHMARK(PreviewFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
