// Nothing is lost: a key recorded through the data layer is in the file at the next
// start, even when the program that recorded it is killed outright right after.

#include "FreshDatabase.h"

#include "db/ArchiveDatabase.h"

#include <QProcess>
#include <QTest>

class NothingLostTest : public QObject
{
    Q_OBJECT

private slots:
    void postedRow_survivesTheProgramBeingKilled();
};

void NothingLostTest::postedRow_survivesTheProgramBeingKilled()
{
    FreshDatabase file;
    const QString comment = QString::fromUtf8("записано до сбоя");
    QProcess child;
    child.start(QStringLiteral(KRV_RECORD_HELPER), {file.Path(), comment});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains('\n') && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    QVERIFY2(output.startsWith("posted "), output + child.readAllStandardError());
    const int id = output.mid(7).trimmed().toInt();

    child.kill(); // SIGKILL: no detach, no clean shutdown of the engine
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    ArchiveDatabase database;
    database.Open(file.Path());
    DataSet& t = database.t();
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.FieldByName("ID").AsInteger(), id);
    QCOMPARE(t.FieldByName("COMMENT").AsString(), comment);
    QCOMPARE(t.FieldByName("KEYCODE").AsString(), QString("A200000001B81C02"));
    QCOMPARE(t.FieldByName("MAKED_KEYS").AsInteger(), 1);
}

QTEST_GUILESS_MAIN(NothingLostTest)
#include "tst_NothingLost.moc"
