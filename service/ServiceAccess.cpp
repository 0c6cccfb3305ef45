// Service access: the lock, the password and master key logins, the master key's
// change and deletion.

#include "service/ServiceAccess.h"

#include "device/DeviceModes.h"
#include "device/DeviceProtocol.h"
#include "device/Protocol.h"
#include "device/SerialLink.h"
#include "service/PasswordBytes.h"
#include "service/PasswordTyping.h"
#include "service/ServiceMessages.h"
#include "support/HandlerGuard.h"
#include "support/OperatorFeedback.h"
#include "support/OperatorPrompts.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The commands the device carries out only after a login; it refuses them with 0xE6.
bool IsManagementCommand(int serviceCommand)
{
    // CmdPassword itself is not listed, so a refused login goes to PasswordReply and shows its own
    // message, without the lock path.
    switch (serviceCommand) {
    case Protocol::CmdClearWritten:
    case Protocol::CmdClearErased:
    case Protocol::CmdSetLimit:
    case Protocol::CmdChangeMasterKey:
    case Protocol::CmdDeleteMasterKey:
    case Protocol::CmdChangePassword:
        return true;
    default:
        return false;
    }
}

// An empty piece reads as 0, so callers compare the first byte without a size check.
quint8 FirstByte(const QByteArray& piece)
{
    return piece.isEmpty() ? 0 : quint8(piece.at(0));
}

} // namespace

// The palette is copied before ShowMasterKeyStep ever recolours the button, so it is the original
// look that the idle step restores.
ServiceAccess::ServiceAccess(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services)),
      m_changeMasterKeyPalette(m_w.bChangeMasterKey->palette())
{
    // Locked, but the master key and password buttons stay usable until a mode 1 to 4
    // is first shown.
    SetServiceUnlocked(false);
    // This must come after SetServiceUnlocked(false), which has just disabled these three buttons
    // along with the rest.
    for (QWidget* button :
         std::initializer_list<QWidget*>{m_w.bChangeMasterKey, m_w.bDelMasterKey, m_w.bChangePass})
        button->setEnabled(true);

    // From here on, every event sent to ePass passes through eventFilter first.
    m_w.ePass->installEventFilter(this);
    DeviceProtocol* protocol = &m_s.protocol;
    connect(protocol, &DeviceProtocol::masterKeyAccepted, this, &ServiceAccess::MasterKeyAccepted);
    connect(protocol, &DeviceProtocol::masterKeyRefused, this, &ServiceAccess::MasterKeyRefused);
    connect(protocol, &DeviceProtocol::serviceReply, this, &ServiceAccess::ServiceReply);
}

QString ServiceAccess::DeleteMasterKeyQuestion()
{
    return QStringLiteral(u"Доступ в сервисный режим будет доступен только по паролю!\n"
                          u"Вы действительно хотите удалить мастер-ключ?");
}

void ServiceAccess::SetServiceUnlocked(bool unlocked)
{
    // The granted controls and the login panel always take opposite enabled states, so exactly one
    // of the two groups is usable.
    const std::initializer_list<QWidget*> granted{m_w.bClearWrite, m_w.bClearErase,      m_w.bEditLimit,
                                                  m_w.lLimit,      m_w.bChangeMasterKey, m_w.bDelMasterKey,
                                                  m_w.bChangePass, m_w.cbDelFromOrders,  m_w.cbDelFromKeys,
                                                  m_w.bDelAllKeys, m_w.bDelAllOrder};
    for (QWidget* control : granted)
        control->setEnabled(unlocked);
    for (QWidget* control : std::initializer_list<QWidget*>{m_w.lPass, m_w.ePass, m_w.bEnterPass})
        control->setEnabled(!unlocked);
    // Runs before m_unlocked changes. It resets the button only when a change is shown as waiting.
    if (!unlocked && m_masterKeyChangePending)
        ShowMasterKeyStep(false);
    m_unlocked = unlocked;
    m_s.protocol.EmptyRxBuffer();
    // Emitted on every call, even when the state does not change, so its followers re-apply it
    // each time.
    emit serviceUnlockedChanged(unlocked);
}

// The error box is shown here, so callers only need to test for an empty result.
QByteArray ServiceAccess::EncodePassword(const QString& text)
{
    const std::optional<QByteArray> bytes = PasswordBytes::Encode(text);
    if (!bytes) {
        m_s.prompts.error(m_s.messageText(ServiceMessages::PasswordNotDigits));
        return {};
    }
    return *bytes;
}

bool ServiceAccess::ePassKeyPress(const QKeyEvent& key)
{
    // Enter is consumed (true) so the line edit never receives it. The login runs under the guard,
    // as a button click would.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        m_s.guard.Run([this] { bEnterPassClick(); });
        return true;
    }
    return DiscardedInPasswordBox(key);
}

bool ServiceAccess::eventFilter(QObject* watched, QEvent* event)
{
    // The cast follows from the KeyPress type. Events for other objects or of other types pass on
    // untouched (false).
    if (watched == m_w.ePass && event->type() == QEvent::KeyPress)
        return ePassKeyPress(static_cast<const QKeyEvent&>(*event));
    return false;
}

void ServiceAccess::Write(const QByteArray& bytes)
{
    m_s.link.Write(bytes);
}

void ServiceAccess::bEnterPassClick()
{
    if (!m_s.link.Connected())
        return;
    const QByteArray bytes = EncodePassword(m_w.ePass->text());
    // The box is emptied after reading, even when the text is refused, so a bad entry never stays
    // on screen.
    m_w.ePass->clear();
    if (bytes.isEmpty())
        return;
    Write(char(Protocol::CmdPassword) + bytes + char(Protocol::FrameEnd));
    // Tagging the command routes the device's answer to PasswordReply through ServiceReply.
    m_s.protocol.SetServiceCommand(Protocol::CmdPassword);
}

void ServiceAccess::bChangeMasterKeyClick()
{
    if (!m_s.link.Connected())
        return;
    // The one button sends either the cancel or the change command, depending on the step. Both
    // are tagged CmdChangeMasterKey below, so either answer reaches MasterKeyChangeReply.
    Write(QByteArray(1, char(m_masterKeyChangePending ? Protocol::CmdCancelMasterKeyChange
                                                      : Protocol::CmdChangeMasterKey)));
    m_s.protocol.SetServiceCommand(Protocol::CmdChangeMasterKey);
}

void ServiceAccess::bDelMasterKeyClick()
{
    if (!m_s.link.Connected())
        return;
    if (!m_s.prompts.confirm(DeleteMasterKeyQuestion()))
        return;
    // The link may have gone while the question was open.
    if (!m_s.link.Connected())
        return;
    m_s.protocol.SetServiceCommand(Protocol::CmdDeleteMasterKey);
    Write(QByteArray(1, char(Protocol::CmdDeleteMasterKey)));
}

void ServiceAccess::ModeShown(int mode)
{
    // Only modes from Read to Erase lock the page; any other mode leaves access as it is.
    if (mode >= DeviceModes::Read && mode <= DeviceModes::Erase)
        SetServiceUnlocked(false);
}

void ServiceAccess::MasterKeyAccepted()
{
    SetServiceUnlocked(true);
    m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::MasterKeyAccepted));
    m_s.feedback.SoundCue(SoundCues::Stored);
    // The device's acceptance is answered with Ack, then the input gathered so far is dropped.
    Write(QByteArray(1, char(Protocol::Ack)));
    m_s.protocol.EmptyRxBuffer();
}

void ServiceAccess::MasterKeyRefused()
{
    SetServiceUnlocked(false);
    m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::MasterKeyWrong));
    m_s.feedback.SoundCue(SoundCues::Refused);
    m_s.protocol.EmptyRxBuffer();
}

void ServiceAccess::ServiceReply(int serviceCommand, const QByteArray& piece)
{
    // The refusal is checked before the dispatch, so it also covers commands handled elsewhere,
    // such as the password change. The page locks with the error cue, and no per-command handler
    // runs.
    if (IsManagementCommand(serviceCommand) && FirstByte(piece) == Protocol::AccessRefused) {
        SetServiceUnlocked(false);
        m_s.feedback.SoundCue(SoundCues::Refused);
        return;
    }
    switch (serviceCommand) {
    case Protocol::CmdPassword:
        PasswordReply(piece);
        break;
    case Protocol::CmdChangeMasterKey:
        MasterKeyChangeReply(piece);
        break;
    case Protocol::CmdDeleteMasterKey:
        DeletionReply(piece);
        break;
    default:
        break;
    }
}

void ServiceAccess::PasswordReply(const QByteArray& piece)
{
    // Only the whole answer in one piece counts; ServiceCommand stays 133.
    const char accepted[] = {char(Protocol::PasswordAccepted1), char(Protocol::PasswordAccepted2)};
    // Only an exact two-byte piece counts: a longer piece, or the answer split across two pieces,
    // grants nothing.
    if (piece == QByteArray(accepted, sizeof accepted)) {
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::PasswordAccepted));
        m_s.feedback.SoundCue(SoundCues::Stored);
        SetServiceUnlocked(true);
    } else if (FirstByte(piece) == Protocol::AccessRefused) {
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::PasswordWrong));
        m_s.feedback.SoundCue(SoundCues::Refused);
    }
}

// Ack while idle means the device waits for the new key: the step turns pending and asks for it.
// Ack while pending acknowledges the cancel: the step returns to idle and the service command is
// cleared, so later bytes are no longer routed here. The MasterKeyChanged byte finishes the
// change: it is answered with Ack, the step returns to idle and the tag is cleared.
void ServiceAccess::MasterKeyChangeReply(const QByteArray& piece)
{
    const quint8 first = FirstByte(piece);
    if (first == Protocol::Ack) {
        const bool wasPending = m_masterKeyChangePending;
        ShowMasterKeyStep(!wasPending);
        if (wasPending)
            m_s.protocol.SetServiceCommand(0);
        else
            m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::LayNewMasterKey));
        m_s.protocol.EmptyRxBuffer();
    } else if (first == Protocol::MasterKeyChanged) {
        Write(QByteArray(1, char(Protocol::Ack)));
        ShowMasterKeyStep(false);
        m_s.protocol.EmptyRxBuffer();
        m_s.protocol.SetServiceCommand(0);
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::NewMasterKeyAccepted));
    }
}

void ServiceAccess::DeletionReply(const QByteArray& piece)
{
    // ServiceCommand stays 154: every further acknowledgement shows the message again.
    if (FirstByte(piece) == Protocol::Ack)
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::MasterKeyDeleted));
}

void ServiceAccess::ShowAgain()
{
    // Until some step has been drawn, the language pass's caption is left alone.
    if (m_masterKeyStepShown)
        ShowMasterKeyStep(m_masterKeyChangePending);
}

void ServiceAccess::ShowMasterKeyStep(bool pending)
{
    m_masterKeyChangePending = pending;
    // Recording that a step was drawn is what lets ShowAgain redraw it after a language change.
    m_masterKeyStepShown = true;
    QPushButton* button = m_w.bChangeMasterKey;
    if (pending) {
        button->setText(m_s.messageText(ServiceMessages::CancelMasterKeyChange));
        // Red while the button can be pressed; a locked page greys it as any other.
        QPalette red = m_changeMasterKeyPalette;
        // Only the Active and Inactive groups turn red. The Disabled group keeps the saved
        // colours, so a locked page greys this button like the others.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            red.setColor(group, QPalette::ButtonText, Qt::red);
        button->setPalette(red);
    } else {
        button->setText(m_s.messageText(ServiceMessages::ChangeMasterKey));
        button->setPalette(m_changeMasterKeyPalette);
    }
}
