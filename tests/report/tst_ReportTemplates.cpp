// The four shipped templates, prepared over a real database made from our schema with
// the data sources the program gives them: the receipt's current row with the amount in
// words, the archive newest first over several pages with its count, the statistics with
// the twelve variables and the per-type rows, the Cyfral reference with its pictures in
// proportion; and a PDF of a prepared report holds those texts.

#include "ReportPages.h"

#include "db/ArchiveDatabase.h"
#include "db/FreshDatabase.h"
#include "report/ReportExport.h"
#include "report/ReportPreparer.h"
#include "report/TemplateReader.h"
#include "report/data/DataSetSource.h"
#include "report/ui/ReportPreview.h"
#include "report/ui/ReportPreviewWindow.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// This fixes the print time, which the archive shows as "Напечатано 02.03.2026 18:45", so the
// texts stay comparable between runs.
const QDateTime Now(QDate(2026, 3, 2), QTime(18, 45, 0));

ReportTemplate Template(const QString& name)
{
    // Templates are read from the source tree, so KRV_SOURCE_DIR has to name its root; the file
    // name follows "/report/templates/".
    return TemplateReader::ReadFile(qEnvironmentVariable("KRV_SOURCE_DIR") + "/report/templates/" + name);
}

ReportVariables Defaults(const ReportTemplate& layout)
{
    // Each name and expression from the template's variables section is copied over, so tests
    // start from the template's own values and override only some.
    ReportVariables variables;
    for (const auto& [name, expression] : layout.variables)
        variables.Set(name, expression);
    return variables;
}

PreparedReport Prepare(const ReportTemplate& layout, const QString& sourceName, ReportDataSource& source,
                       const ReportVariables& variables)
{
    // One source is registered under the name the template expects, such as dbdsOrder, frDataset,
    // dbds or dbtPicture. now is fixed to Now.
    DataSourceList sources;
    sources.Set(sourceName, &source);
    PrepareOptions options;
    options.now = Now;
    return PrepareReport(layout, sources, variables, options);
}

void AddReceipt(DataSet& tOrder, int number, int keyType, double price, int count, const QString& code)
{
    // ORDERDATE is 01.03.2026 10:30:15 plus number seconds, so receipt 7 is stamped 10:30:22 and
    // prints as "10:30". A higher number always gets a later stamp, so the newest receipt is the
    // one with the highest number.
    tOrder.Insert();
    tOrder.FieldByName("NUMBER").SetInteger(number);
    tOrder.FieldByName("ORDERDATE")
        .SetDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 30, 15)).addSecs(number));
    tOrder.FieldByName("DESCRIPT").SetString("Домофонный ключ");
    tOrder.FieldByName("PRICE").SetFloat(price);
    tOrder.FieldByName("WARECOUNT").SetInteger(count);
    tOrder.FieldByName("KEY_TYPE").SetInteger(keyType);
    tOrder.FieldByName("KEYCODE").SetString(code);
    tOrder.Post();
}

void Execute(ArchiveDatabase& database, const QString& sql)
{
    // Each statement runs in its own transaction on the database's shared query and is committed
    // at once, so data sets opened afterwards see the change.
    Query& query = database.tQuery();
    query.SetSql(sql);
    query.GetTransaction().Start();
    query.ExecQuery();
    query.GetTransaction().Commit();
}

// rows archive rows: ID i, KEY_TYPE cycling 1..6, MAKED_KEYS i mod 3, stamped so that
// the newest DATETIME has the lowest ID (the print orders by DATETIME, not by ID).
void AddArchiveRows(ArchiveDatabase& database, int rows)
{
    Execute(database,
            QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                    "WHILE (I < %1) DO BEGIN I = I + 1; "
                    "INSERT INTO ARCH (ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, "
                    "ENTER_MODE, COMMENT, DATETIME, ORIGINALKEY) VALUES (GEN_ID(GEN_ARCH_ID, 1), 'A2', "
                    "'00', '00', '00', '01', 'B8', '1C', '02', MOD(:I, 3), MOD(:I - 1, 6) + 1, "
                    "MOD(:I, 2) + 1, 'row ' || :I, CAST('01.03.2026' AS DATE) - :I / 1440.0, "
                    "'A200000001B81C02'); END END")
                .arg(rows));
}

QByteArray Jpeg(int width, int height)
{
    // The image has one plain colour at the given size, so the reference test gets pictures with
    // known 2:1 and 1:2 proportions.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    return bytes;
}

// The report in the preview window as the operator sees it, drawn to a PNG file when
// KRV_REPORT_PNG_DIR names a folder (run under a virtual display to see the real window).
void SnapshotPreview(const PreparedReport& report, const QString& name)
{
    // Nothing is drawn unless the variable is set and the window is exposed. The report is copied
    // into a shared pointer for the window, and no prompts are given.
    if (qEnvironmentVariable("KRV_REPORT_PNG_DIR").isEmpty())
        return;
    ReportPreviewWindow window(std::make_shared<const PreparedReport>(report), nullptr);
    window.resize(1200, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return;
    SnapshotWidget(window, name);
}

} // namespace

class TestReportTemplates : public QObject
{
    Q_OBJECT

private:
    // m_fresh supplies a database file made from the schema. m_database is opened on it once in
    // initTestCase and shared by every test, so tests that add archive rows delete them at the
    // end.
    FreshDatabase m_fresh;
    ArchiveDatabase m_database;

private slots:
    void initTestCase() { m_database.Open(m_fresh.Path()); }

    void everyTemplateReads_data()
    {
        QTest::addColumn<QString>("name");
        // Each template is its own data row, so a failing read names the file.
        for (const char* name : {"order_report.frf", "keys_report.frf", "StatOfDay.frf", "CyfralList.frf"})
            QTest::newRow(name) << name;
    }
    void everyTemplateReads()
    {
        QFETCH(QString, name);
        const ReportTemplate layout = Template(name);
        QVERIFY(!layout.bands.empty());
    }

    void receipt_showsTheCurrentRowOnly_withTheAmountInWords()
    {
        DataSet& tOrder = m_database.tOrder();
        // Two receipts are added. After reopening, the newest, 8, is first, so one Next makes
        // receipt 7 current. CurrentRow must print receipt 7 alone and leave the data set on it.
        AddReceipt(tOrder, 7, 2, 150, 3, "5A 12 34 56 78 9A 00 01");
        AddReceipt(tOrder, 8, 4, 200, 1, "01 02 03 04 05 06 07 08");
        tOrder.Close();
        tOrder.Open(); // newest first: receipt 8, then 7
        tOrder.Next();
        QCOMPARE(tOrder.FieldByName("NUMBER").AsInteger(), 7);

        const ReportTemplate layout = Template("order_report.frf");
        ReportVariables variables = Defaults(layout);
        // The template's default SumPr is an empty string literal, so the amount in words for 3 ×
        // 150 = 450 is supplied as text.
        QCOMPARE(variables.ExpressionOf("SumPr"), QStringLiteral("''"));
        variables.SetText("SumPr", "Четыреста пятьдесят рублей 00 копеек");
        DataSetSource dbdsOrder(tOrder, DataSetSource::Rows::CurrentRow);
        const PreparedReport report = Prepare(layout, "dbdsOrder", dbdsOrder, variables);
        SnapshotPages(report, "order_report");
        SnapshotPreview(report, "order_report-window");

        QCOMPARE(report.PageCount(), 1);
        const QStringList texts = PageTexts(report, 0);
        // The number is shown padded to four digits, key type 2 prints as "Метаком-1", and amounts
        // use a comma for decimals.
        const QStringList expected{"ТОВАРНЫЙ ЧЕК № 0007",
                                   "от 01.03.2026 г., 10:30",
                                   "Домофонный ключ",
                                   "Метаком-1",
                                   "5A 12 34 56 78 9A 00 01",
                                   "150,00",
                                   "3",
                                   "450,00",
                                   "Итого:",
                                   "Всего наименований 1, на сумму 450,00 руб.",
                                   "Сумма прописью:",
                                   "Четыреста пятьдесят рублей 00 копеек",
                                   "Продавец",
                                   "М. П."};
        // Each expected text is searched from just past the previous match. The texts must
        // therefore come in this order, with others allowed between them.
        qsizetype last = -1;
        for (const QString& text : expected) {
            const qsizetype at = texts.indexOf(text, last + 1);
            QVERIFY2(at > last, qPrintable(text + " missing or out of order in: " + texts.join(" | ")));
            last = at;
        }
        // Receipt 8's number must appear nowhere, since only the current row is printed.
        QVERIFY(!texts.join(' ').contains("0008"));
        QCOMPARE(tOrder.FieldByName("NUMBER").AsInteger(), 7); // the current row stays
    }

    void receipt_withTheDataSetClosed_printsTheFormWithoutARow()
    {
        // With the data set closed, CurrentRow gives no row. The form still prints, with 0 items
        // and 0,00, and no row texts at 15. The test reopens the data set for later tests.
        DataSet& tOrder = m_database.tOrder();
        tOrder.Close();
        const ReportTemplate layout = Template("order_report.frf");
        DataSetSource dbdsOrder(tOrder, DataSetSource::Rows::CurrentRow);
        const PreparedReport report = Prepare(layout, "dbdsOrder", dbdsOrder, Defaults(layout));
        QVERIFY(!tOrder.IsOpen()); // never opened by the report
        QCOMPARE(report.PageCount(), 1);
        const QStringList texts = PageTexts(report, 0);
        QVERIFY(texts.contains("Всего наименований 0, на сумму 0,00 руб."));
        QVERIFY(ColumnTexts(report, 15).isEmpty());
        tOrder.Open();
    }

    void archive_printsEveryRowNewestFirst_acrossPages_withTheCount()
    {
        AddArchiveRows(m_database, 120);
        // The program's archive print query runs with its "where" macro cleared, so all 120 rows
        // are selected.
        DataSet t(m_database.tr(), nullptr, ArchiveDataSets::PrintArchive());
        t.MacroByName("where").Clear();
        t.Open();
        const ReportTemplate layout = Template("keys_report.frf");
        DataSetSource frDataset(t, DataSetSource::Rows::AllRows);
        const PreparedReport report = Prepare(layout, "frDataset", frDataset, Defaults(layout));
        SnapshotPages(report, "keys_report", 4);
        SnapshotPreview(report, "keys_report-window");

        // Landscape A4: 29 rows under the title on the first page, 33 on each further one.
        QCOMPARE(report.PageCount(), 4);
        // The IDs are read across all four pages in print order.
        QStringList ids = ColumnTexts(report, 10);
        QCOMPARE(ids.size(), 120);
        for (int i = 0; i < 120; ++i)
            QCOMPARE(ids[i], QString::number(i + 1)); // the newest stamp has the lowest ID
        for (int page = 0; page < 4; ++page) {
            const QStringList texts = PageTexts(report, page);
            QVERIFY(texts.contains("Комментарий"));
            QVERIFY(texts.contains(QString("Страница %1 из 4").arg(page + 1)));
            // The title and print stamp appear on page 0 only. The column heading and "Страница n
            // из 4" appear on every page.
            QCOMPARE(texts.contains("Архив ключей") && texts.contains("Напечатано 02.03.2026 18:45"),
                     page == 0);
        }
        // The first six rows have KEY_TYPE 1 to 6 and print as these six names.
        QCOMPARE(ColumnTexts(report, 10 + 83).mid(0, 6),
                 QStringList({"Dallas", "Метаком-1", "Метаком-2", "Cyfral-1", "Cyfral-2", "Cyfral-3"}));
        // Row 1's stamp is 01.03.2026 minus one minute, printed as dd.mm.yy hh:mm:ss.
        QCOMPARE(ColumnTexts(report, 10 + 121).first(), QStringLiteral("28.02.26 23:59:00"));
        // 120 rows made 0, 1, 2 keys in turn: 40 * 3 = 120.
        QVERIFY(PageTexts(report, 3).contains("Всего записей: 120     Сделано ключей: 120"));
        QCOMPARE(ColumnTexts(report, 10 + 28).size(), 0); // nothing starts between columns
        // Emptying the archive keeps its rows out of the statistics test.
        Execute(m_database, "DELETE FROM ARCH");
    }

    void statistics_showsTheVariablesAndThePerTypeCounts()
    {
        // Four rows on 01.03.2026 are added: type 1 twice with 4 and 1 keys, type 3 with 2, and
        // type 6 with 0. The statistics data set stays closed, with its datetime macro at default
        // and the range set to that day.
        Execute(m_database,
                "INSERT INTO ARCH (ID, KEY_TYPE, MAKED_KEYS, DATETIME) VALUES (1001, 1, 4, '01.03.2026')");
        Execute(m_database,
                "INSERT INTO ARCH (ID, KEY_TYPE, MAKED_KEYS, DATETIME) VALUES (1002, 1, 1, '01.03.2026')");
        Execute(m_database,
                "INSERT INTO ARCH (ID, KEY_TYPE, MAKED_KEYS, DATETIME) VALUES (1003, 3, 2, '01.03.2026')");
        Execute(m_database,
                "INSERT INTO ARCH (ID, KEY_TYPE, MAKED_KEYS, DATETIME) VALUES (1004, 6, 0, '01.03.2026')");
        DataSet tStat(m_database.tr(), nullptr, ArchiveDataSets::Statistics());
        tStat.MacroByName("datetime").SetDefault();
        tStat.ParamByName("dtBegin").SetDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        tStat.ParamByName("dtEnd").SetDateTime(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));

        const ReportTemplate layout = Template("StatOfDay.frf");
        ReportVariables variables = Defaults(layout);
        // The template must declare all twelve variables, and the five sub-type counts must
        // default to "0".
        for (const char* name : {"lAllWrite", "lAllErase", "lLimit", "lDallas", "lMetakom", "lMetakom1",
                                 "lMetakom2", "lCyf", "lCyf1", "lCyf2", "lCyf3", "lTotalKeys"})
            QVERIFY2(variables.Contains(name), name);
        for (const char* name : {"lMetakom1", "lMetakom2", "lCyf1", "lCyf2", "lCyf3"})
            QCOMPARE(variables.ExpressionOf(name), QStringLiteral("0"));
        // The summary lines come from these variables. The per-type rows come from the data set:
        // type 1 gives Dallas 4 + 1 = 5, type 3 Метаком-2 2, type 6 Cyfral-3 0, and the total is
        // 7.
        variables.SetText("lAllWrite", "1520");
        variables.SetText("lAllErase", "37");
        variables.SetText("lLimit", "нет");
        variables.SetInteger("lDallas", 5);
        variables.SetInteger("lMetakom2", 2);
        variables.SetInteger("lMetakom", 2);
        variables.SetInteger("lCyf3", 0);
        variables.SetInteger("lCyf", 0);
        variables.SetInteger("lTotalKeys", 7);
        DataSetSource dbds(tStat, DataSetSource::Rows::AllRows);
        const PreparedReport report = Prepare(layout, "dbds", dbds, variables);
        SnapshotPages(report, "StatOfDay");
        SnapshotPreview(report, "StatOfDay-window");

        QVERIFY(tStat.IsOpen()); // preparing opened the closed data set
        QCOMPARE(report.PageCount(), 1);
        const QStringList texts = PageTexts(report, 0);
        const QStringList expected{"Статистика изготовления ключей",
                                   "Записано ключей за всё время",
                                   "1520",
                                   "Стёрто ключей за всё время",
                                   "37",
                                   "Лимит записи",
                                   "нет",
                                   "Даллас",
                                   "5",
                                   "Метаком",
                                   "2",
                                   "– инвертированный (Метаком-1)",
                                   "0",
                                   "– неинвертированный (Метаком-2)",
                                   "2",
                                   "Цифрал",
                                   "0",
                                   "– Cyfral-1",
                                   "0",
                                   "– Cyfral-2",
                                   "0",
                                   "– Cyfral-3",
                                   "0",
                                   "Всего",
                                   "7",
                                   "Dallas",
                                   "5",
                                   "Метаком-2",
                                   "2",
                                   "Cyfral-3",
                                   "0",
                                   "Итого:",
                                   "7"};
        // Texts are compared trimmed, so spaces padding a text do not matter.
        QStringList trimmed;
        for (const QString& text : texts)
            trimmed << text.trimmed();
        qsizetype last = -1;
        for (const QString& text : expected) {
            const qsizetype at = trimmed.indexOf(text, last + 1);
            QVERIFY2(at > last, qPrintable(text + " missing or out of order in: " + trimmed.join(" | ")));
            last = at;
        }
        Execute(m_database, "DELETE FROM ARCH");
    }

    void cyfralList_showsEveryEntry_withPicturesInProportion()
    {
        DataSet& tPicture = m_database.tPicture();
        // The wide picture is 200 x 100 and the tall one 100 x 200. The third row has no picture
        // and type -1, and prints "Тип: " with nothing after it.
        const QList<std::tuple<QString, int, QByteArray, QString>> entries{
            {"Цифрал широкий", 4, Jpeg(200, 100), "Таблетка с широкой площадкой."},
            {"Цифрал высокий", 5, Jpeg(100, 200), QString("Длинное описание. ").repeated(30)},
            {"Без картинки", -1, QByteArray(), "Нет фото."}};
        for (const auto& [name, type, picture, description] : entries) {
            tPicture.Append();
            tPicture.FieldByName("PICNAME").SetString(name);
            tPicture.FieldByName("PICTYPE").SetInteger(type);
            tPicture.FieldByName("PICTURE").SetBytes(picture);
            tPicture.FieldByName("DESCRIPTION").SetString(description);
            tPicture.Post();
        }
        tPicture.Close();
        // Reopening and one Next set a current row that is not the first, to check that preparing
        // puts it back.
        tPicture.Open();
        tPicture.Next();
        const int ownersRow = tPicture.CurrentRow();

        const ReportTemplate layout = Template("CyfralList.frf");
        DataSetSource dbtPicture(tPicture, DataSetSource::Rows::AllRows);
        const PreparedReport report = Prepare(layout, "dbtPicture", dbtPicture, Defaults(layout));
        SnapshotPages(report, "CyfralList");
        SnapshotPreview(report, "CyfralList-window");

        QCOMPARE(tPicture.CurrentRow(), ownersRow); // the Cyfral page keeps its row
        const QStringList texts = AllTexts(report);
        qsizetype last = -1;
        for (const char* text : {"Справочник ключей Цифрал", "Цифрал широкий", "Тип: Cyfral-1",
                                 "Таблетка с широкой площадкой.", "Цифрал высокий", "Тип: Cyfral-2",
                                 "Без картинки", "Тип: ", "Нет фото.", "Записей в справочнике: 3"}) {
            const qsizetype at = texts.indexOf(QString::fromUtf8(text), last + 1);
            QVERIFY2(at > last, qPrintable(QString::fromUtf8(text) +
                                           " missing or out of order in: " + texts.join(" | ")));
            last = at;
        }
        std::vector<QRectF> pictures;
        for (const PreparedPage& page : report.pages) {
            for (const PreparedItem& item : page.items) {
                if (item.kind == ItemKind::Picture)
                    pictures.push_back(item.Rect());
            }
        }
        // The row without a picture draws none, so only two pictures appear.
        QCOMPARE(pictures.size(), size_t(2));
        // In a 60 x 50 mm box, centred: the wide one fills the width, the tall one the height.
        QCOMPARE(qRound(pictures[0].width() * 10), 600);
        // In the 60 x 50 mm box, the 2:1 picture is limited by width, giving 60 x 30. The 1:2
        // picture is limited by height, giving 25 x 50. Its centre is 30 mm past x = 15, halfway
        // across the box.
        QCOMPARE(qRound(pictures[0].height() * 10), 300);
        QCOMPARE(qRound(pictures[1].width() * 10), 250);
        QCOMPARE(qRound(pictures[1].height() * 10), 500);
        QCOMPARE(qRound((pictures[1].center().x() - 15) * 10), 300);
    }

    void pdf_holdsThePreparedTexts()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed to read the PDF back");
        DataSet& tOrder = m_database.tOrder();
        // Receipt 12345 is type 1, 2 at 99.5, so the total is 199,00. The number has more than
        // four digits and prints in full.
        AddReceipt(tOrder, 12345, 1, 99.5, 2, "01 B8 1C 02 00 00 00 A2");
        tOrder.Close();
        tOrder.Open(); // the newest receipt is current
        const ReportTemplate layout = Template("order_report.frf");
        ReportVariables variables = Defaults(layout);
        variables.SetText("SumPr", "Сто девяносто девять рублей 00 копеек");
        DataSetSource dbdsOrder(tOrder, DataSetSource::Rows::CurrentRow);
        PreparedReport report = Prepare(layout, "dbdsOrder", dbdsOrder, variables);
        report.title = "Товарный чек";

        QTemporaryDir dir;
        const QString pdf = dir.filePath("receipt.pdf");
        // WritePdf writes the file, and pdftotext with -layout reads its text back. Each expected
        // text must be found somewhere in that output.
        ReportExport::WritePdf(report, pdf);
        QProcess process;
        process.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        for (const char* expected :
             {"ТОВАРНЫЙ ЧЕК № 12345", "Домофонный ключ", "Dallas", "01 B8 1C 02 00 00 00 A2", "99,50",
              "199,00", "Сто девяносто девять рублей 00 копеек", "Продавец"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

QTEST_MAIN(TestReportTemplates)
#include "tst_ReportTemplates.moc"
