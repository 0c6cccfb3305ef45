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

// Converts spaced or compact hex text such as "AA E5 00" into bytes, so each row can write its
// bytes the way the protocol tables do.
QByteArray Hex(const QString& text)
{
    return HexTextToBytes(text);
}

// Turns a stream item into its kind word followed by its bytes in hex, so a row can list what it
// expects as plain text such as "command AC" or "malformed 98 01 2C 00".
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
    // Reached only if the kind holds a value outside the three cases. The empty text then fails
    // the comparison instead of the function ending without a return.
    return {};
}

// Sends the commands in turn and returns the device's replies, one hex text each.
QStringList Replies(DeviceModel& device, const QStringList& commands)
{
    // Each text goes to receive in a single call, so the replies come back in the order of the
    // commands. A command that gets no answer shows as an empty string, as ED does in
    // serviceExchanges.
    QStringList replies;
    for (const QString& command : commands)
        replies.append(BytesToHexText(device.receive(Hex(command)).reply));
    return replies;
}

// The write command without its last byte. Callers append " 55" or " 56" as the end byte, and the
// rows named "erase first" show that 56 makes the device erase the blank before writing it.
const QString WriteCode = QStringLiteral("AA E5 00 00 00 01 B8 1C 01");

// One step of a service exchange: bytes from the program in hex, or the operator laying
// a key on the device as its master key ("lay good", "lay bad", "lay <16 hex digits>").
// Returns the device's reply in hex, or "refused" when the operator cannot do that now.
QString Step(DeviceModel& device, const QString& step)
{
    // Any step that does not start with "lay " is taken as bytes from the program.
    if (!step.startsWith(QLatin1String("lay ")))
        return BytesToHexText(device.receive(Hex(step)).reply);
    // The text after "lay ", for example "good", "bad" or "01 23 45 67 89 AB CD EF".
    const QString which = step.mid(4);
    // "good" and "bad" choose layMasterKey(true) and layMasterKey(false). Any other text is read
    // as a hex code, so a code of the wrong length still reaches layMasterKeyCode, which refuses
    // it, as memoryIsSetFromOutside shows with three bytes.
    const Reaction reaction = which == QLatin1String("good")  ? device.layMasterKey(true)
                              : which == QLatin1String("bad") ? device.layMasterKey(false)
                                                              : device.layMasterKeyCode(Hex(which));
    // A non-empty refusal takes precedence over the reply, so a refused lay shows as "refused", as
    // in the row "master key outside service mode".
    return reaction.refusal.isEmpty() ? BytesToHexText(reaction.reply) : QStringLiteral("refused");
}

} // namespace

// Runs the simulator's core with no terminal: the command stream, the device model, the console
// parser and SplitIntoPieces are each called directly.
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
    void passwordBytesCarryDigits_data();
    void passwordBytesCarryDigits();
    void serviceExchanges_data();
    void serviceExchanges();
    void memoryIsSetFromOutside();
    void laidKeyIsSentWithItsFamilyByteOnlyInReadMode_data();
    void laidKeyIsSentWithItsFamilyByteOnlyInReadMode();

    void consoleCommandsAreRead_data();
    void consoleCommandsAreRead();
    void badConsoleCommandsAreRefused_data();
    void badConsoleCommandsAreRefused();

    void frameIsCutIntoNearlyEqualPieces_data();
    void frameIsCutIntoNearlyEqualPieces();
};

// Each row feeds its pieces in order. It then expects the items from every feed together, in
// order, and the bytes still waiting at the end.
void tst_SimDevice::streamSplitsCommandsByFirstByteAndLength_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("unfinished");

    QTest::newRow("single byte") << QStringList{"AC"} << QStringList{"command AC"} << "";
    QTest::newRow("several in one piece")
        << QStringList{"AC AD AB C4 ED"}
        << QStringList{"command AC", "command AD", "command AB", "command C4", "command ED"} << "";
    // The stream reassembles the command across feeds. A command starting with AA is ten bytes
    // long, so the three bytes of the first piece wait until the other seven arrive.
    QTest::newRow("write command in two pieces")
        << QStringList{"AA E5 00", "00 00 01 B8 1C 01 55"}
        << QStringList{"command AA E5 00 00 00 01 B8 1C 01 55"} << "";
    QTest::newRow("write command byte by byte")
        << QStringList{"AA", "E5", "00", "00", "00", "01", "B8", "1C", "01", "56"}
        << QStringList{"command AA E5 00 00 00 01 B8 1C 01 56"} << "";
    // Bytes inside a write command that equal command bytes, such as AC or AD, stay part of its
    // data. The length comes from the first byte, and the stream does not look for commands inside
    // it.
    QTest::newRow("write command holding command bytes")
        << QStringList{"AA AC AD AB C4 ED 98 85 FA 55"}
        << QStringList{"command AA AC AD AB C4 ED 98 85 FA 55"} << "";
    // The lengths can be read off this row: 85 takes six bytes, FA six, 98 four and AC one.
    QTest::newRow("password, password change, limit and read together")
        << QStringList{"85 FF FF FF FF 55 FA 12 34 FF FF AF 98 01 2C 55 AC"}
        << QStringList{"command 85 FF FF FF FF 55", "command FA 12 34 FF FF AF", "command 98 01 2C 55",
                       "command AC"}
        << "";
    // 33 and 00 are each a one-byte command.
    QTest::newRow("program's acknowledgement and empty replay")
        << QStringList{"33 00"} << QStringList{"command 33", "command 00"} << "";
    // Bytes that start no known command come out as one item each, and reading resumes at the next
    // byte.
    QTest::newRow("unknown bytes skipped one by one")
        << QStringList{"42 0D 11 AC"} << QStringList{"unknown 42", "unknown 0D", "unknown 11", "command AC"}
        << "";
    // When a command's last byte is not its end byte, all of its bytes come out as one malformed
    // item. Here the four bytes from 98 end in 00 instead of 55, and the AC after them is still
    // read as a command.
    QTest::newRow("wrong end byte skips the command whole")
        << QStringList{"98 01 2C 00 AC"} << QStringList{"malformed 98 01 2C 00", "command AC"} << "";
    // All ten bytes are skipped together, so none of the AC bytes inside can start a command.
    QTest::newRow("write command with a wrong end is not searched for commands")
        << QStringList{"AA AC AC AC AC AC AC AC AC 00"}
        << QStringList{"malformed AA AC AC AC AC AC AC AC AC 00"} << "";
    // FA must end in AF. A 55 at its sixth byte makes it malformed.
    QTest::newRow("password change needs AF at its end")
        << QStringList{"FA 12 34 FF FF 55"} << QStringList{"malformed FA 12 34 FF FF 55"} << "";
    // A command cut short is neither reported nor dropped. "AA E5 00" waits, and takeUnfinished
    // hands it back.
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
    // The items from all feeds are compared together, so where the pieces are split must not
    // change the result.
    QCOMPARE(items, expected);
    // takeUnfinished returns the waiting bytes, and the check after it shows that this call also
    // clears them.
    QCOMPARE(BytesToHexText(stream.takeUnfinished()), unfinished);
    QVERIFY(!stream.hasUnfinished());
}

// written is the device's written counter after the blank has been laid.
void tst_SimDevice::writeResultDependsOnTheBlankAndTheEndByte_data()
{
    QTest::addColumn<QString>("endByte");
    QTest::addColumn<BlankKind>("blank");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("written");

    // An empty blank is written with 44 whether or not erasing comes first, and it is counted
    // once.
    QTest::newRow("empty") << "55" << BlankKind::Empty << "44" << 1;
    QTest::newRow("empty, erase first") << "56" << BlankKind::Empty << "44" << 1;
    // An erased blank gets 43 instead of 44, and it is counted as well.
    QTest::newRow("erased") << "55" << BlankKind::Erased << "43" << 1;
    QTest::newRow("erased, erase first") << "56" << BlankKind::Erased << "43" << 1;
    // A blank already holding this code gets 46 with end byte 55 and is not counted. With 56 it is
    // erased, rewritten with 43 and counted.
    QTest::newRow("written with this code") << "55" << BlankKind::Written << "46" << 0;
    QTest::newRow("written with this code, erase first") << "56" << BlankKind::Written << "43" << 1;
    // A nonblank blank is refused with 47 under 55. Under 56 it is erased and written with 43.
    QTest::newRow("nonblank") << "55" << BlankKind::NonBlank << "47" << 0;
    QTest::newRow("nonblank, erase first") << "56" << BlankKind::NonBlank << "43" << 1;
    // A faulty blank gets 48 with either end byte and is never counted.
    QTest::newRow("faulty") << "55" << BlankKind::Faulty << "48" << 0;
    QTest::newRow("faulty, erase first") << "56" << BlankKind::Faulty << "48" << 0;
}

void tst_SimDevice::writeResultDependsOnTheBlankAndTheEndByte()
{
    QFETCH(QString, endByte);
    QFETCH(BlankKind, blank);
    QFETCH(QString, result);
    QFETCH(int, written);

    // The constructor's argument is the write limit, as
    // writeThatReachesTheLimitRefusesTheNextBlank shows with counters {1, 1, 0}. A limit of 10
    // leaves room for the one write here.
    DeviceModel device(10);
    // The write command itself gets only the 33 acknowledgement. Its result is sent only once a
    // blank is laid.
    QCOMPARE(Replies(device, {WriteCode + ' ' + endByte}), QStringList{"33"});
    QCOMPARE(device.mode(), SimMode::Write);
    QCOMPARE(BytesToHexText(device.layBlank(blank).reply), result);
    QCOMPARE(device.counters().written, written);
    // The mode stays Write after the result, so another blank could be laid next.
    QCOMPARE(device.mode(), SimMode::Write);
}

void tst_SimDevice::eraseResultDependsOnTheBlank_data()
{
    QTest::addColumn<BlankKind>("blank");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("erased");

    // Written and nonblank blanks are erased with 45 and counted. Empty and erased blanks have
    // nothing to erase and get 46, and a faulty blank gets 48.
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
    // AB puts the device into erase mode, and the device acknowledges it with 33.
    QCOMPARE(Replies(device, {"AB"}), QStringList{"33"});
    QCOMPARE(BytesToHexText(device.layBlank(blank).reply), result);
    QCOMPARE(device.counters().erased, erased);
    // Erasing never changes the written counter.
    QCOMPARE(device.counters().written, 0);
}

void tst_SimDevice::blankIsRefusedWhenNoWriteOrEraseWaits_data()
{
    QTest::addColumn<QString>("modeCommand");
    // ED, AC, AD and C4 lead to the idle, read, create and service modes, and none of these has a
    // write or erase waiting.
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
    // A refusal carries a message and an empty reply, so nothing would be sent to the program.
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

    // With 1 written out of 2, read mode is acknowledged with 33, and the write is accepted and
    // stays in Write mode.
    QTest::newRow("below the limit") << 1 << 2 << "33"
                                     << "33" << SimMode::Write;
    // Once written is at or above the limit, AC gets 49 instead of 33. The write command then gets
    // E9, and the device falls back to Read mode.
    QTest::newRow("at the limit") << 2 << 2 << "49"
                                  << "E9" << SimMode::Read;
    QTest::newRow("above the limit") << 5 << 2 << "49"
                                     << "E9" << SimMode::Read;
    // With limit 0 and written 0 the limit already counts as used up.
    QTest::newRow("limit 0") << 0 << 0 << "49"
                             << "E9" << SimMode::Read;
    // Both values at 65535 check the top of the 16-bit range.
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
    // setCounters takes {written, limit, erased} as quint16. The int columns are narrowed to that
    // type, so the row values must stay between 0 and 65535.
    device.setCounters({quint16(written), quint16(limit), 0});
    // AC and the write command go to the same device, so the write is judged after the device has
    // entered read mode.
    QCOMPARE(Replies(device, {"AC", WriteCode + " 55"}), (QStringList{readReply, writeReply}));
    QCOMPARE(device.mode(), modeAfterWrite);
}

void tst_SimDevice::writeThatReachesTheLimitRefusesTheNextBlank()
{
    DeviceModel device(1);
    device.receive(Hex(WriteCode + " 55"));
    // The first blank is written with 44. That raises written to 1, which reaches the limit of 1.
    QCOMPARE(BytesToHexText(device.layBlank(BlankKind::Empty).reply), QString("44"));
    // A second blank in the same write mode is refused with E9 instead of being written.
    QCOMPARE(BytesToHexText(device.layBlank(BlankKind::Empty).reply), QString("E9"));
    QCOMPARE(device.mode(), SimMode::Read); // refused, and reading keys again
    QCOMPARE(device.counters(), (DeviceCounters{1, 1, 0}));
    // From then on, read mode is answered with 49.
    QCOMPARE(Replies(device, {"AC"}), QStringList{"49"});
}

// Four bytes carry up to eight decimal digits, high half of each byte first, with F halves filling
// the end. For example, "01 23 4F FF" gives "01234".
void tst_SimDevice::passwordBytesCarryDigits_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("digits");

    QTest::newRow("empty") << "FF FF FF FF" << true << "";
    QTest::newRow("one digit") << "5F FF FF FF" << true << "5";
    QTest::newRow("four digits") << "12 34 FF FF" << true << "1234";
    QTest::newRow("odd count") << "01 23 4F FF" << true << "01234";
    QTest::newRow("eight digits") << "87 65 43 21" << true << "87654321";
    QTest::newRow("zeros") << "00 00 00 00" << true << "00000000";
    // A half from A to E, a digit after an F half, or any length other than four bytes means the
    // bytes carry no password.
    QTest::newRow("half A to E") << "1A FF FF FF" << false << "";
    QTest::newRow("digit after the filling") << "F1 FF FF FF" << false << "";
    QTest::newRow("digit after a filled byte") << "12 FF 34 FF" << false << "";
    QTest::newRow("three bytes") << "12 34 FF" << false << "";
}

void tst_SimDevice::passwordBytesCarryDigits()
{
    QFETCH(QString, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, digits);

    // PasswordDigits returns no value when the bytes carry no password, so the digits are compared
    // only for valid rows.
    const std::optional<QString> got = PasswordDigits(Hex(bytes));
    QCOMPARE(got.has_value(), valid);
    if (valid)
        QCOMPARE(*got, digits);
}

namespace {

// The device of serviceExchanges: these counters, password 1234 and the default master key.
const QString Frame = QStringLiteral("AA 01 2C 03 E8 00 05 55");
// The password command 85 with the digits 1234 and end byte 55. It is the right password for the
// device in serviceExchanges.
const QString Login = QStringLiteral("85 12 34 FF FF 55");
// The master key stored by default. memoryIsSetFromOutside shows that masterKey() returns it on a
// new device.
const QString Master = QStringLiteral("01 23 45 67 89 AB CD EF");
// A key other than Master. It serves as a wrong key and as a new master key.
const QString Other = QStringLiteral("01 02 03 04 05 06 07 08");

} // namespace

// All steps of a row run on one device through Step. Each step yields one reply, and the row then
// checks the final login state, the password and the master key.
void tst_SimDevice::serviceExchanges_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("masterKey"); // "none" when none is stored

    const QString lay = QStringLiteral("lay ");
    // The lambda returns the QTestData reference, so the columns can be chained after the row's
    // name.
    const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    // Counters and password login.
    row("counters request") << QStringList{"C4"} << QStringList{Frame} << false << "1234" << Master;
    // The right password is answered with A8 56 and opens a login.
    row("right password") << QStringList{"C4", Login} << QStringList{Frame, "A8 56"} << true << "1234"
                          << Master;
    row("password without the counters request")
        << QStringList{Login} << QStringList{"A8 56"} << true << "1234" << Master;
    // A wrong password gets E6 and leaves the device logged out.
    row("wrong password") << QStringList{"C4", "85 12 35 FF FF 55"} << QStringList{Frame, "E6"} << false
                          << "1234" << Master;
    // The digits must match the stored ones exactly. A prefix, a longer string or the empty
    // password all get E6.
    row("the first digits of the password")
        << QStringList{"85 12 3F FF FF 55"} << QStringList{"E6"} << false << "1234" << Master;
    row("the password and one digit more")
        << QStringList{"85 12 34 5F FF 55"} << QStringList{"E6"} << false << "1234" << Master;
    row("empty password while one is stored")
        << QStringList{"85 FF FF FF FF 55"} << QStringList{"E6"} << false << "1234" << Master;
    row("bytes that carry no password")
        << QStringList{"85 1A FF FF FF 55"} << QStringList{"E6"} << false << "1234" << Master;
    // A wrong password after a login gets E6 but leaves the login open, so 96 is still accepted
    // with 33.
    row("wrong password keeps an open login") << QStringList{Login, "85 99 FF FF FF 55", "96"}
                                              << QStringList{"A8 56", "E6", "33"} << true << "1234" << Master;

    // Clears and the limit, read back through the counters frame.
    row("clear written before a login")
        << QStringList{"C4", "96", "C4"} << QStringList{Frame, "E6", Frame} << false << "1234" << Master;
    // 96 zeroes the written counter. Frame reads AA, then written 01 2C = 300, limit 03 E8 = 1000,
    // erased 00 05 = 5, then 55, so only the first pair becomes 00 00.
    row("clear written") << QStringList{Login, "96", "C4"}
                         << QStringList{"A8 56", "33", "AA 00 00 03 E8 00 05 55"} << true << "1234" << Master;
    // 97 zeroes the erased counter, the last pair, from 00 05 to 00 00.
    row("clear erased") << QStringList{Login, "97", "C4"}
                        << QStringList{"A8 56", "33", "AA 01 2C 03 E8 00 00 55"} << true << "1234" << Master;
    // Clearing before a login gets E6, and the frame is unchanged.
    row("clear erased before a login")
        << QStringList{"C4", "97", "C4"} << QStringList{Frame, "E6", Frame} << false << "1234" << Master;
    // 98 01 2C 55 sets the limit to 0x012C = 300, which shows in the frame's middle pair.
    row("limit 300") << QStringList{Login, "98 01 2C 55", "C4"}
                     << QStringList{"A8 56", "33", "AA 01 2C 01 2C 00 05 55"} << true << "1234" << Master;
    // A limit below the written counter is still accepted.
    row("limit 0, below the written counter")
        << QStringList{Login, "98 00 00 55", "C4"} << QStringList{"A8 56", "33", "AA 01 2C 00 00 00 05 55"}
        << true << "1234" << Master;
    row("limit 65535") << QStringList{Login, "98 FF FF 55", "C4"}
                       << QStringList{"A8 56", "33", "AA 01 2C FF FF 00 05 55"} << true << "1234" << Master;
    // Setting the limit before a login gets E6, and the limit stays 1000.
    row("limit before a login") << QStringList{"C4", "98 01 2C 55", "C4"} << QStringList{Frame, "E6", Frame}
                                << false << "1234" << Master;

    // Password change.
    row("password change") << QStringList{Login, "FA 56 78 FF FF AF", "85 56 78 FF FF 55", Login}
                           << QStringList{"A8 56", "33", "A8 56", "E6"} << true << "5678" << Master;
    // FA, four digit bytes and AF set a new password, as the row above shows with 5678, after
    // which 1234 gets E6. All-FF bytes set the empty password.
    row("password change to the empty password")
        << QStringList{Login, "FA FF FF FF FF AF", "85 FF FF FF FF 55"} << QStringList{"A8 56", "33", "A8 56"}
        << true << "" << Master;
    row("password change to eight digits")
        << QStringList{Login, "FA 87 65 43 21 AF", "85 87 65 43 21 55"} << QStringList{"A8 56", "33", "A8 56"}
        << true << "87654321" << Master;
    // A change before a login gets E6, and the old 1234 still logs in afterwards.
    row("password change before a login") << QStringList{"C4", "FA 56 78 FF FF AF", Login}
                                          << QStringList{Frame, "E6", "A8 56"} << true << "1234" << Master;
    // New digit bytes containing an A half are refused with E6, and the password stays 1234.
    row("password change to bytes that carry no password")
        << QStringList{Login, "FA 5A FF FF FF AF", Login} << QStringList{"A8 56", "E6", "A8 56"} << true
        << "1234" << Master;

    // How long a login lasts.
    row("login lasts over counters requests and idle")
        << QStringList{Login, "C4", "ED", "C4", "96"} << QStringList{"A8 56", Frame, "", Frame, "33"} << true
        << "1234" << Master;
    // ED and C4 keep a login open, as the row above shows. AC, the write command, AD and AB each
    // end it, so after them C4 still gets the frame but 96 gets E6.
    row("read mode ends the login") << QStringList{Login, "AC", "C4", "96"}
                                    << QStringList{"A8 56", "33", Frame, "E6"} << false << "1234" << Master;
    row("write mode ends the login") << QStringList{Login, WriteCode + " 55", "C4", "96"}
                                     << QStringList{"A8 56", "33", Frame, "E6"} << false << "1234" << Master;
    row("create mode ends the login") << QStringList{Login, "AD", "C4", "96"}
                                      << QStringList{"A8 56", "33", Frame, "E6"} << false << "1234" << Master;
    row("erase mode ends the login") << QStringList{Login, "AB", "C4", "96"}
                                     << QStringList{"A8 56", "33", Frame, "E6"} << false << "1234" << Master;

    // Master key login.
    row("master key login") << QStringList{"C4", lay + "good", "96"} << QStringList{Frame, "A9 55", "33"}
                            << true << "1234" << Master;
    // Laying a code equal to the stored master key logs in with A9 55, as "lay good" does, without
    // any password.
    row("master key laid by its code")
        << QStringList{"C4", lay + Master} << QStringList{Frame, "A9 55"} << true << "1234" << Master;
    // Any other key gets E4, and no login opens.
    row("another key laid as the master key") << QStringList{"C4", lay + Other, "96"}
                                              << QStringList{Frame, "E4", "E6"} << false << "1234" << Master;
    row("bad master key") << QStringList{"C4", lay + "bad"} << QStringList{Frame, "E4"} << false << "1234"
                          << Master;
    // A bad master key gets E4 but leaves an open login as it was.
    row("bad master key keeps an open login") << QStringList{Login, lay + "bad", "96"}
                                              << QStringList{"A8 56", "E4", "33"} << true << "1234" << Master;
    // Outside service mode the lay is refused outright with no reply, and C4 still gets the frame
    // afterwards.
    row("master key outside service mode")
        << QStringList{"AC", lay + "good", "C4"} << QStringList{"33", "refused", Frame} << false << "1234"
        << Master;

    // Master key change, cancel and deletion.
    row("master key change") << QStringList{Login, "99", lay + "bad", lay + Other, lay + "good"}
                             << QStringList{"A8 56", "33", "E4", "44", "A9 55"} << true << "1234" << Other;
    // 99 arms a change, and the next good key laid is stored with 44, while a bad key only gets
    // E4. The old key then gets E4 even after leaving with AC and coming back with C4.
    row("old master key refused after a change")
        << QStringList{Login, "99", lay + Other, "AC", "C4", lay + Master, lay + Other}
        << QStringList{"A8 56", "33", "44", "33", Frame, "E4", "A9 55"} << true << "1234" << Other;
    // C5 cancels the waiting change, so Other later gets E4.
    row("master key change cancelled") << QStringList{Login, "99", "C5", lay + Other}
                                       << QStringList{"A8 56", "33", "33", "E4"} << true << "1234" << Master;
    // C5 with no change waiting is still acknowledged with 33.
    row("cancel with no change waiting") << QStringList{Login, "C5", lay + Other}
                                         << QStringList{"A8 56", "33", "E4"} << true << "1234" << Master;
    // 99 before a login gets E6, so the key laid afterwards is only checked.
    row("master key change before a login") << QStringList{"C4", "99", lay + Other}
                                            << QStringList{Frame, "E6", "E4"} << false << "1234" << Master;
    // AC drops the waiting change. After a new login, Other gets E4.
    row("master key change abandoned by read mode")
        << QStringList{Login, "99", "AC", "C4", Login, lay + Other}
        << QStringList{"A8 56", "33", "33", Frame, "A8 56", "E4"} << true << "1234" << Master;
    // ED keeps the waiting change, so Other is stored with 44 after C4.
    row("master key change kept over idle")
        << QStringList{Login, "99", "ED", "C4", lay + Other} << QStringList{"A8 56", "33", "", Frame, "44"}
        << true << "1234" << Other;
    // 9A deletes the stored key, so even the good key then gets E4.
    row("master key deletion") << QStringList{Login, "9A", lay + "good"} << QStringList{"A8 56", "33", "E4"}
                               << true << "1234"
                               << "none";
    // After a deletion, 99 lets the next good key be stored with 44, and a second lay logs in with
    // A9 55.
    row("new master key after a deletion")
        << QStringList{Login, "9A", "99", lay + "good", lay + "good"}
        << QStringList{"A8 56", "33", "33", "44", "A9 55"} << true << "1234" << Master;
    // 9A before a login gets E6, the key stays, and laying it logs in.
    row("master key deletion before a login")
        << QStringList{"C4", "9A", lay + "good"} << QStringList{Frame, "E6", "A9 55"} << true << "1234"
        << Master;
    // 9A while a change waits ends that change too, so Other gets E4.
    row("deletion ends a waiting change") << QStringList{Login, "99", "9A", lay + Other}
                                          << QStringList{"A8 56", "33", "33", "E4"} << true << "1234"
                                          << "none";
}

void tst_SimDevice::serviceExchanges()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, replies);
    QFETCH(bool, loggedIn);
    QFETCH(QString, password);
    QFETCH(QString, masterKey);

    DeviceModel device;
    // The counters and password match Frame and Login, so every row starts from the same device.
    device.setCounters({300, 1000, 5});
    device.setPassword(QStringLiteral("1234"));
    QStringList got;
    for (const QString& step : steps)
        got.append(Step(device, step));
    QCOMPARE(got, replies);
    // Every row must leave the device in service mode. The row "password without the counters
    // request" shows that a login is enough for that.
    QCOMPARE(device.mode(), SimMode::Service);
    QCOMPARE(device.loggedIn(), loggedIn);
    QCOMPARE(device.password(), password);
    // masterKeyStored decides between the key's hex and "none".
    QCOMPARE(device.masterKeyStored() ? BytesToHexText(device.masterKey()) : QStringLiteral("none"),
             masterKey);
}

void tst_SimDevice::memoryIsSetFromOutside()
{
    DeviceModel device;
    QCOMPARE(device.password(), QString());
    // A new device holds the empty password, so all-FF digits log in.
    QCOMPARE(Step(device, "85 FF FF FF FF 55"), QString("A8 56")); // the empty password by default

    // An empty refusal means the setting was accepted. "007" keeps its leading zeros, so 00 7F FF
    // FF logs in and all-FF no longer does.
    QVERIFY(device.setPassword("007").refusal.isEmpty());
    QCOMPARE(Step(device, "85 FF FF FF FF 55"), QString("E6"));
    QCOMPARE(Step(device, "85 00 7F FF FF 55"), QString("A8 56"));

    // Setting empty bytes leaves no key stored, so "lay good" gets E4 while masterKey() still
    // returns Master.
    QVERIFY(device.setMasterKey({}).refusal.isEmpty());
    QCOMPARE(Step(device, "lay good"), QString("E4"));
    QCOMPARE(BytesToHexText(device.masterKey()), Master); // still the key in the operator's hand
    QVERIFY(device.setMasterKey(Hex(Other)).refusal.isEmpty());
    QCOMPARE(Step(device, "lay good"), QString("A9 55"));
    // Once Other is stored, laying Master's code gets E4.
    QCOMPARE(Step(device, "lay " + Master), QString("E4"));

    // A three-byte code is refused by both setMasterKey and layMasterKeyCode, and the stored key
    // stays Other.
    QVERIFY(!device.setMasterKey(Hex("01 02 03")).refusal.isEmpty());
    QVERIFY(!device.layMasterKeyCode(Hex("01 02 03")).refusal.isEmpty());
    QCOMPARE(BytesToHexText(device.masterKey()), Other);
}

void tst_SimDevice::laidKeyIsSentWithItsFamilyByteOnlyInReadMode_data()
{
    QTest::addColumn<DeviceFamily>("family");
    QTest::addColumn<QString>("frame");
    // The frame is AA, the eight code bytes, one family byte and 55: 01 for Dallas, 02 for Metakom
    // and 04 for Cyfral.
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
    // A new device refuses a laid key before any mode command arrives.
    QVERIFY(!device.layKey(family, code).refusal.isEmpty());
    // AC enters read mode, the only mode in which the key is sent.
    device.receive(Hex("AC"));
    const Reaction reaction = device.layKey(family, code);
    QVERIFY(reaction.refusal.isEmpty());
    QCOMPARE(BytesToHexText(reaction.reply), frame);
    // AB enters erase mode, and a key is refused there again.
    device.receive(Hex("AB"));
    QVERIFY(!device.layKey(family, code).refusal.isEmpty());
}

void tst_SimDevice::consoleCommandsAreRead_data()
{
    QTest::addColumn<QString>("line");
    // The kind is carried as an int and compared after casting command->kind to int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("digits");

    using K = SimCommand::Kind;
    // Columns left out default to empty text, which is what a command without bytes, numbers or
    // digits yields. Numbers are written joined by single spaces.
    const auto row = [](const char* name, const char* line, K kind, const char* bytes = "",
                        const char* numbers = "", const char* digits = "") {
        QTest::newRow(name) << QString(line) << int(kind) << QString(bytes) << QString(numbers)
                            << QString(digits);
    };
    // Command words and family names may be in any case. Hex may be spaced or compact and in any
    // case, and comes out as upper-case spaced text.
    row("key, spaced hex, any case", "KEY Cyfral 00 00 00 00 01 b8 1c 01", K::LayKey,
        "00 00 00 00 01 B8 1C 01");
    row("key, compact hex", "key dallas 0000000001B81C01", K::LayKey, "00 00 00 00 01 B8 1C 01");
    row("blank", "blank NonBlank", K::LayBlank);
    row("master good or bad", "master bad", K::LayMaster);
    row("master by its code", "Master 01 23 45 67 89 ab cd ef", K::LayMaster, "01 23 45 67 89 AB CD EF");
    row("stored master key", "masterkey 0102030405060708", K::MasterKey, "01 02 03 04 05 06 07 08");
    // "none" in any case is accepted for masterkey and yields no bytes.
    row("no master key stored", "MasterKey NONE", K::MasterKey);
    // The digits stay text, so the leading zeros of "00123456" are kept.
    row("password", "password 00123456", K::Password, "", "", "00123456");
    row("empty password", "password", K::Password);
    row("split", "split 3", K::Split, "", "3");
    row("raw", "raw 11 0d 0A", K::Raw, "11 0D 0A");
    // Spaces around the command are ignored.
    row("replay", "  replay  ", K::Replay);
    row("limit", "limit 65535", K::Limit, "", "65535");
    row("written", "written 0", K::Written, "", "0");
    row("erased", "erased 12", K::Erased, "", "12");
    row("counters", "counters 300 1000 5", K::Counters, "", "300 1000 5");
    row("help", "Help", K::Help);
    row("hangup", "HangUp", K::Hangup);
    row("quit", "quit", K::Quit);
}

void tst_SimDevice::consoleCommandsAreRead()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, bytes);
    QFETCH(QString, numbers);
    QFETCH(QString, digits);

    // ParseSimCommand returns either a SimCommand or a message. A message ends the row with that
    // message as the failure text.
    const auto parsed = ParseSimCommand(line);
    const auto* command = std::get_if<SimCommand>(&parsed);
    if (!command)
        QFAIL(qPrintable(std::get<QString>(parsed)));
    QCOMPARE(int(command->kind), kind);
    QCOMPARE(BytesToHexText(command->bytes), bytes);
    QStringList got;
    // The numbers are joined with spaces to match the numbers column.
    for (int number : command->numbers)
        got.append(QString::number(number));
    QCOMPARE(got.join(' '), numbers);
    QCOMPARE(command->digits, digits);
}

void tst_SimDevice::badConsoleCommandsAreRefused_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("unknown") << "frobnicate";
    // Codes must be exactly eight bytes of hex, and families other than the three known ones are
    // refused.
    QTest::newRow("key too short") << "key dallas 0102";
    QTest::newRow("key too long") << "key dallas 0000000001B81C0101";
    QTest::newRow("key not hex") << "key dallas 0000000001B81CZZ";
    QTest::newRow("key unknown family") << "key tm2004 0000000001B81C01";
    QTest::newRow("blank unknown") << "blank shiny";
    QTest::newRow("master unknown") << "master maybe";
    QTest::newRow("master alone") << "master";
    QTest::newRow("master code too short") << "master 0102";
    QTest::newRow("masterkey alone") << "masterkey";
    QTest::newRow("masterkey code too long") << "masterkey 010203040506070809";
    // A password has at most eight digits in one word and nothing but digits.
    QTest::newRow("password of nine digits") << "password 123456789";
    QTest::newRow("password with a letter") << "password 12a";
    QTest::newRow("password negative") << "password -1";
    QTest::newRow("password in two words") << "password 12 34";
    // split needs a number of at least 1.
    QTest::newRow("split 0") << "split 0";
    QTest::newRow("split not a number") << "split many";
    QTest::newRow("raw nothing") << "raw";
    // raw needs at least one byte and an even number of hex digits.
    QTest::newRow("raw odd digits") << "raw 1";
    QTest::newRow("raw not hex") << "raw zz";
    // Counter values must lie between 0 and 65535, and counters refuses two numbers.
    QTest::newRow("limit too big") << "limit 65536";
    QTest::newRow("limit negative") << "limit -1";
    QTest::newRow("erased too big") << "erased 65536";
    QTest::newRow("counters two numbers") << "counters 1 2";
    // replay and help take no argument.
    QTest::newRow("replay with argument") << "replay now";
    QTest::newRow("help with argument") << "help master";
}

void tst_SimDevice::badConsoleCommandsAreRefused()
{
    QFETCH(QString, line);
    const auto parsed = ParseSimCommand(line);
    QVERIFY(std::holds_alternative<QString>(parsed));
    // Every refusal must carry a message to show the operator.
    QVERIFY(!std::get<QString>(parsed).isEmpty());
}

void tst_SimDevice::frameIsCutIntoNearlyEqualPieces_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QList<int>>("sizes");
    // Pieces are as equal as possible, with the larger ones first: 11 bytes in 3 pieces gives 4, 4
    // and 3.
    QTest::newRow("11 in 3") << 11 << 3 << QList<int>{4, 4, 3};
    QTest::newRow("8 in 2") << 8 << 2 << QList<int>{4, 4};
    QTest::newRow("one piece") << 11 << 1 << QList<int>{11};
    // With more pieces asked for than bytes, each byte becomes a piece, so only two pieces come
    // back.
    QTest::newRow("more pieces than bytes") << 2 << 5 << QList<int>{1, 1};
}

void tst_SimDevice::frameIsCutIntoNearlyEqualPieces()
{
    QFETCH(int, length);
    QFETCH(int, pieces);
    QFETCH(QList<int>, sizes);

    QByteArray frame;
    // Each byte holds its own index, so joining the pieces shows whether the order was kept.
    for (int i = 0; i < length; ++i)
        frame.append(char(i));
    const QList<QByteArray> parts = SplitIntoPieces(frame, pieces);
    QList<int> got;
    for (const QByteArray& part : parts)
        got.append(int(part.size()));
    QCOMPARE(got, sizes);
    // Joining the pieces must give back the frame unchanged, with nothing lost or repeated.
    QCOMPARE(parts.join(), frame);
}

QTEST_APPLESS_MAIN(tst_SimDevice)
#include "tst_SimDevice.moc"
