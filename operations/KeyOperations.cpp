// The key operations of the Keys page and the device's answers to them.

#include "operations/KeyOperations.h"

#include "archive/KeyArchive.h"
#include "device/DeviceModes.h"
#include "device/DeviceProtocol.h"
#include "device/ModeDisplay.h"
#include "device/Protocol.h"
#include "device/SerialLink.h"
#include "keys/KeyConversions.h"
#include "keys/KeyEditor.h"
#include "keys/KeyMessages.h"
#include "operations/OperationMessages.h"
#include "support/OperatorFeedback.h"
#include "support/OperatorPrompts.h"
#include "support/Timing.h"

#include <QCheckBox>

#include <exception>

// Connects what the protocol reports and the editor's write request straight to this unit's
// reactions, so a device answer or an editor request runs the same code as the buttons.
KeyOperations::KeyOperations(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services))
{
    DeviceProtocol* protocol = &m_s.protocol;
    connect(protocol, &DeviceProtocol::replayRequested, this, &KeyOperations::Replay);
    connect(protocol, &DeviceProtocol::readKeyFrame, this, &KeyOperations::ReadKeyFrame);
    connect(protocol, &DeviceProtocol::writeLimitReached, this, &KeyOperations::WriteLimitReached);
    connect(protocol, &DeviceProtocol::writeResult, this, &KeyOperations::WriteResult);
    connect(protocol, &DeviceProtocol::eraseResult, this, &KeyOperations::EraseResult);
    connect(&m_s.editor, &KeyEditor::writeRequested, this, &KeyOperations::bSaveClick);
}

void KeyOperations::bReadClick()
{
    // The command pause comes first, before the key type groups, the editor and the write button
    // are reset and the read command goes out.
    m_s.timing.pause(CommandPauseMs);
    m_s.conversions.DisableKeyTypeGroups();
    m_s.editor.ClearKeyEditor();
    m_s.modeDisplay.EnableWrite(false);
    // Every caller runs this only while the link is open; a link lost a moment ago
    // must not turn the read into an error box.
    if (m_s.link.Connected())
        m_s.link.Write(QByteArray(1, char(Protocol::CmdRead)));
    // The mode is set whether or not the command was actually written, since the send is skipped
    // quietly when the link is down.
    m_s.protocol.SetDeviceMode(DeviceModes::Read);
}

void KeyOperations::bSaveClick()
{
    // An incomplete code is never sent: the operator gets the check-key warning, the mode is left
    // as it was, and the erase-before-write option stays unarmed if no write has been sent yet.
    if (!m_s.editor.EditorComplete()) {
        m_s.prompts.warning(m_s.messageText(KeyMessages::CheckKey));
        return;
    }
    m_s.protocol.SetDeviceMode(DeviceModes::Write);
    // Received bytes left over from the previous mode are dropped before the write goes out.
    m_s.protocol.EmptyRxBuffer();
    // The frame is the start byte, the editor's code and an end byte that picks a plain write or
    // an erase-then-write, read from the check box at the moment of sending.
    QByteArray command(1, char(Protocol::FrameStart));
    command += m_s.editor.TakeEditorCode();
    command += char(m_w.cbEraseBeforeWrite->isChecked() ? Protocol::FrameEndErase : Protocol::FrameEnd);
    m_s.timing.pause(CommandPauseMs);
    if (m_s.link.Connected())
        m_s.link.Write(command);
    // Armed even when the link was down, so every later click on the erase option resends the
    // write.
    m_eraseBeforeWriteArmed = true;
}

void KeyOperations::Replay(int mode)
{
    // Each known mode maps to its action; any other mode is ignored.
    switch (mode) {
    case DeviceModes::Read:
        bReadClick();
        break;
    case DeviceModes::Write:
        bSaveClick();
        break;
    case DeviceModes::Create:
        bCreateClick();
        break;
    case DeviceModes::Erase:
        bDelClick();
        break;
    default:
        break;
    }
}

void KeyOperations::cbEraseBeforeWriteClick()
{
    // Before the first write is sent the flag is false, so toggling the option sends nothing.
    if (m_eraseBeforeWriteArmed)
        bSaveClick();
}

void KeyOperations::bCreateClick()
{
    m_s.editor.PrepareCreate();
    m_s.modeDisplay.EnableWrite(false);
    m_s.timing.pause(CommandPauseMs);
    if (m_s.link.Connected())
        m_s.link.Write(QByteArray(1, char(Protocol::CmdCreate)));
    m_s.protocol.SetDeviceMode(DeviceModes::Create);
}

void KeyOperations::bDelClick()
{
    m_s.editor.ClearKeyEditor();
    m_s.timing.pause(CommandPauseMs);
    if (m_s.link.Connected())
        m_s.link.Write(QByteArray(1, char(Protocol::CmdErase)));
    m_s.protocol.SetDeviceMode(DeviceModes::Erase);
}

// Sends without checking the link state, unlike the actions; within this unit it is reached only
// from reactions to a frame the device has just sent.
void KeyOperations::Acknowledge()
{
    m_s.link.Write(QByteArray(1, char(Protocol::Ack)));
}

void KeyOperations::ReadKeyFrame(const QByteArray& code, quint8 deviceType)
{
    // The acknowledgement goes out before anything that can throw, so the device gets it even when
    // the archive refuses the key.
    Acknowledge();
    m_s.feedback.ShowStatusMessage(m_s.messageText(OperationMessages::KeyRead));
    m_s.editor.ShowKeyCode(code);
    // The key stays in the editor and can be written even when the archive refuses
    // it; the error is shown once the device side of the read is done, and the
    // automatic write waits for the operator then.
    std::exception_ptr recordError;
    try {
        m_s.archive.RecordKeyInArchive(code, code, deviceType, false);
    } catch (...) {
        recordError = std::current_exception();
    }
    m_s.modeDisplay.EnableWrite(true);
    m_s.conversions.ApplyReadKeyType(code, deviceType);
    // RxBuffer was emptied by the dispatch as it took the frame.
    if (recordError)
        std::rethrow_exception(recordError);
    if (m_w.cbAutoWrite->isChecked()) {
        // The pause before the automatic write is AutoWritePauseMs, 2000 ms.
        m_s.timing.pause(AutoWritePauseMs);
        bSaveClick();
    }
}

void KeyOperations::WriteLimitReached()
{
    // The device refuses to write, whether the command or the blank, and goes back
    // to reading keys; the window follows, so keys laid on the device are taken.
    m_s.protocol.SetDeviceMode(DeviceModes::Read);
    m_s.protocol.SetActiveMode(DeviceModes::Read);
    Refused(OperationMessages::WriteLimit);
}

void KeyOperations::WriteResult(quint8 result)
{
    // Both success codes take the same path; any code not listed here is ignored, with no status,
    // sound or acknowledgement.
    switch (result) {
    case Protocol::ResultRewritten:
    case Protocol::ResultWritten:
        WriteSucceeded(result);
        break;
    case Protocol::ResultAlready:
        Refused(OperationMessages::AlreadyWritten);
        break;
    case Protocol::ResultNotBlank:
        Refused(OperationMessages::NotBlank);
        break;
    case Protocol::ResultFailed:
        Refused(OperationMessages::WriteFailed);
        break;
    case Protocol::WriteLimitExceeded:
        Refused(OperationMessages::LimitExceeded);
        break;
    default:
        break;
    }
}

void KeyOperations::WriteSucceeded(quint8 result)
{
    m_s.feedback.SoundCue(SoundCues::Written);
    m_s.timing.pause(AckPauseMs);
    Acknowledge();
    // The recorded code is taken before the increment or random step replaces it in the editor;
    // the last argument is true here and false for a read.
    const QByteArray code = m_s.editor.TakeEditorCode();
    m_s.archive.RecordKeyInArchive(code, code, m_s.editor.CurrentKeyType(), true);

    QString suffix;
    // Decided before the code changes; with both boxes checked only the increment runs. Example:
    // increment checked and ResultWritten give the Written text, the Incremented suffix and "!".
    const bool series = m_w.cbInc->isChecked() || m_w.cbRnd->isChecked();
    if (m_w.cbInc->isChecked()) {
        m_s.editor.IncrementKeyCode();
        suffix = m_s.messageText(OperationMessages::Incremented);
    } else if (m_w.cbRnd->isChecked()) {
        m_s.editor.RandomKeyCode();
        suffix = m_s.messageText(OperationMessages::Generated);
    }
    const int message =
        result == Protocol::ResultRewritten ? OperationMessages::Rewritten : OperationMessages::Written;
    m_s.feedback.ShowStatusMessage(m_s.messageText(message) + suffix + "!");
    // Each success sends the next write, so a series runs until a result other than success
    // arrives, since Refused sends nothing further.
    if (series) {
        m_s.timing.pause(SeriesPauseMs);
        bSaveClick();
    }
}

// Only a successful erase is paused and acknowledged; refusals show their text and cue without an
// acknowledgement.
void KeyOperations::EraseResult(quint8 result)
{
    switch (result) {
    case Protocol::ResultErased:
        m_s.timing.pause(AckPauseMs);
        Acknowledge();
        m_s.feedback.ShowStatusMessage(m_s.messageText(OperationMessages::Erased));
        m_s.feedback.SoundCue(SoundCues::Erased);
        break;
    case Protocol::ResultAlready:
        Refused(OperationMessages::AlreadyErased);
        break;
    case Protocol::ResultFailed:
        Refused(OperationMessages::EraseFailed);
        break;
    default:
        break;
    }
}

// Nothing is sent to the device here, so a refusal ends any running series.
void KeyOperations::Refused(int message)
{
    m_s.feedback.ShowStatusMessage(m_s.messageText(message));
    m_s.feedback.SoundCue(SoundCues::Refused);
}
