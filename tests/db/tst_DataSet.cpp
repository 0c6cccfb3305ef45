// Data sets over the real embedded engine: transactions, generators, the field
// conventions, Windows-1251 texts and BLOBs, macros and parameters, row counts,
// navigation and events, and what happens when the database refuses.

#include "FreshDatabase.h"

#include "db/ArchiveDatabase.h"
#include "support/OperatorError.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Midnight of 1 March 2024 is the common timestamp; the tests derive their other times from it
// with addSecs and addDays, so boundary cases land exactly on a day's bound or one second to
// either side of it.
const QDateTime March1 = QDateTime(QDate(2024, 3, 1), QTime(0, 0));

// Records a key in the archive the way the key archive does.
int AddKey(DataSet& t, const QString& code, int keyType, int made, const QDateTime& when,
           const QString& comment = QString())
{
    // Fills a new row and posts it, then returns the ID the row holds after the post. The ID is
    // read only after Post because a new row has no ID until then.
    t.Insert();
    // The 16-character code is split two characters per column, so "A200000001B81C02" gives C1
    // "A2", C2 "00", and so on up to C8 "02". The whole text also goes into ORIGINALKEY.
    for (int i = 0; i < 8; ++i)
        t.FieldByName(QString("C%1").arg(i + 1)).SetString(code.mid(2 * i, 2));
    t.FieldByName("MAKED_KEYS").SetInteger(made);
    t.FieldByName("KEY_TYPE").SetInteger(keyType);
    t.FieldByName("ENTER_MODE").SetInteger(1);
    t.FieldByName("DATETIME").SetDateTime(when);
    t.FieldByName("ORIGINALKEY").SetString(code);
    t.FieldByName("COMMENT").SetString(comment);
    t.Post();
    // The ID comes from GEN_ARCH_ID at the post, so on a fresh file the first key gets 1, the next
    // gets 2, and so on.
    return t.FieldByName("ID").AsInteger();
}

// Many archive rows at once, numbered COMMENT "row 1" .. "row n".
void AddRows(ArchiveDatabase& database, int count)
{
    // Inserts all the rows in one EXECUTE BLOCK. Each row draws its ID from GEN_ARCH_ID, as a post
    // would, so the generator stays ahead of the rows. The loop counter gives COMMENT "row 1" up
    // to "row n" in the order of ascending ID.
    Query& query = database.tQuery();
    query.SetSql(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                         "WHILE (I < %1) DO BEGIN I = I + 1; "
                         "INSERT INTO ARCH (ID, C1, KEY_TYPE, MAKED_KEYS, COMMENT, DATETIME) "
                         "VALUES (GEN_ID(GEN_ARCH_ID, 1), 'A2', 1, 0, 'row ' || :I, 'NOW'); END END")
                     .arg(count));
    // The transaction is started and committed around the block, so data sets in other
    // transactions see the rows after their next Reopen.
    query.GetTransaction().Start();
    query.ExecQuery();
    query.GetTransaction().Commit();
}

// Walks from First to Eof and leaves the set at Eof, so a caller that reads fields afterwards must
// move back first.
QStringList Comments(DataSet& set)
{
    QStringList comments;
    for (set.First(); !set.Eof(); set.Next())
        comments << set.FieldByName("COMMENT").AsString();
    return comments;
}

} // namespace

// Each slot makes its own FreshDatabase and opens an ArchiveDatabase on it, so no test sees
// another test's rows, generator values or settings.
class DataSetTest : public QObject
{
    Q_OBJECT

private slots:
    void post_isCommittedAtOnce_andSeenByTheReadTransaction();
    void changeCommittedByAnotherAttachment_isSeenAtTheNextOpen();
    void lockConflict_failsAtOnce_andKeepsTheEditState();
    void newRow_takesItsIdJustBeforeThePost();
    void cancelledNewRow_usesUpNoGeneratorValue();
    void refusedPost_keepsTheInsertState_untilThePostSucceeds();
    void update_ofARowDeletedElsewhere_failsAndKeepsTheEdit();
    void clearingTheArchive_restartsIdsAtOne_andKeepsReceipts();
    void emptyText_isStoredAsNull_andReadsBackEmpty();
    // QtTest runs the slot of the same name once for each row that a _data slot adds; the slot
    // reads its columns with QFETCH.
    void null_readsAsZeroOrEmpty_data();
    void null_readsAsZeroOrEmpty();
    void texts_travelAsWindows1251Bytes();
    void blobs_comeBackUnchanged();
    void textForANumber_isParsed_orRefusedWithTheFieldUnchanged_data();
    void textForANumber_isParsed_orRefusedWithTheFieldUnchanged();
    void dates_keepTheTimeOfDay();
    void statistics_sumKeysMadeByType_overAllTimeOrAPeriod();
    void printRange_includesBothBounds_andClearedMacroPrintsAll();
    void localSort_ordersEveryRowByDate_emptyDatesFirst();
    void rowCount_comesFromTheServer_beforeEveryRowIsFetched();
    void delete_removesTheRow_commits_andMovesToTheNext();
    void reopen_fetchesEveryRow_andMakesTheFirstCurrent();
    void insert_goesBeforeTheCurrentRow_appendAfterTheLast();
    void leavingARow_postsItWhenModified_andDropsAnUntouchedNewRow();
    void events_followTheStates();
    void valueHeldByABoundControl_isWrittenBeforeAPostOrAMove();
    void close_dropsAnUnpostedEdit();
    void readOnlyDataSets_refuseChanges();
    void missingFile_failsWithTheClientsText_andEveryLaterActionRepeatsIt();
    void fileThatIsNotADatabase_failsWithTheClientsText();
    void failedQuery_rollsBack_soTheNextOneStartsClean();
};

// A post commits the write transaction trW straight away, while the read transaction tr stays
// open. A reader in tr still sees the new row at its next open.
void DataSetTest::post_isCommittedAtOnce_andSeenByTheReadTransaction()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    // A second reader in tr, opened while the table is empty. The test expects this reader to see
    // the row after Reopen even though tr is never committed, so tr has to read committed data
    // rather than a fixed snapshot.
    DataSet other(database.tr(), nullptr, ArchiveDataSets::Archive()); // another reader in tr
    other.Open();
    QVERIFY(other.IsEmpty());

    AddKey(database.t(), "A200000001B81C02", 1, 0, March1);
    // trW is inactive after AddKey, which shows that Post both committed and ended the write
    // transaction.
    QVERIFY(!database.trW().IsActive()); // committed
    QVERIFY(database.tr().IsActive());   // never committed
    other.Reopen();
    QCOMPARE(other.RecordCount(), 1);
    QCOMPARE(other.FieldByName("KEYCODE").AsString(), QString("A200000001B81C02"));

    // And any other attachment sees it committed.
    SecondConnection second(file.Path());
    // A separate attachment counts 1, so the commit reached the file and not only this attachment.
    QCOMPARE(second.Scalar("SELECT COUNT(*) FROM ARCH").toInt(), 1);
}

// The other attachment commits a new price for key type 1. Both the reopened tariff table and the
// pGetPrice procedure must then return it.
void DataSetTest::changeCommittedByAnotherAttachment_isSeenAtTheNextOpen()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    SecondConnection second(file.Path());
    second.Execute("UPDATE TARIFF SET PRICE = 175 WHERE KEY_TYPE = 1");
    second.tr.Commit();

    // The open data set still holds the rows it fetched earlier; the committed price shows only
    // after it is opened again.
    database.tTariff().Reopen();
    QCOMPARE(database.tTariff().FieldByName("PRICE").AsFloat(), 175.0);
    // The procedure is asked for type 1, which is the row the other attachment updated, so its
    // result must be 175 as well.
    database.pGetPrice().ParamByName("KEY_TYPE").SetInteger(1);
    database.pGetPrice().ExecProc();
    QCOMPARE(database.pGetPrice().FieldByName("PRICE").AsFloat(), 175.0);
}

// An uncommitted update by another attachment holds the row. Our post must fail at once with the
// engine's conflict text rather than wait, which would hang the test. The edit must stay as it
// was, and the same post must succeed once the other side rolls back.
void DataSetTest::lockConflict_failsAtOnce_andKeepsTheEditState()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    const int id = AddKey(t, "A200000001B81C02", 1, 0, March1);

    SecondConnection second(file.Path());
    // second.tr stays active after Execute, so its update keeps the row locked until the rollback
    // below.
    second.Execute(QString("UPDATE ARCH SET COMMENT = 'theirs' WHERE ID = %1").arg(id));

    t.Edit();
    t.FieldByName("COMMENT").SetString("mine");
    try {
        t.Post();
        QFAIL("a post over an uncommitted change of another transaction went through");
    } catch (const OperatorError& error) {
        QVERIFY2(error.text().contains("lock conflict") || error.text().contains("update conflicts"),
                 qPrintable(error.text()));
    }
    // The failed post leaves the data set in Edit with the typed value, so the operator can try
    // again without typing it in again. The write transaction is not left open.
    QCOMPARE(t.State(), DataSetState::Edit);
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("mine"));
    QVERIFY(!database.trW().IsActive());

    // The rollback releases the lock. The kept edit is then posted unchanged, and the other
    // attachment reads "mine".
    second.tr.Rollback();
    t.Post();
    QCOMPARE(second.Scalar(QString("SELECT COMMENT FROM ARCH WHERE ID = %1").arg(id)).toString(),
             QString("mine"));
}

// After one AddKey the generator stands at 1. Insert leaves ID null and takes nothing from the
// generator, and the post then takes 2.
void DataSetTest::newRow_takesItsIdJustBeforeThePost()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    AddKey(t, "0100000000000000", 1, 0, March1);
    t.Insert();
    QVERIFY(t.FieldByName("ID").IsNull());
    t.FieldByName("C1").SetString("01");
    // GEN_ID with a step of 0 reads the current value without moving it. A result of 1 here shows
    // that neither Insert nor setting a field used a value.
    QCOMPARE(Scalar(database.tr(), "SELECT GEN_ID(GEN_ARCH_ID, 0) FROM RDB$DATABASE").toInt(), 1);
    t.Post();
    QCOMPARE(t.FieldByName("ID").AsInteger(), 2);
    QCOMPARE(Scalar(database.tr(), "SELECT GEN_ID(GEN_ARCH_ID, 0) FROM RDB$DATABASE").toInt(), 2);
}

// A new row that is cancelled has taken no value from the notes generator, so the first note
// actually posted on a fresh file gets ID 1.
void DataSetTest::cancelledNewRow_usesUpNoGeneratorValue()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& notes = database.tNotepad();
    notes.Insert();
    notes.FieldByName("DATETIME").SetDateTime(March1);
    notes.Cancel();
    QVERIFY(notes.IsEmpty());
    notes.Insert();
    notes.FieldByName("DATETIME").SetDateTime(March1);
    notes.Post();
    QCOMPARE(notes.FieldByName("ID").AsInteger(), 1);
}

// Rows 1 and 2 exist and the generator is set back to 0. The first post draws 1 and the second
// draws 2, and both are refused as duplicates. Generator steps are not rolled back with the failed
// transaction, so the third post draws 3 and is stored.
void DataSetTest::refusedPost_keepsTheInsertState_untilThePostSucceeds()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    AddKey(t, "0100000000000000", 1, 0, March1);
    AddKey(t, "0200000000000000", 1, 0, March1);
    // The generator stands behind the rows, as after a failed clearing of the archive.
    Query& query = database.tQuery();
    query.SetSql("SET GENERATOR GEN_ARCH_ID TO 0");
    query.ExecQuery();
    query.GetTransaction().Commit();

    t.Insert();
    t.FieldByName("C1").SetString("03");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            t.Post();
            QFAIL("a row with an existing ID was stored");
        } catch (const OperatorError& error) {
            QVERIFY2(error.text().contains("PRIMARY or UNIQUE KEY"), qPrintable(error.text()));
        }
        // Each refusal keeps Insert state and the C1 value already typed, so the operator only
        // needs to post again.
        QCOMPARE(t.State(), DataSetState::Insert);
        QCOMPARE(t.FieldByName("C1").AsString(), QString("03"));
    }
    t.Post(); // the generator has moved past the rows
    QCOMPARE(t.FieldByName("ID").AsInteger(), 3);
    QCOMPARE(t.State(), DataSetState::Browse);
    // A count of 3 shows that neither refused attempt left a row behind.
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH").toInt(), 3);
}

// Another attachment deletes and commits the row while our data set still shows it. Posting an
// edit to that row must throw and leave Edit state; Cancel is the way back to Browse.
void DataSetTest::update_ofARowDeletedElsewhere_failsAndKeepsTheEdit()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    const int id = AddKey(t, "0100000000000000", 1, 0, March1);
    SecondConnection second(file.Path());
    second.Execute(QString("DELETE FROM ARCH WHERE ID = %1").arg(id));
    second.tr.Commit();

    t.Edit();
    t.FieldByName("MAKED_KEYS").SetInteger(5);
    QVERIFY_THROWS_EXCEPTION(OperatorError, t.Post());
    QCOMPARE(t.State(), DataSetState::Edit);
    t.Cancel();
    QCOMPARE(t.State(), DataSetState::Browse);
}

// Deleting every archive row and setting the generator back to 0 makes the next key get ID 1.
// Receipts in tOrder live in a table of their own and are untouched.
void DataSetTest::clearingTheArchive_restartsIdsAtOne_andKeepsReceipts()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, 5);
    DataSet& orders = database.tOrder();
    orders.Append();
    orders.FieldByName("NUMBER").SetInteger(1);
    orders.Post();

    Query& query = database.tQuery();
    // Each statement runs in a transaction of its own that is started and committed, so the delete
    // is committed before the generator is reset.
    for (const char* sql : {"delete from arch", "SET GENERATOR GEN_ARCH_ID TO 0"}) {
        query.SetSql(sql);
        query.GetTransaction().Start();
        query.ExecQuery();
        query.GetTransaction().Commit();
    }
    // t still holds the rows it fetched before the delete; only a Reopen shows it empty.
    database.t().Reopen();
    QVERIFY(database.t().IsEmpty());
    QCOMPARE(AddKey(database.t(), "0100000000000000", 1, 0, March1), 1);
    orders.Reopen();
    QCOMPARE(orders.RecordCount(), 1);
}

// Clearing a text to "" must store NULL rather than an empty string. The IS NULL count of 1 proves
// it, while the field still reads back as an empty string.
void DataSetTest::emptyText_isStoredAsNull_andReadsBackEmpty()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    const int id = AddKey(t, "0100000000000000", 1, 0, March1, "a comment");
    t.Edit();
    t.FieldByName("COMMENT").SetString(""); // the operator clears the comment
    t.Post();
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString());
    QVERIFY(Scalar(database.tr(), QString("SELECT COMMENT FROM ARCH WHERE ID = %1").arg(id)).isNull());
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH WHERE COMMENT IS NULL").toInt(), 1);
}

// One column of each kind. All of them except MAKED_KEYS belong to the receipt table, and TOTAL is
// a computed column there.
void DataSetTest::null_readsAsZeroOrEmpty_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("integer") << "MAKED_KEYS";
    QTest::newRow("money") << "PRICE";
    QTest::newRow("computed total") << "TOTAL";
    QTest::newRow("text") << "DESCRIPT";
    QTest::newRow("date") << "ORDERDATE";
}

void DataSetTest::null_readsAsZeroOrEmpty()
{
    QFETCH(QString, field);
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& orders = database.tOrder();
    orders.Append();
    orders.Post(); // a receipt with nothing filled in
    // MAKED_KEYS is not a receipt column, so this row clears it on an archive key instead and
    // checks that the cleared value reads as 0.
    if (field == "MAKED_KEYS") {
        AddKey(database.t(), "0100000000000000", 1, 0, March1);
        database.t().Edit();
        database.t().FieldByName(field).Clear();
        database.t().Post();
        QVERIFY(database.t().FieldByName(field).IsNull());
        QCOMPARE(database.t().FieldByName(field).AsInteger(), 0);
        return;
    }
    // A receipt posted with nothing filled in. Whatever the column's type, every accessor reads
    // its null as 0, 0.0, an empty string or an invalid date.
    const Field value = orders.FieldByName(field);
    QVERIFY(value.IsNull());
    QCOMPARE(value.AsInteger(), 0);
    QCOMPARE(value.AsFloat(), 0.0);
    QCOMPARE(value.AsString(), QString());
    QVERIFY(!value.AsDateTime().isValid());
}

void DataSetTest::texts_travelAsWindows1251Bytes()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    // Every character here, including ё, № and the guillemets, has a single-byte code in
    // Windows-1251, and all of them are single UTF-16 units, so size() equals the number of bytes
    // the column should hold.
    const QString comment = QString::fromUtf8("Ключ от подъезда №5, ёлка «Ъ»");
    const int id = AddKey(database.t(), "0100000000000000", 1, 0, March1, comment);
    database.t().Reopen();
    QCOMPARE(database.t().FieldByName("COMMENT").AsString(), comment);
    // One byte per character in the file, as the code page keeps them.
    QCOMPARE(Scalar(database.tr(), QString("SELECT OCTET_LENGTH(COMMENT) FROM ARCH WHERE ID = %1").arg(id))
                 .toInt(),
             comment.size());
    // The prefix appears as a literal inside the SQL text, so this match also needs the statement
    // text to be sent in the same code page as the stored data.
    QCOMPARE(Scalar(database.tr(), QString("SELECT COUNT(*) FROM ARCH WHERE COMMENT STARTING WITH '%1'")
                                       .arg(QString::fromUtf8("Ключ")))
                 .toInt(),
             1);
}

// A 200000-byte picture must come back byte for byte, and an edit to another column must leave it
// as it was.
void DataSetTest::blobs_comeBackUnchanged()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    QByteArray picture;
    // Because 7 is odd, i*7 modulo 256 runs through all 256 byte values in each block of 256. The
    // i/256 term shifts each block by one: i=1 gives 7, and i=256 gives (1792+1)&0xFF = 1.
    for (int i = 0; i < 200000; ++i)
        picture.append(char((i * 7 + i / 256) & 0xFF)); // every byte value, beyond several segments
    // Both kinds of line ending must come back exactly as written, with no conversion.
    const QString description = QString::fromUtf8("Цифрал-2,\nвторая строка\r\nи третья");

    DataSet& pictures = database.tPicture();
    pictures.Append();
    pictures.FieldByName("PICNAME").SetString(QString::fromUtf8("Образец"));
    pictures.FieldByName("PICTURE").SetBytes(picture);
    pictures.FieldByName("PICTYPE").SetInteger(5);
    pictures.FieldByName("DESCRIPTION").SetString(description);
    pictures.Post();

    // Changing the description only keeps the stored picture.
    pictures.Edit();
    // Only DESCRIPTION changes here; after the Reopen the picture is compared whole against the
    // original bytes.
    pictures.FieldByName("DESCRIPTION").SetString(description + "!");
    pictures.Post();

    pictures.Reopen();
    QCOMPARE(pictures.RecordCount(), 1);
    QCOMPARE(pictures.FieldByName("PICTURE").AsBytes(), picture);
    QCOMPARE(pictures.FieldByName("DESCRIPTION").AsString(), description + "!");
    QCOMPARE(pictures.FieldByName("PICTYPE").AsInteger(), 5);

    // MEMO is posted as a multi-line text. The DESCRIPTION column of a note, never set, reads back
    // as empty.
    DataSet& notes = database.tNotepad();
    notes.Insert();
    notes.FieldByName("MEMO").SetString(description);
    notes.Post();
    notes.Reopen();
    QCOMPARE(notes.FieldByName("MEMO").AsString(), description);
    QVERIFY(notes.FieldByName("DESCRIPTION").AsString().isEmpty());
}

// Every field is first set to 3, so a refused text must leave 3.0. Surrounding spaces are
// accepted, and a price takes either a comma or a point. "1.5" is refused for an integer rather
// than rounded.
void DataSetTest::textForANumber_isParsed_orRefusedWithTheFieldUnchanged_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "WARECOUNT"
                             << " 12 " << true << 12.0;
    QTest::newRow("decimal comma") << "PRICE"
                                   << "12,5" << true << 12.5;
    QTest::newRow("decimal point") << "PRICE"
                                   << "12.25" << true << 12.25;
    QTest::newRow("letters in an integer") << "WARECOUNT"
                                           << "12a" << false << 3.0;
    QTest::newRow("fraction in an integer") << "WARECOUNT"
                                            << "1.5" << false << 3.0;
    QTest::newRow("letters in a price") << "PRICE"
                                        << "abc" << false << 3.0;
}

void DataSetTest::textForANumber_isParsed_orRefusedWithTheFieldUnchanged()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& orders = database.tOrder();
    orders.Append();
    // A known value set before the text, so a refused SetString can be seen to have left the field
    // unchanged when the row is posted.
    orders.FieldByName(field).SetInteger(3);
    if (accepted) {
        orders.FieldByName(field).SetString(text);
    } else {
        QVERIFY_THROWS_EXCEPTION(OperatorError, orders.FieldByName(field).SetString(text));
    }
    orders.Post();
    QCOMPARE(orders.FieldByName(field).AsFloat(), value);
}

// A time one second before the year's end must come back with its seconds. AsString formats it as
// day.month.year followed by hours:minutes:seconds.
void DataSetTest::dates_keepTheTimeOfDay()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58));
    AddKey(database.t(), "0100000000000000", 1, 0, when);
    database.t().Reopen();
    QCOMPARE(database.t().FieldByName("DATETIME").AsDateTime(), when);
    QCOMPARE(database.t().FieldByName("DATETIME").AsString(), QString("31.12.2023 23:59:58"));
}

// Keys: type 2 making 3 and 0, type 5 making 2 on 2 March, type 1 making 4 on 29 February, and
// type 7 making 9. Over all time the sums are {1:4, 2:3, 5:2}; type 7 is left out.
void DataSetTest::statistics_sumKeysMadeByType_overAllTimeOrAPeriod()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    AddKey(t, "0100000000000000", 2, 3, March1);
    AddKey(t, "0200000000000000", 2, 0, March1.addSecs(3600));
    AddKey(t, "0300000000000000", 5, 2, March1.addDays(1));
    AddKey(t, "0400000000000000", 1, 4, March1.addDays(-1));
    AddKey(t, "0500000000000000", 7, 9, March1); // not a key type: never counted

    // Turns the statistics rows into a map from KEY_TYPE to KEYSCOUNT, reading every row from
    // First.
    auto counts = [](DataSet& stat) {
        QMap<int, int> result;
        for (stat.First(); !stat.Eof(); stat.Next())
            result[stat.FieldByName("KEY_TYPE").AsInteger()] = stat.FieldByName("KEYSCOUNT").AsInteger();
        return result;
    };

    DataSet& stat = database.tStat();
    // The macro changes the statement's text, so the set is closed before it is cleared. Clearing
    // it drops the period condition.
    stat.Close();
    stat.MacroByName("datetime").Clear();
    stat.Reopen();
    QCOMPARE(counts(stat), (QMap<int, int>{{1, 4}, {2, 3}, {5, 2}}));

    // A period: the day of 1 March, as the statistics print asks for it.
    DataSet printStat(database.tr(), nullptr, ArchiveDataSets::Statistics());
    // SetDefault puts back the macro's period condition, which uses dtBegin and dtEnd.
    printStat.MacroByName("datetime").SetDefault();
    printStat.ParamByName("dtBegin").SetDateTime(March1);
    printStat.ParamByName("dtEnd").SetDateTime(March1.addDays(1));
    printStat.Open();
    // From 1 March 00:00 to 2 March 00:00: type 2 sums 3+0 from the two keys on 1 March. Type 5 at
    // exactly 2 March 00:00 counts because the end bound is inclusive. Type 1 on 29 February falls
    // outside.
    QCOMPARE(counts(printStat), (QMap<int, int>{{2, 3}, {5, 2}})); // 2 March 00:00 counts too
    printStat.Close();
    // An end one second before 2 March leaves out the type 5 key, so only {2:3} remains.
    printStat.ParamByName("dtEnd").SetDateTime(March1.addDays(1).addSecs(-1));
    printStat.Open();
    QCOMPARE(counts(printStat), (QMap<int, int>{{2, 3}}));
}

// Five keys lie around 1 March, one second either side of its bounds. The print range keeps the
// three from 00:00 on 1 March to 00:00 on 2 March inclusive, newest first. With the macro cleared
// it prints all five.
void DataSetTest::printRange_includesBothBounds_andClearedMacroPrintsAll()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    AddKey(t, "0100000000000000", 1, 0, March1.addSecs(-1), "28.02 23:59:59");
    AddKey(t, "0200000000000000", 1, 0, March1, "01.03 00:00:00");
    AddKey(t, "0300000000000000", 1, 0, March1.addSecs(23 * 3600 + 59 * 60), "01.03 23:59");
    AddKey(t, "0400000000000000", 1, 0, March1.addDays(1), "02.03 00:00:00");
    AddKey(t, "0500000000000000", 1, 0, March1.addDays(1).addSecs(1), "02.03 00:00:01");

    DataSet print(database.tr(), nullptr, ArchiveDataSets::PrintArchive());
    print.MacroByName("where").SetDefault();
    print.ParamByName("start").SetDateTime(March1);
    print.ParamByName("end").SetDateTime(March1.addDays(1));
    print.Open();
    QCOMPARE(Comments(print), (QStringList{"02.03 00:00:00", "01.03 23:59", "01.03 00:00:00"}));
    // The print set selects every ARCH column, 16 of them.
    QCOMPARE(print.FieldCount(), 16); // every column of ARCH

    print.Close();
    print.MacroByName("where").Clear();
    print.Open();
    QCOMPARE(Comments(print), (QStringList{"02.03 00:00:01", "02.03 00:00:00", "01.03 23:59",
                                           "01.03 00:00:00", "28.02 23:59:59"}));
    // This set has no macro by that name, and the lookup throws rather than returning an empty
    // macro.
    QVERIFY_THROWS_EXCEPTION(OperatorError, print.MacroByName("datetime"));
}

// The 60 extra rows are dated 'NOW'. The test expects them to sort above the four dated keys, so
// in descending order those keys are the last four, with the undated key last of all.
void DataSetTest::localSort_ordersEveryRowByDate_emptyDatesFirst()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    AddKey(t, "0100000000000000", 1, 0, March1.addDays(2), "third");
    AddKey(t, "0200000000000000", 1, 0, March1.addSecs(1), "second");
    AddKey(t, "0300000000000000", 1, 0, QDateTime(), "no date");
    AddKey(t, "0400000000000000", 1, 0, March1, "first");
    AddRows(database, 60);
    t.Close();
    // A batch of 10 loads only part of the 64 rows at Open. A local sort must fetch the rest
    // first, which AllFetched confirms.
    t.SetFetchBatch(10);
    t.Open();
    t.SortLocally(t.FieldIndex("DATETIME"), Qt::DescendingOrder);
    QVERIFY(t.AllFetched());
    QCOMPARE(Comments(t).mid(60), (QStringList{"third", "second", "first", "no date"}));
    t.SortLocally(t.FieldIndex("DATETIME"), Qt::AscendingOrder);
    QCOMPARE(Comments(t).mid(0, 4), (QStringList{"no date", "first", "second", "third"}));
    QCOMPARE(t.SortColumn(), t.FieldIndex("DATETIME"));
    // A reopen keeps the order the grid asked for.
    t.Reopen();
    QCOMPARE(Comments(t).mid(0, 4), (QStringList{"no date", "first", "second", "third"}));
}

void DataSetTest::rowCount_comesFromTheServer_beforeEveryRowIsFetched()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, 130);
    DataSet& t = database.t();
    t.Reopen();
    t.Close();
    // The batch size is set while the set is closed and applies from the next Open.
    t.SetFetchBatch(40);
    t.Open();
    QCOMPARE(t.LoadedCount(), 40);
    QVERIFY(!t.AllFetched());
    // 130 is the server's row count while only 40 rows are loaded. After AddKey it is 131, with 41
    // rows loaded.
    QCOMPARE(t.RecordCount(), 130);
    AddKey(t, "0100000000000000", 1, 0, March1);
    QCOMPARE(t.RecordCount(), 131);
    t.Delete();
    t.Delete();
    QCOMPARE(t.RecordCount(), 129);
    // 40 rows fetched plus 1 posted minus 2 deleted leaves 39 loaded. FetchAll then brings in the
    // remaining 90.
    QCOMPARE(t.LoadedCount(), 39);
    t.FetchAll();
    QCOMPARE(t.RecordCount(), 129);
    QCOMPARE(t.LoadedCount(), 129);
}

void DataSetTest::delete_removesTheRow_commits_andMovesToTheNext()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    AddKey(t, "0100000000000000", 1, 0, March1, "first");
    AddKey(t, "0200000000000000", 1, 0, March1, "second");
    AddKey(t, "0300000000000000", 1, 0, March1, "third");
    // Newest ID first: third, second, first.
    t.Reopen(); // third, second, first
    t.Next();
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("second"));
    // Delete commits at once, which the inactive trW shows, and the next row, "first", becomes
    // current.
    t.Delete();
    QVERIFY(!database.trW().IsActive());
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("first"));
    // After removing the last row, the row before it, "third", becomes current, and another
    // attachment counts one row left.
    t.Delete(); // the last row: the one before becomes current
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("third"));
    SecondConnection second(file.Path());
    QCOMPARE(second.Scalar("SELECT COUNT(*) FROM ARCH").toInt(), 1);
    t.Delete();
    QVERIFY(t.IsEmpty());
    QVERIFY(t.Eof());
    // Deleting from an empty set throws.
    QVERIFY_THROWS_EXCEPTION(OperatorError, t.Delete());
}

void DataSetTest::reopen_fetchesEveryRow_andMakesTheFirstCurrent()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, 120);
    DataSet& t = database.t();
    // Reopen fetches all 120 rows regardless of the batch size and makes row 0, the highest ID
    // ("row 120"), current.
    t.Reopen();
    QVERIFY(t.AllFetched());
    QCOMPARE(t.LoadedCount(), 120);
    QCOMPARE(t.CurrentRow(), 0);
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("row 120")); // newest ID first
}

void DataSetTest::insert_goesBeforeTheCurrentRow_appendAfterTheLast()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, 3);
    DataSet& t = database.t();
    t.Reopen();
    // The view is row 3, row 2, row 1; Next makes index 1 ("row 2") current.
    t.Next(); // row 2
    // Insert puts the new row at the current index 1 and pushes "row 2" down. Append places its
    // row at index 4, after the four rows the view then holds.
    t.Insert();
    QCOMPARE(t.CurrentRow(), 1);
    t.FieldByName("COMMENT").SetString("inserted");
    t.Post();
    t.Append();
    QCOMPARE(t.CurrentRow(), 4);
    t.FieldByName("COMMENT").SetString("appended");
    t.Post();
    // The posted rows keep the places where they were inserted in the view; the data set is not
    // queried again.
    QCOMPARE(Comments(t), (QStringList{"row 3", "inserted", "row 2", "row 1", "appended"}));
}

void DataSetTest::leavingARow_postsItWhenModified_andDropsAnUntouchedNewRow()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    AddRows(database, 3);
    DataSet& t = database.t();
    t.Reopen();

    t.Edit();
    t.FieldByName("COMMENT").SetString("edited");
    // Moving off a modified row posts it, so the set is back in Browse and the file holds
    // "edited".
    t.Next();
    QCOMPARE(t.State(), DataSetState::Browse);
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH WHERE COMMENT = 'edited'").toInt(), 1);

    t.Insert();  // before row 2
    // The view is then: "edited", the new row, "row 2", "row 1". Index 3 is "row 1". The untouched
    // new row is dropped rather than posted, so 3 rows stay loaded and "row 1" becomes current.
    t.MoveTo(3); // the view's row 3 ("row 1") while the untouched new row stands at 1
    QCOMPARE(t.State(), DataSetState::Browse);
    QCOMPARE(t.LoadedCount(), 3);
    QCOMPARE(t.FieldByName("COMMENT").AsString(), QString("row 1"));
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH").toInt(), 3);
}

void DataSetTest::events_followTheStates()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& orders = database.tOrder();
    QStringList events;
    // Each signal is connected to a lambda that appends its name to events. The name is copied
    // into a QString for the capture.
    for (auto [signal, name] : std::initializer_list<std::pair<void (DataSet::*)(), const char*>>{
             {&DataSet::afterEdit, "afterEdit"},
             {&DataSet::afterScroll, "afterScroll"},
             {&DataSet::newRecord, "newRecord"},
             {&DataSet::afterInsert, "afterInsert"},
             {&DataSet::afterPost, "afterPost"},
             {&DataSet::afterCancel, "afterCancel"},
             {&DataSet::afterDelete, "afterDelete"}}) {
        const QString text = name;
        connect(&orders, signal, this, [&events, text] { events << text; });
    }
    QSignalSpy states(&orders, &DataSet::stateChanged);

    orders.Append();
    // Append raises newRecord, then afterInsert, then afterScroll, because the current row moves
    // to the new one.
    QCOMPARE(events, (QStringList{"newRecord", "afterInsert", "afterScroll"}));
    orders.FieldByName("NUMBER").SetInteger(1);
    orders.Post();
    orders.Edit();
    orders.Cancel();
    orders.Edit();
    orders.FieldByName("NUMBER").SetInteger(2);
    orders.Post();
    orders.Delete();
    // Setting a field raises none of these signals. Delete raises afterDelete and then
    // afterScroll, as the current row moves.
    QCOMPARE(events, (QStringList{"newRecord", "afterInsert", "afterScroll", "afterPost", "afterEdit",
                                  "afterCancel", "afterEdit", "afterPost", "afterDelete", "afterScroll"}));
    // Delete goes from Browse to Browse and emits no stateChanged, so there are six changes.
    QCOMPARE(states.size(), 6); // insert, browse, edit, browse, edit, browse
    QCOMPARE(states.last().first().value<DataSetState>(), DataSetState::Browse);
}

// updateRecord lets a bound control write a value it still holds. It is emitted before a post and
// before a move from an edited row, but not in Browse and not on Cancel.
void DataSetTest::valueHeldByABoundControl_isWrittenBeforeAPostOrAMove()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    AddKey(t, "0100000000000000", 1, 0, March1, "first");
    AddKey(t, "0200000000000000", 1, 0, March1, "second");
    // A control that still holds a comment typed into it, as a picture control holds
    // a pasted picture until the row is written.
    QString held;
    int asked = 0;
    connect(&t, &DataSet::updateRecord, this, [&] {
        ++asked;
        // std::exchange empties held, so a second request writes nothing. The request from the
        // post that follows a move therefore finds nothing left to write.
        if (!held.isEmpty())
            t.FieldByName("COMMENT").SetString(std::exchange(held, QString()));
    });

    // In Browse there is no row being edited, so nothing is asked.
    t.UpdateRecord(); // browsing: there is no row to write into
    QCOMPARE(asked, 0);

    t.First();
    t.Edit();
    held = "posted";
    t.Post();
    QCOMPARE(asked, 1);
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH WHERE COMMENT = 'posted'").toInt(), 1);

    // An edit the data set itself has not seen changed is posted on a move all the same.
    t.Edit();
    held = "moved";
    t.Next();
    // The move asks once, the handler sets COMMENT so the edit is posted, and that post asks
    // again: 1 + 2 = 3.
    QCOMPARE(asked, 3); // the move asks, then its post asks again (nothing is left to write)
    QCOMPARE(t.State(), DataSetState::Browse);
    QCOMPARE(Scalar(database.tr(), "SELECT COUNT(*) FROM ARCH WHERE COMMENT = 'moved'").toInt(), 1);

    // Cancel drops the edit without asking.
    t.Edit();
    t.Cancel();
    QCOMPARE(asked, 3);
}

void DataSetTest::close_dropsAnUnpostedEdit()
{
    // The braces end the first ArchiveDatabase before the second attaches, so the second one reads
    // only what reached the file.
    FreshDatabase file;
    {
        ArchiveDatabase database;
        database.Open(file.Path());
        AddKey(database.t(), "0100000000000000", 1, 0, March1, "kept");
        database.t().Edit();
        database.t().FieldByName("COMMENT").SetString("dropped");
        database.tSetup().Edit();
        database.tSetup().FieldByName("DEL_ARCH").SetString("1");
        // Close drops the unposted edits in both t and tSetup rather than posting them, then
        // closes the data sets and disconnects.
        database.Close();
        QVERIFY(!database.t().IsOpen());
        QVERIFY(!database.db().IsConnected());
    }
    ArchiveDatabase database;
    database.Open(file.Path());
    QCOMPARE(database.t().FieldByName("COMMENT").AsString(), QString("kept"));
    // The setting keeps its stored "0"; the "1" typed before Close was never written.
    QCOMPARE(database.tSetup().FieldByName("DEL_ARCH").AsString(), QString("0"));
}

// The tariff and statistics sets refuse Insert, Delete and Append, and tTariff stays in Browse. A
// field refuses a value outside Edit or Insert, and an unknown field name throws.
void DataSetTest::readOnlyDataSets_refuseChanges()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    QVERIFY_THROWS_EXCEPTION(OperatorError, database.tTariff().Insert());
    QVERIFY_THROWS_EXCEPTION(OperatorError, database.tTariff().Delete());
    QCOMPARE(database.tTariff().State(), DataSetState::Browse);
    DataSet& stat = database.tStat();
    stat.MacroByName("datetime").Clear();
    stat.Open();
    QVERIFY_THROWS_EXCEPTION(OperatorError, stat.Append());
    // A field cannot change outside edit or insert state.
    QVERIFY_THROWS_EXCEPTION(OperatorError, database.tTariff().FieldByName("PRICE").SetFloat(1));
    QVERIFY_THROWS_EXCEPTION(OperatorError, database.tTariff().FieldByName("NO_SUCH_FIELD"));
}

// Opening a missing file fails with the client library's text, which names the path and says "No
// such file". Nothing is connected and no file is created.
void DataSetTest::missingFile_failsWithTheClientsText_andEveryLaterActionRepeatsIt()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("data/archive.gdb");
    ArchiveDatabase database;
    QString openError;
    try {
        database.Open(missing);
        QFAIL("a missing file was opened");
    } catch (const OperatorError& error) {
        openError = error.text();
        QVERIFY2(openError.contains(missing) && openError.contains("No such file"), qPrintable(openError));
    }
    QVERIFY(!database.db().IsConnected());
    QVERIFY(!database.t().IsOpen());
    QVERIFY(!QFileInfo::exists(missing));

    // Whatever the operator does next, the box says why the archive is not there, in
    // the client's words, not that some data set is closed.
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"open the archive", [&] { database.t().Open(); }},
        {"move in the archive", [&] { database.t().First(); }},
        {"add a receipt", [&] { database.tOrder().Append(); }},
        {"edit a note", [&] { database.tNotepad().Edit(); }},
        {"next receipt number", [&] { database.spNextNumber().ExecProc(); }},
        {"maintenance query",
         [&] {
             database.tQuery().SetSql("delete from arch");
             database.tQuery().ExecQuery();
         }},
        {"start a transaction", [&] { database.trQuery().Start(); }},
        {"attached file", [&] { database.db().AttachedFilePath(); }},
    };
    // An action that returns without throwing fails the test under its own name. One that throws
    // must repeat the open error word for word.
    for (const auto& [what, action] : actions) {
        try {
            action();
            QFAIL(what);
        } catch (const OperatorError& error) {
            QVERIFY2(error.text() == openError, qPrintable(QString("%1: %2").arg(what, error.text())));
        }
    }
    // RecordCount on the never-opened set gives 0 without throwing, and Close is allowed as well.
    QCOMPARE(database.t().RecordCount(), 0);
    database.Close(); // closing what never opened is harmless
}

// A 16 KiB file of the letter 'x' must be refused with a non-empty text from the client library,
// leaving nothing connected.
void DataSetTest::fileThatIsNotADatabase_failsWithTheClientsText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.gdb");
    QFile junk(path);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(16384, 'x'));
    junk.close();
    ArchiveDatabase database;
    try {
        database.Open(path);
        QFAIL("a file that is no database was opened");
    } catch (const OperatorError& error) {
        QVERIFY2(!error.text().isEmpty(), "no text");
        QVERIFY2(error.text().contains("not a valid database") || error.text().contains("format"),
                 qPrintable(error.text()));
    }
    QVERIFY(!database.db().IsConnected());
}

// A query that fails leaves its transaction rolled back and inactive, so the next Start, query and
// commit go through.
void DataSetTest::failedQuery_rollsBack_soTheNextOneStartsClean()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    Query& query = database.tQuery();
    query.SetSql("delete from no_such_table");
    query.GetTransaction().Start();
    QVERIFY_THROWS_EXCEPTION(OperatorError, query.ExecQuery());
    QVERIFY(!query.GetTransaction().IsActive());
    query.SetSql("delete from ware_order");
    query.GetTransaction().Start();
    query.ExecQuery();
    query.GetTransaction().Commit();
    QVERIFY(!query.GetTransaction().IsActive());
}

// Runs the tests with a QCoreApplication and no GUI. The moc file is included because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(DataSetTest)
#include "tst_DataSet.moc"
