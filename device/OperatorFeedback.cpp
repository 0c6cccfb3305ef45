// Mode display, self-clearing message lines, sound cues and the traffic log.

#include "device/OperatorFeedback.h"

#include "device/DeviceModes.h"
#include "support/ui/Lamp.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void SetBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

const QColor OperatorFeedback::LitLamp = QColor(255, 0, 0);

OperatorFeedback::OperatorFeedback(const Controls& controls, Hooks hooks, Timing& timing, SoundPlayer& sound,
                                   QString soundFolder, QObject* parent)
    : QObject(parent), m_c(controls), m_hooks(std::move(hooks)), m_sound(sound),
      m_soundFolder(std::move(soundFolder)), m_tMess(timing.createTimer(MessageLineMs)),
      m_tMessService(timing.createTimer(MessageLineMs))
{
    connect(m_tMess.get(), &IntervalTimer::timeout, this, &OperatorFeedback::tMessTimer);
    connect(m_tMessService.get(), &IntervalTimer::timeout, this, &OperatorFeedback::tMessServiceTimer);
    m_c.mmTer->setMaximumBlockCount(LogLineLimit);
}

OperatorFeedback::~OperatorFeedback() = default;

void OperatorFeedback::ShowModeControls(int mode)
{
    Lamp* const lamps[] = {m_c.sh1, m_c.sh2, m_c.sh3, m_c.sh4};
    QLabel* const labels[] = {m_c.lb1, m_c.lb2, m_c.lb3, m_c.lb4};
    QPushButton* const buttons[] = {m_c.bRead, m_c.bSave, m_c.bCreate, m_c.bDel};

    // The neutral page first.
    const QColor unlit = m_c.sh1->palette().color(QPalette::Button);
    for (Lamp* lamp : lamps)
        lamp->setColor(unlit);
    m_c.bShowCRC->setEnabled(false);
    m_c.rg02->setEnabled(false);
    m_c.rg04->setEnabled(false);
    for (QLabel* label : labels)
        SetBold(label, false);
    for (QPushButton* button : buttons)
        SetBold(button, false);
    m_c.pPast4Bytes->hide();
    m_c.pMakedKeys->hide();
    m_c.cbInc->hide();
    m_c.cbRnd->hide();
    m_c.bPrintArch->setEnabled(true);
    m_c.bCreateOrder->setEnabled(true);
    if (m_hooks.setEditorReadOnly)
        m_hooks.setEditorReadOnly(true);
    m_c.cbAutoWrite->hide();
    m_c.cbEraseBeforeWrite->hide();
    if (mode != 2) {
        m_c.cbInc->setChecked(false);
        m_c.cbRnd->setChecked(false);
    }

    // Then the mode: 1 read, 2 write, 3 create, 4 erase light their own lamp.
    if (mode >= 1 && mode <= 4) {
        if (m_hooks.SetServiceUnlocked)
            m_hooks.SetServiceUnlocked(false);
        lamps[mode - 1]->setColor(LitLamp);
        SetBold(labels[mode - 1], true);
        SetBold(buttons[mode - 1], true);
    }
    switch (mode) {
    case 1:
        m_c.cbAutoWrite->show();
        break;
    case 2:
        m_c.cbEraseBeforeWrite->show();
        m_c.cbInc->show();
        m_c.cbRnd->show();
        break;
    case 3:
        m_c.pPast4Bytes->show();
        if (m_hooks.setEditorReadOnly)
            m_hooks.setEditorReadOnly(false);
        m_c.bPrintArch->setEnabled(false);
        m_c.bCreateOrder->setEnabled(false);
        if (m_hooks.setCurrentKeyType)
            m_hooks.setCurrentKeyType(1);
        break;
    case 4:
        m_c.bPrintArch->setEnabled(false);
        m_c.bCreateOrder->setEnabled(false);
        break;
    default:
        break;
    }
    m_shownMode = mode;
}

void OperatorFeedback::SetStatusLineText(const QString& text)
{
    m_c.lMess->setText(text);
}

void OperatorFeedback::ShowStatusMessage(const QString& text)
{
    if (m_shownMode != DeviceModes::Service)
        m_c.lMess->setText(text);
    // A running interval is not restarted: the line clears when it ends.
    if (!text.isEmpty() && !m_tMess->isActive())
        m_tMess->start();
}

void OperatorFeedback::tMessTimer()
{
    m_tMess->stop();
    ShowStatusMessage(QString());
}

void OperatorFeedback::ShowServiceMessage(const QString& text)
{
    m_tMessService->stop();
    if (m_shownMode == DeviceModes::Service)
        m_c.lMessService->setText(text);
    // Every service message gets its full interval.
    if (!text.isEmpty())
        m_tMessService->start();
}

void OperatorFeedback::tMessServiceTimer()
{
    m_tMessService->stop();
    ShowServiceMessage(QString());
}

void OperatorFeedback::SoundCue(int cue)
{
    static const char* const files[] = {"read.wav", "write.wav", "erase.wav", "error.wav"};
    if (cue < 0 || cue > 3)
        return;
    m_sound.play(QDir(m_soundFolder).filePath(QString::fromLatin1(files[cue])));
}

void OperatorFeedback::AddLogLine(const QString& line)
{
    m_c.mmTer->appendPlainText(line);
}

void OperatorFeedback::DisableSave()
{
    m_c.bSave->setEnabled(false);
}

void OperatorFeedback::SpeedButton3Click()
{
    m_c.mmTer->clear();
}
