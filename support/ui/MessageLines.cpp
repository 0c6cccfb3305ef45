// The self-clearing message lines and the sound cues.

#include "support/ui/MessageLines.h"

#include <QDir>
#include <QLabel>

MessageLines::MessageLines(const Widgets& widgets, Timing& timing, SoundPlayer& sound, QString soundFolder,
                           QObject* parent)
    : QObject(parent), m_w(widgets), m_sound(sound), m_soundFolder(std::move(soundFolder)),
      m_tMess(timing.createTimer(MessageLineMs)), m_tMessService(timing.createTimer(MessageLineMs))
{
    connect(m_tMess.get(), &IntervalTimer::timeout, this, &MessageLines::tMessTimer);
    connect(m_tMessService.get(), &IntervalTimer::timeout, this, &MessageLines::tMessServiceTimer);
}

MessageLines::~MessageLines() = default;

void MessageLines::SetStatusLineText(const QString& text)
{
    writeStatusLine(text);
}

void MessageLines::ShowStatusNotice(const QString& text)
{
    m_w.lMess->setText(text);
    m_noticeStanding = !text.isEmpty();
}

void MessageLines::writeStatusLine(const QString& text)
{
    if (text.isEmpty() && m_noticeStanding)
        return;
    m_noticeStanding = false;
    m_w.lMess->setText(text);
}

void MessageLines::ShowStatusMessage(const QString& text)
{
    if (!m_serviceModeShown)
        writeStatusLine(text);
    // A running interval is not restarted: the line clears when it ends.
    if (!text.isEmpty() && !m_tMess->isActive())
        m_tMess->start();
}

void MessageLines::tMessTimer()
{
    m_tMess->stop();
    ShowStatusMessage(QString());
}

void MessageLines::ShowServiceMessage(const QString& text)
{
    m_tMessService->stop();
    if (m_serviceModeShown)
        m_w.lMessService->setText(text);
    // Every service message gets its full interval.
    if (!text.isEmpty())
        m_tMessService->start();
}

void MessageLines::SetServiceLineText(const QString& text)
{
    m_w.lMessService->setText(text);
}

void MessageLines::tMessServiceTimer()
{
    m_tMessService->stop();
    ShowServiceMessage(QString());
}

void MessageLines::ClearLines()
{
    m_noticeStanding = false;
    m_w.lMess->clear();
    m_w.lMessService->clear();
}

void MessageLines::SoundCue(int cue)
{
    static const char* const files[] = {"read.wav", "write.wav", "erase.wav", "error.wav"};
    if (cue < SoundCues::Stored || cue > SoundCues::Refused)
        return;
    m_sound.play(QDir(m_soundFolder).filePath(QString::fromLatin1(files[cue])));
}
