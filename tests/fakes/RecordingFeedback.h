#pragma once
// Operator feedback for tests: records the status and service messages shown, the
// texts set directly on the two lines, and the sound cues, each in order.

#include "support/OperatorFeedback.h"

#include <QList>
#include <QStringList>

class RecordingFeedback : public OperatorFeedback
{
public:
    void SetStatusLineText(const QString& text) override { statusLine << text; }
    void ShowStatusMessage(const QString& text) override { statusMessages << text; }
    void ShowServiceMessage(const QString& text) override { serviceMessages << text; }
    void SetServiceLineText(const QString& text) override { serviceLine << text; }
    void SoundCue(int cue) override { cues << cue; }

    QStringList statusLine;
    QStringList statusMessages;
    QStringList serviceMessages;
    QStringList serviceLine;
    QList<int> cues;
};
