// The report component as a page unit uses it: loading templates (a missing file keeps
// the last layout, an unreadable one shows the engine's box and leaves none), the
// dictionary replaced by a template's variables and set by name, the title, showing in
// the pane or in a modal window captioned with the title, nothing shown without a
// page, and a failing data source reaching the caller.

#include "ReportPages.h"
#include "TableSource.h"

#include "fakes/FixedClock.h"
#include "fakes/ScriptedPrompts.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "support/OperatorError.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A data band over dbdsOrder with two dictionary variables. Its second text uses NOW, so its date
// comes from the injected clock.
const QByteArray Receipt =
    "<report><variables><variable name=\"SumPr\" value=\"''\"/>"
    "<variable name=\"Shop\" value=\"'Ключи'\"/></variables>"
    "<band type=\"data\" source=\"dbdsOrder\" height=\"10\">"
    "<text x=\"0\" y=\"0\" width=\"80\" height=\"5\">Чек [FORMAT(NUMBER, '0000')] [Shop]</text>"
    "<text x=\"0\" y=\"5\" width=\"80\" height=\"5\">[SumPr] [FORMAT(NOW, 'dd.mm.yy')]</text>"
    "</band></report>";
// Only a title band and no source. Loading it must replace Receipt's variables with "Other".
const QByteArray List = "<report><variables><variable name=\"Other\" value=\"1\"/></variables>"
                        "<band type=\"title\" height=\"10\"><text x=\"0\" y=\"0\" width=\"80\" height=\"5\">"
                        "Список</text></band></report>";

} // namespace

class TestReportComponent : public QObject
{
    Q_OBJECT

private:
    // These members live across test slots. Only m_prompts is reset before each one.
    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
    FixedClock m_clock;
    // One order row with NUMBER 7, which "0000" shows as 0007.
    TableSource m_order{{"NUMBER"}, {{qint64(7)}}};

    // Aborts the whole run on a failed or short write, as every later check would otherwise run on
    // a wrong template.
    QString Write(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the template");
        return file.fileName();
    }

private slots:
    // Clears the recorded prompts, so each test's checks of "asked" see only its own prompts.
    void init() { m_prompts = ScriptedPrompts(); }

    void loading_replacesTheDictionary_andVariablesAreSetByName()
    {
        ReportComponent fr(m_prompts, m_clock);
        fr.Variables().SetInteger("Leftover", 1);
        QVERIFY(fr.LoadFromFile(Write("order_report.frf", Receipt)));
        // Loading replaces the whole dictionary, so a variable set before is gone.
        QVERIFY(!fr.Variables().Contains("Leftover"));
        // Lookup ignores letter case: "shop" finds Shop.
        QCOMPARE(fr.Variables().ExpressionOf("shop"), QStringLiteral("'Ключи'"));
        fr.Variables().SetText("SumPr", "Семь рублей 00 копеек");
        fr.Variables().SetInteger("Count", 12);
        // SetText stores the text as a quoted literal, while SetInteger stores the bare number.
        QCOMPARE(fr.Variables().ExpressionOf("SumPr"), QStringLiteral("'Семь рублей 00 копеек'"));
        QCOMPARE(fr.Variables().ExpressionOf("Count"), QStringLiteral("12"));

        QVERIFY(fr.LoadFromFile(Write("CyfralList.frf", List)));
        QVERIFY(!fr.Variables().Contains("SumPr"));
        QVERIFY(fr.Variables().Contains("Other"));
        QVERIFY(m_prompts.asked.isEmpty());
    }

    // A missing file returns false with no prompt. A layout loaded earlier stays, along with
    // values set after loading it.
    void aMissingTemplate_isNotReported_andTheLastLayoutStays()
    {
        ReportComponent fr(m_prompts, m_clock);
        fr.SetDataSource("dbdsOrder", &m_order);
        QVERIFY(!fr.LoadFromFile(m_dir.filePath("nowhere.frf")));
        QVERIFY(!fr.HasLayout());
        // Without any layout, preparing gives false and an empty report.
        QVERIFY(!fr.PrepareReport()); // never loaded: no page
        QVERIFY(fr.Prepared()->IsEmpty());

        QVERIFY(fr.LoadFromFile(Write("order_report.frf", Receipt)));
        fr.Variables().SetText("SumPr", "Семь");
        QVERIFY(!fr.LoadFromFile(m_dir.filePath("nowhere.frf")));
        QVERIFY(fr.HasLayout());
        QCOMPARE(fr.Variables().ExpressionOf("SumPr"), QStringLiteral("'Семь'"));
        QVERIFY(fr.PrepareReport());
        QCOMPARE(PageTexts(*fr.Prepared(), 0), QStringList({"Чек 0007 Ключи", "Семь 01.03.26"}));
        QVERIFY(m_prompts.asked.isEmpty());
    }

    void anUnreadableTemplate_showsTheEngineBox_andLeavesNoLayout_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("\x17\x00\x01 TfrReport", 13);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown element") << QByteArray("<report><table/></report>");
    }
    // A good template is loaded first. This shows that a failed load drops it and its variables,
    // and a later ShowReport puts no pages in the pane.
    void anUnreadableTemplate_showsTheEngineBox_andLeavesNoLayout()
    {
        QFETCH(QByteArray, content);
        ReportComponent fr(m_prompts, m_clock);
        fr.SetDataSource("dbdsOrder", &m_order);
        QVERIFY(fr.LoadFromFile(Write("order_report.frf", Receipt)));
        QVERIFY(!fr.LoadFromFile(Write("bad.frf", content)));
        // Exactly one prompt, with this text, is recorded for every kind of unreadable content.
        QCOMPARE(m_prompts.asked, QStringList({"error [Ошибка]: Неверный FRF формат"}));
        QVERIFY(!fr.LastError().isEmpty());
        QVERIFY(!fr.HasLayout());
        QVERIFY(!fr.Variables().Contains("SumPr"));

        ReportPreview pane;
        fr.SetPreview(&pane);
        fr.ShowReport();
        QVERIFY(fr.Prepared()->IsEmpty());
        QCOMPARE(pane.View()->PageCount(), 0); // no preview of the old receipt
    }

    // With a pane set, ShowReport fills it and opens no window. The title is carried into the
    // prepared report.
    void show_inThePane_withTheTitle()
    {
        ReportComponent fr(m_prompts, m_clock);
        fr.SetDataSource("dbdsOrder", &m_order);
        QVERIFY(fr.LoadFromFile(Write("order_report.frf", Receipt)));
        fr.SetTitle("Товарный чек");
        ReportPreview pane;
        pane.resize(600, 400);
        fr.SetPreview(&pane);
        QSignalSpy windows(&fr, &ReportComponent::previewWindowOpened);
        fr.ShowReport();
        QCOMPARE(windows.count(), 0);
        QCOMPARE(pane.View()->PageCount(), 1);
        QCOMPARE(pane.Report()->title, QStringLiteral("Товарный чек"));
        QCOMPARE(PageTexts(*pane.Report(), 0).first(), QStringLiteral("Чек 0007 Ключи"));
        pane.ZoomToPageWidth();
        QCOMPARE(pane.View()->Mode(), PageView::ZoomMode::PageWidth);
        pane.Clear();
        QCOMPARE(pane.View()->PageCount(), 0);
    }

    // Without a pane, ShowReport returns only after its modal window closes. So the zero-delay
    // timer, run by the window's own event loop, reads the caption and page count and then closes
    // the window.
    void show_withoutAPane_opensAModalWindow_captionedWithTheTitle()
    {
        ReportComponent fr(m_prompts, m_clock);
        QVERIFY(fr.LoadFromFile(Write("CyfralList.frf", List)));
        fr.SetTitle("Справочник цифралов");
        QString caption;
        int pages = 0;
        connect(&fr, &ReportComponent::previewWindowOpened, this, [&](QWidget* window) {
            QTimer::singleShot(0, window, [&, window] {
                caption = window->windowTitle();
                pages = window->findChild<PageView*>()->PageCount();
                window->close();
            });
        });
        fr.ShowReport();
        QCOMPARE(caption, QStringLiteral("Предварительный просмотр - Справочник цифралов"));
        QCOMPARE(pages, 1);

        // An empty title leaves the caption without its " - " suffix.
        fr.SetTitle(QString());
        fr.ShowReport();
        QCOMPARE(caption, QStringLiteral("Предварительный просмотр"));
    }

    // The source fails in Begin. The error reaches the caller as an exception, not as a prompt,
    // and no prepared pages are left.
    void aFailingSource_reachesTheCaller()
    {
        class FailingSource : public TableSource
        {
        public:
            FailingSource() : TableSource({"NUMBER"}, {}) {}
            void Begin() override { throw OperatorError("connection lost"); }
        } failing;
        ReportComponent fr(m_prompts, m_clock);
        fr.SetDataSource("dbdsOrder", &failing);
        QVERIFY(fr.LoadFromFile(Write("order_report.frf", Receipt)));
        QVERIFY_THROWS_EXCEPTION(OperatorError, fr.ShowReport());
        QVERIFY(m_prompts.asked.isEmpty());
        QVERIFY(fr.Prepared()->IsEmpty());
    }
};

QTEST_MAIN(TestReportComponent)
#include "tst_ReportComponent.moc"
