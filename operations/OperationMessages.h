#pragma once
// Catalog numbers of the messages the read, write and erase operations show.

namespace OperationMessages {

constexpr int Rewritten = 1;
constexpr int Written = 2;
constexpr int WriteLimit = 38;
constexpr int Incremented = 39; // suffix after a write: the next code was counted up
constexpr int Generated = 40;   // suffix after a write: a random next code was made
constexpr int AlreadyWritten = 41;
constexpr int NotBlank = 42;
constexpr int WriteFailed = 43;
constexpr int LimitExceeded = 44;
constexpr int Erased = 45;
constexpr int AlreadyErased = 46;
constexpr int EraseFailed = 47;
constexpr int KeyRead = 67;

} // namespace OperationMessages
