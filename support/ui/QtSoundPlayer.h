#pragma once
// Plays wave files through QSoundEffect. Each file is loaded once and kept; starting
// a sound stops the one playing. A file that is missing or cannot be played gives
// the system's alert sound instead.

#include "support/SoundPlayer.h"

#include <QHash>
#include <QPointer>
#include <functional>

class QSoundEffect;

class QtSoundPlayer : public SoundPlayer
{
public:
    // beep: the alert sound; QApplication::beep when not given.
    explicit QtSoundPlayer(std::function<void()> beep = {});
    ~QtSoundPlayer() override;

    void play(const QString& filePath) override;

private:
    std::function<void()> m_beep;
    QHash<QString, QSoundEffect*> m_effects;
    QPointer<QSoundEffect> m_playing;
};
