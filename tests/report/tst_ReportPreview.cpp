// The preview widget on the offscreen platform: zoom modes and steps with Ctrl+wheel,
// page navigation by commands, keys and the page box, find with its highlight and
// wrap-round, painting only the pages in view (counted, not timed), the commands'
// Russian names and shortcuts, save as PDF, CSV and our own file, open with a damaged
// file refused, printing to a PDF printer, and the window form's caption and close.

#include "ReportPages.h"

#include "fakes/ScriptedPrompts.h"
#include "report/PreparedReportFile.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportPreview.h"
#include "report/ui/ReportPreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

namespace {

// pages A4 pages, each with a heading "Страница n" and a row text "Ключ n" of data row n-1.
std::shared_ptr<const PreparedReport> MakeReport(int pages, const QString& title = QString())
{
    // This builds a prepared report by hand, bypassing the preparer. Each A4 page stores its texts
    // once in page.text, and each item points into it by offset and length. The heading gets row
    // -1 and the key gets row i, and the CSV in the save test lists only the "Ключ n" texts.
    auto report = std::make_shared<PreparedReport>();
    report->title = title;
    ItemStyle style;
    style.sizePt = 14;
    report->styles.push_back(style);
    for (int i = 0; i < pages; ++i) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        for (const QString& text : {QString("Страница %1").arg(i + 1), QString("Ключ %1").arg(i + 1)}) {
            PreparedItem item;
            item.x = 20;
            // The heading sits at y 20 and the key near the foot at y 250, so a search match can
            // lie far from the page top.
            item.y = page.items.empty() ? 20 : 250;
            item.w = 120;
            item.h = 10;
            item.row = page.items.empty() ? -1 : i;
            // The offset is taken before the text is appended, so it marks where this item's text
            // starts. On page 1, "Страница 1" has offset 0 and length 10, and "Ключ 1" has offset
            // 10 and length 6.
            item.textOffset = quint32(page.text.size());
            item.textLength = quint32(text.size());
            page.text += text;
            page.items.push_back(item);
        }
        report->pages.push_back(std::move(page));
    }
    return report;
}

QAction* Command(ReportPreview& preview, const char* name)
{
    // An action is looked up by its object name, such as "zoomIn". The result is null when no
    // action has that name, and the tests use this to prove a command is absent.
    return preview.findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private:
    ScriptedPrompts m_prompts;
    std::unique_ptr<ReportPreview> m_preview;

    // Any earlier preview is destroyed first. The prompts are attached before a command can ask
    // anything. Waiting until the window is exposed makes viewport sizes and painting real on the
    // offscreen platform, and qFatal ends the run if that never happens.
    ReportPreview& Shown(int pages)
    {
        m_preview = std::make_unique<ReportPreview>();
        m_preview->SetPrompts(&m_prompts);
        m_preview->resize(800, 600);
        m_preview->SetReport(MakeReport(pages, "Архив"));
        m_preview->show();
        if (!QTest::qWaitForWindowExposed(m_preview.get()))
            qFatal("the preview was not shown");
        return *m_preview;
    }

private slots:
    // Each test starts with fresh prompts, so scripted file answers and the asked log do not carry
    // over. cleanup destroys the preview.
    void init() { m_prompts = ScriptedPrompts(); }
    void cleanup() { m_preview.reset(); }

    void zoom_followsTheModesAndSteps()
    {
        ReportPreview& preview = Shown(3);
        PageView& view = *preview.View();
        // The starting mode is page width, where the page fills the viewport width less 12 px on
        // each side.
        QCOMPARE(view.Mode(), PageView::ZoomMode::PageWidth);
        const int room = view.viewport()->width() - 2 * 12;
        QCOMPARE(qRound(view.PageRect(0).width()), room);

        // Whole-page mode fits the page height into the viewport less the same margins, within one
        // pixel of rounding.
        Command(preview, "zoomPage")->trigger();
        QVERIFY(view.PageRect(0).height() <= view.viewport()->height() - 2 * 12 + 1);
        QVERIFY(view.PageRect(0).height() >= view.viewport()->height() - 2 * 12 - 1);

        Command(preview, "zoom100")->trigger();
        QCOMPARE(view.Zoom(), 1.0);
        // At 100 % the page is 210 mm wide at the screen's logical dpi.
        QCOMPARE(qRound(view.PageRect(0).width()), qRound(210 / 25.4 * view.logicalDpiX()));
        Command(preview, "zoomIn")->trigger();
        // From 1.0, zooming in gives 1.25, and two steps out give 1.0 then 0.8, which fits one
        // step being a factor of 1.25.
        QCOMPARE(view.Zoom(), 1.25);
        Command(preview, "zoomOut")->trigger();
        Command(preview, "zoomOut")->trigger();
        QCOMPARE(view.Zoom(), 0.8);

        // One Ctrl+wheel notch up (120) sent to the viewport zooms in one step, from 0.8 back to
        // 1.0.
        QWheelEvent up(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &up);
        QCOMPARE(view.Zoom(), 1.0);
        // Forty steps would pass any sensible limit, so the zoom must stop at MaxZoom.
        for (int i = 0; i < 40; ++i)
            view.ZoomIn();
        QCOMPARE(view.Zoom(), PageView::MaxZoom);

        preview.ZoomToPageWidth();
        QCOMPARE(qRound(view.PageRect(0).width()), room);
        SnapshotWidget(preview, "preview-pane");
    }

    void navigation_byCommandsKeysAndThePageBox()
    {
        // The view counts pages from 0, while the page box shows them from 1 with a maximum equal
        // to the page count.
        ReportPreview& preview = Shown(10);
        PageView& view = *preview.View();
        QCOMPARE(view.CurrentPage(), 0);
        QCOMPARE(preview.PageBox()->value(), 1);
        QCOMPARE(preview.PageBox()->maximum(), 10);

        Command(preview, "nextPage")->trigger();
        QCOMPARE(view.CurrentPage(), 1);
        QCOMPARE(preview.PageBox()->value(), 2);
        view.setFocus();
        // PageDown and PageUp on the focused view move one page each, like the commands.
        QTest::keyClick(&view, Qt::Key_PageDown);
        QCOMPARE(view.CurrentPage(), 2);
        QTest::keyClick(&view, Qt::Key_PageUp);
        QCOMPARE(view.CurrentPage(), 1);
        Command(preview, "lastPage")->trigger();
        QCOMPARE(view.CurrentPage(), 9);
        QCOMPARE(preview.PageBox()->value(), 10);
        Command(preview, "nextPage")->trigger();
        QCOMPARE(view.CurrentPage(), 9); // stays on the last
        Command(preview, "firstPage")->trigger();
        QCOMPARE(view.CurrentPage(), 0);
        // Setting the box to 6 shows page index 5 scrolled to the top. Its top must be within the
        // 12 px margin plus rounding, and its bottom must still be below the viewport's top.
        preview.PageBox()->setValue(6);
        QCOMPARE(view.CurrentPage(), 5);
        QVERIFY2(view.PageRect(5).top() <= 12.5 && view.PageRect(5).bottom() > 0,
                 qPrintable(QString::number(view.PageRect(5).top())));
    }

    void find_highlightsTheNextMatch_caseInsensitive_andWrapsRound()
    {
        ReportPreview& preview = Shown(6);
        PageView& view = *preview.View();
        // Each page holds "Ключ n" once, so the capitalised search finds page index 3, case aside.
        // The highlight must lie inside the viewport, which shows the view scrolled to it.
        preview.FindBox()->setText("КЛЮЧ 4");
        QVERIFY(preview.FindNext());
        QCOMPARE(view.MatchPage(), 3);
        QVERIFY(view.viewport()->rect().contains(view.MatchRect().toRect()));

        preview.FindBox()->setText("ключ");
        QVERIFY(preview.FindNext());
        // Where the "ключ" search starts depends on the previous match, so the first page found is
        // read rather than assumed. Each later find moves one page on and wraps from 5 to 0, and
        // six finds return to it.
        const int first = view.MatchPage();
        QVERIFY(preview.FindNext());
        QCOMPARE(view.MatchPage(), (first + 1) % 6);
        for (int i = 0; i < 5; ++i)
            QVERIFY(preview.FindNext());
        QCOMPARE(view.MatchPage(), first); // round the whole report once

        preview.FindBox()->setText("нет такого");
        // A failed find returns false, clears the highlight and tells the operator. The prompt log
        // records the message as "information: " followed by its text.
        QVERIFY(!preview.FindNext());
        QVERIFY(!view.HasMatch());
        QCOMPARE(m_prompts.asked.last(), QStringLiteral("information: Текст «нет такого» не найден."));

        // Ctrl+F takes the operator to the search box; Enter there finds.
        view.setFocus();
        // Ctrl+F from the view moves focus to the search box, and Return there runs the find,
        // which lands on page index 1.
        QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(preview.FindBox()->hasFocus());
        preview.FindBox()->setText("страница 2");
        QTest::keyClick(preview.FindBox(), Qt::Key_Return);
        QCOMPARE(view.MatchPage(), 1);
    }

    void onlyThePagesInViewArePainted()
    {
        // With 2000 pages open, one repaint may paint only the few pages in view, between 1 and 4.
        // PaintedPages is compared as a difference after the jump, so the far page costs at most 4
        // more.
        ReportPreview& preview = Shown(2000);
        PageView& view = *preview.View();
        view.viewport()->repaint();
        const qint64 atOpen = view.PaintedPages();
        QVERIFY(atOpen >= 1);
        QVERIFY2(atOpen <= 4, qPrintable(QString::number(atOpen)));

        // GoToPage counts from 0, so the box then shows 1501.
        view.GoToPage(1500);
        view.viewport()->repaint();
        QVERIFY(view.PaintedPages() - atOpen <= 4);
        QCOMPARE(preview.PageBox()->value(), 1501);

        // A report of one page paints no fewer than the first screen of a long one.
        ReportPreview& one = Shown(1);
        one.View()->viewport()->repaint();
        QVERIFY(one.View()->PaintedPages() >= 1);
    }

    void commands_haveRussianNamesAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QKeySequence>("keys");
        // Each row gives the action's object name, its accessible name, which the tooltip must
        // also start with, and its shortcut. Standard key sequences are used where Qt has one,
        // explicit keys otherwise.
        QTest::newRow("print") << "print"
                               << "Печать" << QKeySequence(QKeySequence::Print);
        QTest::newRow("save") << "save"
                              << "Сохранить" << QKeySequence(QKeySequence::Save);
        QTest::newRow("open") << "open"
                              << "Открыть" << QKeySequence(QKeySequence::Open);
        QTest::newRow("find") << "find"
                              << "Найти" << QKeySequence(QKeySequence::Find);
        QTest::newRow("page width") << "zoomWidth"
                                    << "Масштаб по ширине страницы" << QKeySequence("Ctrl+1");
        QTest::newRow("whole page") << "zoomPage"
                                    << "Страница целиком" << QKeySequence("Ctrl+2");
        QTest::newRow("100 %") << "zoom100"
                               << "Масштаб 100 %" << QKeySequence("Ctrl+0");
        QTest::newRow("in") << "zoomIn"
                            << "Увеличить" << QKeySequence(QKeySequence::ZoomIn);
        QTest::newRow("out") << "zoomOut"
                             << "Уменьшить" << QKeySequence(QKeySequence::ZoomOut);
        QTest::newRow("first") << "firstPage"
                               << "Первая страница" << QKeySequence("Ctrl+Home");
        QTest::newRow("previous") << "previousPage"
                                  << "Предыдущая страница" << QKeySequence("PgUp");
        QTest::newRow("next") << "nextPage"
                              << "Следующая страница" << QKeySequence("PgDown");
        QTest::newRow("last") << "lastPage"
                              << "Последняя страница" << QKeySequence("Ctrl+End");
    }
    void commands_haveRussianNamesAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, accessible);
        QFETCH(QKeySequence, keys);
        ReportPreview& preview = Shown(2);
        QAction* action = Command(preview, qPrintable(name));
        QVERIFY(action);
        QCOMPARE(action->shortcut(), keys);
        // The toolbar button for the action must carry the same accessible name, so screen readers
        // read the Russian command name.
        QVERIFY(action->toolTip().startsWith(accessible));
        QCOMPARE(preview.ToolBar()->widgetForAction(action)->accessibleName(), accessible);
        // Only ReportPreviewWindow adds a close command, so the pane alone must lack one.
        QVERIFY(!Command(preview, "close")); // the pane has no close command
        QCOMPARE(preview.PageBox()->accessibleName(), QStringLiteral("Номер страницы"));
        QCOMPARE(preview.FindBox()->accessibleName(), QStringLiteral("Текст для поиска"));
    }

    void shortcuts_reachTheCommands()
    {
        ReportPreview& preview = Shown(2);
        preview.View()->setFocus();
        // Ctrl+S and Ctrl+O on the focused view reach save and open. Each asks through the
        // prompts, and the log holds the two questions in that order.
        QTest::keyClick(preview.View(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(preview.View(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_prompts.asked.size(), 2);
        QVERIFY(m_prompts.asked[0].startsWith("save: "));
        QCOMPARE(m_prompts.asked[1], QStringLiteral("open: Открыть"));
    }

    void save_writesPdfCsvOrOurFile_andOpenLoadsItBack()
    {
        ReportPreview& preview = Shown(3);
        QTemporaryDir dir;
        // Each Save takes the next scripted file name. The three files come out as PDF, CSV of the
        // data rows, and the program's own .frp file, chosen by the name given.
        m_prompts.fileAnswers << dir.filePath("a.pdf") << dir.filePath("a.csv") << dir.filePath("a.frp");
        preview.Save();
        preview.Save();
        preview.Save();
        QFile pdf(dir.filePath("a.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Every PDF file starts with these five bytes.
        QVERIFY(pdf.read(5) == "%PDF-");
        QFile csv(dir.filePath("a.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), QByteArray("\xEF\xBB\xBF") + "Ключ 1\r\nКлюч 2\r\nКлюч 3\r\n");

        // Clear leaves no pages and disables print. Open must then reload all three pages, their
        // texts and the title from the .frp file, and enable print again.
        preview.Clear();
        QCOMPARE(preview.View()->PageCount(), 0);
        QVERIFY(!Command(preview, "print")->isEnabled());
        m_prompts.fileAnswers << dir.filePath("a.frp");
        preview.Open();
        QCOMPARE(preview.View()->PageCount(), 3);
        QCOMPARE(PageTexts(*preview.Report(), 2), QStringList({"Страница 3", "Ключ 3"}));
        QCOMPARE(preview.Report()->title, QStringLiteral("Архив"));
        QVERIFY(Command(preview, "print")->isEnabled());

        // A damaged file is refused and the report shown stays.
        QFile file(dir.filePath("a.frp"));
        // Overwriting the last three bytes keeps the file's size but changes its content, so the
        // checksum no longer matches. The error names the file, and the three pages already shown
        // stay.
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() - 3);
        file.write("xyz");
        file.close();
        m_prompts.fileAnswers << dir.filePath("a.frp");
        preview.Open();
        QVERIFY(m_prompts.asked.last().startsWith("error: Файл «a.frp» повреждён или не является сохранённым "
                                                  "отчётом: контрольная сумма не сходится"));
        QCOMPARE(preview.View()->PageCount(), 3);
    }

    void print_drawsEveryPageOnThePrinter()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed to read the PDF back");
        QTemporaryDir dir;
        // The printer writes a PDF, so the printed pages can be read back with pdftotext. The test
        // fails outright when that tool is missing.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        // setFromTo takes page numbers from 1, so of the four pages only 2 and 3 may appear in the
        // text.
        printer.setFromTo(2, 3);
        PrintReport(printer, *MakeReport(4));
        QProcess process;
        process.start(pdftotext, {dir.filePath("printed.pdf"), "-"});
        QVERIFY(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY(!text.contains("Страница 1"));
        QVERIFY(text.contains("Страница 2") && text.contains("Ключ 3"));
        QVERIFY(!text.contains("Страница 4"));
    }

    void window_isCaptionedByTheTitle_andClosesByItsCommandOrEscape()
    {
        // With no title the caption is the bare preview name. With a title, " - " and the title
        // are appended.
        QCOMPARE(ReportPreviewWindow::Caption(QString()), QStringLiteral("Предварительный просмотр"));
        ReportPreviewWindow window(MakeReport(2, "Справочник цифралов"), &m_prompts);
        QCOMPARE(window.windowTitle(), QStringLiteral("Предварительный просмотр - Справочник цифралов"));
        QVERIFY(Command(*window.Preview(), "close"));
        QCOMPARE(window.Preview()
                     ->ToolBar()
                     ->widgetForAction(Command(*window.Preview(), "close"))
                     ->accessibleName(),
                 QStringLiteral("Закрыть"));
        // exec runs a modal loop, so the close is queued on a zero timer and runs inside it. The
        // window must be hidden when exec returns, and then Escape on the view must close it the
        // same way.
        QTimer::singleShot(0, &window, [&window] {
            SnapshotWidget(window, "preview-window");
            Command(*window.Preview(), "close")->trigger();
        });
        window.exec();
        QVERIFY(!window.isVisible());
        QTimer::singleShot(0, &window,
                           [&window] { QTest::keyClick(window.Preview()->View(), Qt::Key_Escape); });
        window.exec();
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_ReportPreview.moc"
