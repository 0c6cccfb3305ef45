// The receive dispatch: every rule of cpRxChar and AccumulateFrame on pieces as the
// device sends them, the replay, the first-connect check, the frame time-out, the
// bounds on what a flood can make it keep, and the page switch commands.

#include "DeviceTestRig.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// Each slot builds its own ProtocolRig, so no link state, clock time or recorded reaction carries
// over from one case to the next.
class DispatchTest : public QObject
{
    Q_OBJECT
private slots:
    void piecesAreDispatched_data();
    void piecesAreDispatched();
    void replayInServiceModeChangesNoState();
    void eraseAcknowledgementDisablesWriting();
    void notificationWithoutBytesChangesNothing();
    void silentDeviceIsReportedAfterTwoSeconds();
    void startingTheCheckKeepsARunningInterval();
    void acknowledgementEndsTheCheck();
    void unfinishedFrameIsDroppedAfterItsTimeOut();
    void frameCompletedInTimeIsNotDropped();
    void staleBytesDoNotHideTheMasterKey();
    void floodKeepsOnlyTheNewestBytes();
    void longPiecesAreLoggedInBoundedLines();
    void trafficLogKeepsTheNewestLines();
};

// Each row sets the state through enter, where deviceMode is the mode requested and
// pendingOperation the mode confirmed. It then injects the hex pieces one notification at a time
// and states the result: the reactions recorded, the bytes written back, what stays in the receive
// buffer, the confirmed mode afterwards, which also picks the lit lamp, and the status line text.
void DispatchTest::piecesAreDispatched_data()
{
    QTest::addColumn<int>("deviceMode");
    QTest::addColumn<int>("pendingOperation");
    QTest::addColumn<int>("serviceCommand");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("reactions");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("rxBuffer");
    QTest::addColumn<int>("shownMode");
    QTest::addColumn<QString>("statusLine"); // "before" when untouched

    // The status line is preset to this text, so a row that expects it proves the dispatch left
    // the line alone.
    const QString before = "before";
    // An eleven-byte read-key frame from AA to 55. Row "in two pieces" shows the eight bytes after
    // AA are reported as the code and the byte before 55 as the type; here that gives code 00 00
    // 00 00 01 B8 1C 01 and type 1.
    const QString frame = "AA 00 00 00 00 01 B8 1C 01 01 55";
    const QString frameReaction = "ReadKeyFrame 00 00 00 00 01 B8 1C 01 type 1";

    // The replay request.
    QTest::newRow("replay request repeats the read action")
        << 1 << 1 << 0 << QStringList{"11"} << QStringList{"bReadClick"} << ""
        << "" << 1 << before;
    // A lone 0x11 with requested and confirmed mode n, for n in 1..4, is recorded as the n-th
    // action name in RecordingReactions' table. Nothing is written and the buffer ends empty.
    QTest::newRow("replay request repeats the write action")
        << 2 << 2 << 0 << QStringList{"11"} << QStringList{"bSaveClick"} << ""
        << "" << 2 << before;
    QTest::newRow("replay request repeats the create action")
        << 3 << 3 << 0 << QStringList{"11"} << QStringList{"bCreateClick"} << ""
        << "" << 3 << before;
    QTest::newRow("replay request repeats the erase action")
        << 4 << 4 << 0 << QStringList{"11"} << QStringList{"bDelClick"} << ""
        << "" << 4 << before;
    // In service mode the replay writes C4 itself instead of asking for an action.
    // replayInServiceModeChangesNoState shows that command 153 and both modes survive it.
    QTest::newRow("replay request in service mode sends C4 alone")
        << 5 << 5 << 153 << QStringList{"11"} << QStringList{} << "C4"
        << "" << 5 << before;
    // With no mode confirmed, the replay still writes: one zero byte.
    QTest::newRow("replay request with no confirmed mode sends one zero byte")
        << 0 << 0 << 0 << QStringList{"11"} << QStringList{} << "00"
        << "" << 0 << before;
    // The three gathered bytes AA 01 02 are gone once 11 arrives, because the expected buffer is
    // empty.
    QTest::newRow("replay request drops a frame being gathered")
        << 1 << 1 << 0 << QStringList{"AA 01 02", "11"} << QStringList{"bReadClick"} << ""
        << "" << 1 << before;
    // Only a piece that is 0x11 alone is a replay. Here the 33 that follows does not confirm read
    // mode either, so the confirmed mode stays 0 and both bytes wait.
    QTest::newRow("0x11 followed by more bytes is no replay request")
        << 1 << 0 << 0 << QStringList{"11 33"} << QStringList{} << ""
        << "11 33" << 0 << before;

    // Read mode.
    QTest::newRow("acknowledgement confirms read mode and clears the status line")
        << 1 << 0 << 0 << QStringList{"33"} << QStringList{} << ""
        << "" << 1 << "";
    // The bytes after 33 in the same piece are discarded, so AA 01 does not start a frame.
    QTest::newRow("acknowledgement drops the bytes after it")
        << 1 << 0 << 0 << QStringList{"33 AA 01"} << QStringList{} << ""
        << "" << 1 << "";
    // 0x49 confirms read mode just as 33 does, but it puts catalog text 36 on the status line
    // instead of clearing it.
    QTest::newRow("used-up limit confirms read mode with its message")
        << 1 << 0 << 0 << QStringList{"49"} << QStringList{} << ""
        << "" << 1 << "Лимит исчерпан!";
    QTest::newRow("read-key frame in one piece")
        << 1 << 1 << 0 << QStringList{frame} << QStringList{frameReaction} << ""
        << "" << 1 << before;
    QTest::newRow("read-key frame in two pieces")
        << 1 << 1 << 0 << QStringList{"AA 01 02", "03 04 05 06 07 08 02 55"}
        << QStringList{"ReadKeyFrame 01 02 03 04 05 06 07 08 type 2"} << ""
        << "" << 1 << before;
    // split(' ') makes eleven one-byte pieces. The frame is gathered across all of them and
    // reported once.
    QTest::newRow("read-key frame one byte at a time")
        << 1 << 1 << 0 << frame.split(' ') << QStringList{frameReaction} << ""
        << "" << 1 << before;
    // The second AA restarts the gathering from itself. The eight bytes from it are fewer than the
    // eleven a frame needs, so they wait and nothing is reported.
    QTest::newRow("a new frame start drops the unfinished frame")
        << 1 << 1 << 0 << QStringList{"AA 01 02", "AA 04 05 06 07 08 01 55"} << QStringList{} << ""
        << "AA 04 05 06 07 08 01 55" << 1 << before;
    // The bytes after the closing 55 go with the frame, so 33 44 does not act as an
    // acknowledgement.
    QTest::newRow("bytes after a complete frame are dropped")
        << 1 << 1 << 0 << QStringList{frame + " 33 44"} << QStringList{frameReaction} << ""
        << "" << 1 << before;
    // At the start of a later piece, 33 acknowledges although a frame is being gathered. It
    // empties the buffer and clears the status line.
    QTest::newRow("a later piece starting with 0x33 is an acknowledgement")
        << 1 << 1 << 0 << QStringList{"AA 01 02", "33 04 05"} << QStringList{} << ""
        << "" << 1 << "";
    QTest::newRow("a later piece starting with 0x49 is the limit message")
        << 1 << 1 << 0 << QStringList{"AA 01 02", "49 04"} << QStringList{} << ""
        << "" << 1 << "Лимит исчерпан!";
    // With read requested but nothing confirmed, the whole frame stays in the buffer and no key is
    // reported.
    QTest::newRow("a frame before read mode is confirmed is no key")
        << 1 << 0 << 0 << QStringList{frame} << QStringList{} << "" << frame << 0 << before;
    // With nothing requested, 33 has no mode to confirm and waits in the buffer.
    QTest::newRow("acknowledgement before any request waits in the buffer")
        << 0 << 0 << 0 << QStringList{"33"} << QStringList{} << ""
        << "33" << 0 << before;

    // Write mode.
    QTest::newRow("acknowledgement confirms write mode")
        << 2 << 1 << 0 << QStringList{"33"} << QStringList{} << ""
        << "" << 2 << before;
    // With write requested and read confirmed, E9 is the used-up limit and the confirmed mode
    // stays 1.
    QTest::newRow("0xE9 answering the write command is the used-up limit")
        << 2 << 1 << 0 << QStringList{"E9"} << QStringList{"WriteLimitReached"} << ""
        << "" << 1 << before;
    // addRow adds one row per byte and formats the name with %s. With write both requested and
    // confirmed, each of these bytes is reported as a write result.
    for (const char* result : {"43", "44", "46", "47", "48"})
        QTest::addRow("write result %s", result)
            << 2 << 2 << 0 << QStringList{result} << QStringList{QString("WriteResult ") + result} << ""
            << "" << 2 << before;
    // The roles of the two modes are swapped from the row above, and E9 becomes a write result.
    // Which meaning E9 has depends on which mode is confirmed.
    QTest::newRow("0xE9 in confirmed write mode with another mode requested is a write result")
        << 1 << 2 << 0 << QStringList{"E9"} << QStringList{"WriteResult E9"} << ""
        << "" << 2 << before;
    // With write only requested, 44 is not taken and waits.
    QTest::newRow("a write result needs write mode confirmed")
        << 2 << 1 << 0 << QStringList{"44"} << QStringList{} << ""
        << "44" << 1 << before;
    // 45 is not in the write-result list above, so in write mode it waits.
    QTest::newRow("an erase result in write mode waits in the buffer")
        << 2 << 2 << 0 << QStringList{"45"} << QStringList{} << ""
        << "45" << 2 << before;

    // Create and erase modes.
    QTest::newRow("acknowledgement confirms create mode")
        << 3 << 1 << 0 << QStringList{"33"} << QStringList{} << ""
        << "" << 3 << before;
    // An acknowledgement confirms whatever mode is requested, here erase, over a confirmed read
    // mode.
    QTest::newRow("acknowledgement confirms erase mode")
        << 4 << 1 << 0 << QStringList{"33"} << QStringList{} << ""
        << "" << 4 << before;
    // With erase requested and confirmed, these three bytes are erase results. 46 and 48 are also
    // write results in write mode.
    for (const char* result : {"45", "46", "48"})
        QTest::addRow("erase result %s", result)
            << 4 << 4 << 0 << QStringList{result} << QStringList{QString("EraseResult ") + result} << ""
            << "" << 4 << before;
    // Erase is confirmed but read is requested, so 45 waits: an erase result needs both modes set
    // to erase.
    QTest::newRow("an erase result needs erase mode requested too")
        << 1 << 4 << 0 << QStringList{"45"} << QStringList{} << ""
        << "45" << 4 << before;

    // Service mode.
    QTest::newRow("first counters piece confirms service mode and starts gathering")
        << 5 << 1 << 0 << QStringList{"AA 01 2C"} << QStringList{} << ""
        << "AA 01 2C" << 5 << before;
    // The two pieces make an eight-byte counters frame from AA to 55. It is reported whole, and 33
    // is written back.
    QTest::newRow("counters frame in two pieces is shown and acknowledged")
        << 5 << 1 << 0 << QStringList{"AA 01 2C", "03 E8 00 05 55"}
        << QStringList{"ShowDeviceCounters AA 01 2C 03 E8 00 05 55"} << "33"
        << "" << 5 << before;
    // AB alone confirms service mode as well and is kept as the start of a gathering.
    QTest::newRow("0xAB confirms service mode as well")
        << 5 << 1 << 0 << QStringList{"AB"} << QStringList{} << ""
        << "AB" << 5 << before;
    // AB at the start of a later piece discards AA 01 2C and gathering restarts from AB 02.
    QTest::newRow("a later piece starting with 0xAB starts the gathering anew")
        << 5 << 1 << 0 << QStringList{"AA 01 2C", "AB 02"} << QStringList{} << ""
        << "AB 02" << 5 << before;
    // With command 153 pending and service mode confirmed, the same bytes that would show counters
    // go to the service reply instead, and nothing is written back.
    QTest::newRow("a counters frame while a service command is pending goes to its reply")
        << 5 << 5 << 153 << QStringList{"AA 01 2C 03 E8 00 05 55"}
        << QStringList{"ServiceReply 153: AA 01 2C 03 E8 00 05 55"} << ""
        << "" << 5 << before;
    // The pending command 133 receives the two bytes as they came and the buffer stays empty.
    QTest::newRow("password reply goes to the pending service command")
        << 5 << 5 << 133 << QStringList{"A8 56"} << QStringList{"ServiceReply 133: A8 56"} << ""
        << "" << 5 << before;
    // Pieces are not gathered for a pending command: each one gives its own reply.
    QTest::newRow("each piece goes to the pending service command on its own")
        << 5 << 5 << 133 << QStringList{"A8", "56"}
        << QStringList{"ServiceReply 133: A8", "ServiceReply 133: 56"} << ""
        << "" << 5 << before;
    // Without service mode confirmed, the bytes wait and do not confirm it.
    QTest::newRow("a service reply needs service mode confirmed")
        << 5 << 0 << 133 << QStringList{"A8 56"} << QStringList{} << ""
        << "A8 56" << 0 << before;
    QTest::newRow("master key accepted")
        << 5 << 5 << 0 << QStringList{"A9 55"} << QStringList{"MasterKeyAccepted"} << ""
        << "" << 5 << before;
    // A9 and 55 in separate pieces are joined before the acceptance is recognised.
    QTest::newRow("master key acceptance in two pieces")
        << 5 << 5 << 0 << QStringList{"A9", "55"} << QStringList{"MasterKeyAccepted"} << ""
        << "" << 5 << before;
    QTest::newRow("master key refused")
        << 5 << 5 << 0 << QStringList{"E4"} << QStringList{"MasterKeyRefused"} << ""
        << "" << 5 << before;
    // E4 is a refusal only as the whole buffer; two of them just wait.
    QTest::newRow("a refusal byte among others is no refusal")
        << 5 << 5 << 0 << QStringList{"E4 E4"} << QStringList{} << ""
        << "E4 E4" << 5 << before;
    // With read mode both requested and confirmed, the master key reply is not recognised.
    QTest::newRow("a master key reply outside service mode waits in the buffer")
        << 1 << 1 << 0 << QStringList{"A9 55"} << QStringList{} << ""
        << "A9 55" << 1 << before;
}

// Runs one row of piecesAreDispatched_data.
void DispatchTest::piecesAreDispatched()
{
    QFETCH(int, deviceMode);
    QFETCH(int, pendingOperation);
    QFETCH(int, serviceCommand);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, reactions);
    QFETCH(QString, written);
    QFETCH(QString, rxBuffer);
    QFETCH(int, shownMode);
    QFETCH(QString, statusLine);

    ProtocolRig rig;
    rig.enter(deviceMode, pendingOperation, serviceCommand);
    // Set after enter, because enter does not reset the status line.
    rig.w.lMess->setText("before");
    for (const QString& piece : pieces)
        rig.link.inject(Hex(piece));

    QCOMPARE(rig.reactions.calls, reactions);
    // Counts only bytes written since enter cleared the link's writes.
    QCOMPARE(BytesToHexText(rig.link.written()), written);
    QCOMPARE(BytesToHexText(rig.protocol.RxBuffer()), rxBuffer);
    // PendingOperation reads the confirmed mode.
    QCOMPARE(rig.protocol.PendingOperation(), shownMode);
    // Only modes 1 to 4 have a lamp, so mode 0 and the service mode 5 must leave all four dark.
    QCOMPARE(rig.w.litLamp(), shownMode >= 1 && shownMode <= 4 ? shownMode : 0);
    QCOMPARE(rig.w.lMess->text(), statusLine);
    // In no row does the dispatch change the requested mode.
    QCOMPARE(rig.protocol.DeviceMode(), deviceMode);
    // Every piece is logged as it came, whatever it meant.
    QCOMPARE(rig.w.logLines(), pieces);
}

// Starts where the replay writes C4 and checks the state left behind it.
void DispatchTest::replayInServiceModeChangesNoState()
{
    ProtocolRig rig;
    rig.enter(5, 5, 153);
    rig.link.inject(Hex("11"));
    QCOMPARE(rig.protocol.DeviceMode(), 5);
    QCOMPARE(rig.protocol.ServiceCommand(), 153);
    QCOMPARE(rig.protocol.PendingOperation(), 5);
}

// Confirming erase disables bSave even when it was enabled, and the mode display shows mode 4
// exactly once.
void DispatchTest::eraseAcknowledgementDisablesWriting()
{
    ProtocolRig rig;
    rig.enter(4, 1, 0);
    rig.w.bSave->setEnabled(true);
    rig.link.inject(Hex("33"));
    QVERIFY(!rig.w.bSave->isEnabled());
    QCOMPARE(rig.shownModes, QList<int>{4});
}

void DispatchTest::notificationWithoutBytesChangesNothing()
{
    ProtocolRig rig;
    rig.enter(5, 5, 154); // any piece at all would show a service reply here
    // An rxChar notification with no bytes must not be taken as a piece.
    rig.link.inject(QByteArray());
    QVERIFY(rig.reactions.calls.isEmpty());
    QVERIFY(rig.w.logLines().isEmpty());
    QVERIFY(rig.link.writes.isEmpty());
}

// The check runs from construction and reports once, at exactly 2000 ms: 1999 ms leaves the status
// line alone, one more puts catalog text 133 there. Another 10000 ms give no second report and
// nothing is written.
void DispatchTest::silentDeviceIsReportedAfterTwoSeconds()
{
    ProtocolRig rig;
    QSignalSpy silent(&rig.protocol, &DeviceProtocol::deviceSilent);
    rig.w.lMess->setText("before");
    QVERIFY(rig.protocol.FirstConnectCheckRunning()); // runs from creation
    rig.timing.advance(1999);
    QCOMPARE(rig.w.lMess->text(), QString("before"));
    rig.timing.advance(1);
    QCOMPARE(rig.w.lMess->text(), QString("Нет ответа от прибора!"));
    QCOMPARE(silent.count(), 1);
    rig.timing.advance(10000);
    QCOMPARE(silent.count(), 1);
    QVERIFY(rig.link.writes.isEmpty()); // nothing more is sent by itself
}

// A start while the check runs keeps the first deadline: 1500 plus 500 ms from creation reports. A
// start after the check has lapsed runs a full 2000 ms from that start, so the second report comes
// at 1999 plus 1.
void DispatchTest::startingTheCheckKeepsARunningInterval()
{
    ProtocolRig rig;
    QSignalSpy silent(&rig.protocol, &DeviceProtocol::deviceSilent);
    rig.timing.advance(1500);
    rig.protocol.StartFirstConnectCheck();
    rig.timing.advance(500);
    QCOMPARE(silent.count(), 1);
    rig.protocol.StartFirstConnectCheck();
    rig.timing.advance(1999);
    QCOMPARE(silent.count(), 1);
    rig.timing.advance(1);
    QCOMPARE(silent.count(), 2);
}

// An acknowledgement with read requested stops the check, so 5000 ms pass with no silence report
// and no catalog text on the status line.
void DispatchTest::acknowledgementEndsTheCheck()
{
    ProtocolRig rig;
    QSignalSpy silent(&rig.protocol, &DeviceProtocol::deviceSilent);
    rig.protocol.SetDeviceMode(1);
    rig.link.inject(Hex("33"));
    QVERIFY(!rig.protocol.FirstConnectCheckRunning());
    rig.timing.advance(5000);
    QCOMPARE(silent.count(), 0);
    QCOMPARE(rig.w.lMess->text(), QString());
}

// The unfinished frame lasts 199 ms and is dropped at 200, with catalog text 33 logged after the
// piece. The eight bytes that follow lack the AA start, so they report nothing.
void DispatchTest::unfinishedFrameIsDroppedAfterItsTimeOut()
{
    ProtocolRig rig;
    rig.enter(1, 1, 0);
    rig.link.inject(Hex("AA 01 02"));
    rig.timing.advance(199);
    QCOMPARE(BytesToHexText(rig.protocol.RxBuffer()), QString("AA 01 02"));
    rig.timing.advance(1);
    QVERIFY(rig.protocol.RxBuffer().isEmpty());
    QCOMPARE(rig.w.logLines(), QStringList({"AA 01 02", "Буфер сброшен по таймауту!"}));
    rig.link.inject(Hex("03 04 05 06 07 08 01 55")); // the rest alone is no frame
    QVERIFY(rig.reactions.calls.isEmpty());
}

// The rest arrives at 150 ms, inside the time-out, so the frame is reported. The later 1000 ms log
// only the two pieces.
void DispatchTest::frameCompletedInTimeIsNotDropped()
{
    ProtocolRig rig;
    rig.enter(1, 1, 0);
    rig.link.inject(Hex("AA 01 02"));
    rig.timing.advance(150);
    rig.link.inject(Hex("03 04 05 06 07 08 01 55"));
    QCOMPARE(rig.reactions.calls.size(), 1);
    rig.timing.advance(1000);
    QCOMPARE(rig.w.logLines().size(), 2); // no time-out line
}

void DispatchTest::staleBytesDoNotHideTheMasterKey()
{
    // Bytes left by a broken piece would stand in front of the master key's reply,
    // which is recognised only at the start of the buffer.
    ProtocolRig rig;
    rig.enter(5, 5, 0);
    // 07 matches no rule and waits until the 200 ms time-out clears it, so A9 55 then starts the
    // buffer.
    rig.link.inject(Hex("07"));
    rig.timing.advance(200);
    rig.link.inject(Hex("A9 55"));
    QCOMPARE(rig.reactions.calls, QStringList{"MasterKeyAccepted"});
}

// Three hundred pieces of 1000 bytes overflow the buffer. last mirrors the expected content, the
// newest RxBufferLimit bytes of everything injected, so the test checks both which bytes are kept
// and how many.
void DispatchTest::floodKeepsOnlyTheNewestBytes()
{
    ProtocolRig rig;
    rig.enter(0, 0, 0);
    QByteArray last;
    for (int i = 0; i < 300; ++i) {
        QByteArray piece(1000, char(0x30 + i % 3)); // no rule takes these
        // The first byte differs from piece to piece, so the comparison shows which pieces' bytes
        // were kept.
        piece[0] = char(i);
        rig.link.inject(piece);
        last = (last + piece).right(DeviceProtocol::RxBufferLimit);
    }
    QCOMPARE(rig.protocol.RxBuffer().size(), DeviceProtocol::RxBufferLimit);
    QCOMPARE(rig.protocol.RxBuffer(), last);
}

// The seventy bytes 00..45 are logged in lines of at most 32 bytes: 32, 32 and the last 6, which
// are bytes 64 to 69, shown as 40..45.
void DispatchTest::longPiecesAreLoggedInBoundedLines()
{
    ProtocolRig rig;
    rig.enter(0, 0, 0);
    QByteArray piece;
    for (int i = 0; i < 70; ++i)
        piece.append(char(i));
    rig.link.inject(piece);
    const QStringList lines = rig.w.logLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), BytesToHexText(piece.left(32)));
    QCOMPARE(lines.at(1), BytesToHexText(piece.mid(32, 32)));
    QCOMPARE(lines.at(2), QString("40 41 42 43 44 45"));
}

// Writes LogLineLimit plus 10 lines straight to the log. The oldest 10 go, leaving "10" first and
// limit plus 9 last.
void DispatchTest::trafficLogKeepsTheNewestLines()
{
    ProtocolRig rig;
    const int limit = TrafficLog::LogLineLimit;
    for (int i = 0; i < limit + 10; ++i)
        rig.log.AddLogLine(QString::number(i));
    QCOMPARE(rig.w.mmTer->blockCount(), limit);
    QCOMPARE(rig.w.mmTer->document()->lastBlock().text(), QString::number(limit + 9));
    QCOMPARE(rig.w.mmTer->document()->firstBlock().text(), QString::number(10));
}

// Generates main, which runs every private slot of DispatchTest.
QTEST_MAIN(DispatchTest)
#include "tst_device_dispatch.moc"
