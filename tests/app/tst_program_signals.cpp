// The installed program as a process at the awkward moments of its start-up and end:
// termination signals at spread moments of start-up and while each kind of start-up
// box is open, a key laid on the device while a start-up box is open, and a signal
// whose own close cannot write the settings file. Every one ends the program normally
// (exit code 0), with nothing acknowledged to the device that the program did not
// handle and the database intact. The boxes are watched on a virtual display of the
// test's own.

#include "ProgramFolder.h"
#include "VirtualDisplay.h"

#include "db/Database.h"
#include "db/FbClient.h"
#include "db/Query.h"
#include "db/DataSet.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

constexpr int EndWithinMs = 8000;

// The first column of the first row of a select on a closed database file; an error
// text when the file cannot be read.
QString ArchiveRowCount(const QString& path)
{
    try {
        Database db;
        db.SetPath(path);
        db.Open();
        Transaction tr(db);
        DataSetConfig config;
        config.selectSql = "SELECT COUNT(*) FROM ARCH";
        DataSet count(tr, nullptr, config);
        count.Open();
        return count.FieldAt(0).AsString();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

QString Describe(const QProcess& process)
{
    return QString("state %1, exit status %2, exit code %3")
        .arg(process.state())
        .arg(process.exitStatus())
        .arg(process.exitCode());
}

const char* SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "SIGHUP";
    }
}

// True once the process catches SIGTERM: its own code runs. Before that the system's
// loader is still mapping the libraries, and a signal takes its default action.
bool CatchesTermination(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// One program started from a folder of its own, to be sent a signal.
struct Run
{
    ProgramFolder folder;
    QProcess process;
    QTimer signalTimer;
    int signalNumber = SIGTERM;
    int delayMs = 0;
};

} // namespace

class TestProgramSignals : public QObject
{
    Q_OBJECT
private slots:
    // 39 signals, the three kinds in turn, from the moment the program's own code runs
    // to well after its window is up; six programs at a time.
    void signalsAtSpreadMomentsOfStartUp_endTheProgramNormally()
    {
        const int delays[] = {0, 20, 40, 70, 100, 140, 180, 230, 280, 340, 420, 520, 700};
        QList<std::pair<int, int>> plan; // signal, delay
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            for (int delay : delays)
                plan << std::pair{signalNumber, delay};

        constexpr int Together = 6;
        for (qsizetype first = 0; first < plan.size(); first += Together) {
            std::vector<std::unique_ptr<Run>> runs;
            for (qsizetype i = first; i < qMin(first + Together, plan.size()); ++i) {
                auto run = std::make_unique<Run>();
                QVERIFY(run->folder.prepare());
                run->signalNumber = plan.at(i).first;
                run->delayMs = plan.at(i).second;
                runs.push_back(std::move(run));
            }
            for (auto& run : runs) {
                Run* r = run.get();
                r->signalTimer.setSingleShot(true);
                connect(&r->signalTimer, &QTimer::timeout, this,
                        [r] { ::kill(pid_t(r->process.processId()), r->signalNumber); });
                r->folder.start(r->process);
                QVERIFY(r->process.waitForStarted());
                QVERIFY(QTest::qWaitFor([r] { return CatchesTermination(r->process.processId()); }, 10000));
                r->signalTimer.start(r->delayMs);
            }
            for (auto& run : runs) {
                const QString what =
                    QString("%1 at %2 ms: ").arg(SignalName(run->signalNumber)).arg(run->delayMs);
                QVERIFY2(QTest::qWaitFor([&] { return run->process.state() == QProcess::NotRunning; }, EndWithinMs),
                         qPrintable(what + "still running"));
                QVERIFY2(run->process.exitStatus() == QProcess::NormalExit && run->process.exitCode() == 0,
                         qPrintable(what + Describe(run->process)));
                QCOMPARE(ArchiveRowCount(run->folder.path("data/archive.gdb")), QString("0"));
            }
        }
    }

    void signalWhileAStartUpBoxIsOpen_endsTheProgramNormally_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("signalNumber");
        for (const char* box : {"message 15", "port dialog", "database error"})
            for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
                QTest::addRow("%s, %s", box, SignalName(signalNumber)) << QString(box) << signalNumber;
    }
    void signalWhileAStartUpBoxIsOpen_endsTheProgramNormally()
    {
        QFETCH(QString, box);
        QFETCH(int, signalNumber);
        VirtualDisplay display;
        QVERIFY(display.start());
        ProgramFolder folder;
        QVERIFY(folder.prepare());
        if (box == "database error")
            QVERIFY(QFile::remove(folder.path("data/archive.gdb")));
        else
            QVERIFY(folder.setPort(folder.path("no-such-port")));

        QProcess program;
        folder.start(program, display.environment());
        QVERIFY(program.waitForStarted());
        QVERIFY2(!display.waitForWindow("^KRV-B7$").isEmpty(), "no start-up box came up");
        if (box == "port dialog") {
            display.press("Return"); // OK on message 15: the port settings dialog follows
            QVERIFY2(!display.waitForWindow("^Setup$").isEmpty(), "no port dialog came up");
        }
        QCOMPARE(program.state(), QProcess::Running);

        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY2(program.waitForFinished(EndWithinMs), qPrintable(Describe(program)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        if (box != "database error") {
            // The dialog was not answered: the settings as they were are stored, and the
            // window never showed, so nothing of the operator settings is.
            QVERIFY(!folder.settings().contains("[Vars]"));
            QVERIFY(folder.settings().contains("Port="));
        }
    }

    // The device answers the greeting, then a key is laid on it while the database's
    // error box is on screen: the program holds the frame back until it can act on it,
    // so it neither fails nor acknowledges a key it did not take.
    void keyLaidWhileTheStartUpBoxIsOpen_isNeitherTakenNorAcknowledged()
    {
        VirtualDisplay display;
        QVERIFY(display.start());
        ProgramFolder folder;
        QVERIFY(folder.prepare());
        QVERIFY(QFile::remove(folder.path("data/archive.gdb")));
        QProcess program;
        folder.start(program, display.environment());
        QVERIFY(program.waitForStarted());
        QVERIFY(!display.waitForWindow("^KRV-B7$").isEmpty());
        QVERIFY(folder.simulator.waitForLine("TX 33", 5000) >= 0); // the greeting was answered
        const int from = folder.simulator.lineCount();
        QCOMPARE(folder.simulator.command("key dallas 0100000001B81C01"), QString("OK"));
        QVERIFY(folder.simulator.waitForLine("TX AA", 3000, from) >= 0);

        QTest::qWait(1500);
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(folder.simulator.waitForLine("RX 33", 10, from), -1);

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(EndWithinMs), qPrintable(Describe(program)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(folder.simulator.waitForLine("RX 33", 10, from), -1);
    }

    // The close a signal starts cannot store the settings: no box waits for an answer,
    // the program ends normally and the file stays as it was.
    void signalWhoseCloseCannotWriteTheSettings_endsWithoutABox()
    {
        ProgramFolder folder;
        QVERIFY(folder.prepare());
        QProcess program;
        folder.start(program);
        QVERIFY(program.waitForStarted());
        QVERIFY(folder.simulator.waitForLine("TX 33", 15000) >= 0);
        QTest::qWait(500);
        // A folder in the settings file's place cannot be written by anyone, root
        // included.
        QVERIFY(QFile::remove(folder.path("krv-b7.ini")));
        QVERIFY(QDir(folder.dir.path()).mkdir("krv-b7.ini"));

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(EndWithinMs), qPrintable(Describe(program)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFileInfo(folder.path("krv-b7.ini")).isDir());
    }

    // The window system shows the window's own title, with nothing appended.
    void title_isExactlyTheProgramsName()
    {
        VirtualDisplay display;
        QVERIFY(display.start());
        ProgramFolder folder;
        QVERIFY(folder.prepare());
        QProcess program;
        folder.start(program, display.environment());
        QVERIFY(program.waitForStarted());
        const QString window = display.waitForWindow("KRV-B7 v");
        QVERIFY(!window.isEmpty());
        QCOMPARE(display.windowTitle(window), QString("KRV-B7 v.2.0"));
        program.terminate();
        QVERIFY(program.waitForFinished(EndWithinMs));
    }
};

QTEST_GUILESS_MAIN(TestProgramSignals)
#include "tst_program_signals.moc"
