// The password change: the dialog TfmNewPass on its real design, and the sending of
// the new password with the device's answer on the in-memory link.

#include "ServiceRig.h"

#include "app/design/WindowDesign.h"
#include "service/PasswordChange.h"
#include "service/uNewPass.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

const char* const PasswordChanged = "Пароль изменён!";
const char* const Mismatch = "warning: Введённые пароли не совпадают!";

// The dialog as the window makes it.
struct Dialog
{
    // Members are built in order: the prompts, the dialog, its design built onto it, and finally
    // the unit wired to the design's boxes and buttons.
    ScriptedPrompts prompts;
    QDialog dialog;
    WindowDesign::NewPassDialog design = WindowDesign::BuildNewPassDialog(&dialog);
    TfmNewPass unit{{&dialog, design.ePass1, design.ePass2, design.bOK, design.bCancel}, prompts};

    // Runs the dialog, acting on it with hands once it is up; the result.
    std::optional<QString> ask(std::function<void()> hands)
    {
        // AskNewPassword returns only once the dialog closes, so the hands are queued first and
        // run from the loop that keeps the dialog open. If the dialog is not visible within 2 s it
        // is rejected, so the test cannot hang.
        QTimer::singleShot(0, &dialog, [this, hands = std::move(hands)] {
            if (!QTest::qWaitFor([this] { return dialog.isVisible(); }, 2000)) {
                dialog.reject();
                return;
            }
            hands();
            // Hands that leave it open: nothing more will close it.
            if (dialog.isVisible())
                dialog.reject();
        });
        return unit.AskNewPassword();
    }
    // keyClicks sends real key events, so the boxes' input filtering applies just as it does to a
    // user.
    void type(QLineEdit* box, const QString& text) { QTest::keyClicks(box, text); }
};

// Answers the password dialog from a queue (nothing: the dialog was cancelled).
class ScriptedNewPassword : public NewPasswordPrompt
{
public:
    // Each call counts itself and runs whileOpen at most once, because exchange clears it before
    // the call. It then returns the scripted answer, where an empty optional means cancelled.
    std::optional<QString> AskNewPassword() override
    {
        ++asked;
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        return answer;
    }
    std::optional<QString> answer;
    std::function<void()> whileOpen;
    int asked = 0;
};

struct ChangeRig : ServiceRig
{
    ScriptedNewPassword dialog;
    PasswordChange change{{protocol, link, feedback, access, dialog, messageText}};
};

} // namespace

class TestPasswordChange : public QObject
{
    Q_OBJECT
private slots:
    // The dialog.

    void design_isTheFixedSmallDialog()
    {
        Dialog d;
        QCOMPARE(d.dialog.windowTitle(), QString("Изменение пароля"));
        // The dialog must keep the fixed size of 197 by 141.
        QCOMPARE(d.dialog.size(), QSize(197, 141));
        QCOMPARE(d.design.ePass1->echoMode(), QLineEdit::Password);
        // Eight characters is the most that PasswordBytes::Encode accepts.
        QCOMPARE(d.design.ePass2->maxLength(), 8);
    }

    void typedDigitsTwiceAlike_andOK_giveThePassword()
    {
        Dialog d;
        const auto result = d.ask([&d] {
            d.type(d.design.ePass1, "1234");
            d.type(d.design.ePass2, "1234");
            QTest::mouseClick(d.design.bOK, Qt::LeftButton);
        });
        QCOMPARE(result, std::optional<QString>("1234"));
        // Matching texts produce no prompt at all.
        QCOMPARE(d.prompts.asked, QStringList());
    }

    void enterInEitherBox_actsAsOK_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("first box") << 1;
        QTest::newRow("second box") << 2;
    }
    void enterInEitherBox_actsAsOK()
    {
        QFETCH(int, box);
        Dialog d;
        const auto result = d.ask([&d, box] {
            d.type(d.design.ePass1, "42");
            d.type(d.design.ePass2, "42");
            QTest::keyClick(box == 1 ? d.design.ePass1 : d.design.ePass2, Qt::Key_Return);
        });
        QCOMPARE(result, std::optional<QString>("42"));
    }

    void bothBoxesEmpty_andOK_giveTheEmptyPassword()
    {
        Dialog d;
        // Enter on two empty boxes yields an empty string, which is a password, not the empty
        // optional of a cancel.
        const auto result = d.ask([&d] { QTest::keyClick(d.design.ePass1, Qt::Key_Enter); });
        QCOMPARE(result, std::optional<QString>(""));
    }

    void differentTexts_warn_andTheDialogStaysOpenWithBoth()
    {
        Dialog d;
        bool stayedOpen = false;
        QString first;
        QString second;
        const auto result = d.ask([&] {
            d.type(d.design.ePass1, "1234");
            d.type(d.design.ePass2, "1243");
            QTest::mouseClick(d.design.bOK, Qt::LeftButton);
            // These are read inside the hands while the dialog is still open, after the mismatched
            // OK.
            stayedOpen = d.dialog.isVisible();
            first = d.design.ePass1->text();
            second = d.design.ePass2->text();
            // Corrected, it closes.
            QTest::keyClick(d.design.ePass2, Qt::Key_Backspace);
            QTest::keyClick(d.design.ePass2, Qt::Key_Backspace);
            d.type(d.design.ePass2, "34");
            QTest::keyClick(d.design.ePass2, Qt::Key_Return);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(first, QString("1234"));
        QCOMPARE(second, QString("1243"));
        QCOMPARE(d.prompts.asked, QStringList{Mismatch});
        QCOMPARE(result, std::optional<QString>("1234"));
    }

    void escOrCancel_giveNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Cancel") << false;
    }
    void escOrCancel_giveNothing()
    {
        QFETCH(bool, escape);
        Dialog d;
        const auto result = d.ask([&d, escape] {
            d.type(d.design.ePass1, "1234");
            d.type(d.design.ePass2, "1234");
            if (escape)
                QTest::keyClick(d.design.ePass2, Qt::Key_Escape);
            else
                QTest::mouseClick(d.design.bCancel, Qt::LeftButton);
        });
        QCOMPARE(result, std::nullopt);
    }

    void boxesTakeOnlyDigits_andBackspace()
    {
        Dialog d;
        QString typed;
        d.ask([&] {
            // From "1x2.3 -" only 1, 2 and 3 are kept. The backspace removes 3, and 9 is added,
            // giving "129".
            d.type(d.design.ePass1, "1x2.3 -");
            QTest::keyClick(d.design.ePass1, Qt::Key_Backspace);
            d.type(d.design.ePass1, "9");
            typed = d.design.ePass1->text();
        });
        QCOMPARE(typed, QString("129"));
    }

    void eachShowing_startsWithBothBoxesEmpty()
    {
        Dialog d;
        d.ask([&d] {
            d.type(d.design.ePass1, "11");
            d.type(d.design.ePass2, "22");
            QTest::keyClick(d.design.ePass2, Qt::Key_Escape);
        });
        // The "not shown" marker tells hands that never ran apart from boxes that really were
        // empty.
        QString first = "not shown";
        QString second = "not shown";
        d.ask([&] {
            first = d.design.ePass1->text();
            second = d.design.ePass2->text();
        });
        QCOMPARE(first, QString());
        QCOMPARE(second, QString());
    }

    // The change.

    void confirmedPassword_isSentInItsFrame_data()
    {
        // Each expected frame is 0xFA, then the four bytes that PasswordBytes::Encode gives, then
        // 0xAF.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << ""
                               << "FA FF FF FF FF AF";
        QTest::newRow("one digit") << "3"
                                   << "FA 3F FF FF FF AF";
        QTest::newRow("eight digits") << "87654321"
                                      << "FA 87 65 43 21 AF";
    }
    void confirmedPassword_isSentInItsFrame()
    {
        QFETCH(QString, password);
        QFETCH(QString, sent);
        ChangeRig r;
        r.logIn();
        r.dialog.answer = password;
        r.change.bChangePassClick();
        QCOMPARE(r.sent(), sent);
        QCOMPARE(r.protocol.ServiceCommand(), 0xFA);
    }

    void cancelledDialog_sendsNothing_andLeavesTheServiceCommand()
    {
        ChangeRig r;
        r.logIn();
        r.dialog.answer.reset();
        r.change.bChangePassClick();
        QCOMPARE(r.dialog.asked, 1);
        QCOMPARE(r.sent(), QString());
        // The command stays at 0x85, the value it has after logIn, because nothing was sent.
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
    }

    void pastedTextThatIsNoPassword_showsMessage50_andSendsNothing()
    {
        ChangeRig r;
        r.logIn();
        // This text cannot be typed into the dialog. It fails encoding, so only the error prompt
        // appears.
        r.dialog.answer = "12ab";
        r.change.bChangePassClick();
        QCOMPARE(r.prompts.asked,
                 QStringList{"error: Недопустимые символы в пароле! Пароль может содержать только цифры!"});
        QCOMPARE(r.sent(), QString());
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
    }

    void linkClosed_sendsNothing_butTheServiceCommandIsSet()
    {
        ChangeRig r;
        r.logIn();
        // The command is still switched to 0xFA even though the closed link receives no write.
        r.link.Close();
        r.dialog.answer = "1234";
        r.change.bChangePassClick();
        QCOMPARE(r.link.writes, QList<QByteArray>());
        QCOMPARE(r.protocol.ServiceCommand(), 0xFA);
    }

    void linkLostWhileTheDialogIsOpen_sendsNothing()
    {
        ChangeRig r;
        r.logIn();
        r.dialog.answer = "1234";
        // The link closes while the dialog is up, so after it closes nothing is written and no
        // prompt is shown.
        r.dialog.whileOpen = [&r] { r.link.Close(); };
        r.change.bChangePassClick();
        QCOMPARE(r.link.writes, QList<QByteArray>());
        QCOMPARE(r.prompts.asked, QStringList());
    }

    void eachAcknowledgement_showsPasswordChanged_andNothingElseDoes()
    {
        ChangeRig r;
        r.logIn();
        r.dialog.answer = "1234";
        r.change.bChangePassClick();
        // Each 0x33 reply adds one message. The bytes between the two replies add nothing, so
        // exactly two messages result.
        r.device("33");
        r.device("12 34");
        r.device("33");
        QCOMPARE(r.feedback.serviceMessages, (QStringList{PasswordChanged, PasswordChanged}));
        QCOMPARE(r.protocol.ServiceCommand(), 0xFA);
    }

    void refusal_isNoChange()
    {
        ChangeRig r;
        r.logIn();
        r.dialog.answer = "1234";
        r.change.bChangePassClick();
        // A reply of E6 gives no message and leaves the service locked.
        r.device("E6");
        QCOMPARE(r.feedback.serviceMessages, QStringList());
        QVERIFY(!r.access.ServiceUnlocked());
    }

    // The answer to the password login arrives while the new password's dialog is open:
    // it is the login's answer, and the new password goes out after it.
    void answerArrivingWhileTheDialogIsOpen_isTheLoginsAnswer()
    {
        ChangeRig r;
        r.enterServiceMode();
        r.w.ePass->setText("1234");
        // The login frame is sent here. The change's dialog then opens before the device has
        // answered.
        r.access.bEnterPassClick();
        r.dialog.answer = "5678";
        // The answer to the login arrives while the dialog is open. It must unlock the service,
        // and it must not be taken as a reply to the change.
        r.dialog.whileOpen = [&r] { r.device("A8 56"); };
        r.change.bChangePassClick();
        QVERIFY(r.access.ServiceUnlocked());
        // The sent bytes are the login frame 85 … 55 followed by the change frame FA … AF, in that
        // order.
        QCOMPARE(r.sent(), QString("85 12 34 FF FF 55 FA 56 78 FF FF AF"));
        r.device("33");
        // The login's acceptance message comes first, then the change's message for the 0x33
        // reply.
        QCOMPARE(r.feedback.serviceMessages, (QStringList{"Пароль принят!", PasswordChanged}));
    }
};

// QTEST_MAIN creates an application object, which the dialog and its widgets need.
QTEST_MAIN(TestPasswordChange)
#include "tst_password_change.moc"
