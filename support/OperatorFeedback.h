#pragma once
// What the operator reads and hears while the device works: the status line of the
// Keys page and the service line of the Service page, which clear themselves after
// 3 seconds, and the four sound cues. Every unit that reports a result to the
// operator talks to this interface, so units below the window need no widgets;
// MessageLines is the production face.

#include <QString>

// The sound cues, by the number SoundCue takes.
namespace SoundCues {
constexpr int Stored = 0; // a key read and stored, a password or master key accepted
constexpr int Written = 1;
constexpr int Erased = 2;
constexpr int Refused = 3; // an operation refused, or an error
} // namespace SoundCues

class OperatorFeedback
{
public:
    virtual ~OperatorFeedback() = default;

    // Sets the status line directly, without the 3-second clearing.
    virtual void SetStatusLineText(const QString& text) = 0;
    // Status line with the 3-second clearing; not shown while service mode is.
    virtual void ShowStatusMessage(const QString& text) = 0;
    // Service line; each message stays a full 3 seconds; shown only in service mode.
    virtual void ShowServiceMessage(const QString& text) = 0;
    // Sets the service line directly, in any mode, without the 3-second clearing: it
    // stands until the next service message.
    virtual void SetServiceLineText(const QString& text) = 0;
    // Cue 0 stored, 1 written, 2 erased, 3 refused or error; others play nothing.
    virtual void SoundCue(int cue) = 0;
};
