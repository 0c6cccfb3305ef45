// The mode display and the Keys page's action controls.

#include "device/ModeDisplay.h"

#include "device/DeviceModes.h"
#include "support/ui/Lamp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

void SetBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

const QColor ModeDisplay::LitLamp = QColor(255, 0, 0);

ModeDisplay::ModeDisplay(const Widgets& widgets, QObject* parent) : QObject(parent), m_w(widgets) {}

void ModeDisplay::ShowModeControls(int mode)
{
    Lamp* const lamps[] = {m_w.sh1, m_w.sh2, m_w.sh3, m_w.sh4};
    QLabel* const labels[] = {m_w.lb1, m_w.lb2, m_w.lb3, m_w.lb4};
    QPushButton* const buttons[] = {m_w.bRead, m_w.bSave, m_w.bCreate, m_w.bDel};

    // The neutral page first.
    const QColor unlit = m_w.sh1->palette().color(QPalette::Button);
    for (Lamp* lamp : lamps)
        lamp->setColor(unlit);
    m_w.bShowCRC->setEnabled(false);
    for (QLabel* label : labels)
        SetBold(label, false);
    for (QPushButton* button : buttons)
        SetBold(button, false);
    m_w.pPast4Bytes->hide();
    m_w.pMakedKeys->hide();
    m_w.cbInc->hide();
    m_w.cbRnd->hide();
    m_w.bPrintArch->setEnabled(true);
    m_w.bCreateOrder->setEnabled(true);
    m_w.cbAutoWrite->hide();
    m_w.cbEraseBeforeWrite->hide();
    if (mode != DeviceModes::Write) {
        m_w.cbInc->setChecked(false);
        m_w.cbRnd->setChecked(false);
    }

    // Then the mode: read, write, create and erase light their own lamp.
    if (mode >= DeviceModes::Read && mode <= DeviceModes::Erase) {
        lamps[mode - 1]->setColor(LitLamp);
        SetBold(labels[mode - 1], true);
        SetBold(buttons[mode - 1], true);
    }
    switch (mode) {
    case DeviceModes::Read:
        m_w.cbAutoWrite->show();
        break;
    case DeviceModes::Write:
        m_w.cbEraseBeforeWrite->show();
        m_w.cbInc->show();
        m_w.cbRnd->show();
        break;
    case DeviceModes::Create:
        m_w.pPast4Bytes->show();
        m_w.bPrintArch->setEnabled(false);
        m_w.bCreateOrder->setEnabled(false);
        break;
    case DeviceModes::Erase:
        m_w.bSave->setEnabled(false);
        m_w.bPrintArch->setEnabled(false);
        m_w.bCreateOrder->setEnabled(false);
        break;
    default:
        break;
    }
    m_shownMode = mode;
    emit modeShown(mode);
}

void ModeDisplay::LinkSwitched(bool open)
{
    m_w.bRead->setEnabled(open);
    m_w.bSave->setEnabled(false);
    m_w.bDel->setEnabled(open);
    m_w.bCreate->setEnabled(open);
}

void ModeDisplay::EnableWrite(bool enabled)
{
    m_w.bSave->setEnabled(enabled);
}

void ModeDisplay::EnableCodeActions(bool enabled)
{
    m_w.bSave->setEnabled(enabled);
    m_w.bShowCRC->setEnabled(enabled);
}

void ModeDisplay::ShowMakedKeysPanel()
{
    m_w.pMakedKeys->show();
}
