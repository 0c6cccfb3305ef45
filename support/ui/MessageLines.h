#pragma once
// The two message lines and the sound cues: the status line lMess of the Keys page and
// the service line lMessService of the Service page, each with its 3-second timer
// (tMess, tMessService), and the cue files played from the program's sound folder.
// Only one line is written at a time: the status line while service mode is not
// shown, the service line while it is.
//
// Construction (main window): MessageLines lines({lMess, lMessService}, timing, sound,
// ProgramDir + "sound"); the mode display tells it whether service mode is shown.

#include "support/OperatorFeedback.h"
#include "support/SoundPlayer.h"
#include "support/Timing.h"

#include <QObject>
#include <memory>

class QLabel;

class MessageLines : public QObject, public OperatorFeedback
{
    Q_OBJECT
public:
    struct Widgets
    {
        QLabel* lMess;
        QLabel* lMessService;
    };

    MessageLines(const Widgets& widgets, Timing& timing, SoundPlayer& sound, QString soundFolder,
                 QObject* parent = nullptr);
    ~MessageLines() override;

    void SetStatusLineText(const QString& text) override;
    void ShowStatusMessage(const QString& text) override;
    void ShowServiceMessage(const QString& text) override;
    void SetServiceLineText(const QString& text) override;
    void SoundCue(int cue) override;

    // A notice on the status line that stands until another text replaces it: clearing
    // the line (the device confirming a mode, an interval ending) leaves it, so what
    // start-up has to tell survives the device's first answers.
    void ShowStatusNotice(const QString& text);

    // Whether the mode display shows service mode, which decides the line written.
    void SetServiceModeShown(bool shown) { m_serviceModeShown = shown; }
    // Both lines empty, as start-up leaves them.
    void ClearLines();

    void tMessTimer();
    void tMessServiceTimer();

    static constexpr int MessageLineMs = 3000;

private:
    void writeStatusLine(const QString& text);

    Widgets m_w;
    SoundPlayer& m_sound;
    QString m_soundFolder;
    std::unique_ptr<IntervalTimer> m_tMess;
    std::unique_ptr<IntervalTimer> m_tMessService;
    bool m_serviceModeShown = false;
    bool m_noticeStanding = false;
};
