// The key archive list over a real archive: titles on two lines, the texts, fonts and
// colours of the cells, the MAKED_KEYS tint, comments as the only edit, sorting by a
// title click and the find.

#include "db/FreshDatabase.h"
#include "fakes/ScriptedPrompts.h"

#include "archive/ArchiveList.h"
#include "db/ArchiveDatabase.h"
#include "support/ui/GroupedHeaderView.h"
#include "support/ui/RowFind.h"

#include <QApplication>
#include <QInputDialog>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Col = ArchiveListModel::Column;

// One archive record as AddRow writes it. The date is left as a null QVariant, and the made count,
// type and mode can be set to null too, so the tests can check how empty fields are shown.
struct ArchiveRow
{
    // Sixteen characters, cut by AddRow into eight two-character bytes, so C1 shows "A2" and C8
    // shows "02". The whole text is also stored as ORIGINALKEY.
    QString code = "A200000001B81C02";
    QVariant made = 0;
    QVariant date;
    QVariant type = 1;
    QVariant mode = 1;
    QString comment;
};

// Appends and posts one record through the data set. Every field is set between Insert and Post,
// so each row is stored with a single post.
void AddRow(DataSet& t, const ArchiveRow& row)
{
    t.Insert();
    for (int i = 0; i < 8; ++i)
        t.FieldByName(QString("C%1").arg(i + 1)).SetString(row.code.mid(2 * i, 2));
    t.FieldByName("MAKED_KEYS").SetValue(row.made);
    t.FieldByName("DATETIME").SetValue(row.date);
    t.FieldByName("KEY_TYPE").SetValue(row.type);
    t.FieldByName("ENTER_MODE").SetValue(row.mode);
    t.FieldByName("COMMENT").SetString(row.comment);
    t.FieldByName("ORIGINALKEY").SetString(row.code);
    t.Post();
}

// A day of one fixed month, at 09:05 unless told otherwise, so the date cells have a known
// dd.MM.yy hh:mm text.
QDateTime At(int day, int hour = 9, int minute = 5)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

// A fresh archive with rows added through the data set, reopened as at start-up, and
// the list set up over it as the main window does.
struct ListFixture
{
    // The rows are posted first. The data set is then closed and reopened with the fetch batch set
    // before Open, so it reads the rows back in batches as at start-up. The model gets the same
    // batch, which is why a list can show fewer rows than the archive holds.
    explicit ListFixture(const QList<ArchiveRow>& rows, int fetchBatch = 50)
    {
        database.Open(file.Path());
        DataSet& t = database.t();
        for (const ArchiveRow& row : rows)
            AddRow(t, row);
        t.Close();
        t.SetFetchBatch(fetchBatch);
        t.Open();
        gr.setObjectName("gr");
        gr.resize(900, 400);
        // The list is built only after the data set is open. It reports through the scripted
        // prompts, whose asked list records every question and message, so tests can check that
        // nothing or only one message was shown.
        list = std::make_unique<ArchiveList>(t, gr, prompts);
        list->Model().SetFetchBatch(fetchBatch);
    }

    ArchiveListModel& model() { return list->Model(); }
    QString text(int row, int column) { return model().index(row, column).data().toString(); }
    // Holds only the rows the model has fetched so far, so with a small batch this is shorter than
    // the table.
    QStringList columnTexts(int column)
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts << text(row, column);
        return texts;
    }
    // Clicks the middle of the section, four pixels above the bottom of the header. Grouped titles
    // have a group line above them, so the click lands on the column's own title rather than on
    // the group line.
    void clickTitle(int column)
    {
        QHeaderView* header = gr.horizontalHeader();
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() - 4);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    // Declaration order matters. The list is destroyed first, as the last member, while the view
    // and the data set it uses still exist. The database is opened on the file, which is created
    // before it.
    FreshDatabase file;
    ArchiveDatabase database;
    QTableView gr;
    ScriptedPrompts prompts;
    std::unique_ptr<ArchiveList> list;
};

// IDs 1..4 in order of insertion; the list shows them newest first. Each sortable
// column orders them differently from ID.
QList<ArchiveRow> FourRows()
{
    // Per ID, the made counts are 2, 0, 5, 1; the days are 5, 1, 3, 2; the types are 3, 6, 1, 2;
    // and the codes start B, D, A, C. Sorting by made keys ascending therefore gives IDs 2 (0), 4
    // (1), 1 (2), 3 (5).
    return {
        {"B100000000000001", 2, At(5), 3, 1, "first"},
        {"D100000000000001", 0, At(1), 6, 2, "second"},
        {"A100000000000001", 5, At(3), 1, 1, "third"},
        {"C100000000000001", 1, At(2), 2, 2, "fourth"},
    };
}

// The Id column top to bottom with no sort: the last inserted row is shown first.
const QStringList NewestFirst = {"4", "3", "2", "1"};

} // namespace

class ArchiveListTest : public QObject
{
    Q_OBJECT

private slots:
    void titles_standOnTwoLines_withKeycodeOverTheCodeBytes();
    void cellTexts_showDatesTypesAndModes_data();
    void cellTexts_showDatesTypesAndModes();
    void makedKeysCell_isTintedOnlyWhenKeysWereMade_data();
    void makedKeysCell_isTintedOnlyWhenKeysWereMade();
    void codeColumns_haveTheirFontsAndColours();
    void comment_isTheOnlyEdit_andIsStoredAtOnce();
    void refusedComment_reachesTheErrorBox();
    void sortableTitle_sortsBothWays_data();
    void sortableTitle_sortsBothWays();
    void unsortableTitle_keepsOrderAndIndicator_data();
    void unsortableTitle_keepsOrderAndIndicator();
    void find_movesToTheNextRowShowingTheText_data();
    void find_movesToTheNextRowShowingTheText();
    void find_withoutAMatch_saysSo_andStays();
    void find_fetchesRowsBeyondTheFirstBatch();
    void ctrlF_asksForTheText_andFinds();
};

void ArchiveListTest::titles_standOnTwoLines_withKeycodeOverTheCodeBytes()
{
    ListFixture list(FourRows());
    const QStringList titles = {
        QString::fromUtf8("№"), "crc",  "C1",   "C2",         "C3",       "C4",  "C5", "C6", "fam",
        "Count made keys",      "Date", "Type", "Enter mode", "Comments", "Code"};
    // The model has ColumnCount columns. The loop below checks the first titles.size() of them.
    QCOMPARE(list.model().columnCount(), int(Col::ColumnCount));
    GroupedHeaderView& header = list.list->Header();
    QCOMPARE(list.gr.horizontalHeader(), &header);
    for (int column = 0; column < titles.size(); ++column) {
        QCOMPARE(list.model().headerData(column, Qt::Horizontal).toString(), titles[column]);
        // Only C2 to C7 carry the "Keycode" group title. The columns on either side have an empty
        // group title and stand on one line.
        const bool grouped = column >= Col::C2 && column <= Col::C7;
        QCOMPARE(header.GroupTitle(column), grouped ? QString("Keycode") : QString());
        const QVariant font = list.model().headerData(column, Qt::Horizontal, Qt::FontRole);
        // The header font of C4 to C7 is bold, matching their bold cells. A missing FontRole
        // counts as not bold.
        const bool bold = column >= Col::C4 && column <= Col::C7;
        QCOMPARE(font.isValid() && font.value<QFont>().bold(), bold);
    }

    // Two lines: the grouped titles are as high as a plain title plus the group line.
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(&list.model());
    // A plain header on the same model gives the height of one title line. The grouped header must
    // add at least one font line for the group titles.
    QVERIFY2(header.sizeHint().height() >= plain.sizeHint().height() + header.fontMetrics().height(),
             qPrintable(QString("%1 vs %2").arg(header.sizeHint().height()).arg(plain.sizeHint().height())));

    // The data set's own order, newest first, shown as "№" descending without a sort.
    QVERIFY(header.isSortIndicatorShown());
    QCOMPARE(header.sortIndicatorSection(), int(Col::Id));
    QCOMPARE(header.sortIndicatorOrder(), Qt::DescendingOrder);
    // The indicator shows Id descending while the data set has no sort column, -1. The indicator
    // follows the data set's own order, not a sort.
    QCOMPARE(list.database.t().SortColumn(), -1);
    QCOMPARE(list.columnTexts(Col::Id), NewestFirst);

    list.gr.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.gr));
    // The header is grabbed once it is on screen, so the two-line titles are painted at least once
    // without failing.
    QVERIFY(!header.grab().isNull());
}

void ArchiveListTest::cellTexts_showDatesTypesAndModes_data()
{
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QVariant>("mode");
    // The texts of the date, type and enter mode cells.
    QTest::addColumn<QStringList>("texts");

    // A null QVariant leaves the date, type and mode empty, and each of the three shows an empty
    // text.
    const QVariant none;
    QTest::newRow("Dallas, auto") << QVariant(At(1, 9, 5)) << QVariant(1) << QVariant(1)
                                  << QStringList{"01.03.24 09:05", "Dall", "Auto"};
    QTest::newRow("Metakom-1, manual") << QVariant(At(31, 23, 59)) << QVariant(2) << QVariant(2)
                                       << QStringList{"31.03.24 23:59", "M-1", "Manual"};
    QTest::newRow("Metakom-2") << QVariant(At(10, 0, 0)) << QVariant(3) << QVariant(1)
                               << QStringList{"10.03.24 00:00", "M-2", "Auto"};
    QTest::newRow("Cyfral-1") << QVariant(At(2)) << QVariant(4) << QVariant(1)
                              << QStringList{"02.03.24 09:05", "C-1", "Auto"};
    QTest::newRow("Cyfral-2") << QVariant(At(2)) << QVariant(5) << QVariant(2)
                              << QStringList{"02.03.24 09:05", "C-2", "Manual"};
    QTest::newRow("Cyfral-3") << QVariant(At(2)) << QVariant(6) << QVariant(1)
                              << QStringList{"02.03.24 09:05", "C-3", "Auto"};
    QTest::newRow("nulls") << none << none << none << QStringList{"", "", ""};
    // Type 0 and mode 3 have no name, so their cells show the raw number.
    QTest::newRow("unknown values") << QVariant(At(2)) << QVariant(0) << QVariant(3)
                                    << QStringList{"02.03.24 09:05", "0", "3"};
}

void ArchiveListTest::cellTexts_showDatesTypesAndModes()
{
    QFETCH(QVariant, date);
    QFETCH(QVariant, type);
    QFETCH(QVariant, mode);
    ArchiveRow row;
    row.date = date;
    row.type = type;
    row.mode = mode;
    // A Cyrillic comment checks that non-ASCII text comes back unchanged through the store and the
    // model.
    row.comment = QString::fromUtf8("подъезд 3");
    ListFixture list({row});

    const QStringList shown = {list.text(0, Col::DateTime), list.text(0, Col::Type),
                               list.text(0, Col::EnterMode)};
    QTEST(shown, "texts");
    // This is the first row of a fresh archive, so its ID is 1.
    QCOMPARE(list.text(0, Col::Id), QString("1"));
    QCOMPARE(list.text(0, Col::C1), QString("A2"));
    QCOMPARE(list.text(0, Col::C8), QString("02"));
    QCOMPARE(list.text(0, Col::Comment), QString::fromUtf8("подъезд 3"));
    QCOMPARE(list.text(0, Col::OriginalKey), QString("A200000001B81C02"));
}

void ArchiveListTest::makedKeysCell_isTintedOnlyWhenKeysWereMade_data()
{
    QTest::addColumn<QVariant>("made");
    QTest::addColumn<bool>("tinted");
    QTest::newRow("read only") << QVariant(0) << false;
    QTest::newRow("never counted") << QVariant() << false;
    QTest::newRow("one made") << QVariant(1) << true;
    QTest::newRow("many made") << QVariant(12) << true;
}

void ArchiveListTest::makedKeysCell_isTintedOnlyWhenKeysWereMade()
{
    QFETCH(QVariant, made);
    QFETCH(bool, tinted);
    ArchiveRow row;
    row.made = made;
    ListFixture list({row});
    ArchiveListModel& model = list.model();

    const QModelIndex cell = model.index(0, Col::MakedKeys);
    // The cell parameters exist exactly when the row is tinted, and the background role agrees
    // with them. Both 0 and null count as no keys made.
    QCOMPARE(model.grGetCellParams(cell).has_value(), tinted);
    const QVariant background = cell.data(Qt::BackgroundRole);
    QCOMPARE(background.isValid(), tinted);
    if (tinted)
        QCOMPARE(background.value<QBrush>().color(), QColor(255, 210, 210));
    // No other cell of the row takes the tint.
    for (int column = 0; column < model.columnCount(); ++column) {
        if (column != Col::MakedKeys)
            QVERIFY(!model.grGetCellParams(model.index(0, column)));
    }
    // A null count shows an empty text, not "0".
    QCOMPARE(list.text(0, Col::MakedKeys), made.isNull() ? QString() : made.toString());
}

void ArchiveListTest::codeColumns_haveTheirFontsAndColours()
{
    ListFixture list({ArchiveRow{}});
    ArchiveListModel& model = list.model();
    for (int column = 0; column < model.columnCount(); ++column) {
        const QModelIndex cell = model.index(0, column);
        const QVariant font = cell.data(Qt::FontRole);
        const QVariant background = cell.data(Qt::BackgroundRole);
        const QVariant foreground = cell.data(Qt::ForegroundRole);
        const QString name = model.headerData(column, Qt::Horizontal).toString();
        // The eight code byte columns use Courier New at 13 pixels, bold for C4 to C7. The first
        // and last byte columns, C1 and C8, get the darker lilac background.
        if (column >= Col::C1 && column <= Col::C8) {
            QCOMPARE(font.value<QFont>().family(), QString("Courier New"));
            QCOMPARE(font.value<QFont>().pixelSize(), 13);
            QCOMPARE(font.value<QFont>().bold(), column >= Col::C4 && column <= Col::C7);
            const bool edge = column == Col::C1 || column == Col::C8;
            QCOMPARE(background.value<QBrush>().color(),
                     edge ? QColor(204, 204, 255) : QColor(217, 217, 255));
            QVERIFY2(!foreground.isValid(), qPrintable(name));
        } else if (column == Col::OriginalKey) {
            QCOMPARE(font.value<QFont>().family(), QString("Courier New"));
            QCOMPARE(font.value<QFont>().pixelSize(), 12);
            QVERIFY(!font.value<QFont>().bold());
            QCOMPARE(foreground.value<QBrush>().color(), QColor(110, 110, 110));
            QVERIFY(!background.isValid());
        } else {
            QVERIFY2(!font.isValid() && !background.isValid() && !foreground.isValid(), qPrintable(name));
        }
        const QVariant alignment = cell.data(Qt::TextAlignmentRole);
        // Only the Id column sets an alignment, centred. Every other cell uses the view's default.
        QCOMPARE(alignment.isValid(), column == Col::Id);
    }
    QCOMPARE(model.index(0, Col::Id).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // Alternate rows in light grey, whole rows selected, rows as high as the code font.
    QVERIFY(list.gr.alternatingRowColors());
    QCOMPARE(list.gr.palette().color(QPalette::AlternateBase), QColor(240, 240, 240));
    // The inactive highlight is the same as the active one, so the selected row looks the same
    // when the view loses focus.
    QCOMPARE(list.gr.palette().color(QPalette::Inactive, QPalette::Highlight),
             list.gr.palette().color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(list.gr.selectionBehavior(), QAbstractItemView::SelectRows);
    QFont code("Courier New");
    code.setPixelSize(13);
    // Rows are at least as high as the 13-pixel code font and as the view's own font, so neither
    // is clipped.
    QVERIFY(list.gr.rowHeight(0) >= QFontMetrics(code).height());
    QVERIFY(list.gr.rowHeight(0) >= list.gr.fontMetrics().height());
}

void ArchiveListTest::comment_isTheOnlyEdit_andIsStoredAtOnce()
{
    ListFixture list(FourRows());
    ArchiveListModel& model = list.model();
    DataSet& t = list.database.t();
    // Row 1 is ID 3, since the list shows the newest row first. Only its Comment cell reports
    // ItemIsEditable.
    for (int column = 0; column < model.columnCount(); ++column)
        QCOMPARE(bool(model.flags(model.index(1, column)) & Qt::ItemIsEditable), column == Col::Comment);

    // A refused edit starts nothing: the data set stays in Browse, with no pending record.
    QVERIFY(!model.setData(model.index(1, Col::MakedKeys), 7));
    QVERIFY(!model.setData(model.index(1, Col::C4), "FF"));
    QCOMPARE(t.State(), DataSetState::Browse);

    // The comment is posted at once. The data set is back in Browse and a direct query already
    // reads the new text for ID 3.
    QVERIFY(model.setData(model.index(1, Col::Comment), QString::fromUtf8("дубликат для кв. 12")));
    QCOMPARE(t.State(), DataSetState::Browse);
    QCOMPARE(Scalar(list.database.tr(), "SELECT COMMENT FROM ARCH WHERE ID = 3").toString(),
             QString::fromUtf8("дубликат для кв. 12"));
    QCOMPARE(list.text(1, Col::Comment), QString::fromUtf8("дубликат для кв. 12"));
    // ID 3 still has its made count of 5, so storing the comment changes no other field.
    QCOMPARE(Scalar(list.database.tr(), "SELECT MAKED_KEYS FROM ARCH WHERE ID = 3").toInt(), 5);

    // Clearing a comment stores NULL.
    QVERIFY(model.setData(model.index(1, Col::Comment), QString()));
    QVERIFY(Scalar(list.database.tr(), "SELECT COMMENT FROM ARCH WHERE ID = 3").isNull());
    QVERIFY(list.prompts.asked.isEmpty());
}

void ArchiveListTest::refusedComment_reachesTheErrorBox()
{
    ListFixture list(FourRows());
    SecondConnection second(list.file.Path());
    // The second connection's uncommitted update holds a lock on ID 4, which is row 0 of the list.
    second.Execute("UPDATE ARCH SET COMMENT = 'theirs' WHERE ID = 4"); // not committed: a lock
    // setData still returns true. The refusal shows up as exactly one prompt starting with "error:
    // ", and the record is left in Edit.
    QVERIFY(list.model().setData(list.model().index(0, Col::Comment), QString("mine")));
    QCOMPARE(list.prompts.asked.size(), 1);
    QVERIFY(list.prompts.asked.first().startsWith("error: "));
    QCOMPARE(list.database.t().State(), DataSetState::Edit); // kept, for the operator to retry
}

void ArchiveListTest::sortableTitle_sortsBothWays_data()
{
    QTest::addColumn<int>("column");
    // IDs top to bottom, ascending by that column.
    QTest::addColumn<QStringList>("ascending");
    // The ascending orders follow from the values in FourRows. For example, by type: ID 3 (1), ID
    // 4 (2), ID 1 (3), ID 2 (6).
    QTest::newRow("№") << int(Col::Id) << QStringList{"1", "2", "3", "4"};
    QTest::newRow("Count made keys") << int(Col::MakedKeys) << QStringList{"2", "4", "1", "3"};
    QTest::newRow("Date") << int(Col::DateTime) << QStringList{"2", "4", "3", "1"};
    QTest::newRow("Type") << int(Col::Type) << QStringList{"3", "4", "1", "2"};
    QTest::newRow("Code") << int(Col::OriginalKey) << QStringList{"3", "1", "4", "2"};
}

void ArchiveListTest::sortableTitle_sortsBothWays()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    ListFixture list(FourRows());
    list.gr.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.gr));
    QHeaderView* header = list.gr.horizontalHeader();
    // The same IDs reversed: the expected order for a descending sort.
    QStringList descending(ascending.rbegin(), ascending.rend());

    list.clickTitle(column);
    QCOMPARE(header->sortIndicatorSection(), column);
    // The test does not fix the direction of the first click. It reads the direction from the
    // indicator and expects the matching order.
    const Qt::SortOrder first = header->sortIndicatorOrder();
    QCOMPARE(list.columnTexts(Col::Id), first == Qt::AscendingOrder ? ascending : descending);
    // The data set now sorts by the field behind the clicked column, as mapped by FieldOfColumn.
    QCOMPARE(list.database.t().SortColumn(), list.model().FieldOfColumn(column));

    // A second click on the same title reverses the order, and the indicator with it.
    list.clickTitle(column);
    QCOMPARE(header->sortIndicatorSection(), column);
    QVERIFY(header->sortIndicatorOrder() != first);
    QCOMPARE(list.columnTexts(Col::Id), first == Qt::AscendingOrder ? descending : ascending);

    // Reopening keeps the order, and the indicator with it.
    list.database.t().Reopen();
    QCOMPARE(list.columnTexts(Col::Id), first == Qt::AscendingOrder ? descending : ascending);
    QCOMPARE(header->sortIndicatorSection(), column);
    QVERIFY(header->sortIndicatorOrder() != first);

    // Without its local sort the data set is back in its own order, and so is the indicator.
    list.database.t().ClearLocalSort();
    list.database.t().Reopen();
    QCOMPARE(list.columnTexts(Col::Id), NewestFirst);
    QCOMPARE(header->sortIndicatorSection(), int(Col::Id));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void ArchiveListTest::unsortableTitle_keepsOrderAndIndicator_data()
{
    QTest::addColumn<int>("column");
    // One row per code byte column, tagged with its column index, then Comments. None of these
    // columns sort.
    for (int column = Col::C1; column <= Col::C8; ++column)
        QTest::addRow("C%d", column) << column;
    QTest::newRow("Comments") << int(Col::Comment);
}

void ArchiveListTest::unsortableTitle_keepsOrderAndIndicator()
{
    QFETCH(int, column);
    ListFixture list(FourRows());
    list.gr.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.gr));
    QHeaderView* header = list.gr.horizontalHeader();

    // Clicking an unsortable title leaves the rows, the indicator and the data set's sort column
    // (-1) as they were.
    list.clickTitle(column);
    QCOMPARE(list.columnTexts(Col::Id), NewestFirst);
    QCOMPARE(header->sortIndicatorSection(), int(Col::Id));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(list.database.t().SortColumn(), -1);

    // After a real sort the indicator stays on that sort.
    list.clickTitle(Col::Type);
    const Qt::SortOrder order = header->sortIndicatorOrder();
    const QStringList sorted = list.columnTexts(Col::Id);
    list.clickTitle(column);
    QCOMPARE(list.columnTexts(Col::Id), sorted);
    QCOMPARE(header->sortIndicatorSection(), int(Col::Type));
    QCOMPARE(header->sortIndicatorOrder(), order);
}

void ArchiveListTest::find_movesToTheNextRowShowingTheText_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    // Rows top to bottom: IDs 4 ("fourth"), 3 ("third"), 2 ("second"), 1 ("first").
    QTest::newRow("forward, in a comment") << 0 << "second" << 2;
    // From row 1, "ir" matches "third" in that row itself, but the search begins at the next row.
    // Row 2, "second", has no "ir", so row 3, "first", is found.
    QTest::newRow("skips the current row") << 1 << "ir" << 3; // "third" itself matches
    QTest::newRow("letter case ignored") << 0 << "THIRD" << 1;
    // From row 2, row 3 has no "fourth", so the search wraps to row 0.
    QTest::newRow("wraps round") << 2 << "fourth" << 0;
    // From row 2, rows 3, 0 and 1 have no "second", so the search ends on the starting row itself.
    QTest::newRow("the current row last") << 2 << "second" << 2;
    // Type 6 shows "C-3" on row 2 (ID 2). The search matches the shown text regardless of letter
    // case.
    QTest::newRow("a shown type text") << 0 << "c-3" << 2;
    // Row 0 also shows "Manual" but is the current row. Row 1 shows "Auto", so row 2 is the next
    // match.
    QTest::newRow("a shown mode text") << 0 << "manual" << 2;
    // ID 1 is dated day 5 and stands on row 3.
    QTest::newRow("a shown date") << 0 << "05.03.24" << 3;
    // From row 3, the search wraps past row 0, whose code is "C1…" with "M-1" and "Manual" and no
    // "a1". Row 1's first byte "A1" matches.
    QTest::newRow("a code byte") << 3 << "a1" << 1;
}

void ArchiveListTest::find_movesToTheNextRowShowingTheText()
{
    QFETCH(int, from);
    QFETCH(QString, text);
    QFETCH(int, found);
    ListFixture list(FourRows());
    // Setting the view's current index also moves the data set's current row, as the next line
    // checks.
    list.gr.setCurrentIndex(list.model().index(from, Col::Comment));
    QCOMPARE(list.database.t().CurrentRow(), from);

    QVERIFY(list.list->FindNext(text));
    // The current cell moves down the rows but keeps its column, Comment. The found row is
    // selected as a whole, and nothing is asked.
    QCOMPARE(list.gr.currentIndex().row(), found);
    QCOMPARE(list.gr.currentIndex().column(), int(Col::Comment));
    QCOMPARE(list.database.t().CurrentRow(), found);
    QVERIFY(list.gr.selectionModel()->isRowSelected(found, QModelIndex()));
    QVERIFY(list.prompts.asked.isEmpty());
    // FindRowContaining, started at the same row, gives the same answer as FindNext.
    QCOMPARE(FindRowContaining(list.model(), text, from), found);
}

void ArchiveListTest::find_withoutAMatch_saysSo_andStays()
{
    ListFixture list(FourRows());
    list.gr.setCurrentIndex(list.model().index(1, 0));
    QVERIFY(!list.list->FindNext("fifth"));
    // A failed search reports once, as an information message, and moves neither the view nor the
    // data set.
    QCOMPARE(list.prompts.asked, QStringList{"information: Nothing found"});
    QCOMPARE(list.gr.currentIndex().row(), 1);
    QCOMPARE(list.database.t().CurrentRow(), 1);
    // An empty text matches no row, so the result is -1.
    QCOMPARE(FindRowContaining(list.model(), QString(), 1), -1);
}

void ArchiveListTest::find_fetchesRowsBeyondTheFirstBatch()
{
    QList<ArchiveRow> rows;
    // This is ID 1, the oldest row, so it is shown last, at row 34, after the 34 newer rows.
    rows.append(ArchiveRow{"A200000001B81C02", 0, At(1), 1, 1, "the old one"});
    for (int i = 0; i < 34; ++i)
        rows.append(ArchiveRow{"A200000001B81C02", 0, At(2), 1, 1, QString("row %1").arg(i)});
    ListFixture list(rows, 10);
    // With a batch of 10, only 10 of the 35 rows are fetched before the search.
    QCOMPARE(list.model().rowCount(), 10);
    QVERIFY(!list.database.t().AllFetched());

    // FindNext fetches further batches until it reaches the match, and letter case is ignored.
    QVERIFY(list.list->FindNext("OLD ONE"));
    QCOMPARE(list.gr.currentIndex().row(), 34);
    QCOMPARE(list.database.t().CurrentRow(), 34);
    // The data set's current record is the found row itself, not only the view's current index.
    QCOMPARE(list.database.t().FieldByName("COMMENT").AsString(), QString("the old one"));
}

void ArchiveListTest::ctrlF_asksForTheText_andFinds()
{
    ListFixture list(FourRows());
    list.gr.show();
    // Ctrl+F is handled only while the view is in the active window and has focus.
    QApplication::setActiveWindow(&list.gr);
    QVERIFY(QTest::qWaitForWindowActive(&list.gr));
    list.gr.setFocus();
    list.gr.setCurrentIndex(list.model().index(0, 0));

    QString offered;
    // The zero-delay timer is queued before the key press, so it fires inside the input dialog's
    // modal event loop. It records the text the dialog offers, types the answer and accepts.
    const auto answer = [&](const QString& text) {
        QTimer::singleShot(0, [&offered, text] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            offered = dialog->textValue();
            dialog->setTextValue(text);
            dialog->accept();
        });
    };
    answer("FIRST");
    // From row 0, "FIRST" is found on row 3 (ID 1), ignoring letter case. The first dialog offers
    // an empty text.
    QTest::keyClick(&list.gr, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(list.gr.currentIndex().row(), 3);
    QCOMPARE(offered, QString());

    // The next search offers the last text again.
    QApplication::setActiveWindow(&list.gr); // back from the dialog
    QVERIFY(QTest::qWaitForWindowActive(&list.gr));
    answer("second");
    QTest::keyClick(&list.gr, Qt::Key_F, Qt::ControlModifier);
    // The second dialog offers the previous search text. From row 3, the search wraps to "second"
    // on row 2.
    QCOMPARE(offered, QString("FIRST"));
    QCOMPARE(list.gr.currentIndex().row(), 2);
}

QTEST_MAIN(ArchiveListTest)
#include "tst_ArchiveList.moc"
