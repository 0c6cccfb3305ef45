#pragma once
// Sound player for tests: records the path of every sound asked for, in order.

#include "support/SoundPlayer.h"

#include <QStringList>

class RecordingSoundPlayer : public SoundPlayer
{
public:
    void play(const QString& filePath) override { played << filePath; }

    QStringList played;
};
