// The installed program as a process: a second copy hands over to the running one
// and ends at once without touching any file; termination signals end the program
// normally.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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
private:
    QTemporaryDir m_dir;
    QString m_program;

    void startProgram(QProcess& process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.start(m_program, {});
        QVERIFY(process.waitForStarted());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A program folder of its own, so this test's copy is alone in it.
        m_program = m_dir.filePath("krv-b7");
        QVERIFY(QFile::copy(KRV_PROGRAM, m_program));
    }

    void secondCopy_endsAtOnceAndTouchesNothing()
    {
        QProcess first;
        startProgram(first);
        QTest::qWait(1500); // let the first copy finish starting
        QCOMPARE(first.state(), QProcess::Running);
        const QStringList before = Snapshot(m_dir.path());

        QProcess second;
        QElapsedTimer clock;
        clock.start();
        startProgram(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(Snapshot(m_dir.path()), before);

        first.terminate(); // SIGTERM
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    void terminationSignals_endTheProgramNormally_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignals_endTheProgramNormally()
    {
        QFETCH(int, signalNumber);
        QProcess program;
        startProgram(program);
        QTest::qWait(1500);
        QCOMPARE(program.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProgramInstance)
#include "tst_program_instance.moc"
