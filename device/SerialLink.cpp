// Settings changes of the serial link, common to every implementation.

#include "device/SerialLink.h"

void SerialLink::ApplySettings(const SerialSettings& settings)
{
    const bool reopen = Connected() && settings.Port != m_settings.Port;
    if (reopen)
        Close();
    const bool lineChanged = !(settings == m_settings);
    m_settings = settings;
    if (reopen)
        Open();
    else if (Connected() && lineChanged)
        ApplyLineSettings();
}

void SerialLink::HoldInput(bool held)
{
    if (m_inputHeld == held)
        return;
    m_inputHeld = held;
    if (!held)
        AnnounceWaiting();
}
