#pragma once
// The catalog numbers of the texts the Service page shows, by what they say.

namespace ServiceMessages {

// Login and master key.
constexpr int PasswordNotDigits = 50;
constexpr int CancelMasterKeyChange = 53; // caption of bChangeMasterKey while a change waits
constexpr int LayNewMasterKey = 54;
constexpr int ChangeMasterKey = 55; // caption of bChangeMasterKey
constexpr int NewMasterKeyAccepted = 60;
constexpr int PasswordAccepted = 61;
constexpr int PasswordWrong = 62;
constexpr int MasterKeyDeleted = 64;
constexpr int MasterKeyAccepted = 70;
constexpr int MasterKeyWrong = 72;

// Password change.
constexpr int PasswordChanged = 63;

// Counters and limit.
constexpr int WrittenCounterCleared = 49;
constexpr int ErasedCounterCleared = 51;
constexpr int NewLimitSet = 52;
constexpr int LimitBelowWritten = 131;

// Database maintenance.
constexpr int DatabaseCopied = 148;
constexpr int ClearArchiveQuestion = 150;
constexpr int ArchiveCleared = 153;
constexpr int ClearReceiptsQuestion = 154;
constexpr int ReceiptsCleared = 156;

} // namespace ServiceMessages
