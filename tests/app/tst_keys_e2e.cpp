// Reading, writing, creating and erasing keys end to end: the device simulator on a
// pseudo-terminal plays the device and the operator's hands on it, the program talks
// to it over the real serial link, and the archive is checked in the database file
// the program leaves behind.
//
// Two ways in: the installed program as a process (only the line and the files are
// seen), and the main window built in this process on the real link, real pauses and
// a fresh archive, where the operator clicks its buttons and types into its boxes.

#include "LiveWindow.h"
#include "ProgramFolder.h"
#include "app/design/WindowDesign.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <csignal>

namespace {

QByteArray Hex(const QString& text)
{
    return HexTextToBytes(text);
}

// A Dallas code as the device reports it, its position-1 byte a valid check byte.
QByteArray Dallas(const QString& text)
{
    return WithCheckByte(Hex(text));
}

// The write command for a code as the program sends it (no erase before writing).
QString WriteCommand(const QByteArray& code)
{
    return "AA " + BytesToHexText(code) + " 55";
}

// The simulator's console command that lays a key of a family.
QString LayKey(const QString& family, const QByteArray& code)
{
    return "key " + family + ' ' + CompactHexText(code);
}

// The operator's hands on the device in the whole-program test, where the program's
// state cannot be watched: each step waits a hand's pause, then marks the simulator's
// log so that the exchange the step starts can be awaited.
struct Hand
{
    SimulatorProcess& sim;
    int from = 0;

    void mark()
    {
        Pull(sim);
        from = sim.lineCount();
    }
    // The simulator's reply to the command.
    QString lay(const QString& command)
    {
        QTest::qWait(OperatorPauseMs);
        mark();
        return sim.command(command);
    }
    QString sent(const QString& expected) { return AwaitSent(sim, from, expected); }
    bool answered(const QString& line) { return sim.waitForLine(line, 5000, from) >= 0; }
};

} // namespace

class TestKeysE2e : public QObject
{
    Q_OBJECT
private slots:
    void installedProgram_readsWritesAndRecordsKeys_untilTheWriteLimit();
    void window_writesAnIncrementSeries_andRepeatsReadAndWriteOnRequest();
    void window_writesACreatedKey_afterRefusedBlanks();
    void window_erasesKeys_andReportsRefusals();
};

void TestKeysE2e::installedProgram_readsWritesAndRecordsKeys_untilTheWriteLimit()
{
    const QByteArray dallas = Dallas("00 00 00 00 01 B8 1C 01");
    const QByteArray metakom = Hex("00 00 00 12 34 56 78 00");
    const QByteArray metakomInverted = WithCheckByte(Hex("00 00 00 78 56 34 12 00"));
    const QByteArray cyfral = Hex("00 00 00 00 00 12 34 01");
    const QByteArray cyfral3 = WithCheckByte(Hex("00 00 00 48 81 82 84 01"));
    const QByteArray refused = Dallas("00 00 00 00 02 4A 7F 01");
    const QByteArray last = Dallas("00 00 00 00 03 11 22 01");

    ProgramFolder folder;
    QVERIFY(folder.prepare());
    // The automatic write keeps its fresh-installation default (checked); the
    // preferences ask for the inverted Metakom and the Cyfral-3 variants.
    IniFile settings(folder.path("krv-b7.ini"));
    settings.writeString("Vars", "rgMetacomType_ItemIndex", "1");
    settings.writeString("Vars", "rgCyfralType_ItemIndex", "2");
    SimulatorProcess& sim = folder.simulator;

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    folder.start(program);
    QVERIFY(program.waitForStarted());
    // The greeting and the first show's read action, each acknowledged.
    int at = sim.waitForLine("EVENT mode read", 15000);
    QVERIFY(at >= 0);
    at = sim.waitForLine("EVENT mode read", 5000, at + 1);
    QVERIFY(at >= 0);
    QVERIFY(sim.waitForLine("TX 33", 5000, at) >= 0);
    QCOMPARE(SentSince(sim, 0), QString("AC AC"));

    struct Written
    {
        const char* family;
        QByteArray read;
        QByteArray written;
    };
    const Written keys[] = {
        {"dallas", dallas, dallas}, {"metakom", metakom, metakomInverted}, {"cyfral", cyfral, cyfral3}};
    Hand hand{sim};
    for (int n = 1; const Written& key : keys) {
        // Read, acknowledged, written by itself about 2 s later onto a blank, and the
        // write acknowledged.
        QCOMPARE(hand.lay(LayKey(key.family, key.read)), QString("OK"));
        QCOMPARE(hand.sent("33 " + WriteCommand(key.written)), "33 " + WriteCommand(key.written));
        QCOMPARE(hand.lay("blank empty"), QString("OK"));
        QCOMPARE(hand.sent("33"), QString("33"));
        // With the written counter at the limit the device refuses the write the
        // program repeats on request, with E9, and reads again; so does the program.
        QCOMPARE(sim.command(QString("limit %1").arg(n++)), QString("OK"));
        QCOMPARE(hand.lay("replay"), QString("OK"));
        QCOMPARE(hand.sent(WriteCommand(key.written)), WriteCommand(key.written));
        QVERIFY(hand.answered("TX E9"));
        if (n <= 3)
            QCOMPARE(sim.command("limit 65535"), QString("OK"));
    }

    // The limit still reached: a key read goes on to its write, which the device
    // refuses, and the next key is read and acknowledged as before.
    for (const QByteArray& key : {refused, last}) {
        QCOMPARE(hand.lay(LayKey("dallas", key)), QString("OK"));
        QCOMPARE(hand.sent("33 " + WriteCommand(key)), "33 " + WriteCommand(key));
        QVERIFY(hand.answered("TX E9"));
    }

    hand.mark();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(hand.sent("ED"), QString("ED"));

    // A read row holding a valid check byte is the row its write counts on; a
    // converted Metakom or Cyfral code is written as a row of its own with the
    // preferred type; refused writes leave only their read rows.
    QCOMPARE(ArchiveRows(folder.path("data/archive.gdb")),
             (QStringList{Row(last, 0, KeyTypeDallas, 1), Row(refused, 0, KeyTypeDallas, 1),
                          Row(cyfral3, 1, KeyTypeCyfral3, 1), Row(cyfral, 0, KeyTypeCyfral1, 1),
                          Row(metakomInverted, 1, KeyTypeMetakom2, 1), Row(metakom, 0, KeyTypeMetakom1, 1),
                          Row(dallas, 1, KeyTypeDallas, 1)}));
}

void TestKeysE2e::window_writesAnIncrementSeries_andRepeatsReadAndWriteOnRequest()
{
    const QByteArray key = Dallas("00 00 00 00 01 B8 1C 01");
    const auto next = [&](int n) {
        return WithCheckByte(WithSignificantValue(key, SignificantValue(key) + n));
    };

    LiveWindow f;
    QVERIFY(f.start());

    // The device asks for the read command again.
    QCOMPARE(f.device("replay"), QString("OK"));
    QCOMPARE(f.sent("AC"), QString("AC"));
    QCOMPARE(f.heard("11 33"), QString("11 33"));

    QCOMPARE(f.device(LayKey("dallas", key)), QString("OK"));
    QCOMPARE(f.sent("33"), QString("33"));
    QCOMPARE(f.status(), QString("Ключ прочитан!"));

    f.click("bSave");
    QCOMPARE(f.sent(WriteCommand(key)), WriteCommand(key));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.pendingOperation(), 2);

    // The device asks for the write command again.
    QCOMPARE(f.device("replay"), QString("OK"));
    QCOMPARE(f.sent(WriteCommand(key)), WriteCommand(key));
    QCOMPARE(f.heard("11 33"), QString("11 33"));

    f.click("cbInc");
    QVERIFY(f.find<QAbstractButton>("cbInc")->isChecked());
    // Each blank written is acknowledged and followed by the write of the next code.
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(f.device("blank empty"), QString("OK"));
        QCOMPARE(f.sent("33 " + WriteCommand(next(n))), "33 " + WriteCommand(next(n)));
        QCOMPARE(f.heard("44 33"), QString("44 33"));
    }
    QCOMPARE(f.sounds(), (QStringList{"read.wav", "write.wav", "write.wav", "write.wav"}));
    QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));

    // The read row counts the first write; each next code has a row of its own.
    QCOMPARE(f.closeAndReadArchive(),
             (QStringList{Row(next(2), 1, KeyTypeDallas, 2), Row(next(1), 1, KeyTypeDallas, 2),
                          Row(key, 1, KeyTypeDallas, 1)}));
}

void TestKeysE2e::window_writesACreatedKey_afterRefusedBlanks()
{
    const QByteArray created = WithCheckByte(Hex("00 00 00 12 34 56 78 01"));

    LiveWindow f;
    QVERIFY(f.start());
    f.click("bCreate");
    QCOMPARE(f.sent("AD"), QString("AD"));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.pendingOperation(), 3);

    // The device asks for the create command again.
    QCOMPARE(f.device("replay"), QString("OK"));
    QCOMPARE(f.sent("AD"), QString("AD"));
    QCOMPARE(f.heard("11 33"), QString("11 33"));

    const QStringList typed{"12", "34", "56", "78"};
    for (int n = 4; n <= 7; ++n)
        QTest::keyClicks(f.find<QLineEdit>(QString("Edit%1").arg(n)), typed.at(n - 4));
    QVERIFY(f.find<QAbstractButton>("bSave")->isEnabled());
    f.click("bSave");
    QCOMPARE(f.sent(WriteCommand(created)), WriteCommand(created));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.pendingOperation(), 2);

    // Blanks the device refuses: each is reported, and nothing goes back to the device.
    const Refusal refusals[] = {
        {"written", "46", "Ключ уже записан!"},
        {"nonblank", "47", "Ключ непустой, для перезаписи сотрите его!"},
        {"faulty", "48", "Не получается записать, возможно ключ неисправен!"},
    };
    f.mark();
    const int beforeRefusals = f.lineMark;
    for (const Refusal& refusal : refusals)
        QCOMPARE(f.layRefused(refusal), LiveWindow::reported(refusal));
    QCOMPARE(f.pendingOperation(), 2);

    // The next blank is written. Its acknowledgement, and the write command repeated
    // on the device's request after it, are all the program sent since the refusals.
    QCOMPARE(f.device("blank empty"), QString("OK"));
    QCOMPARE(f.heard("44"), QString("44"));
    QCOMPARE(f.status(), QString("Ключ записан!"));
    QCOMPARE(f.device("replay"), QString("OK"));
    QCOMPARE(AwaitSent(f.sim, beforeRefusals, "33 " + WriteCommand(created)), "33 " + WriteCommand(created));
    QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));

    QCOMPARE(f.closeAndReadArchive(), QStringList{Row(created, 1, KeyTypeDallas, 2)});
}

void TestKeysE2e::window_erasesKeys_andReportsRefusals()
{
    LiveWindow f;
    QVERIFY(f.start());
    f.click("bDel");
    QCOMPARE(f.sent("AB"), QString("AB"));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.pendingOperation(), 4);
    QVERIFY(!f.find<QAbstractButton>("bSave")->isEnabled());

    QCOMPARE(f.device("blank written"), QString("OK"));
    QCOMPARE(f.sent("33"), QString("33"));
    QCOMPARE(f.status(), QString("Ключ стёрт!"));
    QCOMPARE(f.lastSound(), QString("erase.wav"));

    // Keys the device cannot erase: each is reported, and nothing goes back.
    const Refusal refusals[] = {
        {"empty", "46", "Ключ уже стёрт!"},
        {"faulty", "48", "Не получается стереть, ключ нестираемый или неисправен!"},
    };
    f.mark();
    const int beforeRefusals = f.lineMark;
    for (const Refusal& refusal : refusals)
        QCOMPARE(f.layRefused(refusal), LiveWindow::reported(refusal));
    QCOMPARE(f.pendingOperation(), 4);

    // The next key is erased. Its acknowledgement, and the erase command repeated on
    // the device's request after it, are all the program sent since the refusals.
    QCOMPARE(f.device("blank nonblank"), QString("OK"));
    QCOMPARE(f.heard("45"), QString("45"));
    QCOMPARE(f.status(), QString("Ключ стёрт!"));
    QCOMPARE(f.device("replay"), QString("OK"));
    QCOMPARE(AwaitSent(f.sim, beforeRefusals, "33 AB"), QString("33 AB"));
    QCOMPARE(f.heard("11 33"), QString("11 33"));
    QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));

    // Erasures leave no trace in the archive.
    QCOMPARE(f.closeAndReadArchive(), QStringList());
}

QTEST_MAIN(TestKeysE2e)
#include "tst_keys_e2e.moc"
