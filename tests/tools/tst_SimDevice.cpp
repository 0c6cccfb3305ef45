// The simulator's core without a terminal: splitting the program's byte stream into
// commands, the device's answers and state, the console command language and the
// cutting of frames into pieces.

#include "tools/krv-b7-sim/CommandStream.h"
#include "tools/krv-b7-sim/DeviceModel.h"
#include "tools/krv-b7-sim/SimCommand.h"
#include "tools/krv-b7-sim/Transmitter.h"

#include "keys/KeyCode.h"

#include <QTest>

namespace {

QByteArray Hex(const QString& text)
{
    return HexTextToBytes(text);
}

QString Describe(const StreamItem& item)
{
    switch (item.kind) {
    case StreamItem::Kind::Command:
        return QStringLiteral("command ") + BytesToHexText(item.bytes);
    case StreamItem::Kind::UnknownByte:
        return QStringLiteral("unknown ") + BytesToHexText(item.bytes);
    case StreamItem::Kind::Malformed:
        return QStringLiteral("malformed ") + BytesToHexText(item.bytes);
    }
    return {};
}

// Sends the commands in turn and returns the device's replies, one hex text each.
QStringList Replies(DeviceModel& device, const QStringList& commands)
{
    QStringList replies;
    for (const QString& command : commands)
        replies.append(BytesToHexText(device.receive(Hex(command)).reply));
    return replies;
}

const QString WriteCode = QStringLiteral("AA E5 00 00 00 01 B8 1C 01");

} // namespace

class tst_SimDevice : public QObject
{
    Q_OBJECT

private slots:
    void streamSplitsCommandsByFirstByteAndLength_data();
    void streamSplitsCommandsByFirstByteAndLength();

    void writeResultDependsOnTheBlankAndTheEndByte_data();
    void writeResultDependsOnTheBlankAndTheEndByte();
    void eraseResultDependsOnTheBlank_data();
    void eraseResultDependsOnTheBlank();
    void blankIsRefusedWhenNoWriteOrEraseWaits_data();
    void blankIsRefusedWhenNoWriteOrEraseWaits();
    void usedUpLimitRefusesReadAcknowledgementAndWrites_data();
    void usedUpLimitRefusesReadAcknowledgementAndWrites();
    void writeThatReachesTheLimitRefusesTheNextBlank();
    void countersFrameCarriesNumbersHighByteFirst();
    void serviceCommandsChangeTheCounters();
    void passwordIsCheckedAgainstTheStoredOne_data();
    void passwordIsCheckedAgainstTheStoredOne();
    void masterKeyLoginChangeAndDeletion();
    void masterKeyChangeIsAbandonedOutsideServiceMode();
    void laidKeyIsSentWithItsFamilyByteOnlyInReadMode_data();
    void laidKeyIsSentWithItsFamilyByteOnlyInReadMode();

    void consoleCommandsAreRead_data();
    void consoleCommandsAreRead();
    void badConsoleCommandsAreRefused_data();
    void badConsoleCommandsAreRefused();

    void frameIsCutIntoNearlyEqualPieces_data();
    void frameIsCutIntoNearlyEqualPieces();
};

void tst_SimDevice::streamSplitsCommandsByFirstByteAndLength_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("unfinished");

    QTest::newRow("single byte") << QStringList{"AC"} << QStringList{"command AC"} << "";
    QTest::newRow("several in one piece")
        << QStringList{"AC AD AB C4 ED"}
        << QStringList{"command AC", "command AD", "command AB", "command C4", "command ED"} << "";
    QTest::newRow("write command in two pieces")
        << QStringList{"AA E5 00", "00 00 01 B8 1C 01 55"}
        << QStringList{"command AA E5 00 00 00 01 B8 1C 01 55"} << "";
    QTest::newRow("write command byte by byte")
        << QStringList{"AA", "E5", "00", "00", "00", "01", "B8", "1C", "01", "56"}
        << QStringList{"command AA E5 00 00 00 01 B8 1C 01 56"} << "";
    QTest::newRow("write command holding command bytes")
        << QStringList{"AA AC AD AB C4 ED 98 85 FA 55"}
        << QStringList{"command AA AC AD AB C4 ED 98 85 FA 55"} << "";
    QTest::newRow("password, password change, limit and read together")
        << QStringList{"85 FF FF FF FF 55 FA 12 34 FF FF AF 98 01 2C 55 AC"}
        << QStringList{"command 85 FF FF FF FF 55", "command FA 12 34 FF FF AF", "command 98 01 2C 55",
                       "command AC"}
        << "";
    QTest::newRow("program's acknowledgement and empty replay")
        << QStringList{"33 00"} << QStringList{"command 33", "command 00"} << "";
    QTest::newRow("unknown bytes skipped one by one")
        << QStringList{"42 0D 11 AC"} << QStringList{"unknown 42", "unknown 0D", "unknown 11", "command AC"}
        << "";
    QTest::newRow("wrong end byte skips the command whole")
        << QStringList{"98 01 2C 00 AC"} << QStringList{"malformed 98 01 2C 00", "command AC"} << "";
    QTest::newRow("write command with a wrong end is not searched for commands")
        << QStringList{"AA AC AC AC AC AC AC AC AC 00"}
        << QStringList{"malformed AA AC AC AC AC AC AC AC AC 00"} << "";
    QTest::newRow("password change needs AF at its end")
        << QStringList{"FA 12 34 FF FF 55"} << QStringList{"malformed FA 12 34 FF FF 55"} << "";
    QTest::newRow("unfinished command waits")
        << QStringList{"AC AA E5 00"} << QStringList{"command AC"} << "AA E5 00";
}

void tst_SimDevice::streamSplitsCommandsByFirstByteAndLength()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, expected);
    QFETCH(QString, unfinished);

    CommandStream stream;
    QStringList items;
    for (const QString& piece : pieces) {
        for (const StreamItem& item : stream.feed(Hex(piece)))
            items.append(Describe(item));
    }
    QCOMPARE(items, expected);
    QCOMPARE(BytesToHexText(stream.takeUnfinished()), unfinished);
    QVERIFY(!stream.hasUnfinished());
}

void tst_SimDevice::writeResultDependsOnTheBlankAndTheEndByte_data()
{
    QTest::addColumn<QString>("endByte");
    QTest::addColumn<BlankKind>("blank");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("written");

    QTest::newRow("empty") << "55" << BlankKind::Empty << "44" << 1;
    QTest::newRow("empty, erase first") << "56" << BlankKind::Empty << "44" << 1;
    QTest::newRow("erased") << "55" << BlankKind::Erased << "43" << 1;
    QTest::newRow("erased, erase first") << "56" << BlankKind::Erased << "43" << 1;
    QTest::newRow("written with this code") << "55" << BlankKind::Written << "46" << 0;
    QTest::newRow("written with this code, erase first") << "56" << BlankKind::Written << "43" << 1;
    QTest::newRow("nonblank") << "55" << BlankKind::NonBlank << "47" << 0;
    QTest::newRow("nonblank, erase first") << "56" << BlankKind::NonBlank << "43" << 1;
    QTest::newRow("faulty") << "55" << BlankKind::Faulty << "48" << 0;
    QTest::newRow("faulty, erase first") << "56" << BlankKind::Faulty << "48" << 0;
}

void tst_SimDevice::writeResultDependsOnTheBlankAndTheEndByte()
{
    QFETCH(QString, endByte);
    QFETCH(BlankKind, blank);
    QFETCH(QString, result);
    QFETCH(int, written);

    DeviceModel device(10);
    QCOMPARE(Replies(device, {WriteCode + ' ' + endByte}), QStringList{"33"});
    QCOMPARE(device.mode(), SimMode::Write);
    QCOMPARE(BytesToHexText(device.layBlank(blank).reply), result);
    QCOMPARE(device.counters().written, written);
    QCOMPARE(device.mode(), SimMode::Write);
}

void tst_SimDevice::eraseResultDependsOnTheBlank_data()
{
    QTest::addColumn<BlankKind>("blank");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("erased");

    QTest::newRow("written") << BlankKind::Written << "45" << 1;
    QTest::newRow("nonblank") << BlankKind::NonBlank << "45" << 1;
    QTest::newRow("empty") << BlankKind::Empty << "46" << 0;
    QTest::newRow("erased") << BlankKind::Erased << "46" << 0;
    QTest::newRow("faulty") << BlankKind::Faulty << "48" << 0;
}

void tst_SimDevice::eraseResultDependsOnTheBlank()
{
    QFETCH(BlankKind, blank);
    QFETCH(QString, result);
    QFETCH(int, erased);

    DeviceModel device;
    QCOMPARE(Replies(device, {"AB"}), QStringList{"33"});
    QCOMPARE(BytesToHexText(device.layBlank(blank).reply), result);
    QCOMPARE(device.counters().erased, erased);
    QCOMPARE(device.counters().written, 0);
}

void tst_SimDevice::blankIsRefusedWhenNoWriteOrEraseWaits_data()
{
    QTest::addColumn<QString>("modeCommand");
    QTest::newRow("idle") << "ED";
    QTest::newRow("read") << "AC";
    QTest::newRow("create") << "AD";
    QTest::newRow("service") << "C4";
}

void tst_SimDevice::blankIsRefusedWhenNoWriteOrEraseWaits()
{
    QFETCH(QString, modeCommand);
    DeviceModel device;
    device.receive(Hex(modeCommand));
    const Reaction reaction = device.layBlank(BlankKind::Empty);
    QVERIFY(!reaction.refusal.isEmpty());
    QVERIFY(reaction.reply.isEmpty());
    QCOMPARE(device.counters().written, 0);
}

void tst_SimDevice::usedUpLimitRefusesReadAcknowledgementAndWrites_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("readReply");
    QTest::addColumn<QString>("writeReply");
    QTest::addColumn<SimMode>("modeAfterWrite");

    QTest::newRow("below the limit") << 1 << 2 << "33"
                                     << "33" << SimMode::Write;
    QTest::newRow("at the limit") << 2 << 2 << "49"
                                  << "E9" << SimMode::Read;
    QTest::newRow("above the limit") << 5 << 2 << "49"
                                     << "E9" << SimMode::Read;
    QTest::newRow("limit 0") << 0 << 0 << "49"
                             << "E9" << SimMode::Read;
    QTest::newRow("highest counter and limit") << 65535 << 65535 << "49"
                                               << "E9" << SimMode::Read;
}

void tst_SimDevice::usedUpLimitRefusesReadAcknowledgementAndWrites()
{
    QFETCH(int, written);
    QFETCH(int, limit);
    QFETCH(QString, readReply);
    QFETCH(QString, writeReply);
    QFETCH(SimMode, modeAfterWrite);

    DeviceModel device;
    device.setCounters({quint16(written), quint16(limit), 0});
    QCOMPARE(Replies(device, {"AC", WriteCode + " 55"}), (QStringList{readReply, writeReply}));
    QCOMPARE(device.mode(), modeAfterWrite);
}

void tst_SimDevice::writeThatReachesTheLimitRefusesTheNextBlank()
{
    DeviceModel device(1);
    device.receive(Hex(WriteCode + " 55"));
    QCOMPARE(BytesToHexText(device.layBlank(BlankKind::Empty).reply), QString("44"));
    QCOMPARE(BytesToHexText(device.layBlank(BlankKind::Empty).reply), QString("E9"));
    QCOMPARE(device.mode(), SimMode::Read); // refused, and reading keys again
    QCOMPARE(device.counters(), (DeviceCounters{1, 1, 0}));
    QCOMPARE(Replies(device, {"AC"}), QStringList{"49"});
}

void tst_SimDevice::countersFrameCarriesNumbersHighByteFirst()
{
    DeviceModel device;
    device.setCounters({300, 1000, 5});
    QCOMPARE(Replies(device, {"C4"}), QStringList{"AA 01 2C 03 E8 00 05 55"});
    QCOMPARE(device.mode(), SimMode::Service);
}

void tst_SimDevice::serviceCommandsChangeTheCounters()
{
    DeviceModel device;
    device.setCounters({300, 1000, 5});
    QCOMPARE(Replies(device, {"96", "C4", "98 FF FE 55", "C4", "97", "C4"}),
             (QStringList{"33", "AA 00 00 03 E8 00 05 55", "33", "AA 00 00 FF FE 00 05 55", "33",
                          "AA 00 00 FF FE 00 00 55"}));
}

void tst_SimDevice::passwordIsCheckedAgainstTheStoredOne_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("replies");

    QTest::newRow("empty password by default") << QStringList{"85 FF FF FF FF 55"} << QStringList{"A8 56"};
    QTest::newRow("wrong password") << QStringList{"85 1F FF FF FF 55"} << QStringList{"E6"};
    QTest::newRow("new password taken")
        << QStringList{"FA 12 34 56 78 AF", "85 12 34 56 78 55"} << QStringList{"33", "A8 56"};
    QTest::newRow("old password refused after a change")
        << QStringList{"FA 12 34 56 78 AF", "85 FF FF FF FF 55"} << QStringList{"33", "E6"};
}

void tst_SimDevice::passwordIsCheckedAgainstTheStoredOne()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, replies);

    DeviceModel device;
    QCOMPARE(Replies(device, commands), replies);
    QCOMPARE(device.mode(), SimMode::Service);
}

void tst_SimDevice::masterKeyLoginChangeAndDeletion()
{
    DeviceModel device;
    const auto lay = [&](bool good) { return BytesToHexText(device.layMasterKey(good).reply); };

    QVERIFY(!device.layMasterKey(true).refusal.isEmpty()); // not in service mode yet
    device.receive(Hex("C4"));
    QCOMPARE(lay(true), QString("A9 55"));
    QCOMPARE(lay(false), QString("E4"));

    QCOMPARE(Replies(device, {"99"}), QStringList{"33"});
    QCOMPARE(lay(false), QString("E4")); // not fit for a master key; the change still waits
    QCOMPARE(lay(true), QString("44"));
    QCOMPARE(lay(true), QString("A9 55")); // the change is over

    QCOMPARE(Replies(device, {"99", "C5"}), (QStringList{"33", "33"}));
    QCOMPARE(lay(true), QString("A9 55")); // cancelled: a login again

    QCOMPARE(Replies(device, {"9A"}), QStringList{"33"});
    QCOMPARE(lay(true), QString("E4")); // no master key stored any more
    QCOMPARE(Replies(device, {"99"}), QStringList{"33"});
    QCOMPARE(lay(true), QString("44"));
    QCOMPARE(lay(true), QString("A9 55"));
}

void tst_SimDevice::masterKeyChangeIsAbandonedOutsideServiceMode()
{
    DeviceModel device;
    Replies(device, {"99", "AC", "C4"});
    QCOMPARE(BytesToHexText(device.layMasterKey(true).reply), QString("A9 55"));
}

void tst_SimDevice::laidKeyIsSentWithItsFamilyByteOnlyInReadMode_data()
{
    QTest::addColumn<DeviceFamily>("family");
    QTest::addColumn<QString>("frame");
    QTest::newRow("dallas") << DeviceFamily::Dallas << "AA 00 00 00 00 01 B8 1C 01 01 55";
    QTest::newRow("metakom") << DeviceFamily::Metakom << "AA 00 00 00 00 01 B8 1C 01 02 55";
    QTest::newRow("cyfral") << DeviceFamily::Cyfral << "AA 00 00 00 00 01 B8 1C 01 04 55";
}

void tst_SimDevice::laidKeyIsSentWithItsFamilyByteOnlyInReadMode()
{
    QFETCH(DeviceFamily, family);
    QFETCH(QString, frame);

    const QByteArray code = Hex("00 00 00 00 01 B8 1C 01");
    DeviceModel device;
    QVERIFY(!device.layKey(family, code).refusal.isEmpty());
    device.receive(Hex("AC"));
    const Reaction reaction = device.layKey(family, code);
    QVERIFY(reaction.refusal.isEmpty());
    QCOMPARE(BytesToHexText(reaction.reply), frame);
    device.receive(Hex("AB"));
    QVERIFY(!device.layKey(family, code).refusal.isEmpty());
}

void tst_SimDevice::consoleCommandsAreRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("numbers");

    using K = SimCommand::Kind;
    QTest::newRow("key, spaced hex, any case")
        << "KEY Cyfral 00 00 00 00 01 b8 1c 01" << int(K::LayKey) << "00 00 00 00 01 B8 1C 01"
        << "";
    QTest::newRow("key, compact hex")
        << "key dallas 0000000001B81C01" << int(K::LayKey) << "00 00 00 00 01 B8 1C 01"
        << "";
    QTest::newRow("blank") << "blank NonBlank" << int(K::LayBlank) << ""
                           << "";
    QTest::newRow("master") << "master bad" << int(K::LayMaster) << ""
                            << "";
    QTest::newRow("split") << "split 3" << int(K::Split) << ""
                           << "3";
    QTest::newRow("raw") << "raw 11 0d 0A" << int(K::Raw) << "11 0D 0A"
                         << "";
    QTest::newRow("replay") << "  replay  " << int(K::Replay) << ""
                            << "";
    QTest::newRow("limit") << "limit 65535" << int(K::Limit) << ""
                           << "65535";
    QTest::newRow("written") << "written 0" << int(K::Written) << ""
                             << "0";
    QTest::newRow("counters") << "counters 300 1000 5" << int(K::Counters) << ""
                              << "300 1000 5";
    QTest::newRow("hangup") << "HangUp" << int(K::Hangup) << ""
                            << "";
    QTest::newRow("quit") << "quit" << int(K::Quit) << ""
                          << "";
}

void tst_SimDevice::consoleCommandsAreRead()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, bytes);
    QFETCH(QString, numbers);

    const auto parsed = ParseSimCommand(line);
    const auto* command = std::get_if<SimCommand>(&parsed);
    if (!command)
        QFAIL(qPrintable(std::get<QString>(parsed)));
    QCOMPARE(int(command->kind), kind);
    QCOMPARE(BytesToHexText(command->bytes), bytes);
    QStringList got;
    for (int number : command->numbers)
        got.append(QString::number(number));
    QCOMPARE(got.join(' '), numbers);
}

void tst_SimDevice::badConsoleCommandsAreRefused_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("unknown") << "frobnicate";
    QTest::newRow("key too short") << "key dallas 0102";
    QTest::newRow("key too long") << "key dallas 0000000001B81C0101";
    QTest::newRow("key not hex") << "key dallas 0000000001B81CZZ";
    QTest::newRow("key unknown family") << "key tm2004 0000000001B81C01";
    QTest::newRow("blank unknown") << "blank shiny";
    QTest::newRow("master unknown") << "master maybe";
    QTest::newRow("split 0") << "split 0";
    QTest::newRow("split not a number") << "split many";
    QTest::newRow("raw nothing") << "raw";
    QTest::newRow("raw odd digits") << "raw 1";
    QTest::newRow("raw not hex") << "raw zz";
    QTest::newRow("limit too big") << "limit 65536";
    QTest::newRow("limit negative") << "limit -1";
    QTest::newRow("counters two numbers") << "counters 1 2";
    QTest::newRow("replay with argument") << "replay now";
}

void tst_SimDevice::badConsoleCommandsAreRefused()
{
    QFETCH(QString, line);
    const auto parsed = ParseSimCommand(line);
    QVERIFY(std::holds_alternative<QString>(parsed));
    QVERIFY(!std::get<QString>(parsed).isEmpty());
}

void tst_SimDevice::frameIsCutIntoNearlyEqualPieces_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("11 in 3") << 11 << 3 << QList<int>{4, 4, 3};
    QTest::newRow("8 in 2") << 8 << 2 << QList<int>{4, 4};
    QTest::newRow("one piece") << 11 << 1 << QList<int>{11};
    QTest::newRow("more pieces than bytes") << 2 << 5 << QList<int>{1, 1};
}

void tst_SimDevice::frameIsCutIntoNearlyEqualPieces()
{
    QFETCH(int, length);
    QFETCH(int, pieces);
    QFETCH(QList<int>, sizes);

    QByteArray frame;
    for (int i = 0; i < length; ++i)
        frame.append(char(i));
    const QList<QByteArray> parts = SplitIntoPieces(frame, pieces);
    QList<int> got;
    for (const QByteArray& part : parts)
        got.append(int(part.size()));
    QCOMPARE(got, sizes);
    QCOMPARE(parts.join(), frame);
}

QTEST_APPLESS_MAIN(tst_SimDevice)
#include "tst_SimDevice.moc"
