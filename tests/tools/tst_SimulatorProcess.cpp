// The built krv-b7-sim as the program meets it: a child process whose pseudo-terminal
// is opened with plain POSIX calls. Each test starts a fresh simulator.

#include "RawTerminal.h"
#include "SimulatorProcess.h"

#include "keys/KeyCode.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

QByteArray Hex(const QString& text)
{
    return HexTextToBytes(text);
}

const QString DallasCode = QStringLiteral("00 00 00 00 01 B8 1C 01");
const QString WriteCommand = QStringLiteral("AA E5 00 00 00 01 B8 1C 01 55");
const QString EmptyPassword = QStringLiteral("85 FF FF FF FF 55");

} // namespace

class tst_SimulatorProcess : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void answersEachCommandOfTheProgram_data();
    void answersEachCommandOfTheProgram();
    void commandArrivingInPiecesIsAnsweredOnce_data();
    void commandArrivingInPiecesIsAnsweredOnce();
    void unfinishedCommandIsDroppedAfterAPause();
    void laidKeyInReadModeSendsTheReadKeyFrame_data();
    void laidKeyInReadModeSendsTheReadKeyFrame();
    void laidKeyOutsideReadModeIsRefused();
    void splitFrameGoesOutInPieces_data();
    void splitFrameGoesOutInPieces();
    void writeSeriesAnswersEachBlankAndCountsWrites();
    void eraseSeriesAnswersEachBlankAndCountsErasures();
    void usedUpLimitTurnsReadIntoIAndWritesIntoE9();
    void countersCommandSetsTheCountersFrame();
    void passwordChangeTakesEffect();
    void serviceSessionOnTheLine();
    void passwordLoginDependsOnTheStoredPassword_data();
    void passwordLoginDependsOnTheStoredPassword();
    void masterKeyRepliesInServiceMode();
    void storedMasterKeyIsSetByCommand();
    void replayAndRawBytesPassUnchangedOnAnUnsetLine();
    void programBytesReachTheLogUnchanged();
    void keepsRunningWhenThePortIsClosedAndReopened();
    void hangupEndsTheProcessAndTheLineSeesIt();
    void quitsOnCommandAndAtEndOfInput_data();
    void quitsOnCommandAndAtEndOfInput();
    void linkPointsAtTheTerminalAndGoesAtExit();
    void linkDoesNotReplaceAnOrdinaryFile();
    void badLimitOptionIsRefused();
    void helpDescribesEveryCommand();
    void helpCommandLogsTheHelp();

private:
    bool start(const QStringList& arguments = {});
    // Sends bytes as the program would and returns the device's reply (empty when
    // none came within 2 s).
    QString exchange(const QString& sent);
    // Types a console command and returns what reached the line, or the ERR reply.
    QString reply(const QString& command);
    // True when sending these bytes brings no answer within a short time.
    bool staysSilent(const QString& sent);

    std::unique_ptr<SimulatorProcess> sim_;
    RawTerminal line_;
};

bool tst_SimulatorProcess::start(const QStringList& arguments)
{
    sim_ = std::make_unique<SimulatorProcess>(arguments);
    if (!sim_->start()) {
        qWarning("%s", qPrintable(sim_->errorString()));
        return false;
    }
    return line_.open(sim_->slavePath());
}

void tst_SimulatorProcess::cleanup()
{
    line_.close();
    sim_.reset();
}

QString tst_SimulatorProcess::exchange(const QString& sent)
{
    if (!line_.write(Hex(sent)))
        return QStringLiteral("(write failed)");
    return BytesToHexText(line_.readReply());
}

QString tst_SimulatorProcess::reply(const QString& command)
{
    const QString answer = sim_->command(command);
    if (answer != QLatin1String("OK"))
        return answer;
    return BytesToHexText(line_.readReply());
}

bool tst_SimulatorProcess::staysSilent(const QString& sent)
{
    return line_.write(Hex(sent)) && line_.readUntilQuiet(300).isEmpty();
}

void tst_SimulatorProcess::answersEachCommandOfTheProgram_data()
{
    QTest::addColumn<bool>("login"); // log in with the empty password first
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("expected");

    QTest::newRow("read") << false << "AC"
                          << "33";
    QTest::newRow("create") << false << "AD"
                            << "33";
    QTest::newRow("erase") << false << "AB"
                           << "33";
    QTest::newRow("write") << false << WriteCommand << "33";
    QTest::newRow("write, erase first") << false << "AA E5 00 00 00 01 B8 1C 01 56"
                                        << "33";
    QTest::newRow("service: counters frame") << false << "C4"
                                             << "AA 00 00 FF FF 00 00 55";
    QTest::newRow("empty password") << false << EmptyPassword << "A8 56";
    QTest::newRow("wrong password") << false << "85 12 34 FF FF 55"
                                    << "E6";
    QTest::newRow("password change") << true << "FA 12 34 FF FF AF"
                                     << "33";
    QTest::newRow("clear written") << true << "96"
                                   << "33";
    QTest::newRow("clear erased") << true << "97"
                                  << "33";
    QTest::newRow("set limit") << true << "98 01 2C 55"
                               << "33";
    QTest::newRow("master key change") << true << "99"
                                       << "33";
    QTest::newRow("master key change cancelled") << true << "C5"
                                                 << "33";
    QTest::newRow("master key deleted") << true << "9A"
                                        << "33";
    QTest::newRow("password change before a login") << false << "FA 12 34 FF FF AF"
                                                    << "E6";
    QTest::newRow("clear written before a login") << false << "96"
                                                  << "E6";
    QTest::newRow("clear erased before a login") << false << "97"
                                                 << "E6";
    QTest::newRow("set limit before a login") << false << "98 01 2C 55"
                                              << "E6";
    QTest::newRow("master key change before a login") << false << "99"
                                                      << "E6";
    QTest::newRow("cancel before a login") << false << "C5"
                                           << "E6";
    QTest::newRow("master key deleted before a login") << false << "9A"
                                                       << "E6";
    QTest::newRow("idle: no answer") << false << "ED"
                                     << "";
    QTest::newRow("program's acknowledgement: no answer") << false << "33"
                                                          << "";
    QTest::newRow("two commands in one piece") << false << "AC AD"
                                               << "33 33";
    QTest::newRow("unknown byte skipped") << false << "42 AC"
                                          << "33";
    QTest::newRow("command with a wrong end skipped") << false << "98 01 2C 00 AC"
                                                      << "33";
}

void tst_SimulatorProcess::answersEachCommandOfTheProgram()
{
    QFETCH(bool, login);
    QFETCH(QString, sent);
    QFETCH(QString, expected);
    QVERIFY(start());
    if (login)
        QCOMPARE(exchange(EmptyPassword), QString("A8 56"));
    if (expected.isEmpty())
        QVERIFY(staysSilent(sent));
    else
        QCOMPARE(exchange(sent), expected);
    QVERIFY(sim_->waitForLine(QStringLiteral("RX ")) >= 0);
}

void tst_SimulatorProcess::commandArrivingInPiecesIsAnsweredOnce_data()
{
    QTest::addColumn<QList<int>>("cuts");
    QTest::newRow("two pieces") << QList<int>{3};
    QTest::newRow("three pieces") << QList<int>{1, 9};
    QTest::newRow("byte by byte") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
}

void tst_SimulatorProcess::commandArrivingInPiecesIsAnsweredOnce()
{
    QFETCH(QList<int>, cuts);
    QVERIFY(start());
    const QByteArray command = Hex(WriteCommand);
    int from = 0;
    cuts.append(int(command.size()));
    for (int cut : cuts) {
        // Wait until the simulator has logged the piece, so the pieces stay apart.
        const int mark = sim_->lineCount();
        QVERIFY(line_.write(command.mid(from, cut - from)));
        QVERIFY(sim_->waitForLine(QStringLiteral("RX "), 2000, mark) >= 0);
        from = cut;
    }
    QCOMPARE(BytesToHexText(line_.readReply()), QString("33"));
    QVERIFY(line_.readUntilQuiet(200).isEmpty());
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT mode write")) >= 0);
}

void tst_SimulatorProcess::unfinishedCommandIsDroppedAfterAPause()
{
    QVERIFY(start());
    QVERIFY(line_.write(Hex("AA E5 00")));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT unfinished command dropped"), 3000) >= 0);
    // The read command that follows is a command of its own, not the rest of the frame.
    QCOMPARE(exchange("AC"), QString("33"));
}

void tst_SimulatorProcess::laidKeyInReadModeSendsTheReadKeyFrame_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("typeByte");
    QTest::newRow("dallas") << "dallas"
                            << "01";
    QTest::newRow("metakom") << "Metakom"
                             << "02";
    QTest::newRow("cyfral") << "CYFRAL"
                            << "04";
}

void tst_SimulatorProcess::laidKeyInReadModeSendsTheReadKeyFrame()
{
    QFETCH(QString, family);
    QFETCH(QString, typeByte);
    QVERIFY(start());
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(reply("key " + family + " 0000000001B81C01"), "AA " + DallasCode + ' ' + typeByte + " 55");
    // After the program's acknowledgement the next key is read as well.
    QVERIFY(line_.write(Hex("33")));
    QCOMPARE(reply("key " + family + " " + DallasCode), "AA " + DallasCode + ' ' + typeByte + " 55");
}

void tst_SimulatorProcess::laidKeyOutsideReadModeIsRefused()
{
    QVERIFY(start());
    QVERIFY(sim_->command("key dallas 0000000001B81C01").startsWith("ERR"));
    QCOMPARE(exchange("AB"), QString("33"));
    QVERIFY(sim_->command("key dallas 0000000001B81C01").startsWith("ERR"));
    QCOMPARE(BytesToHexText(line_.readUntilQuiet(200)), QString());
}

void tst_SimulatorProcess::splitFrameGoesOutInPieces_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("2") << 2 << QList<int>{6, 5};
    QTest::newRow("3") << 3 << QList<int>{4, 4, 3};
    QTest::newRow("more than the frame has bytes") << 20 << QList<int>(11, 1);
}

void tst_SimulatorProcess::splitFrameGoesOutInPieces()
{
    QFETCH(int, pieces);
    QFETCH(QList<int>, sizes);
    QVERIFY(start());
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(sim_->command(QStringLiteral("split %1").arg(pieces)), QString("OK"));
    const int mark = sim_->lineCount();
    QCOMPARE(sim_->command("key cyfral 0102030405060708"), QString("OK"));
    QCOMPARE(BytesToHexText(line_.read(11, 3000)), QString("AA 01 02 03 04 05 06 07 08 04 55"));

    QList<int> sent;
    for (int at = mark; sent.size() < sizes.size(); ++at) {
        at = sim_->waitForLine(QStringLiteral("TX "), 2000, at);
        QVERIFY(at >= 0);
        sent.append(int(Hex(sim_->lines().at(at).mid(3)).size()));
    }
    QCOMPARE(sent, sizes);
    // Only the next frame is split.
    QCOMPARE(exchange("AC"), QString("33"));
    const int after = sim_->lineCount();
    QCOMPARE(reply("key cyfral 0102030405060708"), QString("AA 01 02 03 04 05 06 07 08 04 55"));
    const int frameLine = sim_->waitForLine(QStringLiteral("TX AA"), 2000, after);
    QVERIFY(frameLine >= 0);
    QCOMPARE(sim_->lines().at(frameLine), QString("TX AA 01 02 03 04 05 06 07 08 04 55"));
}

void tst_SimulatorProcess::writeSeriesAnswersEachBlankAndCountsWrites()
{
    QVERIFY(start());
    QCOMPARE(exchange(WriteCommand), QString("33"));
    QCOMPARE(reply("blank empty"), QString("44"));
    QVERIFY(line_.write(Hex("33")));
    QCOMPARE(reply("blank nonblank"), QString("47"));
    QCOMPARE(reply("blank written"), QString("46"));
    QCOMPARE(reply("blank faulty"), QString("48"));
    QCOMPARE(reply("blank erased"), QString("43"));
    QCOMPARE(exchange("AA E5 00 00 00 01 B8 1C 01 56"), QString("33"));
    QCOMPARE(reply("blank nonblank"), QString("43"));
    QCOMPARE(exchange("C4"), QString("AA 00 03 FF FF 00 00 55"));
}

void tst_SimulatorProcess::eraseSeriesAnswersEachBlankAndCountsErasures()
{
    QVERIFY(start());
    QCOMPARE(exchange("AB"), QString("33"));
    QCOMPARE(reply("blank written"), QString("45"));
    QCOMPARE(reply("blank empty"), QString("46"));
    QCOMPARE(reply("blank faulty"), QString("48"));
    QCOMPARE(reply("blank nonblank"), QString("45"));
    QCOMPARE(reply("blank erased"), QString("46"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 FF FF 00 02 55"));
}

void tst_SimulatorProcess::usedUpLimitTurnsReadIntoIAndWritesIntoE9()
{
    QVERIFY(start({QStringLiteral("--limit"), QStringLiteral("1")}));
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(exchange(WriteCommand), QString("33"));
    QCOMPARE(reply("blank empty"), QString("44"));
    QCOMPARE(reply("blank empty"), QString("E9"));
    QCOMPARE(exchange("AC"), QString("49"));
    QCOMPARE(exchange(WriteCommand), QString("E9"));
    QCOMPARE(exchange("C4"), QString("AA 00 01 00 01 00 00 55"));
    // Raising the limit frees the device again.
    QCOMPARE(sim_->command("limit 2"), QString("OK"));
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(exchange(WriteCommand), QString("33"));
}

void tst_SimulatorProcess::countersCommandSetsTheCountersFrame()
{
    QVERIFY(start());
    QCOMPARE(sim_->command("counters 300 1000 5"), QString("OK"));
    QCOMPARE(exchange("C4"), QString("AA 01 2C 03 E8 00 05 55"));
    QCOMPARE(sim_->command("written 7"), QString("OK"));
    QCOMPARE(sim_->command("erased 513"), QString("OK"));
    QCOMPARE(exchange("C4"), QString("AA 00 07 03 E8 02 01 55"));
    QCOMPARE(sim_->command("limit 0"), QString("OK"));
    QCOMPARE(exchange("C4"), QString("AA 00 07 00 00 02 01 55"));
    QCOMPARE(exchange(EmptyPassword), QString("A8 56"));
    QCOMPARE(exchange("96"), QString("33"));
    QCOMPARE(exchange("97"), QString("33"));
    QCOMPARE(exchange("98 FF FF 55"), QString("33"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 FF FF 00 00 55"));
}

void tst_SimulatorProcess::passwordChangeTakesEffect()
{
    QVERIFY(start());
    QCOMPARE(exchange("C4"), QString("AA 00 00 FF FF 00 00 55"));
    QCOMPARE(exchange(EmptyPassword), QString("A8 56"));
    QCOMPARE(exchange("FA 12 34 56 78 AF"), QString("33"));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT password changed to 12345678")) >= 0);
    QCOMPARE(exchange(EmptyPassword), QString("E6"));
    QCOMPARE(exchange("85 12 34 56 78 55"), QString("A8 56"));
}

// The Service page's exchanges in the order an operator makes them, with the device's
// refusals before the login and after leaving service mode.
void tst_SimulatorProcess::serviceSessionOnTheLine()
{
    QVERIFY(start());
    QCOMPARE(sim_->command("counters 300 1000 5"), QString("OK"));
    QCOMPARE(sim_->command("password 1234"), QString("OK"));
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(exchange("C4"), QString("AA 01 2C 03 E8 00 05 55"));
    QCOMPARE(exchange("96"), QString("E6"));
    QCOMPARE(exchange("85 12 35 FF FF 55"), QString("E6"));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT wrong password 1235")) >= 0);
    QCOMPARE(exchange("85 12 34 FF FF 55"), QString("A8 56"));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT password 1234 accepted")) >= 0);

    QCOMPARE(exchange("96"), QString("33"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 03 E8 00 05 55"));
    QCOMPARE(exchange("98 01 2C 55"), QString("33"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 01 2C 00 05 55"));
    QCOMPARE(exchange("97"), QString("33"));
    QCOMPARE(exchange("99"), QString("33"));
    QCOMPARE(reply("master 1111111111111111"), QString("44"));
    QCOMPARE(exchange("FA 56 78 FF FF AF"), QString("33"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 01 2C 00 00 55"));

    // The Keys page ends the session; the new password and master key open the next.
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 01 2C 00 00 55"));
    QCOMPARE(exchange("98 00 05 55"), QString("E6"));
    QCOMPARE(exchange("85 12 34 FF FF 55"), QString("E6"));
    QCOMPARE(reply("master good"), QString("A9 55"));
    QCOMPARE(exchange("98 00 05 55"), QString("33"));
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(exchange("85 56 78 FF FF 55"), QString("A8 56"));
}

void tst_SimulatorProcess::passwordLoginDependsOnTheStoredPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one digit") << "password 7"
                               << "85 7F FF FF FF 55"
                               << "A8 56";
    QTest::newRow("eight digits") << "password 00000009"
                                  << "85 00 00 00 09 55"
                                  << "A8 56";
    QTest::newRow("empty again") << "password"
                                 << "85 FF FF FF FF 55"
                                 << "A8 56";
    QTest::newRow("leading zero matters") << "password 07"
                                          << "85 7F FF FF FF 55"
                                          << "E6";
    QTest::newRow("empty password while one is stored") << "password 1"
                                                        << "85 FF FF FF FF 55"
                                                        << "E6";
    QTest::newRow("bytes that carry no password") << "password"
                                                  << "85 FF FF FF FE 55"
                                                  << "E6";
}

void tst_SimulatorProcess::passwordLoginDependsOnTheStoredPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, sent);
    QFETCH(QString, expected);
    QVERIFY(start());
    QCOMPARE(sim_->command(stored), QString("OK"));
    QCOMPARE(exchange(sent), expected);
    // Only a login opens the management commands.
    QCOMPARE(exchange("96"), expected == QLatin1String("A8 56") ? QString("33") : QString("E6"));
}

void tst_SimulatorProcess::masterKeyRepliesInServiceMode()
{
    QVERIFY(start());
    QVERIFY(sim_->command("master good").startsWith("ERR"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 FF FF 00 00 55"));
    QCOMPARE(reply("master bad"), QString("E4"));
    QCOMPARE(reply("master good"), QString("A9 55"));
    QCOMPARE(exchange("99"), QString("33"));
    QCOMPARE(reply("master bad"), QString("E4"));
    QCOMPARE(reply("master good"), QString("44"));
    QCOMPARE(exchange("9A"), QString("33"));
    QCOMPARE(reply("master good"), QString("E4"));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT master key refused: none is stored")) >= 0);
}

void tst_SimulatorProcess::storedMasterKeyIsSetByCommand()
{
    QVERIFY(start());
    QCOMPARE(exchange("C4"), QString("AA 00 00 FF FF 00 00 55"));
    QCOMPARE(reply("master 0123456789ABCDEF"), QString("A9 55")); // the default master key
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(sim_->command("masterkey 01 02 03 04 05 06 07 08"), QString("OK"));
    QCOMPARE(exchange("C4"), QString("AA 00 00 FF FF 00 00 55"));
    QCOMPARE(reply("master 0123456789ABCDEF"), QString("E4"));
    QCOMPARE(exchange("96"), QString("E6"));
    QCOMPARE(reply("master good"), QString("A9 55"));
    QCOMPARE(reply("master 0102030405060708"), QString("A9 55"));
    QCOMPARE(sim_->command("masterkey none"), QString("OK"));
    QCOMPARE(reply("master 0102030405060708"), QString("E4"));
    QVERIFY(sim_->command("masterkey 0102").startsWith("ERR"));
}

void tst_SimulatorProcess::replayAndRawBytesPassUnchangedOnAnUnsetLine()
{
    sim_ = std::make_unique<SimulatorProcess>();
    QVERIFY(sim_->start());
    // The simulator made the line raw itself: no XON/XOFF, no CR/LF translation.
    QVERIFY(line_.open(sim_->slavePath(), false));
    QCOMPARE(reply("replay"), QString("11"));
    QCOMPARE(reply("raw 11 13 0D 0A 7F 03 1C 00 FF"), QString("11 13 0D 0A 7F 03 1C 00 FF"));
}

void tst_SimulatorProcess::programBytesReachTheLogUnchanged()
{
    sim_ = std::make_unique<SimulatorProcess>();
    QVERIFY(sim_->start());
    QVERIFY(line_.open(sim_->slavePath(), false));
    QVERIFY(line_.write(Hex("0D 11 13 0A 03")));
    const int at = sim_->waitForLine(QStringLiteral("RX "));
    QVERIFY(at >= 0);
    QCOMPARE(sim_->lines().at(at), QString("RX 0D 11 13 0A 03"));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT unknown byte skipped: 03"), 2000, at) >= 0);
}

void tst_SimulatorProcess::keepsRunningWhenThePortIsClosedAndReopened()
{
    QVERIFY(start());
    QCOMPARE(exchange("AC"), QString("33"));
    const int mark = sim_->lineCount();
    line_.close();
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT port closed by the program"), 2000, mark) >= 0);
    // Bytes sent while nobody listens are lost, as on an unplugged cable.
    QCOMPARE(sim_->command("replay"), QString("OK"));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT port not open, dropped: 11"), 2000, mark) >= 0);

    QVERIFY(line_.open(sim_->slavePath()));
    QCOMPARE(exchange("AC"), QString("33"));
    QVERIFY(sim_->waitForLine(QStringLiteral("EVENT port opened by the program"), 2000, mark) >= 0);
    QCOMPARE(sim_->process().state(), QProcess::Running);
}

void tst_SimulatorProcess::hangupEndsTheProcessAndTheLineSeesIt()
{
    QVERIFY(start());
    QCOMPARE(exchange("AC"), QString("33"));
    QCOMPARE(sim_->command("hangup"), QString("OK"));
    QVERIFY(line_.waitForHangup());
    QVERIFY(sim_->waitForExit());
    QCOMPARE(sim_->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim_->process().exitCode(), 0);
    QVERIFY(!QFileInfo::exists(sim_->slavePath()) || !line_.write(Hex("AC")));
}

void tst_SimulatorProcess::quitsOnCommandAndAtEndOfInput_data()
{
    QTest::addColumn<bool>("byCommand");
    QTest::newRow("quit") << true;
    QTest::newRow("end of input") << false;
}

void tst_SimulatorProcess::quitsOnCommandAndAtEndOfInput()
{
    QFETCH(bool, byCommand);
    QVERIFY(start());
    if (byCommand)
        QCOMPARE(sim_->command("quit"), QString("OK"));
    else
        sim_->closeInput();
    QVERIFY(sim_->waitForExit());
    QCOMPARE(sim_->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim_->process().exitCode(), 0);
}

void tst_SimulatorProcess::linkPointsAtTheTerminalAndGoesAtExit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("ttyKRV");
    QVERIFY(QFile::link("/nonexistent/old-terminal", link)); // left by an earlier run

    QVERIFY(start({QStringLiteral("--link"), link}));
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim_->slavePath());
    line_.close();
    QVERIFY(line_.open(link));
    QCOMPARE(exchange("AC"), QString("33"));

    QCOMPARE(sim_->command("quit"), QString("OK"));
    QVERIFY(sim_->waitForExit());
    QVERIFY(!QFileInfo(link).isSymLink());
}

void tst_SimulatorProcess::linkDoesNotReplaceAnOrdinaryFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    SimulatorProcess sim({QStringLiteral("--link"), path});
    QVERIFY(!sim.start());
    QVERIFY(sim.waitForExit());
    QCOMPARE(sim.process().exitCode(), 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void tst_SimulatorProcess::badLimitOptionIsRefused()
{
    SimulatorProcess sim({QStringLiteral("--limit"), QStringLiteral("70000")});
    QVERIFY(!sim.start());
    QVERIFY(sim.waitForExit());
    QCOMPARE(sim.process().exitCode(), 2);
}

void tst_SimulatorProcess::helpDescribesEveryCommand()
{
    QProcess help;
    help.start(SimulatorProcess::executable(), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(5000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char* word : {"--window",
                             "--limit",
                             "--link",
                             "key dallas|metakom|cyfral",
                             "blank empty",
                             "master good|bad|<16 hex digits>",
                             "masterkey <16 hex digits>|none",
                             "password [digits]",
                             "split N",
                             "raw <hex bytes>",
                             "replay",
                             "erased N",
                             "counters W L E",
                             "help",
                             "hangup",
                             "quit",
                             "E6",
                             "E9",
                             "A8 56",
                             "A9 55",
                             "AA 01 2C 03 E8 00 05 55",
                             "96 / 97",
                             "98 hi lo 55",
                             "C5",
                             "9A",
                             "FA pw(4) AF"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
}

void tst_SimulatorProcess::helpCommandLogsTheHelp()
{
    QVERIFY(start());
    const int from = sim_->lineCount();
    QCOMPARE(sim_->command("help"), QString("OK"));
    QStringList help;
    for (const QString& line : sim_->lines().mid(from)) {
        if (line.startsWith(QLatin1String("HELP")))
            help.append(line);
    }
    QVERIFY(help.size() > 20);
    QVERIFY(help.contains(QStringLiteral("HELP   masterkey <16 hex digits>|none")));
    QVERIFY(help.contains(QStringLiteral("HELP   password [digits]")));
    QCOMPARE(help.front(), QString("HELP Simulates the KRV-B7 key duplicator on a pseudo-terminal."));
    // The device still answers afterwards.
    QCOMPARE(exchange("AC"), QString("33"));
}

QTEST_GUILESS_MAIN(tst_SimulatorProcess)
#include "tst_SimulatorProcess.moc"
