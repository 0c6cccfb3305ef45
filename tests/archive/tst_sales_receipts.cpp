// Sales receipts as the operator meets them, on a real database behind the whole main
// window: receipts made from archive entries (numbered, priced from the tariff, counted
// from the keys made), shown in the receipts page's pane with the total in words; the
// receipt list's texts, sorting, editing, adding and deleting; the tariff list's
// access and exact prices; and database steps that are refused.

#include "app/KeysPageFixture.h"
#include "archive/Money.h"
#include "archive/ReceiptList.h"
#include "archive/SalesReceipts.h"
#include "archive/TariffList.h"
#include "db/ui/GridRowCommands.h"
#include "report/ReportPages.h"
#include "report/ui/PageView.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// A Dallas code with a valid check byte, as the device reports it.
const QByteArray KeyK = WithCheckByte(QByteArray("\x00\x00\x00\x00\x01\xB8\x1C\x01", 8));

// The columns of one receipt as stored, in one line: number, date, description, type,
// price, count, total (money as exact kopecks), key code ("<null>" for NULL).
QString ReceiptLine(int number, const QString& date, int type, qint64 priceKopecks, int count,
                    qint64 totalKopecks, const QString& keyCode)
{
    // Builds the same one-line form that receipts() produces, so a test can compare whole receipts
    // at once. Money goes through Money::FromKopecks(...).ToText(), which writes a point: 15000
    // kopecks become "price 150.00". The grid's comma form is checked separately. The description
    // is always the key text here; receipts() swaps in any other stored description.
    return QStringLiteral("%1 | %2 | Домофонный ключ | type %3 | price %4 | count %5 | total %6 | %7")
        .arg(number)
        .arg(date)
        .arg(type)
        .arg(Money::FromKopecks(priceKopecks).ToText())
        .arg(count)
        .arg(Money::FromKopecks(totalKopecks).ToText(), keyCode);
}

// Adds the receipt and tariff tables, their grids, the preview pane and a few database helpers to
// the keys-page fixture. Every accessor reads through window, so they only work while the window
// exists: from start() until a test resets it, as the tariff test does.
struct ReceiptsFixture : KeysPageFixture
{
    // The window on a fresh archive in read mode, with the receipt template of the
    // program folder.
    TfmDOZEDIVMain& start()
    {
        // The receipt template is copied into the fixture's folder before the base start() builds
        // the window, so it is there from the first receipt on. KRV_SOURCE_DIR must name the
        // source tree, or the copy fails.
        const QString source = qEnvironmentVariable("KRV_SOURCE_DIR") + "/report/templates/order_report.frf";
        // qFatal stops the whole run, not just one test, because no receipt could be shown without
        // the template.
        if (!QFile::copy(source, path("order_report.frf")))
            qFatal("cannot copy the receipt template from %s", qPrintable(source));
        return KeysPageFixture::start();
    }

    // These accessors reach the window's receipt and tariff datasets, the two grids found by
    // object name, the order page's preview pane and the page now shown.
    DataSet& tOrder() const { return window->database().tOrder(); }
    DataSet& tTariff() const { return window->database().tTariff(); }
    QTableView* grOrders() const { return find<QTableView>("grOrders"); }
    QTableView* grTariff() const { return find<QTableView>("grTariff"); }
    ReportPreview& pane() const { return *window->ui().order.preview; }
    QWidget* currentPage() const { return window->pages()->currentWidget(); }

    // An archive row with the given code values ("" stores NULL), type and keys made.
    void addArchiveRow(const QStringList& values, int type, int made)
    {
        // Inserts straight into the archive dataset, bypassing the keys page, so a test can set
        // any code, key type and count of keys made.
        DataSet& t = window->database().t();
        t.Insert();
        // C1 to C8 take items 0 to 7 of values, so the list must hold at least eight entries.
        for (int n = 1; n <= 8; ++n)
            t.FieldByName(QString("C%1").arg(n)).SetString(values.at(n - 1));
        t.FieldByName("KEY_TYPE").SetInteger(type);
        t.FieldByName("MAKED_KEYS").SetInteger(made);
        t.FieldByName("ENTER_MODE").SetInteger(1);
        // The row's time comes from the fixture's clock, which makes the receipt date that every
        // expectation below uses predictable.
        t.FieldByName("DATETIME").SetDateTime(clock.now());
        // Post writes the row, so the receipt made by the next button click reads this entry.
        t.Post();
    }

    void sql(const QString& statement)
    {
        // Runs one statement through the window's own query, in a transaction started and
        // committed around it, so the window sees the change at once. Used to move the receipt
        // number generator and to change a tariff.
        Query& query = window->database().tQuery();
        query.SetSql(statement);
        query.GetTransaction().Start();
        query.ExecQuery();
        query.GetTransaction().Commit();
    }

    // Every committed receipt, oldest first, as ReceiptLine writes it.
    QStringList receipts() const
    {
        // Reads WARE_ORDER directly instead of through tOrder, so only rows that reached the
        // database count and an unposted grid row is left out. Money is cast to whole kopecks to
        // compare exactly: a price of 150.00 reads as 15000.
        DataSetConfig config;
        config.selectSql = "SELECT NUMBER, ORDERDATE, DESCRIPT, KEY_TYPE, CAST(PRICE * 100 AS INTEGER), "
                           "WARECOUNT, CAST(TOTAL * 100 AS INTEGER), KEYCODE FROM WARE_ORDER ORDER BY ID";
        // A separate DataSet on the window's transaction tr(), opened here rather than moving
        // tOrder's own cursor.
        DataSet select(window->database().tr(), nullptr, config);
        select.Open();
        QStringList lines;
        for (select.First(); !select.Eof(); select.Next()) {
            // Columns are read by position in the SELECT: 0 number, 1 date, 3 type, 4 price, 5
            // count, 6 total and 7 code. The description in column 2 is handled below.
            QString line = ReceiptLine(select.FieldAt(0).AsInteger(),
                                       select.FieldAt(1).AsDateTime().toString("dd.MM.yy hh:mm:ss"),
                                       select.FieldAt(3).AsInteger(), select.FieldAt(4).AsInteger(),
                                       select.FieldAt(5).AsInteger(), select.FieldAt(6).AsInteger(),
                                       select.FieldAt(7).IsNull() ? "<null>" : select.FieldAt(7).AsString());
            // ReceiptLine always writes the key description. A different stored one, such as
            // "Заготовка" typed by the operator, replaces it, so the line still compares as a
            // whole.
            if (select.FieldAt(2).AsString() != SalesReceipts::KeyDescription())
                line.replace(SalesReceipts::KeyDescription(), select.FieldAt(2).AsString());
            lines << line;
        }
        return lines;
    }

    // The tariff of a key type as stored, in exact kopecks.
    qint64 storedTariff(int keyType) const
    {
        // Uses the same kopeck cast as receipts(). The key type goes into the SQL as an integer.
        return Scalar(window->database().tr(),
                      QString("SELECT CAST(PRICE * 100 AS INTEGER) FROM TARIFF WHERE KEY_TYPE = %1")
                          .arg(keyType))
            .toLongLong();
    }

    // Clicks the button the operator uses to make a receipt.
    void makeReceipt() { button("bCreateOrder")->click(); }

    // The total in words the receipt report was given, without its quotes.
    QString wordsShown() const
    {
        // The receipt report gets its total in words through the report variable SumPr, as an
        // expression that holds a quoted text.
        QString expression = window->fr().Variables().ExpressionOf("SumPr");
        // Only an expression with a quote at each end loses them. A size of at least 2 keeps a
        // lone quote from passing. Anything else comes back prefixed with a marker, so a
        // comparison fails with the raw expression in its message.
        return expression.size() >= 2 && expression.startsWith('\'') && expression.endsWith('\'')
                   ? expression.mid(1, expression.size() - 2)
                   : "not a quoted text: " + expression;
    }
    // The texts of the receipt in the pane; empty when the pane is empty.
    QStringList shownTexts() const
    {
        // The pane's report is empty once the pane has been cleared. Then there are no texts, and
        // tests read that as "nothing shown".
        const auto& report = pane().Report();
        return report ? AllTexts(*report) : QStringList();
    }
    // A substring match over all texts joined by newlines, so a phrase inside a longer text item
    // still counts.
    bool paneShows(const QString& text) const { return shownTexts().join('\n').contains(text); }

    QString cell(int row, int column) const
    {
        // Reads the display role of the receipt grid's model, so values come as the operator sees
        // them, such as "0001" or "150,00".
        return grOrders()->model()->index(row, column).data().toString();
    }
    bool type(QTableView* view, int row, int column, const QString& text) const
    {
        // Writes through the model's setData, as an editor would. The result is false when the
        // model refuses the text, and the tests compare it with the refusal they expect.
        return view->model()->setData(view->model()->index(row, column), text);
    }
};

} // namespace

// Each test builds its own fixture and window on a fresh archive, so no receipt, tariff or
// permission carries over from one test to the next.
class TestSalesReceipts : public QObject
{
    Q_OBJECT
private slots:
    // Follows a key from being laid and saved on the keys page, through two device writes counted
    // as made keys, to one receipt made from that archive entry.
    void aDallasKeyWrittenTwice_isSoldOnOneReceipt_andShownWithItsTotalInWords()
    {
        ReceiptsFixture f;
        f.start();
        f.layKey(KeyK, 1);
        f.button("bSave")->click();
        // The device's replies are fed in through the fixture. Their byte values are only replayed
        // here, never interpreted.
        f.device("\x33");
        f.device("D");
        f.device("D");
        QCOMPARE(f.rows().value(0).madeKeys, 2);
        // forget() comes before the step under test, so the prompt and sent-bytes checks below
        // cover only the receipt.
        f.forget();

        f.makeReceipt();
        QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));
        // The type 1 tariff is 150.00 and two keys were made, so the total is 2 × 15000 = 30000
        // kopecks. The code is the key's bytes written as hex text.
        QCOMPARE(f.receipts(),
                 QStringList{ReceiptLine(1, "01.03.26 10:30:00", 1, 15000, 2, 30000, BytesToHexText(KeyK))});
        // Making the receipt sends the device exactly this one byte and nothing else.
        QCOMPARE(f.sent(), QByteArray("\xED"));
        // After a receipt the window switches to the receipt page, the new row is posted and in
        // browse, and the grid's current row follows the dataset's.
        QCOMPARE(f.currentPage(), f.window->ui().order.tsOrder);
        QCOMPARE(f.tOrder().State(), DataSetState::Browse);
        QCOMPARE(f.grOrders()->currentIndex().row(), f.tOrder().CurrentRow());

        // The pane shows this receipt, titled for the print job, at the page's width.
        QCOMPARE(f.wordsShown(), "Триста рублей 00 копеек");
        QVERIFY2(f.paneShows("ТОВАРНЫЙ ЧЕК № 0001"), qPrintable(f.shownTexts().join('\n')));
        QVERIFY(f.paneShows("Триста рублей 00 копеек"));
        QVERIFY(f.paneShows("300,00"));
        QCOMPARE(f.pane().Report()->title, "Товарный чек");
        QCOMPARE(f.pane().View()->Mode(), PageView::ZoomMode::PageWidth);
    }

    void receiptsFromOtherEntries_data()
    {
        QTest::addColumn<QStringList>("code"); // empty: no archive row at all
        QTest::addColumn<int>("keyType");
        QTest::addColumn<int>("made");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("words");
        const QStringList dallas{"A2", "00", "00", "00", "01", "B8", "1C", "02"};
        // An entry that was only read has zero keys made. Count and total are 0, but the price is
        // still the type 1 tariff of 150.00.
        QTest::newRow("an entry only read: count 0")
            << dallas << 1 << 0
            << ReceiptLine(1, "01.03.26 10:30:00", 1, 15000, 0, 0, "A2 00 00 00 01 B8 1C 02")
            << "Ноль рублей 00 копеек";
        // With no archive row a receipt is still made, with type 0, a NULL code and a zero price,
        // since no tariff row has type 0.
        QTest::newRow("an empty archive: type 0, no code, no price")
            << QStringList() << 0 << 0 << ReceiptLine(1, "01.03.26 10:30:00", 0, 0, 0, 0, "<null>")
            << "Ноль рублей 00 копеек";
        // Code values are joined with single blanks. A NULL in the middle keeps its place empty,
        // which leaves two blanks between its neighbours.
        QTest::newRow("a NULL code value leaves two blanks inside")
            << QStringList{"A2", "00", "", "00", "01", "B8", "1C", "02"} << 1 << 1
            << ReceiptLine(1, "01.03.26 10:30:00", 1, 15000, 1, 15000, "A2 00  00 01 B8 1C 02")
            << "Сто пятьдесят рублей 00 копеек";
        // A NULL at either end drops its blank as well. Type 4 costs 200.00, so 3 keys give 60000
        // kopecks.
        QTest::newRow("NULL at the ends is trimmed")
            << QStringList{"", "00", "00", "12", "34", "56", "78", ""} << 4 << 3
            << ReceiptLine(1, "01.03.26 10:30:00", 4, 20000, 3, 60000, "00 00 12 34 56 78")
            << "Шестьсот рублей 00 копеек";
        // Type 2 is also priced 150.00, and its code is copied as given.
        QTest::newRow("a Metakom key")
            << QStringList{"5A", "00", "00", "12", "34", "56", "78", "00"} << 2 << 1
            << ReceiptLine(1, "01.03.26 10:30:00", 2, 15000, 1, 15000, "5A 00 00 12 34 56 78 00")
            << "Сто пятьдесят рублей 00 копеек";
    }
    void receiptsFromOtherEntries()
    {
        QFETCH(QStringList, code);
        QFETCH(int, keyType);
        QFETCH(int, made);
        QFETCH(QString, receipt);
        QFETCH(QString, words);
        ReceiptsFixture f;
        f.start();
        // An empty code list stands for an archive with no row at all.
        if (!code.isEmpty())
            f.addArchiveRow(code, keyType, made);
        f.forget();
        f.makeReceipt();
        QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));
        QCOMPARE(f.receipts(), QStringList{receipt});
        QCOMPARE(f.wordsShown(), words);
        QVERIFY(f.paneShows(words));
    }

    void receiptNumbers_showWithAtLeastFourDigits_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("7") << 7 << "0007";
        QTest::newRow("12345") << 12345 << "12345";
    }
    void receiptNumbers_showWithAtLeastFourDigits()
    {
        QFETCH(int, number);
        QFETCH(QString, shown);
        ReceiptsFixture f;
        f.start();
        // The generator holds the last number given, so setting it to number − 1 makes the next
        // receipt take number. For example, 6 yields receipt 7, shown as "0007", while 12345 is
        // longer than four digits and is shown whole.
        f.sql(QString("SET GENERATOR GEN_ORDER_NUMBER TO %1").arg(number - 1));
        f.makeReceipt();
        const int row = f.tOrder().CurrentRow();
        QCOMPARE(f.cell(row, ReceiptListModel::Number), shown);
        QVERIFY(f.paneShows("ТОВАРНЫЙ ЧЕК № " + shown));
    }

    void theList_showsItsColumnsAsTheOperatorReadsThem()
    {
        ReceiptsFixture f;
        f.start();
        // One type 1 entry with two keys made gives a receipt with count 2 and total 300,00 in row
        // 0.
        f.addArchiveRow({"A2", "00", "00", "00", "01", "B8", "1C", "02"}, 1, 2);
        f.makeReceipt();
        QTableView* gr = f.grOrders();
        QAbstractItemModel* model = gr->model();
        QStringList titles;
        for (int column = 0; column < model->columnCount(); ++column)
            titles << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"N", "Date", "Description", "Type", "Price", "Count", "Total"}));
        QStringList texts;
        QStringList bold;
        QStringList centred;
        QStringList editable;
        // Each property is collected as column titles, so a failure names the columns involved
        // rather than only giving a count.
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(0, column);
            texts << index.data().toString();
            if (index.data(Qt::FontRole).value<QFont>().bold())
                bold << titles[column];
            if (index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter)
                centred << titles[column];
            if (index.flags() & Qt::ItemIsEditable)
                editable << titles[column];
        }
        // Type shows a short name, and money uses a comma with two decimals.
        QCOMPARE(texts, (QStringList{"0001", "01.03.26 10:30:00", "Домофонный ключ", "Dall", "150,00", "2",
                                     "300,00"}));
        QCOMPARE(bold, (QStringList{"N", "Date", "Total"}));
        QCOMPARE(centred, (QStringList{"N", "Date", "Type"}));
        // Type and Total are the only read-only columns. Total is recomputed from price and count,
        // as the edit test shows.
        QCOMPARE(editable, (QStringList{"N", "Date", "Description", "Price", "Count"}));

        // Description takes the width the other columns leave.
        QHeaderView* header = gr->horizontalHeader();
        // Description is the one stretching section. The sum below proves the sections fill the
        // viewport exactly, and the comparison with Price proves the stretch gives it the most
        // room.
        QCOMPARE(header->sectionResizeMode(ReceiptListModel::Descript), QHeaderView::Stretch);
        int width = 0;
        for (int column = 0; column < model->columnCount(); ++column)
            width += header->sectionSize(column);
        QCOMPARE(width, header->viewport()->width());
        QVERIFY(header->sectionSize(ReceiptListModel::Descript) >
                header->sectionSize(ReceiptListModel::Price));
    }

    void aClickOnATitle_sortsTheRowsLocally_butNotOnDescription()
    {
        ReceiptsFixture f;
        f.start();
        // Type 2 is raised to 300 so that the receipts for types 1, 2 and 4 carry three different
        // prices, 150, 300 and 200. Any sort by price therefore changes their order.
        f.sql("UPDATE TARIFF SET PRICE = 300 WHERE KEY_TYPE = 2");
        for (const int type : {1, 2, 4}) {
            f.addArchiveRow({"A2", "00", "00", "00", "01", "B8", "1C", "02"}, type, 1);
            f.makeReceipt();
        }
        QTableView* gr = f.grOrders();
        QHeaderView* header = gr->horizontalHeader();
        const auto column = [&](int c) {
            QStringList texts;
            for (int row = 0; row < gr->model()->rowCount(); ++row)
                texts << f.cell(row, c);
            return texts;
        };
        const auto clickTitle = [&](int c) {
            // The click lands 5 pixels into the section and halfway down the header, which puts it
            // on the title rather than on a section edge.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
        };
        // Before any click the rows keep their creation order.
        QCOMPARE(column(ReceiptListModel::Number), (QStringList{"0001", "0002", "0003"}));
        clickTitle(ReceiptListModel::Price);
        const QStringList ascending{"150,00", "200,00", "300,00"};
        const QStringList descending{"300,00", "200,00", "150,00"};
        const QStringList byPrice = column(ReceiptListModel::Price);
        // The first click may sort either way. The test only requires it to be one of the two
        // orders, with the indicator on Price.
        QVERIFY2(byPrice == ascending || byPrice == descending, qPrintable(byPrice.join(' ')));
        QCOMPARE(header->sortIndicatorSection(), int(ReceiptListModel::Price));
        // A second click on the same title reverses the order.
        clickTitle(ReceiptListModel::Price);
        QCOMPARE(column(ReceiptListModel::Price), byPrice == ascending ? descending : ascending);

        // Description is not sortable: a click on it leaves the order and the indicator on Price.
        clickTitle(ReceiptListModel::Descript);
        QCOMPARE(column(ReceiptListModel::Price), byPrice == ascending ? descending : ascending);
        QCOMPARE(header->sortIndicatorSection(), int(ReceiptListModel::Price));
    }

    void anEditOfPriceAndCount_isStoredByThePreviewButton_withTheNewTotalInWords()
    {
        ReceiptsFixture f;
        f.start();
        f.addArchiveRow({"A2", "00", "00", "00", "01", "B8", "1C", "02"}, 1, 1);
        f.makeReceipt();
        const int row = f.tOrder().CurrentRow();
        QVERIFY(!f.shownTexts().isEmpty());
        // Typing into a cell starts an edit of the row.
        QVERIFY(f.type(f.grOrders(), row, ReceiptListModel::Price, "180,50"));
        QVERIFY(f.shownTexts().isEmpty()); // the receipt is being changed
        QVERIFY(f.type(f.grOrders(), row, ReceiptListModel::WareCount, "3"));
        QCOMPARE(f.tOrder().State(), DataSetState::Edit);

        // bShowOrder posts the pending edit before showing, so the row returns to browse and
        // reaches the database.
        f.find<QPushButton>("bShowOrder")->click();
        QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));
        QCOMPARE(f.tOrder().State(), DataSetState::Browse);
        // 180.50 × 3 = 541.50, which is 54150 kopecks. The stored total is recomputed from the
        // edited price and count.
        QCOMPARE(f.receipts(), QStringList{ReceiptLine(1, "01.03.26 10:30:00", 1, 18050, 3, 54150,
                                                       "A2 00 00 00 01 B8 1C 02")});
        QCOMPARE(f.wordsShown(), "Пятьсот сорок один рубль 50 копеек");
        QVERIFY(f.paneShows("Пятьсот сорок один рубль 50 копеек"));
        QCOMPARE(f.cell(row, ReceiptListModel::Total), "541,50");
    }

    void typedValues_areCheckedBeforeTheyReachTheRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::addColumn<QString>("shown");
        const int price = ReceiptListModel::Price;
        const int count = ReceiptListModel::WareCount;
        const int number = ReceiptListModel::Number;
        const int date = ReceiptListModel::OrderDate;
        // Each row gives the column, the typed text, the expected refusal and what the cell shows
        // afterwards. A refused value keeps the cell's old text.
        QTest::newRow("price with a comma") << price << "150,50"
                                            << ""
                                            << "150,50";
        // Either separator is taken and blanks are trimmed: " 99.9 " is stored as 99.90 and shown
        // as "99,90".
        QTest::newRow("price with a point and blanks") << price << " 99.9 "
                                                       << ""
                                                       << "99,90";
        QTest::newRow("price zero") << price << "0"
                                    << ""
                                    << "0,00";
        QTest::newRow("price not a number") << price << "сто"
                                            << "Цена должна быть числом, например 150,50"
                                            << "150,00";
        QTest::newRow("price negative") << price << "-5"
                                        << "Цена не может быть отрицательной"
                                        << "150,00";
        QTest::newRow("price emptied") << price << ""
                                       << "Цена должна быть числом, например 150,50"
                                       << "150,00";
        // A third decimal is refused, not rounded.
        QTest::newRow("price with three decimals") << price << "1,005"
                                                   << "В цене не больше двух знаков после запятой"
                                                   << "150,00";
        QTest::newRow("count") << count << "12"
                               << ""
                               << "12";
        QTest::newRow("count negative") << count << "-1"
                                        << "Количество должно быть целым числом не меньше нуля"
                                        << "1";
        // A fractional count is refused with the same text as a negative one.
        QTest::newRow("count with decimals") << count << "1.5"
                                             << "Количество должно быть целым числом не меньше нуля"
                                             << "1";
        // An accepted number is zero-padded like a generated one.
        QTest::newRow("number") << number << "42"
                                << ""
                                << "0042";
        QTest::newRow("number with a letter") << number << "4a"
                                              << "Номер чека должен быть целым числом, например 15"
                                              << "0001";
        QTest::newRow("date") << date << "05.03.26 14:30:15"
                              << ""
                              << "05.03.26 14:30:15";
        // Day 32 and month 13 do not exist, so the date is refused and the created date stays.
        QTest::newRow("date that is none")
            << date << "32.13.26"
            << "Дата должна быть записана как дд.мм.гг чч:мм:сс, например 05.03.24 14:30:00"
            << "01.03.26 10:30:00";
    }
    void typedValues_areCheckedBeforeTheyReachTheRow()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        ReceiptsFixture f;
        f.start();
        f.addArchiveRow({"A2", "00", "00", "00", "01", "B8", "1C", "02"}, 1, 1);
        f.makeReceipt();
        f.forget();
        const QStringList before = f.receipts();
        // setData returns true exactly when no refusal is expected.
        QCOMPARE(f.type(f.grOrders(), 0, column, typed), refusal.isEmpty());
        // A refusal produces one error prompt carrying the expected text. An accepted value
        // prompts nothing.
        QCOMPARE(f.prompts.asked, refusal.isEmpty() ? QStringList() : QStringList{"error: " + refusal});
        // Only an accepted value puts the row into edit. A refused one leaves the dataset in
        // browse, with nothing pending.
        QCOMPARE(f.tOrder().State(), refusal.isEmpty() ? DataSetState::Edit : DataSetState::Browse);
        QCOMPARE(f.cell(0, column), shown);
        // Showing posts any edit. Every accepted value differs from the original, so the stored
        // receipts change exactly when the value was taken.
        f.find<QPushButton>("bShowOrder")->click();
        QCOMPARE(f.receipts() == before, !refusal.isEmpty());
        QCOMPARE(f.cell(0, column), shown);
    }

    void anAddedRow_startsEmpty_isStoredWhenLeft_andAnUntouchedOneIsDropped()
    {
        ReceiptsFixture f;
        f.start();
        f.makeReceipt();
        QTableView* gr = f.grOrders();
        // Row 0 is the only row, which makes it the last row.
        gr->setCurrentIndex(gr->model()->index(0, ReceiptListModel::Descript));
        QTest::keyClick(gr, Qt::Key_Down); // on the last row: a new row after it
        QCOMPARE(f.tOrder().State(), DataSetState::Insert);
        QCOMPARE(gr->model()->rowCount(), 2);
        // The new row's cells are all empty: no number, date or price is filled in.
        for (int column = 0; column < ReceiptListModel::ColumnCount; ++column)
            QCOMPARE(f.cell(1, column), QString());
        // A new row empties the pane too.
        QVERIFY(f.shownTexts().isEmpty());
        QTest::keyClick(gr, Qt::Key_Up); // left untouched: dropped
        QCOMPARE(gr->model()->rowCount(), 1);
        QCOMPARE(f.tOrder().State(), DataSetState::Browse);

        QTest::keyClick(gr, Qt::Key_Insert); // before the current row
        // Insert places the new row at index 0, moving the receipt down to row 1.
        QCOMPARE(f.tOrder().CurrentRow(), 0);
        QVERIFY(f.type(gr, 0, ReceiptListModel::Descript, "Заготовка"));
        QVERIFY(f.type(gr, 0, ReceiptListModel::Price, "50"));
        QVERIFY(f.type(gr, 0, ReceiptListModel::WareCount, "2"));
        gr->setCurrentIndex(gr->model()->index(1, ReceiptListModel::Descript)); // leaving it posts it
        QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));
        const QStringList stored = f.receipts();
        QCOMPARE(stored.size(), 2);
        // The typed row gets no number or date, type 0 and a NULL code. Its total of 50 × 2 =
        // 100.00 is computed when it is posted. It comes second because receipts() orders by ID.
        QCOMPARE(stored[1], "0 |  | Заготовка | type 0 | price 50.00 | count 2 | total 100.00 | <null>");
        QCOMPARE(f.cell(0, ReceiptListModel::Total), "100,00");

        // Esc drops the changes of the row being edited.
        QVERIFY(f.type(gr, 0, ReceiptListModel::Descript, "Брелок"));
        QTest::keyClick(gr, Qt::Key_Escape);
        QCOMPARE(f.tOrder().State(), DataSetState::Browse);
        // Esc restores the description that was posted before.
        QCOMPARE(f.cell(0, ReceiptListModel::Descript), "Заготовка");
    }

    void ctrlDelete_deletesARow_onlyWithThePermission_afterItsQuestion()
    {
        ReceiptsFixture f;
        f.start();
        f.makeReceipt();
        f.makeReceipt();
        f.forget();
        QTableView* gr = f.grOrders();
        // Without the permission, Ctrl+Delete does nothing at all, not even ask.
        QTest::keyClick(gr, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(f.prompts.asked.isEmpty()); // nothing done, nothing shown
        QCOMPARE(f.receipts().size(), 2);

        // With deleting allowed on the receipts controller, each Ctrl+Delete asks before it acts.
        f.window->receipts().SetDeletingAllowed(true);
        // The first question is answered no, which keeps both receipts. The second is answered
        // yes.
        f.prompts.confirmAnswers = {false, true};
        QTest::keyClick(gr, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.prompts.asked, QStringList{"confirm: Удалить запись?"});
        QCOMPARE(f.receipts().size(), 2);
        QTest::keyClick(gr, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.receipts().size(), 1);
        QCOMPARE(gr->model()->rowCount(), 1);

        // Taking the permission back makes Ctrl+Delete silent and harmless again.
        f.window->receipts().SetDeletingAllowed(false);
        f.forget();
        QTest::keyClick(gr, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(f.prompts.asked.isEmpty());
        QCOMPARE(f.receipts().size(), 1);
    }

    void thePane_isEmptiedWhenTheReceiptChanges_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("an edit") << "edit";
        QTest::newRow("another row") << "scroll";
        QTest::newRow("a new row") << "insert";
    }
    void thePane_isEmptiedWhenTheReceiptChanges()
    {
        QFETCH(QString, action);
        ReceiptsFixture f;
        f.start();
        f.makeReceipt();
        f.makeReceipt();
        QVERIFY(!f.shownTexts().isEmpty());
        QTableView* gr = f.grOrders();
        // Two receipts exist so that scrolling has another row to go to. 1 − row picks the other
        // of rows 0 and 1.
        const int row = f.tOrder().CurrentRow();
        if (action == "edit")
            QVERIFY(f.type(gr, row, ReceiptListModel::Descript, "Брелок"));
        else if (action == "scroll")
            gr->setCurrentIndex(gr->model()->index(1 - row, 0));
        else
            QTest::keyClick(gr, Qt::Key_Insert);
        QVERIFY(f.shownTexts().isEmpty());
        // Both the pane's report and its view's report are cleared, not just hidden.
        QVERIFY(f.pane().View()->Report() == nullptr);
    }

    void theTemplate_isReadAtEveryShowing()
    {
        ReceiptsFixture f;
        f.start();
        f.makeReceipt();
        QVERIFY(f.paneShows("ТОВАРНЫЙ ЧЕК № 0001"));
        QFile file(f.path("order_report.frf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray layout = file.readAll();
        file.close();
        // The title is changed in the template file on disk after the first showing.
        layout.replace("ТОВАРНЫЙ ЧЕК", "КВИТАНЦИЯ");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(layout);
        file.close();
        // Showing again reads the file anew, so the new title appears and the old one is gone.
        f.find<QPushButton>("bShowOrder")->click();
        QVERIFY(f.paneShows("КВИТАНЦИЯ № 0001"));
        QVERIFY(!f.paneShows("ТОВАРНЫЙ ЧЕК"));
    }

    void aMissingTemplate_keepsTheReceiptLayout_butNeverShowsAnotherPrintsLayout()
    {
        ReceiptsFixture f;
        f.start();
        f.makeReceipt();
        // The template is removed after one showing. The layout read then stays loaded in the
        // report component.
        QVERIFY(QFile::remove(f.path("order_report.frf")));
        f.forget();
        f.find<QPushButton>("bShowOrder")->click();
        QVERIFY(f.paneShows("ТОВАРНЫЙ ЧЕК № 0001")); // the layout read before
        // The Cyfral reference prints through the same component.
        const QString cyfral = qEnvironmentVariable("KRV_SOURCE_DIR") + "/report/templates/CyfralList.frf";
        // Loading another template into the shared report component replaces the layout the
        // receipt would otherwise reuse.
        QVERIFY(f.window->fr().LoadFromFile(cyfral));
        f.find<QPushButton>("bShowOrder")->click();
        // With its template gone and another layout loaded, the receipt is not shown at all,
        // rather than shown in the wrong layout.
        QVERIFY(f.shownTexts().isEmpty());
        QVERIFY(f.prompts.asked.isEmpty()); // a missing template is not reported
    }

    void pricesAndTotals_stayExact_data()
    {
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<int>("made");
        QTest::addColumn<qint64>("totalKopecks");
        QTest::addColumn<QString>("words");
        // 0.07 × 3 = 0.21, that is 21 kopecks, and the words name the kopecks with their singular
        // ending.
        QTest::newRow("0.07 x 3") << "0.07" << 3 << qint64(21) << "Ноль рублей 21 копейка";
        QTest::newRow("33.10 x 3") << "33.10" << 3 << qint64(9930) << "Девяносто девять рублей 30 копеек";
        QTest::newRow("1.15 x 1") << "1.15" << 1 << qint64(115) << "Один рубль 15 копеек";
        // 1234567.89 × 7 = 8641975.23, that is 864197523 kopecks, which has to come out to the
        // kopeck.
        QTest::newRow("1234567.89 x 7")
            << "1234567.89" << 7 << qint64(864197523)
            << "Восемь миллионов шестьсот сорок одна тысяча девятьсот семьдесят пять рублей 23 копейки";
        // One kopeck under 10 000 000, the smallest tariff the tariff list refuses.
        QTest::newRow("9999999.99 x 1") << "9999999.99" << 1 << qint64(999999999)
                                        << "Девять миллионов девятьсот девяносто девять тысяч девятьсот "
                                           "девяносто девять рублей 99 копеек";
    }
    void pricesAndTotals_stayExact()
    {
        QFETCH(QString, tariff);
        QFETCH(int, made);
        QFETCH(qint64, totalKopecks);
        QFETCH(QString, words);
        ReceiptsFixture f;
        f.start();
        // The tariff grid must be made editable first, as for service access.
        f.window->tariffs().SetEditable(true);
        QTableView* grTariff = f.grTariff();
        QVERIFY(f.type(grTariff, 0, TariffListModel::Price, tariff));
        grTariff->setCurrentIndex(grTariff->model()->index(1, TariffListModel::Price)); // posts the row
        // The expected kopecks are derived from the typed text. qRound64 absorbs the binary error
        // of a double: 1.15 × 100 lands just under 115 and rounds to 115.
        const qint64 priceKopecks = qRound64(tariff.toDouble() * 100);
        QCOMPARE(f.storedTariff(1), priceKopecks);
        f.addArchiveRow({"A2", "00", "00", "00", "01", "B8", "1C", "02"}, 1, made);
        f.makeReceipt();
        QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));
        QCOMPARE(f.receipts(), QStringList{ReceiptLine(1, "01.03.26 10:30:00", 1, priceKopecks, made,
                                                       totalKopecks, "A2 00 00 00 01 B8 1C 02")});
        QCOMPARE(f.wordsShown(), words);
        // The grid shows the same amount as ToText, with a comma in place of its point.
        QCOMPARE(f.cell(0, ReceiptListModel::Total),
                 Money::FromKopecks(totalKopecks).ToText().replace(u'.', u','));
    }

    void theTariffList_isReadOnlyInTheButtonFaceColour_untilServiceAccess()
    {
        ReceiptsFixture f;
        f.start();
        QTableView* gr = f.grTariff();
        QAbstractItemModel* model = gr->model();
        // Six rows, one per key type, in key type order.
        QCOMPARE(model->rowCount(), 6);
        QStringList names;
        for (int row = 0; row < 6; ++row)
            names << model->index(row, TariffListModel::KeyType).data().toString() + ' ' +
                         model->index(row, TariffListModel::Price).data().toString();
        QCOMPARE(names, (QStringList{"Dallas 150,00", "Метаком-1 150,00", "Метаком-2 150,00",
                                     "Cyfral-1 200,00", "Cyfral-2 200,00", "Cyfral-3 200,00"}));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), "Key type");
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), "Price");
        QVERIFY(model->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(gr->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Without a scroll bar every row must be in view on the Service page.
        f.window->SelectPage(f.window->ui().service.tsService);
        // The window must be exposed and its events processed so the grid has its real size before
        // the rows are measured.
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QApplication::processEvents();
        // Row 6 is index 5, and its bottom edge must lie within the viewport.
        QVERIFY2(gr->rowViewportPosition(5) + gr->rowHeight(5) <= gr->viewport()->height(),
                 qPrintable(QString("row 6 ends at %1, the list shows %2")
                                .arg(gr->rowViewportPosition(5) + gr->rowHeight(5))
                                .arg(gr->viewport()->height())));

        // Read-only is shown by giving the grid's Base the Button colour of the palette the
        // application would otherwise use.
        const QPalette standard = QApplication::palette(gr);
        const QModelIndex price = model->index(0, TariffListModel::Price);
        QVERIFY(!(price.flags() & Qt::ItemIsEditable));
        QCOMPARE(gr->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(gr->palette().color(QPalette::Base), standard.color(QPalette::Button));
        // A typed price is refused while the list is read-only, and the dataset stays in browse.
        QVERIFY(!f.type(gr, 0, TariffListModel::Price, "300"));
        QCOMPARE(f.tTariff().State(), DataSetState::Browse);

        f.window->tariffs().SetEditable(true);
        // price was taken before SetEditable. Its flags are asked anew, so the same index reports
        // the change.
        QVERIFY(price.flags() & Qt::ItemIsEditable);
        QVERIFY(!(model->index(0, TariffListModel::KeyType).flags() & Qt::ItemIsEditable));
        QVERIFY(gr->editTriggers() & QAbstractItemView::DoubleClicked);
        QCOMPARE(gr->palette().color(QPalette::Base), standard.color(QPalette::Base));

        // Rows are never added or deleted.
        gr->setCurrentIndex(model->index(5, TariffListModel::Price));
        // Down on the last row, Insert and Ctrl+Delete add or delete rows in the receipt grid, but
        // here they do nothing and ask nothing.
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Down, Qt::NoModifier}, std::pair{Qt::Key_Insert, Qt::NoModifier},
              std::pair{Qt::Key_Delete, Qt::ControlModifier}})
            QTest::keyClick(gr, key, modifiers);
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(f.tTariff().State(), DataSetState::Browse);
        QVERIFY(f.prompts.asked.isEmpty());

        // Taking access away restores both the read-only flags and the Button colour.
        f.window->tariffs().SetEditable(false);
        QVERIFY(!(price.flags() & Qt::ItemIsEditable));
        QCOMPARE(gr->palette().color(QPalette::Base), standard.color(QPalette::Button));
    }

    void aTypedTariff_isTakenWithACommaOrAPoint_andRefusedWhenNotAPrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::addColumn<qint64>("stored");
        QTest::newRow("comma") << "150,50"
                               << "" << qint64(15050);
        QTest::newRow("point") << "150.50"
                               << "" << qint64(15050);
        QTest::newRow("whole, with blanks") << " 175 "
                                            << "" << qint64(17500);
        QTest::newRow("kopecks only") << "0,07"
                                      << "" << qint64(7);
        QTest::newRow("letters") << "дёшево"
                                 << "Цена должна быть числом, например 150,50" << qint64(15000);
        // "1e3" is refused rather than read as 1000.
        QTest::newRow("an exponent") << "1e3"
                                     << "Цена должна быть числом, например 150,50" << qint64(15000);
        QTest::newRow("empty") << ""
                               << "Цена должна быть числом, например 150,50" << qint64(15000);
        QTest::newRow("negative") << "-150"
                                  << "Цена не может быть отрицательной" << qint64(15000);
        // 10 000 000 is refused. 9 999 999,99 is still taken, as pricesAndTotals_stayExact shows.
        QTest::newRow("too large") << "10000000"
                                   << "Цена должна быть меньше 10 000 000 рублей" << qint64(15000);
    }
    void aTypedTariff_isTakenWithACommaOrAPoint_andRefusedWhenNotAPrice()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(qint64, stored);
        ReceiptsFixture f;
        f.start();
        f.window->tariffs().SetEditable(true);
        QTableView* gr = f.grTariff();
        // setData accepts the text exactly when no refusal is expected, and only then leaves the
        // tariff row in edit.
        QCOMPARE(f.type(gr, 0, TariffListModel::Price, typed), refusal.isEmpty());
        QCOMPARE(f.prompts.asked, refusal.isEmpty() ? QStringList() : QStringList{"error: " + refusal});
        QCOMPARE(f.tTariff().State(), refusal.isEmpty() ? DataSetState::Edit : DataSetState::Browse);
        // Leaving the row posts an accepted edit. A refused one left nothing to post.
        gr->setCurrentIndex(gr->model()->index(1, TariffListModel::Price));
        QCOMPARE(f.tTariff().State(), DataSetState::Browse);
        // A refused text keeps the stored 150.00, that is 15000 kopecks.
        QCOMPARE(f.storedTariff(1), stored);
        QCOMPARE(gr->model()->index(0, TariffListModel::Price).data().toString(),
                 Money::FromKopecks(stored).ToText().replace(u'.', u','));
    }

    void aTariffChange_countsOnlyOnceItsRowIsPosted_andIsDroppedWhenLeftPending()
    {
        ReceiptsFixture f;
        f.start();
        f.addArchiveRow({"A2", "00", "00", "00", "01", "B8", "1C", "02"}, 1, 1);
        f.window->tariffs().SetEditable(true);
        QTableView* gr = f.grTariff();
        // 180 is typed for type 1 but not yet posted, so the first receipt still uses the stored
        // 150.00.
        QVERIFY(f.type(gr, 0, TariffListModel::Price, "180"));
        f.makeReceipt(); // the stored price
        // Moving to row 1 posts 180 for type 1, and the second receipt takes it.
        gr->setCurrentIndex(gr->model()->index(1, TariffListModel::Price));
        f.makeReceipt();                                      // the posted price
        QVERIFY(f.type(gr, 1, TariffListModel::Price, "99")); // never posted
        const QStringList receipts = f.receipts();
        QCOMPARE(receipts.size(), 2);
        QVERIFY2(receipts[0].contains("price 150.00"), qPrintable(receipts[0]));
        QVERIFY2(receipts[1].contains("price 180.00"), qPrintable(receipts[1]));

        // The path is taken before the window is destroyed. Destroying it must drop the pending 99
        // for type 2, not post it.
        const QString file = f.path("data/archive.gdb");
        f.window.reset();
        // A fresh connection reads only what was committed, apart from the window.
        Database db;
        db.SetPath(file);
        db.Open();
        Transaction tr(db);
        QCOMPARE(Scalar(tr, "SELECT PRICE FROM TARIFF WHERE KEY_TYPE = 1").toDouble(), 180.0);
        QCOMPARE(Scalar(tr, "SELECT PRICE FROM TARIFF WHERE KEY_TYPE = 2").toDouble(), 150.0);
    }

    void theIdleCommand_isSentOnlyWithTheLinkOpen()
    {
        ReceiptsFixture f;
        f.start();
        // With the link closed the receipt is still made, stored and shown. Only the byte to the
        // device is left out.
        f.link.Close();
        f.forget();
        f.makeReceipt();
        QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));
        QCOMPARE(f.receipts().size(), 1);
        QCOMPARE(f.sent(), QByteArray());
        QCOMPARE(f.currentPage(), f.window->ui().order.tsOrder);
        QVERIFY(!f.shownTexts().isEmpty());
    }

    void withoutTheDatabase_makingAndShowingAReceiptFailWithAnErrorBox()
    {
        WindowFixture f; // no archive file in the program folder, the receipt template there
        QVERIFY(QFile::copy(qEnvironmentVariable("KRV_SOURCE_DIR") + "/report/templates/order_report.frf",
                            f.path("order_report.frf")));
        TfmDOZEDIVMain& window = f.create();
        window.show();
        QCOMPARE(f.prompts.asked.size(), 1); // the failed connection at start-up
        f.prompts.asked.clear();
        // Without a database, making a receipt fails with one error box and leaves the keys page
        // current.
        Components::Require<QPushButton>(&window, "bCreateOrder")->click();
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY2(f.prompts.asked.first().startsWith("error: "), qPrintable(f.prompts.asked.first()));
        QCOMPARE(window.pages()->currentWidget(), window.ui().keys.tsKeys);
        window.SelectPage(window.ui().order.tsOrder);
        // Showing also fails with an error box, and the pane gets no report.
        Components::Require<QPushButton>(&window, "bShowOrder")->click();
        QCOMPARE(f.prompts.asked.size(), 2);
        QVERIFY2(f.prompts.asked.last().startsWith("error: "), qPrintable(f.prompts.asked.last()));
        QVERIFY(!window.ui().order.preview->Report());
        QTest::keyClick(Components::Require<QTableView>(&window, "grOrders"), Qt::Key_Insert);
        QCOMPARE(f.prompts.asked.size(), 2); // the list has nothing to add to
    }

    void aRefusedDatabaseStep_stopsTheReceiptWhereItIs_data()
    {
        // Another attachment makes the database refuse one step. A procedure cannot be
        // changed while it is in use, so the price is refused before any receipt is
        // made; the insert is refused after one, with every statement prepared, by a
        // row of the next key that the other attachment holds uncommitted.
        QTest::addColumn<QStringList>("committed");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("receiptsBefore");
        QTest::addColumn<bool>("rowAppended");
        // GET_PRICE is altered to raise the new exception, and both statements are committed
        // before the receipt is made.
        QTest::newRow("the price, before the row")
            << QStringList{"CREATE EXCEPTION RECEIPT_REFUSED 'receipts refused'",
                           "ALTER PROCEDURE GET_PRICE (KEY_TYPE INTEGER) RETURNS (PRICE NUMERIC(9,2)) AS "
                           "BEGIN EXCEPTION RECEIPT_REFUSED; END"}
            << QString() << "receipts refused" << 0 << false;
        // GEN_ID with a step of 0 reads the generator without moving it, so + 1 is the ID the
        // receipt's insert will take. Held uncommitted, this row makes that insert clash on
        // PK_WARE_ORDER.
        QTest::newRow("the insert, after the row")
            << QStringList() << "INSERT INTO WARE_ORDER (ID) VALUES (GEN_ID(GEN_WARE_ORDER_ID, 0) + 1)"
            << "PK_WARE_ORDER" << 1 << true;
    }
    void aRefusedDatabaseStep_stopsTheReceiptWhereItIs()
    {
        QFETCH(QStringList, committed);
        QFETCH(QString, held);
        QFETCH(QString, text);
        QFETCH(int, receiptsBefore);
        QFETCH(bool, rowAppended);
        ReceiptsFixture f;
        f.start();
        for (int n = 0; n < receiptsBefore; ++n)
            f.makeReceipt();
        // The keys page is made current so the check below can show that a failed receipt does not
        // switch to the receipt page.
        f.window->SelectPage(f.window->ui().keys.tsKeys);
        // With no receipt made the pane is empty. With one it shows that receipt.
        const bool shownBefore = !f.shownTexts().isEmpty();
        // The second attachment opens the same archive file and lives to the end of the test,
        // keeping its held row uncommitted.
        SecondConnection other(f.path("data/archive.gdb"));
        for (const QString& statement : committed) {
            other.Execute(statement);
            other.tr.Commit();
        }
        if (!held.isEmpty())
            other.Execute(held);
        f.forget();
        f.makeReceipt();
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY2(f.prompts.asked.first().startsWith("error: ") && f.prompts.asked.first().contains(text),
                 qPrintable(f.prompts.asked.join('\n')));
        QCOMPARE(f.receipts().size(), receiptsBefore);
        // LoadedCount includes the grid's appended, unposted row, so it exceeds the stored count
        // by one only when the row was appended.
        QCOMPARE(f.tOrder().LoadedCount(), receiptsBefore + (rowAppended ? 1 : 0));
        QCOMPARE(f.tOrder().State(), rowAppended ? DataSetState::Insert : DataSetState::Browse);
        // A failed receipt neither switches page nor sends anything to the device.
        QCOMPARE(f.currentPage(), f.window->ui().keys.tsKeys);
        QCOMPARE(f.sent(), QByteArray());
        // The new row emptied the pane; before it nothing changed.
        QCOMPARE(f.shownTexts().isEmpty(), rowAppended || !shownBefore);
    }
};

// Creates the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(TestSalesReceipts)
#include "tst_sales_receipts.moc"
