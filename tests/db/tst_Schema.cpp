// The database definition as the program meets it: the tables and columns of every
// data set, the generators, the computed KEYCODE and TOTAL, the two procedures, the
// delivered rows, and the creation tool that never overwrites a file.

#include "FreshDatabase.h"

#include "db/ArchiveDatabase.h"
#include "support/OperatorError.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

class SchemaTest : public QObject
{
    Q_OBJECT

private slots:
    void dataSets_openWithEveryColumnTheProgramUses_data();
    void dataSets_openWithEveryColumnTheProgramUses();
    void database_isDialectOneWithForcedWrites();
    void generators_startAtZero_data();
    void generators_startAtZero();
    void tariff_isDeliveredWithOnePricePerKeyType();
    void setup_isDeliveredWithBothPermissionsOff_andTakesOnlyOneOrZero();
    void keycode_isTheEightCodeColumnsJoined_shownAtOnceAfterPost();
    void total_isPriceTimesCountInExactKopecks_shownAtOnceAfterPost();
    void getPrice_givesTheTariffPrice_orNullReadAsZero_data();
    void getPrice_givesTheTariffPrice_orNullReadAsZero();
    void getNextNumber_runsOnInTheNeverCommittedReadTransaction();
    void createDatabase_refusesAnExistingFile();
    void mkdbTool_makesADatabase_andRefusesToOverwrite();
    void attachedFilePath_isTheFileTheServerOpened();
};

void SchemaTest::dataSets_openWithEveryColumnTheProgramUses_data()
{
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("t") << "t" << QStringList{"ID",      "C1",         "C2",       "C3",
                                             "C4",      "C5",         "C6",       "C7",
                                             "C8",      "MAKED_KEYS", "KEY_TYPE", "ENTER_MODE",
                                             "COMMENT", "DATETIME",   "KEYCODE",  "ORIGINALKEY"};
    QTest::newRow("tOrder") << "tOrder"
                            << QStringList{"ID",        "NUMBER", "ORDERDATE", "DESCRIPT", "PRICE",
                                           "WARECOUNT", "TOTAL",  "KEY_TYPE",  "KEYCODE"};
    QTest::newRow("tTariff") << "tTariff" << QStringList{"ID", "KEY_TYPE", "PRICE"};
    QTest::newRow("tNotepad") << "tNotepad" << QStringList{"ID", "DATETIME", "DESCRIPTION", "MEMO"};
    QTest::newRow("tSetup") << "tSetup" << QStringList{"ID", "DEL_ARCH", "DEL_ORDER"};
    QTest::newRow("tPicture") << "tPicture"
                              << QStringList{"ID", "PICNAME", "PICTURE", "PICTYPE", "DESCRIPTION"};
    QTest::newRow("tStat") << "tStat" << QStringList{"KEY_TYPE", "KEYSCOUNT"};
}

void SchemaTest::dataSets_openWithEveryColumnTheProgramUses()
{
    QFETCH(QString, dataSet);
    QFETCH(QStringList, columns);
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    const std::map<QString, DataSet*> dataSets{{"t", &database.t()},
                                               {"tOrder", &database.tOrder()},
                                               {"tTariff", &database.tTariff()},
                                               {"tNotepad", &database.tNotepad()},
                                               {"tSetup", &database.tSetup()},
                                               {"tPicture", &database.tPicture()},
                                               {"tStat", &database.tStat()}};
    DataSet& set = *dataSets.at(dataSet);
    if (dataSet == "tStat") {
        set.MacroByName("datetime").Clear();
        set.Open();
    }
    QCOMPARE(set.FieldCount(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(set.FieldColumn(i).name, columns[i]);
        // Names are found regardless of letter case.
        QCOMPARE(set.FieldByName(columns[i].toLower()).Index(), i);
    }
}

void SchemaTest::database_isDialectOneWithForcedWrites()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    QCOMPARE(Scalar(database.tr(), "SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 1);
    QCOMPARE(Scalar(database.tr(), "SELECT MON$FORCED_WRITES FROM MON$DATABASE").toInt(), 1);
    QVERIFY(Scalar(database.tr(), "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")
                .toString()
                .startsWith("NONE"));
}

void SchemaTest::generators_startAtZero_data()
{
    QTest::addColumn<QString>("generator");
    for (const char* name : {"GEN_ARCH_ID", "GEN_WARE_ORDER_ID", "GEN_NOTEPAD_ID", "GEN_PICTURE_ID"})
        QTest::newRow(name) << name;
}

void SchemaTest::generators_startAtZero()
{
    QFETCH(QString, generator);
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    QCOMPARE(Scalar(database.tr(), QString("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator)).toInt(),
             0);
}

void SchemaTest::tariff_isDeliveredWithOnePricePerKeyType()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& tariff = database.tTariff();
    QCOMPARE(tariff.RecordCount(), 6);
    int keyType = 0;
    for (tariff.First(); !tariff.Eof(); tariff.Next()) {
        QCOMPARE(tariff.FieldByName("KEY_TYPE").AsInteger(), ++keyType);
        QVERIFY(tariff.FieldByName("PRICE").AsFloat() > 0);
    }
    QCOMPARE(keyType, 6);
    // Its generator stands after the delivered rows.
    QCOMPARE(Scalar(database.tr(), "SELECT GEN_ID(GEN_TARIFF_ID, 0) FROM RDB$DATABASE").toInt(), 6);
}

void SchemaTest::setup_isDeliveredWithBothPermissionsOff_andTakesOnlyOneOrZero()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& setup = database.tSetup();
    QCOMPARE(setup.RecordCount(), 1);
    QCOMPARE(setup.FieldByName("DEL_ARCH").AsString(), QString("0"));
    QCOMPARE(setup.FieldByName("DEL_ORDER").AsString(), QString("0"));

    // The check boxes write the texts "1" and "0".
    setup.Edit();
    setup.FieldByName("DEL_ORDER").SetString("1");
    setup.Post();
    setup.Reopen();
    QCOMPARE(setup.FieldByName("DEL_ORDER").AsString(), QString("1"));
    QCOMPARE(setup.FieldByName("DEL_ARCH").AsString(), QString("0"));

    setup.Edit();
    setup.FieldByName("DEL_ARCH").SetString("2");
    QVERIFY_THROWS_EXCEPTION(OperatorError, setup.Post());
    QCOMPARE(setup.State(), DataSetState::Edit);
    QVERIFY_THROWS_EXCEPTION(OperatorError, setup.Insert());
    QVERIFY_THROWS_EXCEPTION(OperatorError, (setup.Cancel(), setup.Delete()));
}

void SchemaTest::keycode_isTheEightCodeColumnsJoined_shownAtOnceAfterPost()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    t.Insert();
    const QStringList code{"A2", "00", "00", "00", "01", "B8", "1C", "02"};
    for (int i = 0; i < 8; ++i)
        t.FieldByName(QString("C%1").arg(i + 1)).SetString(code[i]);
    QVERIFY(t.FieldByName("KEYCODE").IsNull());
    t.Post();
    QCOMPARE(t.FieldByName("KEYCODE").AsString(), QString("A200000001B81C02"));

    // A missing code column leaves no KEYCODE at all.
    t.Edit();
    t.FieldByName("C5").Clear();
    t.Post();
    QCOMPARE(t.FieldByName("KEYCODE").AsString(), QString());
}

void SchemaTest::total_isPriceTimesCountInExactKopecks_shownAtOnceAfterPost()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& orders = database.tOrder();
    orders.Append();
    orders.FieldByName("PRICE").SetFloat(33.1);
    orders.FieldByName("WARECOUNT").SetInteger(3);
    orders.Post();
    QCOMPARE(orders.FieldByName("TOTAL").AsFloat(), 99.3);

    // Prices are kept in kopecks: a third decimal is rounded away by the server.
    orders.Edit();
    orders.FieldByName("PRICE").SetString("10,005");
    orders.Post();
    QCOMPARE(orders.FieldByName("PRICE").AsFloat(), 10.01);
    QCOMPARE(orders.FieldByName("TOTAL").AsFloat(), 30.03);
}

void SchemaTest::getPrice_givesTheTariffPrice_orNullReadAsZero_data()
{
    QTest::addColumn<int>("keyType");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("isNull");
    QTest::newRow("Dallas") << 1 << 150.0 << false;
    QTest::newRow("Cyfral-3") << 6 << 200.0 << false;
    QTest::newRow("type 0 of an empty archive") << 0 << 0.0 << true;
    QTest::newRow("unknown type") << 9 << 0.0 << true;
}

void SchemaTest::getPrice_givesTheTariffPrice_orNullReadAsZero()
{
    QFETCH(int, keyType);
    QFETCH(double, price);
    QFETCH(bool, isNull);
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    StoredProc& getPrice = database.pGetPrice();
    getPrice.ParamByName("key_type").SetInteger(keyType);
    getPrice.ExecProc();
    QCOMPARE(getPrice.FieldByName("PRICE").IsNull(), isNull);
    QCOMPARE(getPrice.FieldByName("price").AsFloat(), price);
}

void SchemaTest::getNextNumber_runsOnInTheNeverCommittedReadTransaction()
{
    FreshDatabase file;
    int first = 0;
    {
        ArchiveDatabase database;
        database.Open(file.Path());
        StoredProc& next = database.spNextNumber();
        next.ExecProc();
        first = next.FieldByName("NEXTNUMBER").AsInteger();
        next.ExecProc();
        QCOMPARE(next.FieldByName("NEXTNUMBER").AsInteger(), first + 1);
        QVERIFY(database.tr().IsActive());
        database.Close(); // rolls tr back
    }
    ArchiveDatabase database;
    database.Open(file.Path());
    database.spNextNumber().ExecProc();
    QCOMPARE(database.spNextNumber().FieldByName("NEXTNUMBER").AsInteger(), first + 2);
}

void SchemaTest::createDatabase_refusesAnExistingFile()
{
    FreshDatabase file;
    const QFileInfo before(file.Path());
    try {
        CreateDatabaseFromSchema(file.Path());
        QFAIL("an existing file was overwritten");
    } catch (const OperatorError& error) {
        QVERIFY2(error.text().contains("exists"), qPrintable(error.text()));
    }
    const QFileInfo after(file.Path());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
}

void SchemaTest::mkdbTool_makesADatabase_andRefusesToOverwrite()
{
    const QString tool = qEnvironmentVariable("KRV_BINARY_DIR") + "/tools/krv-b7-mkdb/krv-b7-mkdb";
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
    QTemporaryDir dir;
    const QString path = dir.filePath("made.gdb");

    QProcess make;
    make.start(tool, {path});
    QVERIFY(make.waitForFinished(60000));
    QCOMPARE(make.exitCode(), 0);
    {
        ArchiveDatabase database;
        database.Open(path);
        QCOMPARE(database.tTariff().RecordCount(), 6);
    }

    QProcess again;
    again.start(tool, {path});
    QVERIFY(again.waitForFinished(60000));
    QVERIFY(again.exitCode() != 0);
    QVERIFY(QString::fromLocal8Bit(again.readAllStandardError()).contains("exists"));
}

void SchemaTest::attachedFilePath_isTheFileTheServerOpened()
{
    FreshDatabase file;
    ArchiveDatabase database;
    database.Open(file.Path());
    QCOMPARE(QFileInfo(database.db().AttachedFilePath()).canonicalFilePath(),
             QFileInfo(file.Path()).canonicalFilePath());
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_Schema.moc"
