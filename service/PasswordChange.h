#pragma once
// The change of the device's password from the unlocked Service page: "  Сменить
// пароль" asks for the new password in its dialog and sends it as FA, the four
// password bytes, AF. The device's acknowledgement 0x33 shows "Пароль изменён!"; it
// is the only answer taken as a change (a refusal is service access's to show), and
// ServiceCommand stays 250, so each further acknowledgement before the next counters
// refresh shows it again. The program does not keep the password.
//
// Wiring: the main window passes the services below and connects bChangePass to
// bChangePassClick under its guard; the unit connects itself to the service replies.

#include <QObject>

#include <functional>

class DeviceProtocol;
class NewPasswordPrompt;
class OperatorFeedback;
class SerialLink;
class ServiceAccess;

class PasswordChange : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        DeviceProtocol& protocol;
        SerialLink& link;
        OperatorFeedback& feedback;
        ServiceAccess& access; // EncodePassword
        NewPasswordPrompt& dialog;
        std::function<QString(int)> messageText;
    };

    explicit PasswordChange(Services services, QObject* parent = nullptr);

    // Asks for the new password; sends it while the link is open. ServiceCommand
    // becomes 250 even with the link closed; a cancelled dialog or a refused text
    // changes nothing.
    void bChangePassClick();
    void ServiceReply(int serviceCommand, const QByteArray& piece);

private:
    Services m_s;
};
