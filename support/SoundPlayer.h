#pragma once
// Sound seam: plays a wave file without waiting for it; a new sound replaces one
// still playing. Production is QtSoundPlayer; tests record what was played.

#include <QString>

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& filePath) = 0;
};
