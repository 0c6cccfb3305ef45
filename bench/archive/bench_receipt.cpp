// What making a receipt costs: a press of "Создать товарный чек" handled by the whole
// main window on a real archive database, up to the receipt shown in the preview pane
// (numbered, priced, appended, posted, the template read, the report prepared, the
// pane zoomed and its first screen painted), as a ratio to the bare statements the
// receipt needs, run through the same client library on the same attachment in the
// same loop: EXECUTE PROCEDURE GET_NEXT_NUMBER, EXECUTE PROCEDURE GET_PRICE, and the
// insert of the row (its key from the generator) with its commit ("ratio").
//
// Where the time goes, from moments of the press and from the parts of showing timed
// once more on the receipt just made: "procedures_ms" from the press until the row is
// appended (both procedures), "post_ms" filling and posting the row (generator,
// insert returning the computed total, commit), "template_ms" reading
// order_report.frf, "prepare_ms" preparing the report from the current row, "show_ms"
// the pane taking the report, fitting it to its width and painting its first screen,
// "page_ms" turning from the Keys page to the receipts page and painting the pane there
// (its first paint after the page appears), and "rest_ms" what is left (the list
// following the new row, the pane emptied, the variables). "bare_ms" is the
// reference.
//
// Seams as in the window tests: the in-memory link (its writes are recorded), manual
// time, a fixed clock. Argument: receipts the list holds before the first press (made
// with one insert loop on the server, not timed), since a receipt is appended after
// the last row the list holds.

#include "app/design/WindowDesign.h"
#include "app/uEmulMain.h"
#include "db/ArchiveDatabase.h"
#include "db/FbClient.h"
#include "device/Protocol.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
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

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ibase.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace Firebird;

namespace {

using SteadyClock = std::chrono::steady_clock;

double Seconds(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The main window as the program builds it, in a program folder of its own with the
// receipt template, shown, in read mode, with `receipts` receipts stored and one
// Dallas entry with two keys made in the archive.
struct Program
{
    explicit Program(int receipts)
    {
        const FreshDatabase fresh;
        PlaceArchive(dir.path(), fresh.Path());
        QFile::copy(QStringLiteral(KRV_SOURCE_DIR "/report/templates/order_report.frf"),
                    dir.filePath(QStringLiteral("order_report.frf")));
        window = std::make_unique<TfmDOZEDIVMain>(ProgramServices{dir.filePath(QStringLiteral("krv-b7")),
                                                                  &timing, &clock, &prompts, &link, &setup,
                                                                  &sound, &ports, &writes});
        window->resize(744, 610);
        window->show();
        link.inject(QByteArray(1, char(Protocol::Ack)));
        ArchiveDatabase& database = window->database();
        Query& query = database.tQuery();
        query.SetSql(
            QStringLiteral("INSERT INTO ARCH (ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, "
                           "ENTER_MODE, DATETIME, ORIGINALKEY) VALUES (GEN_ID(GEN_ARCH_ID, 1), 'E5', "
                           "'00', '00', '00', '01', 'B8', '1C', '01', 2, 1, 1, "
                           "CAST('01.03.2026' AS DATE), 'E500000001B81C01')"));
        query.GetTransaction().Start();
        query.ExecQuery();
        query.GetTransaction().Commit();
        if (receipts > 0) {
            query.SetSql(
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                               "WHILE (I < %1) DO BEGIN I = I + 1; "
                               "INSERT INTO WARE_ORDER (ID, NUMBER, ORDERDATE, DESCRIPT, PRICE, "
                               "WARECOUNT, KEY_TYPE, KEYCODE) VALUES (GEN_ID(GEN_WARE_ORDER_ID, 1), "
                               "GEN_ID(GEN_ORDER_NUMBER, 1), CAST('01.03.2024' AS DATE) + :I / 1440.0, "
                               "'x', 150, MOD(:I, 3), 1, 'E5 00 00 00 01 B8 1C 01'); END END")
                    .arg(receipts));
            query.GetTransaction().Start();
            query.ExecQuery();
            query.GetTransaction().Commit();
        }
        database.t().Reopen();
        database.tOrder().Reopen();
        prompts.asked.clear();
    }

    QTemporaryDir dir;
    ManualTiming timing;
    FixedClock clock;
    ScriptedPrompts prompts;
    InMemorySerialLink link;
    ScriptedSetupPrompt setup;
    RecordingSoundPlayer sound;
    FixedPortList ports;
    FaultyFileWrites writes;
    std::unique_ptr<TfmDOZEDIVMain> window;
};

// A transaction of the same kind as the data layer's: read committed, no wait.
ITransaction* StartTransaction(IAttachment* attachment, ThrowStatusWrapper* status)
{
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
    return attachment->startTransaction(status, sizeof tpb, tpb);
}

// A prepared statement with its input and output messages laid out as the server
// describes them.
struct Prepared
{
    Prepared(IAttachment* attachment, ITransaction* transaction, ThrowStatusWrapper& status, const char* sql)
        : statement(
              attachment->prepare(&status, transaction, 0, sql, 1, IStatement::PREPARE_PREFETCH_METADATA)),
          input(statement->getInputMetadata(&status)), output(statement->getOutputMetadata(&status)),
          in(input->getMessageLength(&status), 0), out(output->getMessageLength(&status), 0)
    {
    }
    ~Prepared()
    {
        ThrowStatusWrapper status(Fb::Master()->getStatus());
        input->release();
        output->release();
        statement->free(&status);
        status.dispose();
    }
    void Run(ThrowStatusWrapper& status, ITransaction* transaction)
    {
        statement->execute(&status, transaction, input, in.data(), output, out.data());
    }
    template <typename T> void Set(ThrowStatusWrapper& status, unsigned i, const T& value)
    {
        std::memcpy(in.data() + input->getOffset(&status, i), &value, sizeof value);
    }
    void SetText(ThrowStatusWrapper& status, unsigned i, const QByteArray& text)
    {
        const ISC_USHORT length = ISC_USHORT(text.size());
        unsigned char* at = in.data() + input->getOffset(&status, i);
        std::memcpy(at, &length, sizeof length);
        std::memcpy(at + sizeof length, text.constData(), size_t(length));
    }
    template <typename T> T Get(ThrowStatusWrapper& status, unsigned i) const
    {
        T value{};
        std::memcpy(&value, out.data() + output->getOffset(&status, i), sizeof value);
        return value;
    }

    IStatement* statement;
    IMessageMetadata* input;
    IMessageMetadata* output;
    std::vector<unsigned char> in;
    std::vector<unsigned char> out;
};

void MakeReceipt(benchmark::State& state)
{
    Program program(int(state.range(0)));
    TfmDOZEDIVMain& window = *program.window;
    ArchiveDatabase& database = window.database();
    ReportPreview& pane = *window.ui().order.preview;
    ReportComponent& fr = window.fr();
    auto* bCreateOrder = Components::Require<QPushButton>(&window, QStringLiteral("bCreateOrder"));

    ThrowStatusWrapper status(Fb::Master()->getStatus());
    IAttachment* attachment = database.db().Attachment();
    ITransaction* read = database.tr().Handle();
    Prepared nextNumber(attachment, read, status, "EXECUTE PROCEDURE GET_NEXT_NUMBER");
    Prepared getPrice(attachment, read, status, "EXECUTE PROCEDURE GET_PRICE (?)");
    Prepared insert(attachment, read, status,
                    "INSERT INTO WARE_ORDER (ID, NUMBER, ORDERDATE, DESCRIPT, PRICE, WARECOUNT, KEY_TYPE, "
                    "KEYCODE) VALUES (GEN_ID(GEN_WARE_ORDER_ID, 1), ?, ?, ?, ?, ?, ?, ?)");
    // Every input of the references set once, in the types the server asks for; the
    // number and the price go from the procedures' answers into the insert unchanged.
    getPrice.Set(status, 0, ISC_LONG(1));
    const ISC_TIMESTAMP stamp{Fb::Util()->encodeDate(2026, 3, 1), Fb::Util()->encodeTime(10, 30, 0, 0)};
    insert.Set(status, 1, stamp);
    insert.SetText(status, 2, QByteArray("\xc4\xee\xec\xee\xf4\xee\xed\xed\xfb\xe9 \xea\xeb\xfe\xf7"));
    insert.Set(status, 4, ISC_LONG(2));
    insert.Set(status, 5, ISC_LONG(1));
    insert.SetText(status, 6, QByteArray("E5 00 00 00 01 B8 1C 01"));

    // The moments the press appends its row and has posted it.
    SteadyClock::time_point appendedAt;
    SteadyClock::time_point postedAt;
    QObject::connect(&database.tOrder(), &DataSet::newRecord,
                     [&appendedAt] { appendedAt = SteadyClock::now(); });
    QObject::connect(&database.tOrder(), &DataSet::afterPost, [&postedAt] { postedAt = SteadyClock::now(); });

    double bare = 0;
    double press = 0;
    double untilAppended = 0;
    double posting = 0;
    double pageChange = 0;
    double templateRead = 0;
    double prepare = 0;
    double show = 0;
    qint64 painted = 0;
    for (auto _ : state) {
        window.SelectPage(window.ui().keys.tsKeys);
        QApplication::processEvents();

        const auto t0 = SteadyClock::now();
        nextNumber.Run(status, read);
        getPrice.Run(status, read);
        insert.Set(status, 0, nextNumber.Get<ISC_LONG>(status, 0));
        insert.Set(status, 3, getPrice.Get<ISC_LONG>(status, 0));
        ITransaction* transaction = StartTransaction(attachment, &status);
        insert.statement->execute(&status, transaction, insert.input, insert.in.data(), nullptr, nullptr);
        transaction->commit(&status);
        const auto t1 = SteadyClock::now();

        const qint64 paintedBefore = pane.View()->PaintedPages();
        bCreateOrder->click();
        pane.View()->viewport()->repaint();
        const auto t2 = SteadyClock::now();
        painted = pane.View()->PaintedPages() - paintedBefore;

        // The parts of showing, once more on the receipt just made.
        fr.LoadFromFile(window.ProgramDir() + QStringLiteral("order_report.frf"));
        const auto t3 = SteadyClock::now();
        fr.PrepareReport();
        const auto t4 = SteadyClock::now();
        fr.ShowPreparedReport();
        pane.ZoomToPageWidth();
        pane.View()->viewport()->repaint();
        const auto t5 = SteadyClock::now();
        window.SelectPage(window.ui().keys.tsKeys);
        const auto t6 = SteadyClock::now();
        window.SelectPage(window.ui().order.tsOrder);
        pane.View()->viewport()->repaint();
        const auto t7 = SteadyClock::now();

        bare += Seconds(t0, t1);
        press += Seconds(t1, t2);
        untilAppended += Seconds(t1, appendedAt);
        posting += Seconds(appendedAt, postedAt);
        templateRead += Seconds(t2, t3);
        prepare += Seconds(t3, t4);
        show += Seconds(t4, t5);
        pageChange += Seconds(t6, t7);
        state.SetIterationTime(Seconds(t1, t2));
    }
    if (!program.prompts.asked.isEmpty() || painted < 1 || !pane.Report() ||
        window.pages()->currentWidget() != window.ui().order.tsOrder ||
        database.tOrder().State() != DataSetState::Browse)
        state.SkipWithError("a receipt was not made and shown");
    const double iterations = double(state.iterations());
    state.counters["bare_ms"] = bare / iterations * 1e3;
    state.counters["ratio"] = press / bare;
    state.counters["template_ms"] = templateRead / iterations * 1e3;
    state.counters["prepare_ms"] = prepare / iterations * 1e3;
    state.counters["show_ms"] = show / iterations * 1e3;
    state.counters["procedures_ms"] = untilAppended / iterations * 1e3;
    state.counters["post_ms"] = posting / iterations * 1e3;
    state.counters["page_ms"] = pageChange / iterations * 1e3;
    state.counters["rest_ms"] =
        (press - untilAppended - posting - pageChange - templateRead - prepare - show) / iterations * 1e3;
    status.dispose();
}
BENCHMARK(MakeReceipt)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
