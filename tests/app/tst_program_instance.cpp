// The installed program as a process, talking to the device simulator: start-up
// greets the device, a second copy hands over to the running one and ends at once
// without touching any file, and termination signals close the program through its
// normal shutdown order.

#include "ProgramFolder.h"

#include <QDirIterator>
#include <QTest>

#include <csignal>

namespace {

// Every file of the folder with its size and modification time.
QStringList Snapshot(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files << QString("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

} // namespace

class TestProgramInstance : public QObject
{
    Q_OBJECT
private slots:
    void startUp_greetsTheDevice_andASecondCopyEndsAtOnceTouchingNothing()
    {
        ProgramFolder folder;
        QVERIFY(folder.prepare());
        QProcess first;
        folder.start(first);
        QVERIFY(first.waitForStarted());
        // The greeting (read command) and the read action of the first show.
        QVERIFY(folder.simulator.waitForLine("RX AC", 15000) >= 0);
        QVERIFY(folder.simulator.waitForLine("TX 33", 5000) >= 0);
        QTest::qWait(500);
        QCOMPARE(first.state(), QProcess::Running);
        const QStringList before = Snapshot(folder.dir.path());
        const int linesBefore = folder.simulator.lineCount();

        QProcess second;
        folder.start(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(Snapshot(folder.dir.path()), before);
        QTest::qWait(300);
        QCOMPARE(folder.simulator.lineCount(), linesBefore); // the second copy never opened the port

        first.terminate();
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    void terminationSignals_runTheShutdownOrder_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignals_runTheShutdownOrder()
    {
        QFETCH(int, signalNumber);
        ProgramFolder folder;
        QVERIFY(folder.prepare());
        QProcess program;
        folder.start(program);
        QVERIFY(program.waitForStarted());
        QVERIFY(folder.simulator.waitForLine("TX 33", 15000) >= 0);
        QTest::qWait(500);
        const int from = folder.simulator.lineCount();

        ::kill(static_cast<pid_t>(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The device was sent to idle, and both sections of the settings file were
        // written: the operator settings at close, the port at destruction.
        QVERIFY(folder.simulator.waitForLine("RX ED", 3000, from) >= 0);
        const QByteArray settings = folder.settings();
        QVERIFY2(settings.contains("[Vars]") && settings.contains("FormVersion=0"), settings.constData());
        QVERIFY2(settings.contains("BaudRate=9600"), settings.constData());
    }
};

QTEST_GUILESS_MAIN(TestProgramInstance)
#include "tst_program_instance.moc"
