// Operator feedback: the mode display of the Keys page, the timing of the two
// message lines, the sound cues and the traffic log.

#include "DeviceTestRig.h"

#include "support/ui/QtSoundPlayer.h"

#include <QTemporaryDir>
#include <QTest>

// Each slot builds a new FeedbackRig, and its widgets, mode display, message lines, sound player
// and log start fresh every time. The rig's timing is advanced by hand, so message intervals end
// only where a slot advances it.
class OperatorFeedbackTest : public QObject
{
    Q_OBJECT
private slots:
    void modeDisplay_data();
    void modeDisplay();
    void lampsAreGreyBeforeTheFirstModeDisplay();
    void leavingWriteModeUnchecksTheSeries();
    void secondStatusMessageEndsWithTheFirstInterval();
    void eachServiceMessageStaysThreeSeconds();
    void statusMessageInServiceModeNeverAppears();
    void serviceMessageOutsideServiceModeIsNotShown();
    void directTextStaysUntilTheStatusLineIsWritten();
    void noticeStandsUntilAnotherTextReplacesIt();
    void soundCues_data();
    void soundCues();
    void unplayableSoundBeeps();
    void trafficLogIsCleared();
};

namespace {

// Every control of the mode display switched the "wrong" way, so the neutral step
// has something to undo.
void MessUp(KeysPageWidgets& w)
{
    for (Lamp* lamp : {w.sh1, w.sh2, w.sh3, w.sh4})
        lamp->setColor(ModeDisplay::LitLamp);
    for (QWidget* bold :
         std::initializer_list<QWidget*>{w.lb1, w.lb2, w.lb3, w.lb4, w.bRead, w.bSave, w.bDel, w.bCreate}) {
        QFont font = bold->font();
        font.setBold(true);
        bold->setFont(font);
    }
    for (QWidget* shown : std::initializer_list<QWidget*>{w.pPast4Bytes, w.pMakedKeys, w.cbInc, w.cbRnd,
                                                          w.cbAutoWrite, w.cbEraseBeforeWrite})
        shown->show();
    // These are the opposite of what each mode must leave: bShowCRC disabled, and the archive
    // buttons enabled wherever the row expects it.
    w.bShowCRC->setEnabled(true);
    w.bPrintArch->setEnabled(false);
    w.bCreateOrder->setEnabled(false);
}

// The names come out in a fixed order, buttons before labels, so the expected lists in
// modeDisplay_data must follow that order, for example "bRead" before "lb1".
QStringList BoldNames(const KeysPageWidgets& w)
{
    QStringList names;
    for (const QWidget* x : std::initializer_list<const QWidget*>{w.bRead, w.bSave, w.bCreate, w.bDel, w.lb1,
                                                                  w.lb2, w.lb3, w.lb4})
        if (x->font().bold())
            names << x->objectName();
    return names;
}

// isHidden reports the widget's own hide and show state, whether or not its parents are on screen.
// MessUp shows pMakedKeys, and no row expects it, so every mode must hide it.
QStringList ShownNames(const KeysPageWidgets& w)
{
    QStringList names;
    for (const QWidget* x : std::initializer_list<const QWidget*>{
             w.cbAutoWrite, w.cbEraseBeforeWrite, w.cbInc, w.cbRnd, w.pPast4Bytes, w.pMakedKeys})
        if (!x->isHidden())
            names << x->objectName();
    return names;
}

} // namespace

void OperatorFeedbackTest::modeDisplay_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("litLamp");
    QTest::addColumn<QStringList>("bold");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("archiveButtonsEnabled");
    QTest::addColumn<bool>("writeEnabled");

    // Mode 0 and service mode 5 light no lamp and show no extra control. Create mode 3 and erase
    // mode 4 disable the archive buttons, and only erase mode 4 also disables save.
    QTest::newRow("none") << 0 << 0 << QStringList{} << QStringList{} << true << true;
    QTest::newRow("read") << 1 << 1 << QStringList{"bRead", "lb1"} << QStringList{"cbAutoWrite"} << true
                          << true;
    QTest::newRow("write") << 2 << 2 << QStringList{"bSave", "lb2"}
                           << QStringList{"cbEraseBeforeWrite", "cbInc", "cbRnd"} << true << true;
    QTest::newRow("create") << 3 << 3 << QStringList{"bCreate", "lb3"} << QStringList{"pPast4Bytes"} << false
                            << true;
    QTest::newRow("erase offers no write")
        << 4 << 4 << QStringList{"bDel", "lb4"} << QStringList{} << false << false;
    QTest::newRow("service") << 5 << 0 << QStringList{} << QStringList{} << true << true;
}

void OperatorFeedbackTest::modeDisplay()
{
    QFETCH(int, mode);
    QFETCH(int, litLamp);
    QFETCH(QStringList, bold);
    QFETCH(QStringList, shown);
    QFETCH(bool, archiveButtonsEnabled);
    QFETCH(bool, writeEnabled);

    FeedbackRig rig;
    KeysPageWidgets& w = rig.w;
    MessUp(w);
    // Save is enabled first, so a false writeEnabled can only come from ShowModeControls.
    w.bSave->setEnabled(true);
    rig.modeDisplay.ShowModeControls(mode);

    QCOMPARE(w.litLamp(), litLamp);
    // The unlit colour is read from sh1's palette after the call. With litLamp 0 all four lamps
    // must match it, otherwise exactly three.
    const QColor unlit = w.sh1->palette().color(QPalette::Button);
    int unlitCount = 0;
    for (const Lamp* lamp : {w.sh1, w.sh2, w.sh3, w.sh4})
        unlitCount += lamp->color() == unlit;
    QCOMPARE(unlitCount, litLamp == 0 ? 4 : 3);
    QCOMPARE(BoldNames(w), bold);
    QCOMPARE(ShownNames(w), shown);
    QCOMPARE(w.bPrintArch->isEnabled(), archiveButtonsEnabled);
    QCOMPARE(w.bCreateOrder->isEnabled(), archiveButtonsEnabled);
    // bShowCRC is disabled in every row, since MessUp enabled it and no mode is expected to keep
    // it.
    QVERIFY(!w.bShowCRC->isEnabled());
    QCOMPARE(w.bSave->isEnabled(), writeEnabled);
    // The units with controls of their own follow the mode shown.
    QCOMPARE(rig.shownModes, QList<int>{mode});
}

// Before any mode is shown, the lamps are plain gray rather than the palette colour used for unlit
// lamps later.
void OperatorFeedbackTest::lampsAreGreyBeforeTheFirstModeDisplay()
{
    FeedbackRig rig;
    for (const Lamp* lamp : {rig.w.sh1, rig.w.sh2, rig.w.sh3, rig.w.sh4})
        QCOMPARE(lamp->color(), QColor(Qt::gray));
}

// Showing write mode again keeps a checked series box. Moving to read mode or to service mode 5
// unchecks it.
void OperatorFeedbackTest::leavingWriteModeUnchecksTheSeries()
{
    FeedbackRig rig;
    rig.modeDisplay.ShowModeControls(2);
    rig.w.cbInc->setChecked(true);
    rig.modeDisplay.ShowModeControls(2);
    QVERIFY(rig.w.cbInc->isChecked());
    rig.modeDisplay.ShowModeControls(1);
    QVERIFY(!rig.w.cbInc->isChecked());

    rig.modeDisplay.ShowModeControls(2);
    rig.w.cbRnd->setChecked(true);
    rig.modeDisplay.ShowModeControls(5);
    QVERIFY(!rig.w.cbRnd->isChecked());
}

// The second message does not restart the timer. "first" is shown at 0 ms and "second" at 1000 ms;
// "second" is still there at 2999 ms and cleared at 3000 ms, when the first interval ends.
void OperatorFeedbackTest::secondStatusMessageEndsWithTheFirstInterval()
{
    FeedbackRig rig;
    rig.lines.ShowStatusMessage("first");
    rig.timing.advance(1000);
    rig.lines.ShowStatusMessage("second");
    QCOMPARE(rig.w.lMess->text(), QString("second"));
    rig.timing.advance(1999);
    QCOMPARE(rig.w.lMess->text(), QString("second"));
    rig.timing.advance(1);
    QCOMPARE(rig.w.lMess->text(), QString());
}

// Service messages restart their interval. "second" arrives at 1000 ms, is still shown at 3999 ms
// and is cleared at 4000 ms.
void OperatorFeedbackTest::eachServiceMessageStaysThreeSeconds()
{
    FeedbackRig rig;
    rig.modeDisplay.ShowModeControls(5);
    rig.lines.ShowServiceMessage("first");
    rig.timing.advance(1000);
    rig.lines.ShowServiceMessage("second");
    rig.timing.advance(2999);
    QCOMPARE(rig.w.lMessService->text(), QString("second"));
    rig.timing.advance(1);
    QCOMPARE(rig.w.lMessService->text(), QString());
}

// A status message given in service mode is dropped rather than held back. Switching to read mode
// later shows nothing, either at once or after six seconds.
void OperatorFeedbackTest::statusMessageInServiceModeNeverAppears()
{
    FeedbackRig rig;
    rig.modeDisplay.ShowModeControls(5);
    rig.lines.ShowStatusMessage("hidden");
    QCOMPARE(rig.w.lMess->text(), QString());
    rig.modeDisplay.ShowModeControls(1);
    rig.timing.advance(1000);
    QCOMPARE(rig.w.lMess->text(), QString());
    rig.timing.advance(5000);
    QCOMPARE(rig.w.lMess->text(), QString());
}

// The service line shows messages only in mode 5, so read mode leaves it empty.
void OperatorFeedbackTest::serviceMessageOutsideServiceModeIsNotShown()
{
    FeedbackRig rig;
    rig.modeDisplay.ShowModeControls(1);
    rig.lines.ShowServiceMessage("hidden");
    QCOMPARE(rig.w.lMessService->text(), QString());
}

// Text set directly starts no interval and is still there after ten seconds. An interval started
// by ShowStatusMessage still clears any direct text that replaced its own message.
void OperatorFeedbackTest::directTextStaysUntilTheStatusLineIsWritten()
{
    FeedbackRig rig;
    rig.lines.SetStatusLineText("Нет ответа от прибора!");
    rig.timing.advance(10000);
    QCOMPARE(rig.w.lMess->text(), QString("Нет ответа от прибора!"));

    // An interval that was already running clears it when it ends.
    rig.lines.ShowStatusMessage("Ключ прочитан!");
    rig.timing.advance(1000);
    rig.lines.SetStatusLineText("Лимит исчерпан!");
    rig.timing.advance(1999);
    QCOMPARE(rig.w.lMess->text(), QString("Лимит исчерпан!"));
    rig.timing.advance(1);
    QCOMPARE(rig.w.lMess->text(), QString());
}

// A notice outlives an empty direct text and an empty status message, even after ten seconds. Only
// a non-empty text replaces it, and that text then clears after the usual 3000 ms.
void OperatorFeedbackTest::noticeStandsUntilAnotherTextReplacesIt()
{
    FeedbackRig rig;
    rig.lines.ShowStatusMessage("Ключ прочитан!");
    rig.lines.ShowStatusNotice("Адаптер прибора найден на порту ttyUSB1 (был ttyUSB0)");
    // The device confirming read mode, and the running interval ending, clear nothing.
    rig.lines.SetStatusLineText(QString());
    rig.timing.advance(10000);
    rig.lines.ShowStatusMessage(QString());
    QCOMPARE(rig.w.lMess->text(), QString("Адаптер прибора найден на порту ttyUSB1 (был ttyUSB0)"));

    // The next text replaces it, and clears as every text does.
    rig.lines.ShowStatusMessage("Ключ добавлен!");
    QCOMPARE(rig.w.lMess->text(), QString("Ключ добавлен!"));
    rig.timing.advance(3000);
    QCOMPARE(rig.w.lMess->text(), QString());

    // Direct text also replaces a notice, so an empty direct text written after it leaves the line
    // empty.
    rig.lines.ShowStatusNotice("notice");
    rig.lines.SetStatusLineText("Нет ответа от прибора!");
    rig.lines.SetStatusLineText(QString());
    QCOMPARE(rig.w.lMess->text(), QString());
}

// Cues 0 to 3 each play one file from the sound folder. Values outside that range, 4 and -1 here,
// play nothing.
void OperatorFeedbackTest::soundCues_data()
{
    QTest::addColumn<int>("cue");
    QTest::addColumn<QStringList>("played");
    QTest::newRow("0 read") << 0 << QStringList{"/opt/krv/sound/read.wav"};
    QTest::newRow("1 write") << 1 << QStringList{"/opt/krv/sound/write.wav"};
    QTest::newRow("2 erase") << 2 << QStringList{"/opt/krv/sound/erase.wav"};
    QTest::newRow("3 error") << 3 << QStringList{"/opt/krv/sound/error.wav"};
    QTest::newRow("4 nothing") << 4 << QStringList{};
    QTest::newRow("-1 nothing") << -1 << QStringList{};
}

void OperatorFeedbackTest::soundCues()
{
    QFETCH(int, cue);
    QFETCH(QStringList, played);
    FeedbackRig rig;
    rig.lines.SoundCue(cue);
    QCOMPARE(rig.sound.played, played);
}

// The file is missing from a fresh temporary folder, so play() cannot play it and calls the beep
// callback exactly once.
void OperatorFeedbackTest::unplayableSoundBeeps()
{
    QTemporaryDir dir;
    int beeps = 0;
    QtSoundPlayer player([&beeps] { ++beeps; });
    player.play(dir.filePath("sound/missing.wav"));
    QCOMPARE(beeps, 1);
}

// Two lines are added so the check shows that SpeedButton3Click removes all of them, not only the
// last.
void OperatorFeedbackTest::trafficLogIsCleared()
{
    FeedbackRig rig;
    rig.log.AddLogLine("AA 01");
    rig.log.AddLogLine("33");
    QCOMPARE(rig.w.logLines(), QStringList({"AA 01", "33"}));
    rig.log.SpeedButton3Click();
    QVERIFY(rig.w.logLines().isEmpty());
}

QTEST_MAIN(OperatorFeedbackTest)
#include "tst_operator_feedback.moc"
