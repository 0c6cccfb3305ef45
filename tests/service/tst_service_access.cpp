// Service access on the in-memory link: the lock and its exception at start, the
// password login with its bytes and answers, the master key login, the master key's
// change and deletion, refusals by the device, and relocking by the modes of the Keys
// page.

#include "ServiceRig.h"

#include "device/Protocol.h"
#include "support/OperatorFeedback.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

const char* const PasswordAccepted = "Пароль принят!";
const char* const PasswordWrong = "Пароль неверный!";
const char* const MasterKeyAccepted = "Мастер-ключ принят!";
const char* const MasterKeyWrong = "Мастер-ключ неверный!";
const char* const LayNewMasterKey = "Приложите новый мастер-ключ!";
const char* const NewMasterKeyAccepted = "Новый мастер-ключ принят!";
const char* const MasterKeyDeleted = "Мастер-ключ удалён. Доступ только по паролю!";
const char* const ChangeCaption = "  Сменить мастер-ключ";
const char* const CancelCaption = "  Отменить смену МК";

QColor CaptionColour(const QPushButton* button)
{
    return button->palette().color(QPalette::Active, QPalette::ButtonText);
}

} // namespace

class TestServiceAccess : public QObject
{
    Q_OBJECT
private slots:
    void start_isLockedButForTheMasterKeyAndPasswordButtons_untilReadModeIsShown()
    {
        ServiceRig r;
        QVERIFY(!r.access.ServiceUnlocked());
        QCOMPARE(r.w.enabled(), (QStringList{"bChangeMasterKey", "bDelMasterKey", "bChangePass", "lPass",
                                             "ePass", "bEnterPass"}));
        // Start-up's read command acknowledged: the exception ends.
        r.protocol.SetDeviceMode(DeviceModes::Read);
        r.device("33");
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(false));
    }

    void login_sendsThePasswordBytes_andEmptiesTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty box") << ""
                                   << "85 FF FF FF FF 55";
        QTest::newRow("one digit") << "7"
                                   << "85 7F FF FF FF 55";
        QTest::newRow("four digits") << "1234"
                                     << "85 12 34 FF FF 55";
        QTest::newRow("eight digits") << "12345678"
                                      << "85 12 34 56 78 55";
    }
    void login_sendsThePasswordBytes_andEmptiesTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        ServiceRig r;
        r.enterServiceMode();
        r.w.ePass->setText(typed);
        r.access.bEnterPassClick();
        QCOMPARE(r.sent(), sent);
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
        QCOMPARE(r.w.ePass->text(), QString());
    }

    void passwordThatIsNotDigits_showsMessage50_andSendsNothing()
    {
        ServiceRig r;
        r.enterServiceMode();
        r.w.ePass->setText("12a4"); // pasted: typing could not bring the letter
        r.access.bEnterPassClick();
        QCOMPARE(r.prompts.asked,
                 QStringList{"error: Недопустимые символы в пароле! Пароль может содержать только цифры!"});
        QCOMPARE(r.sent(), QString());
        QCOMPARE(r.protocol.ServiceCommand(), 0);
        QCOMPARE(r.w.ePass->text(), QString());
    }

    void passwordBox_takesDigitsBackspaceAndTab_andEnterLogsIn()
    {
        ServiceRig r;
        r.enterServiceMode();
        r.w.page.show();
        QTest::keyClicks(r.w.ePass, "1a2-b3 4");
        QCOMPARE(r.w.ePass->text(), QString("1234"));
        QTest::keyClick(r.w.ePass, Qt::Key_Backspace);
        QGuiApplication::clipboard()->setText("99");
        QTest::keyClick(r.w.ePass, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(r.w.ePass->text(), QString("123"));
        QTest::keyClick(r.w.ePass, Qt::Key_Return);
        QCOMPARE(r.sent(), QString("85 12 3F FF FF 55"));
    }

    void linkClosed_loginAndMasterKeyActionsSendNothing_andChangeNothing()
    {
        ServiceRig r;
        r.logIn();
        r.link.Close();
        r.w.ePass->setText("1234");
        r.access.bEnterPassClick();
        r.access.bChangeMasterKeyClick();
        r.access.bDelMasterKeyClick();
        QCOMPARE(r.link.writes, QList<QByteArray>());
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
        QCOMPARE(r.w.ePass->text(), QString("1234"));
        QCOMPARE(r.prompts.asked, QStringList());
    }

    void passwordAccepted_unlocksThePage_withMessageAndCue()
    {
        ServiceRig r;
        r.enterServiceMode();
        QSignalSpy unlocked(&r.access, &ServiceAccess::serviceUnlockedChanged);
        r.w.ePass->setText("1234");
        r.access.bEnterPassClick();
        r.device("A8 56");
        QVERIFY(r.access.ServiceUnlocked());
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(true));
        QCOMPARE(r.feedback.serviceMessages, QStringList{PasswordAccepted});
        QCOMPARE(r.feedback.cues, QList<int>{SoundCues::Stored});
        QCOMPARE(unlocked.size(), 1);
        QCOMPARE(unlocked.first().first().toBool(), true);
        // The answer is not acknowledged; the password answer stays awaited.
        QCOMPARE(r.sent(), QString("85 12 34 FF FF 55"));
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
    }

    void passwordAnswer_inTwoPieces_isNotTaken()
    {
        ServiceRig r;
        r.enterServiceMode();
        r.access.bEnterPassClick();
        r.device("A8");
        r.device("56");
        QVERIFY(!r.access.ServiceUnlocked());
        QCOMPARE(r.feedback.serviceMessages, QStringList());
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(false));
    }

    void wrongPassword_showsMessage62_withTheErrorCue_andKeepsThePageLocked()
    {
        ServiceRig r;
        r.enterServiceMode();
        QSignalSpy unlocked(&r.access, &ServiceAccess::serviceUnlockedChanged);
        r.w.ePass->setText("9999");
        r.access.bEnterPassClick();
        r.device("E6");
        QVERIFY(!r.access.ServiceUnlocked());
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(false));
        QCOMPARE(r.feedback.serviceMessages, QStringList{PasswordWrong});
        QCOMPARE(r.feedback.cues, QList<int>{SoundCues::Refused});
        QCOMPARE(unlocked.size(), 0);
        // The next attempt is answered again.
        r.w.ePass->setText("1234");
        r.access.bEnterPassClick();
        r.device("A8 56");
        QVERIFY(r.access.ServiceUnlocked());
    }

    void masterKeyLaid_whileThePasswordAnswerIsAwaited_isIgnored_untilTheCountersAreRefreshed()
    {
        ServiceRig r;
        r.enterServiceMode();
        r.access.bEnterPassClick();
        r.link.writes.clear();
        r.device("A9 55");
        QVERIFY(!r.access.ServiceUnlocked());
        QCOMPARE(r.sent(), QString());
        // "Обновить": the counters frame comes back and the master key counts again.
        r.enterServiceMode();
        r.device("A9 55");
        QVERIFY(r.access.ServiceUnlocked());
        QCOMPARE(r.sent(), QString("33"));
        QCOMPARE(r.feedback.serviceMessages, QStringList{MasterKeyAccepted});
        QCOMPARE(r.feedback.cues, QList<int>{SoundCues::Stored});
    }

    void masterKeyInTwoPieces_isGathered()
    {
        ServiceRig r;
        r.enterServiceMode();
        r.device("A9");
        QVERIFY(!r.access.ServiceUnlocked());
        r.device("55");
        QVERIFY(r.access.ServiceUnlocked());
        QCOMPARE(r.sent(), QString("33"));
    }

    void wrongMasterKey_locksThePage_withMessage72_andTheErrorCue()
    {
        ServiceRig r;
        r.enterServiceMode();
        r.device("A9 55");
        r.forget();
        r.device("E4");
        QVERIFY(!r.access.ServiceUnlocked());
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(false));
        QCOMPARE(r.feedback.serviceMessages, QStringList{MasterKeyWrong});
        QCOMPARE(r.feedback.cues, QList<int>{SoundCues::Refused});
        QCOMPARE(r.sent(), QString());
    }

    void masterKeyChange_waitsForTheNewKey_inRed_andEndsWithItsD()
    {
        ServiceRig r;
        r.logIn();
        QPushButton* button = r.w.bChangeMasterKey;
        const QColor normal = CaptionColour(button);
        r.access.bChangeMasterKeyClick();
        QCOMPARE(r.sent(), QString("99"));
        QCOMPARE(r.protocol.ServiceCommand(), 0x99);
        QVERIFY(!r.access.MasterKeyChangePending()); // not before the device agrees

        r.device("33");
        QVERIFY(r.access.MasterKeyChangePending());
        QCOMPARE(button->text(), QString(CancelCaption));
        QCOMPARE(CaptionColour(button), QColor(Qt::red));
        QCOMPARE(r.feedback.serviceMessages, QStringList{LayNewMasterKey});

        r.device("44"); // "D": the new key is stored
        QCOMPARE(r.sent(), QString("99 33"));
        QVERIFY(!r.access.MasterKeyChangePending());
        QCOMPARE(button->text(), QString(ChangeCaption));
        QCOMPARE(CaptionColour(button), normal);
        QCOMPARE(r.protocol.ServiceCommand(), 0);
        QCOMPARE(r.feedback.serviceMessages, (QStringList{LayNewMasterKey, NewMasterKeyAccepted}));
        QCOMPARE(r.feedback.cues, QList<int>());
    }

    void masterKeyChange_cancelledWithTheButton_restoresTheCaption_withoutAMessage()
    {
        ServiceRig r;
        r.logIn();
        r.access.bChangeMasterKeyClick();
        r.device("33");
        r.feedback = RecordingFeedback();
        r.access.bChangeMasterKeyClick();
        QCOMPARE(r.sent(), QString("99 C5"));
        QCOMPARE(r.protocol.ServiceCommand(), 0x99);
        QVERIFY(r.access.MasterKeyChangePending()); // until the device agrees
        r.device("33");
        QVERIFY(!r.access.MasterKeyChangePending());
        QCOMPARE(r.w.bChangeMasterKey->text(), QString(ChangeCaption));
        QCOMPARE(r.protocol.ServiceCommand(), 0);
        QCOMPARE(r.feedback.serviceMessages, QStringList());
        // A stray "D" now is not a new master key.
        r.device("44");
        QCOMPARE(r.sent(), QString("99 C5"));
        QCOMPARE(r.feedback.serviceMessages, QStringList());
    }

    void masterKeyChange_otherPieces_areDropped()
    {
        ServiceRig r;
        r.logIn();
        r.access.bChangeMasterKeyClick();
        r.device("33");
        r.device("E4"); // a key that cannot become the master key: the device waits on
        r.device("A9 55");
        QVERIFY(r.access.MasterKeyChangePending());
        QVERIFY(r.access.ServiceUnlocked());
        QCOMPARE(r.sent(), QString("99"));
        QCOMPARE(r.feedback.serviceMessages, QStringList{LayNewMasterKey});
    }

    void deleteMasterKey_cancelled_sendsNothing()
    {
        ServiceRig r;
        r.logIn();
        r.prompts.confirmAnswers = {false};
        r.access.bDelMasterKeyClick();
        QCOMPARE(r.prompts.asked,
                 QStringList{"confirm: Доступ в сервисный режим будет доступен только по паролю!\n"
                             "Вы действительно хотите удалить мастер-ключ?"});
        QCOMPARE(r.sent(), QString());
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
    }

    void deleteMasterKey_confirmed_sends9A_andEachAcknowledgementShowsMessage64()
    {
        ServiceRig r;
        r.logIn();
        r.access.bDelMasterKeyClick();
        QCOMPARE(r.sent(), QString("9A"));
        QCOMPARE(r.protocol.ServiceCommand(), 0x9A);
        r.device("33");
        r.device("33");
        QCOMPARE(r.feedback.serviceMessages, (QStringList{MasterKeyDeleted, MasterKeyDeleted}));
        // Anything else is no deletion.
        r.device("12");
        QCOMPARE(r.feedback.serviceMessages.size(), 2);
        QCOMPARE(r.protocol.ServiceCommand(), 0x9A);
    }

    // The device carries out no management command without a login; its refusal is
    // never shown as success, and the page locks as the device no longer grants access.
    void refusedManagementCommand_locksThePage_andShowsNoSuccess_data()
    {
        QTest::addColumn<int>("command");
        for (const int command : {0x96, 0x97, 0x98, 0x99, 0x9A, 0xFA})
            QTest::newRow(qPrintable(QString::number(command, 16))) << command;
    }
    void refusedManagementCommand_locksThePage_andShowsNoSuccess()
    {
        QFETCH(int, command);
        ServiceRig r;
        r.logIn();
        QSignalSpy unlocked(&r.access, &ServiceAccess::serviceUnlockedChanged);
        r.protocol.SetServiceCommand(command);
        r.device("E6");
        QVERIFY(!r.access.ServiceUnlocked());
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(false));
        QCOMPARE(r.feedback.serviceMessages, QStringList());
        QCOMPARE(r.feedback.cues, QList<int>{SoundCues::Refused});
        QCOMPARE(unlocked.size(), 1);
        QCOMPARE(unlocked.first().first().toBool(), false);
    }

    void refusedCancel_ofAWaitingChange_showsTheChangeAsOver()
    {
        ServiceRig r;
        r.logIn();
        r.access.bChangeMasterKeyClick();
        r.device("33");
        r.access.bChangeMasterKeyClick();
        r.device("E6");
        QVERIFY(!r.access.MasterKeyChangePending());
        QCOMPARE(r.w.bChangeMasterKey->text(), QString(ChangeCaption));
        QVERIFY(!r.w.bChangeMasterKey->isEnabled());
    }

    void readModeShown_locksThePageAgain_andEndsAWaitingChange_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("command");
        QTest::newRow("read") << 1 << "AC";
        QTest::newRow("create") << 3 << "AD";
        QTest::newRow("erase") << 4 << "AB";
    }
    void readModeShown_locksThePageAgain_andEndsAWaitingChange()
    {
        QFETCH(int, mode);
        ServiceRig r;
        r.logIn();
        r.access.bChangeMasterKeyClick();
        r.device("33");
        r.protocol.SetDeviceMode(mode);
        r.device("33");
        QCOMPARE(r.protocol.PendingOperation(), mode);
        QVERIFY(!r.access.ServiceUnlocked());
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(false));
        QVERIFY(!r.access.MasterKeyChangePending());
        QCOMPARE(r.w.bChangeMasterKey->text(), QString(ChangeCaption));
    }

    void serviceModeShownAgain_keepsTheAccess()
    {
        ServiceRig r;
        r.logIn();
        r.enterServiceMode();
        QVERIFY(r.access.ServiceUnlocked());
        QCOMPARE(r.w.enabled(), r.w.enabledWhen(true));
    }

    // The device's answer to the waiting master key change comes while the deletion's
    // question is open: it is taken as the change's answer, and the deletion, confirmed
    // afterwards, is sent and answered on its own.
    void answerArrivingWhileTheDeletionQuestionIsOpen_isTheWaitingCommands()
    {
        ServiceRig r;
        r.logIn();
        r.access.bChangeMasterKeyClick();
        r.prompts.whileAsking = [&r] { r.device("33"); };
        r.access.bDelMasterKeyClick();
        QVERIFY(r.access.MasterKeyChangePending());
        QCOMPARE(r.sent(), QString("99 9A"));
        QCOMPARE(r.protocol.ServiceCommand(), 0x9A);
        r.device("33");
        QCOMPARE(r.feedback.serviceMessages, (QStringList{LayNewMasterKey, MasterKeyDeleted}));
    }

    void linkLostWhileTheDeletionQuestionIsOpen_sendsNothing()
    {
        ServiceRig r;
        r.logIn();
        r.prompts.whileAsking = [&r] { r.link.Close(); };
        r.access.bDelMasterKeyClick();
        QCOMPARE(r.link.writes, QList<QByteArray>());
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
        QCOMPARE(r.prompts.asked.filter("error"), QStringList());
    }

    void lockingAndUnlocking_emptyRxBuffer()
    {
        ServiceRig r;
        r.enterServiceMode();
        r.device("A9");
        QCOMPARE(r.protocol.RxBuffer(), Hex("A9"));
        r.access.SetServiceUnlocked(false);
        QCOMPARE(r.protocol.RxBuffer(), QByteArray());
    }
};

QTEST_MAIN(TestServiceAccess)
#include "tst_service_access.moc"
