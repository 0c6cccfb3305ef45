#pragma once
// Bytes of the device protocol, shared by the program and the device simulator.

#include <QtGlobal>

namespace Protocol {

// Commands the program sends.
constexpr quint8 CmdRead = 0xAC;
constexpr quint8 CmdCreate = 0xAD;
constexpr quint8 CmdErase = 0xAB;
constexpr quint8 CmdService = 0xC4;
constexpr quint8 CmdIdle = 0xED;
constexpr quint8 CmdPassword = 0x85;
constexpr quint8 CmdClearWritten = 0x96;
constexpr quint8 CmdClearErased = 0x97;
constexpr quint8 CmdSetLimit = 0x98;
constexpr quint8 CmdChangeMasterKey = 0x99;
constexpr quint8 CmdCancelMasterKeyChange = 0xC5;
constexpr quint8 CmdDeleteMasterKey = 0x9A;
constexpr quint8 CmdChangePassword = 0xFA;
constexpr quint8 ChangePasswordEnd = 0xAF;

// Framing and replies, both ways.
constexpr quint8 FrameStart = 0xAA;
constexpr quint8 FrameEnd = 0x55;      // "U"
constexpr quint8 FrameEndErase = 0x56; // "V": erase before writing
constexpr quint8 Ack = 0x33;           // "3"
constexpr quint8 ReplayRequest = 0x11;
constexpr quint8 LimitUsedUp = 0x49; // "I", answer to CmdRead
constexpr quint8 WriteLimitExceeded = 0xE9;
constexpr quint8 ServiceModeAlt = 0xAB; // first byte that also confirms service mode
constexpr quint8 MasterKeyAccepted = 0xA9;
constexpr quint8 MasterKeyRefused = 0xE4;
constexpr quint8 MasterKeyChanged = 'D'; // the new master key is stored
// A wrong password, or a management command sent before the device accepted a
// password or its master key.
constexpr quint8 AccessRefused = 0xE6;
constexpr quint8 PasswordAccepted1 = 0xA8;
constexpr quint8 PasswordAccepted2 = 0x56;

// Result bytes of a write or an erase.
constexpr quint8 ResultRewritten = 'C';
constexpr quint8 ResultWritten = 'D';
constexpr quint8 ResultErased = 'E';
constexpr quint8 ResultAlready = 'F';
constexpr quint8 ResultNotBlank = 'G';
constexpr quint8 ResultFailed = 'H';

// Frame lengths.
constexpr int ReadKeyFrameLength = 11;
constexpr int CountersFrameLength = 8;
constexpr int PasswordLength = 4; // bytes of a password in 85 .. 55 and FA .. AF

// Device key type bytes in a read-key frame.
constexpr quint8 DeviceTypeDallas = 1;
constexpr quint8 DeviceTypeMetakom = 2;
constexpr quint8 DeviceTypeCyfral = 4;

} // namespace Protocol
