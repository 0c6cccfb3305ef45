#pragma once
// The device's modes, as DeviceMode and PendingOperation hold them and the mode
// display shows them.

namespace DeviceModes {

constexpr int None = 0;
constexpr int Read = 1;
constexpr int Write = 2;
constexpr int Create = 3;
constexpr int Erase = 4;
constexpr int Service = 5;

} // namespace DeviceModes
