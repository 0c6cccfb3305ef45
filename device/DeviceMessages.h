#pragma once
// Catalog numbers of the messages the serial link and the receive path show.

namespace DeviceMessages {

constexpr int SetUpPort = 15;      // the port cannot be opened: set it up and restart
constexpr int BufferTimedOut = 33; // a partial frame was dropped after its time ran out
constexpr int LimitUsedUp = 36;    // the device's write limit is used up
constexpr int SwitchOn = 109;      // caption of the link button while the port is closed
constexpr int SwitchOff = 110;     // caption of the link button while the port is open
constexpr int NoAnswer = 133;      // the device did not answer the last command

} // namespace DeviceMessages
