// Preparing pages from a template and sources held in memory: page breaks with the title,
// page header and footer, page numbers and counts, running sums, growing bands whose
// frames stretch, variables that use each other, the bounds that stop hostile templates
// (pages, items, bands taller than a page, a band of no height), sources ended after use,
// and the CSV of the data rows.

#include "ReportPages.h"
#include "TableSource.h"

#include "report/ReportExport.h"
#include "report/ReportPreparer.h"
#include "report/TemplateReader.h"
#include "support/OperatorError.h"

#include <QTest>

namespace {

// A 100 x 100 mm page with 10 mm margins: 80 mm of content, 70 above a 10 mm footer.
ReportTemplate Layout(const QByteArray& bands, const QByteArray& variables = QByteArray())
{
    // Layout appends the bands after the variables element in the order given. Every template here
    // therefore gets the same page, 80 mm wide and 80 mm tall inside the margins, and no footer
    // unless the bands bring one.
    return TemplateReader::Read(
        "<report><page size=\"custom\" width=\"100\" height=\"100\" left=\"10\" top=\"10\" "
        "right=\"10\" bottom=\"10\"/><variables>" +
        variables + "</variables>" + bands + "</report>");
}

// Bands are title 20 mm, page header 10, data row 10, summary 10 and footer 10. The data band's
// second text prints LINE and the running SUM(N), so row 4 of 1..n reads "4:10", since 1 + 2 + 3 +
// 4 = 10.
const QByteArray PagedBands =
    "<band type=\"title\" height=\"20\"><text x=\"0\" y=\"0\" width=\"80\" "
    "height=\"8\">Заголовок</text></band>"
    "<band type=\"pageheader\" height=\"10\"><text x=\"0\" y=\"0\" width=\"80\" "
    "height=\"8\">Шапка</text></band>"
    "<band type=\"data\" source=\"rows\" height=\"10\">"
    "  <text x=\"0\" y=\"0\" width=\"40\" height=\"10\">[N]</text>"
    "  <text x=\"40\" y=\"0\" width=\"40\" height=\"10\">[LINE]:[SUM(N)]</text></band>"
    "<band type=\"summary\" height=\"10\"><text x=\"0\" y=\"0\" width=\"80\" height=\"8\">Всего [COUNT()], "
    "сумма "
    "[SUM(N)]</text></band>"
    "<band type=\"pagefooter\" height=\"10\"><text x=\"0\" y=\"0\" width=\"80\" height=\"8\">[PAGE]/[PAGES] "
    "[SUM(N)]</text></band>";

// The table has one column "N" holding 1..count as qint64, so SUM(N) over all rows is count ×
// (count + 1) / 2, which is 210 for 20. A count of 0 gives a table with no rows.
TableSource Numbers(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QVariantList{qint64(i)});
    return TableSource({"N"}, rows);
}

PreparedReport Prepare(const ReportTemplate& layout, ReportDataSource* rows,
                       const ReportVariables& variables = {}, PrepareOptions options = {})
{
    DataSourceList sources;
    sources.Set("rows", rows);
    options.now = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    return PrepareReport(layout, sources, variables, options);
}

} // namespace

class TestReportPreparer : public QObject
{
    Q_OBJECT

private slots:
    void pagesBreak_withHeadersFootersAndPageCount()
    {
        TableSource rows = Numbers(20);
        const PreparedReport report = Prepare(Layout(PagedBands), &rows);
        // Page 1: title and header leave 40 mm, 4 rows; then 60 mm, 6 rows a page; the
        // summary fits under the last 4 rows.
        QCOMPARE(report.PageCount(), 4);
        // Page 1 lists title, header, then both texts of rows 1–4, then the footer. "1/4 10" is
        // page 1 of 4 with the running sum 1 + 2 + 3 + 4.
        QCOMPARE(PageTexts(report, 0), QStringList({"Заголовок", "Шапка", "1", "1:1", "2", "2:3", "3", "3:6",
                                                    "4", "4:10", "1/4 10"}));
        QCOMPARE(PageTexts(report, 1).first(), QStringLiteral("Шапка"));
        QCOMPARE(PageTexts(report, 1)[1], QStringLiteral("5"));
        // Page 2 holds rows 5–10, and its footer shows 55 = 1 + … + 10, so the footer's SUM runs
        // over the whole report so far, not over one page.
        QCOMPARE(PageTexts(report, 1).last(), QStringLiteral("2/4 55"));
        // The last two texts of page 4 are the summary, with COUNT() 20 and SUM 1 + … + 20 = 210,
        // then the footer with the same total.
        QCOMPARE(PageTexts(report, 3).mid(PageTexts(report, 3).size() - 2),
                 QStringList({"Всего 20, сумма 210", "4/4 210"}));
        // The 10 matches the left margin, where the N text starts. Getting 20 texts there shows
        // each row was printed exactly once, with none lost or repeated at a page break.
        QCOMPARE(ColumnTexts(report, 10).size(), 20);
        // Items stay within the page's content and footer.
        for (const PreparedPage& page : report.pages) {
            // Each page keeps the template's 100 x 100 mm size. Every item, footer included, must
            // lie between the top margin at 10 and the bottom margin at 90, with 0.001 allowed for
            // float rounding.
            QCOMPARE(page.size, QSizeF(100, 100));
            for (const PreparedItem& item : page.items)
                QVERIFY(item.y >= 10 && item.y + item.h <= 90.001);
        }
        QCOMPARE(rows.begun, 2); // once for the title's first row, once for the band
        // Although the source was begun twice, it is ended only once, after preparing.
        QCOMPARE(rows.ended, 1);
    }

    void noRows_givesOnePageWithTheSummary()
    {
        // With no rows the data band prints nothing, yet the report still has one page, and the
        // summary prints COUNT 0 and SUM 0.
        TableSource rows = Numbers(0);
        const PreparedReport report = Prepare(Layout(PagedBands), &rows);
        QCOMPARE(report.PageCount(), 1);
        QVERIFY(PageTexts(report, 0).contains("Всего 0, сумма 0"));
    }

    void growingBand_fitsItsText_andStretchesTheFramesThatReachItsBottom()
    {
        // Row 1 repeats a word 20 times, far more than fits on one line of the 40 mm wrapped text,
        // so the grow band must stretch past its 8 mm. Row 2 is short and should keep the band's
        // own 8 mm.
        TableSource rows({"T"}, {{QString("слово ").repeated(20)}, {QString("коротко")}});
        const PreparedReport report = Prepare(
            Layout("<band type=\"data\" source=\"rows\" height=\"8\" grow=\"true\">"
                   "<text x=\"0\" y=\"0\" width=\"40\" height=\"8\" wrap=\"true\" frame=\"all\">[T]</text>"
                   "<text x=\"40\" y=\"0\" width=\"40\" height=\"8\" frame=\"all\">№[LINE]</text>"
                   "<text x=\"40\" y=\"0\" width=\"40\" height=\"4\">верх</text></band>"),
            &rows);
        QCOMPARE(report.PageCount(), 1);
        const PreparedPage& page = report.pages.at(0);
        // Two rows of three texts each make six items in template order, so indexes 0–2 are row 1
        // and 3–5 are row 2.
        QCOMPARE(page.items.size(), size_t(6));
        const PreparedItem& wrapped = page.items[0];
        const PreparedItem& neighbour = page.items[1];
        const PreparedItem& top = page.items[2];
        QVERIFY2(wrapped.h > 20, qPrintable(QString::number(wrapped.h)));
        QCOMPARE(neighbour.h, wrapped.h); // the frame of the row stays joined
        QCOMPARE(top.h, 4.0f);            // an object above the bottom keeps its height
        const PreparedItem& next = page.items[3];
        // Row 2 starts exactly where the grown row 1 ends, so growth pushes the following band
        // down rather than overlapping it.
        QCOMPARE(next.y, wrapped.y + wrapped.h);
        QCOMPARE(next.h, 8.0f);
        // Drawn at 150 dpi, the wrapped words stay inside their frame.
        const QImage image = RenderPage(report, 0, 150 / 25.4);
        const int right = qRound((10 + 40) * 150 / 25.4);
        for (int y = qRound(wrapped.y * 150 / 25.4) + 4; y < qRound((wrapped.y + wrapped.h) * 150 / 25.4) - 4;
             ++y)
            QCOMPARE(QColor(image.pixel(right + 3, y)).lightness() > 200, true);
    }

    // A is the integer 2 and B reads A and the row's N, so on the single row with N = 1, B = 2 ×
    // 10 + 1 = 21. Q is set as text, so its apostrophe and guillemets print literally. Loop refers
    // to itself, and the report is still prepared with an error text in its place.
    void variables_useEachOther_andALoopShowsItsError()
    {
        ReportVariables variables;
        variables.SetInteger("A", 2);
        variables.Set("B", "A * 10 + N");
        variables.SetText("Q", "It's «ours»");
        variables.Set("Loop", "Loop + 1");
        TableSource rows = Numbers(1);
        const PreparedReport report = Prepare(
            Layout("<band type=\"data\" source=\"rows\" height=\"10\">"
                   "<text x=\"0\" y=\"0\" width=\"80\" height=\"5\">[B] [Q] [FORMAT(DATE, 'dd.mm.yy')]</text>"
                   "<text x=\"0\" y=\"5\" width=\"80\" height=\"5\">[Loop]</text></band>"),
            &rows, variables);
        // FORMAT applies 'dd.mm.yy' to DATE, which comes from the now fixed in Prepare and gives
        // 01.03.26.
        QCOMPARE(PageTexts(report, 0).at(0), QStringLiteral("21 It's «ours» 01.03.26"));
        QCOMPARE(PageTexts(report, 0).at(1),
                 QStringLiteral("#Ошибка: переменная Loop ссылается сама на себя в [Loop]"));
    }

    void bounds_stopHostileTemplates_data()
    {
        QTest::addColumn<QByteArray>("bands");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error");
        // Each row gives the bands, the number of rows in "rows" and the start of the expected
        // error, under maxPages 20 and maxItems 1000. At most one 60 mm row fits on the 80 mm
        // page, so 100 rows need more than 20 pages. A band of height 0 never fills a page, so the
        // item limit has to stop 100000 rows. A band naming an unregistered source fails with that
        // name.
        QTest::newRow("too many pages")
            << QByteArray("<band type=\"data\" source=\"rows\" height=\"60\">"
                          "<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">[N]</text></band>")
            << 100 << "Отчёт длиннее 20 страниц";
        QTest::newRow("a band of no height")
            << QByteArray("<band type=\"data\" source=\"rows\" height=\"0\">"
                          "<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">[N]</text></band>")
            << 100000 << "Отчёт слишком велик: больше 1000 объектов";
        QTest::newRow("a missing source")
            << QByteArray("<band type=\"data\" source=\"elsewhere\" height=\"5\"/>") << 1
            << "Нет источника данных «elsewhere»";
    }
    void bounds_stopHostileTemplates()
    {
        QFETCH(QByteArray, bands);
        QFETCH(int, rows);
        QFETCH(QString, error);
        TableSource source = Numbers(rows);
        PrepareOptions options;
        options.maxPages = 20;
        options.maxItems = 1000;
        // Prepare has to throw OperatorError, and reaching QFAIL means the bound let the report
        // through. The message is matched by its start only.
        try {
            Prepare(Layout(bands), &source, {}, options);
            QFAIL("the report was prepared");
        } catch (const OperatorError& e) {
            QVERIFY2(e.text().startsWith(error), qPrintable(e.text()));
        }
        // When preparing never began the source, as with a band naming another source, ended must
        // stay 0. Once the source was begun, it must be ended exactly once even though an
        // exception left Prepare.
        QCOMPARE(source.ended, source.begun > 0 ? 1 : 0); // the source is let go even so
    }

    void aBandTallerThanThePage_isCutAndEveryRowGetsAPage()
    {
        TableSource rows = Numbers(3);
        // A 500 mm band is far taller than the 80 mm content, yet each of the 3 rows gets exactly
        // one page. Its frame and the line at 400 mm must not reach past the bottom margin at 90
        // mm.
        const PreparedReport report =
            Prepare(Layout("<band type=\"data\" source=\"rows\" height=\"500\">"
                           "<text x=\"0\" y=\"0\" width=\"80\" height=\"500\" frame=\"all\">[N]</text>"
                           "<line x1=\"0\" y1=\"400\" x2=\"80\" y2=\"400\"/></band>"),
                    &rows);
        QCOMPARE(report.PageCount(), 3);
        for (const PreparedPage& page : report.pages) {
            for (const PreparedItem& item : page.items)
                QVERIFY(item.y + item.h <= 90.001);
        }
    }

    void csv_listsTheDataRowsLeftToRight_quotedWhereNeeded()
    {
        // Row 1 has a separator inside A, row 2 embedded quotes and a leading space, and row 3 a
        // null A. This covers each quoting case once.
        TableSource rows({"A", "B"}, {{QString("x;y"), QString("plain")},
                                      {QString("say \"hi\""), QString(" lead")},
                                      {QVariant(), QString("Ключ")}});
        // The title band's "T" is absent from the CSV, so only data rows are exported. B's text is
        // listed before A's, yet A comes first because cells follow x, left to right. The rect
        // adds no cell.
        const PreparedReport report = Prepare(
            Layout("<band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\">T</text>"
                   "</band><band type=\"data\" source=\"rows\" height=\"5\">"
                   "<text x=\"40\" y=\"0\" width=\"40\" height=\"5\">[B]</text>"
                   "<text x=\"0\" y=\"0\" width=\"40\" height=\"5\">[A]</text>"
                   "<rect x=\"0\" y=\"0\" width=\"80\" height=\"5\"/></band>"),
            &rows);
        // The CSV starts with a UTF-8 BOM and uses ';' between cells and CRLF after rows. Quotes
        // are doubled inside quoted cells, a leading space forces quoting, and a null becomes an
        // empty cell before the ';'.
        QCOMPARE(ReportExport::Csv(report), QByteArray("\xEF\xBB\xBF") +
                                                "\"x;y\";plain\r\n\"say \"\"hi\"\"\";\" lead\"\r\n;" +
                                                QString("Ключ").toUtf8() + "\r\n");
    }
};

QTEST_MAIN(TestReportPreparer)
#include "tst_ReportPreparer.moc"
