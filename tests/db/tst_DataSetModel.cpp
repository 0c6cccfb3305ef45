// The grid model over a data set: incremental fetching behind a real view, the local
// sort, edits through the data set, the current row kept in step both ways, and the
// columns, titles and texts a page unit gives it.

#include "FreshDatabase.h"

#include "db/ArchiveDatabase.h"
#include "db/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

void AddRows(ArchiveDatabase& database, const QStringList& comments)
{
    DataSet& t = database.t();
    for (const QString& comment : comments) {
        t.Insert();
        t.FieldByName("C1").SetString("A2");
        t.FieldByName("KEY_TYPE").SetInteger(1);
        t.FieldByName("MAKED_KEYS").SetInteger(0);
        t.FieldByName("COMMENT").SetString(comment);
        t.Post();
    }
    t.Reopen();
}

QStringList ColumnTexts(const DataSetModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

} // namespace

class DataSetModelTest : public QObject
{
    Q_OBJECT

private slots:
    void largeArchive_opensWithOneBatch_andTheViewFetchesAsItScrolls();
    void titleClick_sortsEveryRowLocally_andKeepsTheOrderAfterPost();
    void cellEdit_goesThroughTheDataSet_andIsPostedOnLeavingTheRow();
    void refusedEdit_isReported_andTheCellKeepsItsValue();
    void currentRow_followsBothWays();
    void refusedPostOnLeavingARow_keepsTheViewOnThatRow();
    void columns_titlesAndTexts_areThoseThePageGives();
};

void DataSetModelTest::largeArchive_opensWithOneBatch_andTheViewFetchesAsItScrolls()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    Query& query = database.tQuery();
    query.SetSql("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN I = I + 1; "
                 "INSERT INTO ARCH (ID, C1) VALUES (GEN_ID(GEN_ARCH_ID, 1), 'A2'); END END");
    query.ExecQuery();
    query.GetTransaction().Commit();

    DataSet& t = database.t();
    t.Close();
    t.SetFetchBatch(40);
    t.Open();
    DataSetModel model(t);
    model.SetFetchBatch(40);
    QCOMPARE(model.rowCount(), 40);
    QVERIFY(model.canFetchMore(QModelIndex()));

    QTableView view;
    view.resize(400, 300);
    view.setModel(&model);
    view.show();
    QCoreApplication::processEvents();
    QVERIFY2(model.rowCount() < 200, qPrintable(QString::number(model.rowCount())));
    QVERIFY(!t.AllFetched());
    QCOMPARE(t.RecordCount(), 3000);

    const int before = model.rowCount();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QVERIFY(model.rowCount() > before);
    QVERIFY(model.rowCount() < 3000);

    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QCOMPARE(model.rowCount(), 3000);
    QCOMPARE(model.data(model.index(2999, 0)).toString(), QString("1"));
}

void DataSetModelTest::titleClick_sortsEveryRowLocally_andKeepsTheOrderAfterPost()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, {"d", "b", "e", "a", "c"});
    DataSet& t = database.t();
    DataSetModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetColumns({"ID", "COMMENT", "C1"});
    model.SetUnsortableColumns({"C1"});
    QCOMPARE(ColumnTexts(model, 1), (QStringList{"c", "a", "e", "b", "d"})); // newest first

    model.sort(1, Qt::AscendingOrder);
    QCOMPARE(ColumnTexts(model, 1), (QStringList{"a", "b", "c", "d", "e"}));
    model.sort(2, Qt::DescendingOrder); // a column that does not sort
    QCOMPARE(ColumnTexts(model, 1), (QStringList{"a", "b", "c", "d", "e"}));

    t.MoveTo(1);
    t.Edit();
    t.FieldByName("COMMENT").SetString("z");
    t.Post();
    QCOMPARE(ColumnTexts(model, 1), (QStringList{"a", "c", "d", "e", "z"}));
    QCOMPARE(t.CurrentRow(), 4);
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("z"));

    // New rows take their place in the order too.
    t.Insert();
    t.FieldByName("COMMENT").SetString("b2");
    t.Post();
    QCOMPARE(ColumnTexts(model, 1), (QStringList{"a", "b2", "c", "d", "e", "z"}));
    QCOMPARE(t.CurrentRow(), 1);

    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(ColumnTexts(model, 1), (QStringList{"b2", "c", "a", "e", "z", "d"}));
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("b2")); // the current row stays current
}

void DataSetModelTest::cellEdit_goesThroughTheDataSet_andIsPostedOnLeavingTheRow()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, {"one", "two", "three"});
    DataSet& t = database.t();
    DataSetModel model(t);
    model.SetColumns({"ID", "COMMENT"});
    model.SetEditableColumns({"COMMENT"});
    QItemSelectionModel selection(&model);
    model.FollowCurrentRow(&selection);

    QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(1, 0), 99));
    QVERIFY(model.setData(model.index(1, 1), QString::fromUtf8("вторая")));
    QCOMPARE(t.State(), DataSetState::Edit);
    QCOMPARE(t.CurrentRow(), 1);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString::fromUtf8("вторая"));
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH WHERE COMMENT = 'two'").toInt(), 1);

    selection.setCurrentIndex(model.index(2, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(t.State(), DataSetState::Browse);
    QCOMPARE(t.CurrentRow(), 2);
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH WHERE COMMENT = 'two'").toInt(), 0);
    t.Reopen();
    t.Next();
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString::fromUtf8("вторая"));
}

void DataSetModelTest::refusedEdit_isReported_andTheCellKeepsItsValue()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, {"one"});
    DataSetModel model(database.t());
    model.SetColumns({"MAKED_KEYS"});
    model.SetEditableColumns({"MAKED_KEYS"});
    QSignalSpy failed(&model, &DataSetModel::failed);
    QVERIFY(!model.setData(model.index(0, 0), QString("many")));
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains("many"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("0"));
}

void DataSetModelTest::currentRow_followsBothWays()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, {"1", "2", "3", "4", "5"});
    DataSet& t = database.t();
    DataSetModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&model);
    model.FollowCurrentRow(&selection);
    QCOMPARE(selection.currentIndex().row(), 0);

    t.Next();
    t.Next();
    QCOMPARE(selection.currentIndex().row(), 2);
    selection.setCurrentIndex(model.index(4, 3), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(t.CurrentRow(), 4);
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("1"));

    t.Reopen(); // a reset: the view comes back to the data set's row
    QCOMPARE(selection.currentIndex().row(), 0);
    t.Delete();
    QCOMPARE(selection.currentIndex().row(), 0);
    QCOMPARE(model.rowCount(), 4);
}

void DataSetModelTest::refusedPostOnLeavingARow_keepsTheViewOnThatRow()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, {"1", "2", "3"});
    DataSet& t = database.t();
    DataSetModel model(t);
    model.SetColumns({"ID", "COMMENT"});
    model.SetEditableColumns({"COMMENT"});
    QItemSelectionModel selection(&model);
    model.FollowCurrentRow(&selection);
    QSignalSpy failed(&model, &DataSetModel::failed);

    SecondConnection second(file.Path());
    second.Execute("UPDATE ARCH SET COMMENT = 'theirs' WHERE ID = 3"); // row 0, not committed
    QVERIFY(model.setData(model.index(0, 1), QString("mine")));
    selection.setCurrentIndex(model.index(2, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(t.State(), DataSetState::Edit);
    QCOMPARE(t.CurrentRow(), 0);
    QCOMPARE(selection.currentIndex().row(), 0);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("mine"));
}

void DataSetModelTest::columns_titlesAndTexts_areThoseThePageGives()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, {QString()});
    DataSetModel model(database.t());
    model.SetColumns({"ID", "KEY_TYPE", "COMMENT", "DATETIME"});
    model.SetTitles({QString::fromUtf8("№"), "Type", "Comments"});
    model.SetDisplayText("key_type", [](const QVariant& value) {
        return value.toInt() == 1 ? QString("Dall") : QString("?");
    });
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("№"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Comments"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("DATETIME")); // no title given
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("Dall"));
    QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toLongLong(), 1);
    QCOMPARE(model.data(model.index(0, 2)).toString(), QString());
    QCOMPARE(model.data(model.index(0, 3)).toString(), QString());
    QCOMPARE(model.FieldOfColumn(1), database.t().FieldIndex("KEY_TYPE"));
    QCOMPARE(model.ColumnOfField("comment"), 2);
}

QTEST_MAIN(DataSetModelTest)
#include "tst_DataSetModel.moc"
