#pragma once
// Reading, writing, creating and erasing keys: the four actions that put the device
// into a mode (each sends one command and sets DeviceMode) and the reactions to what
// the device reports in that mode (a key read, a write or erase result, the write
// limit). A read key is acknowledged, shown, recorded and classified, and may go on to
// a write by itself; a written key is acknowledged and recorded, and with the
// increment or random option the next code is sent at once, so a series of blanks can
// be laid on the device one after the other.
//
// Wiring: the main window passes the protocol (link state), the editor units, the
// archive, the mode display, the feedback and the option check boxes, and connects
// bRead, bSave, bCreate, bDel and cbEraseBeforeWrite's click to the actions under its
// handler guard. The unit connects itself to what the protocol reports and to the
// editor's request for a write; both arrive inside a guarded handler. Every pause goes
// through the timing seam.

#include <QObject>

#include <functional>

class DeviceProtocol;
class KeyArchive;
class KeyConversions;
class KeyEditor;
class ModeDisplay;
class OperatorFeedback;
class OperatorPrompts;
class QCheckBox;
class SerialLink;
class Timing;

class KeyOperations : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QCheckBox* cbAutoWrite;
        QCheckBox* cbEraseBeforeWrite;
        QCheckBox* cbInc;
        QCheckBox* cbRnd;
    };
    struct Services
    {
        DeviceProtocol& protocol;
        SerialLink& link;
        Timing& timing;
        OperatorFeedback& feedback;
        ModeDisplay& modeDisplay;
        OperatorPrompts& prompts;
        KeyEditor& editor;
        KeyConversions& conversions;
        KeyArchive& archive;
        std::function<QString(int)> messageText;
    };

    // Pauses before a command, after a result and before the automatic steps.
    static constexpr int CommandPauseMs = 100;
    static constexpr int AckPauseMs = 150;
    static constexpr int SeriesPauseMs = 200;
    static constexpr int AutoWritePauseMs = 2000;

    KeyOperations(const Widgets& widgets, Services services, QObject* parent = nullptr);

    // The actions, as their buttons run them.
    void bReadClick();
    void bSaveClick();
    void bCreateClick();
    void bDelClick();
    // The device asked for the command of the confirmed mode again.
    void Replay(int mode);
    // A click on "Стирать перед записью" sends the write again with the other end
    // byte, but only once a write has been sent: restoring the settings at start-up
    // must not write anything.
    void cbEraseBeforeWriteClick();
    bool EraseBeforeWriteArmed() const { return m_eraseBeforeWriteArmed; }

    // What the device reports.
    void ReadKeyFrame(const QByteArray& code, quint8 deviceType);
    void WriteLimitReached();
    void WriteResult(quint8 result);
    void EraseResult(quint8 result);

private:
    void WriteSucceeded(quint8 result);
    void Acknowledge();
    // A refused write or erase: its message on the status line and the refusal cue.
    void Refused(int message);

    Widgets m_w;
    Services m_s;
    bool m_eraseBeforeWriteArmed = false;
};
