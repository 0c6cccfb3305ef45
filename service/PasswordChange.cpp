// The device's password change.

#include "service/PasswordChange.h"

#include "device/DeviceProtocol.h"
#include "device/Protocol.h"
#include "device/SerialLink.h"
#include "service/NewPasswordPrompt.h"
#include "service/ServiceAccess.h"
#include "service/ServiceMessages.h"
#include "support/OperatorFeedback.h"

PasswordChange::PasswordChange(Services services, QObject* parent) : QObject(parent), m_s(std::move(services))
{
    // The connection lives as long as this object, so each service reply from the protocol reaches
    // ServiceReply below.
    connect(&m_s.protocol, &DeviceProtocol::serviceReply, this, &PasswordChange::ServiceReply);
}

void PasswordChange::bChangePassClick()
{
    const std::optional<QString> password = m_s.dialog.AskNewPassword();
    if (!password)
        return;
    // EncodePassword has already shown its error box when it returns empty, so this method just
    // stops.
    const QByteArray bytes = m_s.access.EncodePassword(*password);
    if (bytes.isEmpty())
        return;
    // The link is asked now, not before the dialog: it may have gone meanwhile.
    if (m_s.link.Connected())
        m_s.link.Write(char(Protocol::CmdChangePassword) + bytes + char(Protocol::ChangePasswordEnd));
    // The service command is set even when nothing was written, so ServiceReply below then only
    // matches replies tagged with the password change command.
    m_s.protocol.SetServiceCommand(Protocol::CmdChangePassword);
}

void PasswordChange::ServiceReply(int serviceCommand, const QByteArray& piece)
{
    // An empty piece, or one whose first byte is anything but Ack, is ignored here. A refusal is
    // handled by ServiceAccess.
    if (serviceCommand == Protocol::CmdChangePassword && !piece.isEmpty() &&
        quint8(piece.at(0)) == Protocol::Ack)
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::PasswordChanged));
}
