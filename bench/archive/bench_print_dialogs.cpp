// The archive print against the range query it needs, measured in the same loop so
// that drift of the shared machine falls on both alike.
//
// PrintArchiveRange: "OK" of the archive print dialog for a range holding all of
// 100,000 archive rows, from the click to the first page painted in the preview window
// (loading the template, the range query, preparing every page, opening the window),
// as a ratio to the bare range query: the same statement with the same parameters,
// every row fetched and every field read through the data layer ("ratio", goal at
// most 3). "query_ms" is the reference's time, "pages" the report's length.

#include "ArchiveRows.h"
#include "app/design/WindowDesign.h"
#include "archive/uPrintSetup.h"
#include "db/ArchiveDatabase.h"
#include "db/CreateDatabase.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "report/ui/ReportPreviewWindow.h"
#include "support/Clock.h"
#include "support/HandlerGuard.h"
#include "support/ui/MessageBoxPrompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int ArchiveRows = 100000;
const QDate FirstDay(2024, 3, 1);
// The rows are a minute apart: 100,000 minutes are 70 days.
const QDate LastDay = FirstDay.addDays(70);

double Seconds(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A program folder with the archive template and a database of ArchiveRows rows.
const QTemporaryDir& ProgramFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        QFile::copy(QStringLiteral(KRV_SOURCE_DIR "/report/templates/keys_report.frf"),
                    dir.filePath("keys_report.frf"));
        QDir(dir.path()).mkpath("data");
        MakeFilledArchive(dir.filePath("data/archive.gdb"), ArchiveRows);
        return true;
    }();
    (void)made;
    return dir;
}

// The bare range query: open, fetch every row and read every field.
double RangeQuery(ArchiveDatabase& database, int& rows)
{
    const auto t0 = SteadyClock::now();
    DataSet t(database.tr(), nullptr, ArchiveDataSets::PrintArchive());
    t.MacroByName("where").SetDefault();
    t.ParamByName("start").SetDateTime(FirstDay.startOfDay());
    t.ParamByName("end").SetDateTime(LastDay.addDays(1).startOfDay());
    t.Open();
    rows = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        for (int i = 0; i < t.FieldCount(); ++i)
            benchmark::DoNotOptimize(t.FieldValue(i));
        ++rows;
    }
    return Seconds(t0, SteadyClock::now());
}

void PrintArchiveRange(benchmark::State& state)
{
    const QTemporaryDir& folder = ProgramFolder();
    ArchiveDatabase database;
    database.Open(folder.filePath("data/archive.gdb"));
    MessageBoxPrompts prompts;
    HandlerGuard guard(prompts, [](int n) { return QString::number(n); });
    SystemClock clock;
    QDialog dialog;
    const WindowDesign::PeriodDialog design = WindowDesign::BuildPrintSetupDialog(&dialog);
    TfmPrintSetup printSetup(
        TfmPrintSetup::Widgets{&dialog, design.whole, design.rbDiap, design.begin, design.dtEnd,
                               design.SpeedButton1},
        TfmPrintSetup::Services{database.tr(), prompts, clock, guard, folder.path() + QDir::separator()});
    design.rbDiap->setChecked(true);
    design.begin->setDate(FirstDay);
    design.dtEnd->setDate(LastDay);

    // The first page on screen ends the measure; then the preview is closed.
    SteadyClock::time_point clicked;
    SteadyClock::time_point shown;
    int pages = 0;
    QObject::connect(&printSetup.fr(), &ReportComponent::previewWindowOpened, [&](QWidget* opened) {
        auto* window = static_cast<ReportPreviewWindow*>(opened);
        QTimer::singleShot(0, window, [&, window] {
            PageView* view = window->Preview()->View();
            QApplication::processEvents();
            if (view->PaintedPages() == 0)
                view->viewport()->repaint();
            shown = SteadyClock::now();
            pages = view->PageCount();
            if (view->PaintedPages() == 0)
                state.SkipWithError("no page was painted");
            window->reject();
        });
    });

    double query = 0;
    double print = 0;
    for (auto _ : state) {
        int rows = 0;
        query += RangeQuery(database, rows);
        if (rows != ArchiveRows)
            state.SkipWithError("the range does not hold every row");
        clicked = SteadyClock::now();
        design.SpeedButton1->click();
        const double t = Seconds(clicked, shown);
        print += t;
        state.SetIterationTime(t);
    }
    state.counters["query_ms"] = query / double(state.iterations()) * 1e3;
    state.counters["ratio"] = print / query;
    state.counters["pages"] = pages;
}
BENCHMARK(PrintArchiveRange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
