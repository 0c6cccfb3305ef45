#pragma once
// What the device link shows and plays for the operator: the mode display, the two
// message lines, the sound cues and the log of received bytes. OperatorFeedback is
// the production face on the Keys, Service and Terminal pages; the dispatch and the
// device operations talk to it only through this interface, so the dispatch core
// needs no widgets.

#include <QString>

// The sound cues, by the number SoundCue takes.
namespace SoundCues {
constexpr int Stored = 0; // a key read and stored
constexpr int Written = 1;
constexpr int Erased = 2;
constexpr int Refused = 3; // an operation refused, or an error
} // namespace SoundCues

class DeviceFeedback
{
public:
    virtual ~DeviceFeedback() = default;

    // Mode display of the Keys page for mode 0..5 (0 none, 1 read, 2 write,
    // 3 create, 4 erase, 5 service).
    virtual void ShowModeControls(int mode) = 0;
    // Sets the status line directly, without the 3-second clearing.
    virtual void SetStatusLineText(const QString& text) = 0;
    // Status line with the 3-second clearing; not shown while service mode is.
    virtual void ShowStatusMessage(const QString& text) = 0;
    // Service line; each message stays a full 3 seconds; shown only in service mode.
    virtual void ShowServiceMessage(const QString& text) = 0;
    // Cue 0 read/stored, 1 written, 2 erased, 3 refused or error; others play nothing.
    virtual void SoundCue(int cue) = 0;
    // One line at the end of the traffic log.
    virtual void AddLogLine(const QString& line) = 0;
    // The write button, disabled when erase mode is acknowledged.
    virtual void DisableSave() = 0;
};
