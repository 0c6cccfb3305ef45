// Sound cues through QSoundEffect, with the system beep as the fallback.

#include "support/ui/QtSoundPlayer.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

QtSoundPlayer::QtSoundPlayer(std::function<void()> beep)
    : m_beep(beep ? std::move(beep) : std::function<void()>(&QApplication::beep))
{
}

QtSoundPlayer::~QtSoundPlayer()
{
    qDeleteAll(m_effects);
}

void QtSoundPlayer::play(const QString& filePath)
{
    if (m_playing)
        m_playing->stop();
    m_playing = nullptr;
    if (!QFileInfo(filePath).isFile()) {
        m_beep();
        return;
    }
    QSoundEffect*& effect = m_effects[filePath];
    if (!effect) {
        effect = new QSoundEffect;
        // Loading runs in the background; a file that turns out unplayable beeps
        // when it was the one asked for.
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect] {
            if (effect->status() == QSoundEffect::Error && m_playing == effect)
                m_beep();
        });
        effect->setSource(QUrl::fromLocalFile(filePath));
    }
    if (effect->status() == QSoundEffect::Error) {
        m_beep();
        return;
    }
    m_playing = effect;
    effect->play();
}
