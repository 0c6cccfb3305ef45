// Statement texts: macros, named parameters and script splitting, without a database.

#include "db/SqlScript.h"
#include "db/SqlText.h"

#include <QTest>

class SqlTextTest : public QObject
{
    Q_OBJECT

private slots:
    void macro_startsAtItsDefault_clearsAndComesBack();
    void text_withoutMacros_staysAsItIs_data();
    void text_withoutMacros_staysAsItIs();
    void namedParameters_becomePositional_data();
    void namedParameters_becomePositional();
    void script_splitsAtTerminators_outsideQuotesAndComments();
    void script_setTerm_letsProcedureBodiesHoldSemicolons();
};

void SqlTextTest::macro_startsAtItsDefault_clearsAndComesBack()
{
    SqlText text(
        "SELECT * FROM ARCH\n@@where%where datetime between ?start and ?end@\norder by datetime desc");
    QCOMPARE(text.Expanded(),
             QString("SELECT * FROM ARCH\nwhere datetime between ?start and ?end\norder by datetime desc"));
    Macro* where = text.FindMacro("WHERE");
    QVERIFY(where);
    where->Clear();
    QCOMPARE(text.Expanded(), QString("SELECT * FROM ARCH\n\norder by datetime desc"));
    where->SetDefault();
    QCOMPARE(text.Expanded(),
             QString("SELECT * FROM ARCH\nwhere datetime between ?start and ?end\norder by datetime desc"));
    QVERIFY(!text.FindMacro("datetime"));
}

void SqlTextTest::text_withoutMacros_staysAsItIs_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("plain") << "SELECT ID FROM ARCH";
    QTest::newRow("an e-mail like text") << "SELECT 'a@@b' FROM RDB$DATABASE";
    QTest::newRow("unfinished macro") << "SELECT 1 FROM X @@name%default";
    QTest::newRow("empty") << "";
}

void SqlTextTest::text_withoutMacros_staysAsItIs()
{
    QFETCH(QString, sql);
    QCOMPARE(SqlText(sql).Expanded(), sql);
}

void SqlTextTest::namedParameters_becomePositional_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("positional");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("question mark names") << "where datetime between ?start and ?end"
                                         << "where datetime between ? and ?" << QStringList{"start", "end"};
    QTest::newRow("colon names") << "and datetime between :dtBegin and :dtEnd"
                                 << "and datetime between ? and ?" << QStringList{"dtBegin", "dtEnd"};
    QTest::newRow("procedure input") << "EXECUTE PROCEDURE GET_PRICE (?KEY_TYPE)"
                                     << "EXECUTE PROCEDURE GET_PRICE (?)" << QStringList{"KEY_TYPE"};
    QTest::newRow("bare") << "UPDATE T SET A = ? WHERE ID = ?"
                          << "UPDATE T SET A = ? WHERE ID = ?" << QStringList{"", ""};
    QTest::newRow("quoted texts and comments are left alone")
        << "SELECT '12:30 ?x', \"A:B\" /* :c ? */ FROM T -- :d\nWHERE X = :e"
        << "SELECT '12:30 ?x', \"A:B\" /* :c ? */ FROM T -- :d\nWHERE X = ?" << QStringList{"e"};
    QTest::newRow("doubled quote inside a text")
        << "SELECT 'it''s :x' FROM T WHERE A = :y"
        << "SELECT 'it''s :x' FROM T WHERE A = ?" << QStringList{"y"};
}

void SqlTextTest::namedParameters_becomePositional()
{
    QFETCH(QString, sql);
    QFETCH(QString, positional);
    QFETCH(QStringList, names);
    const PositionalSql result = ToPositional(sql);
    QCOMPARE(result.text, positional);
    QCOMPARE(result.parameters, names);
}

void SqlTextTest::script_splitsAtTerminators_outsideQuotesAndComments()
{
    const QStringList statements = SplitSqlScript("/* a header; with a semicolon */\n"
                                                  "CREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
                                                  "-- a note; here\n"
                                                  "INSERT INTO A VALUES ('x;y');\n"
                                                  "/* trailing comment only */\n");
    QCOMPARE(statements.size(), 2);
    QVERIFY(statements[0].endsWith("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
    QVERIFY(statements[1].endsWith("INSERT INTO A VALUES ('x;y')"));
}

void SqlTextTest::script_setTerm_letsProcedureBodiesHoldSemicolons()
{
    const QStringList statements = SplitSqlScript("CREATE GENERATOR G;\n"
                                                  "SET TERM ^ ;\n"
                                                  "CREATE PROCEDURE P RETURNS (N INTEGER) AS\n"
                                                  "BEGIN\n  N = GEN_ID(G, 1);\nEND^\n"
                                                  "SET TERM ; ^\n"
                                                  "INSERT INTO A VALUES (1);\n");
    QCOMPARE(statements,
             (QStringList{"CREATE GENERATOR G",
                          "CREATE PROCEDURE P RETURNS (N INTEGER) AS\nBEGIN\n  N = GEN_ID(G, 1);\nEND",
                          "INSERT INTO A VALUES (1)"}));
}

QTEST_APPLESS_MAIN(SqlTextTest)
#include "tst_SqlText.moc"
