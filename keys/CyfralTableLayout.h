#pragma once
// Layout of the Cyfral code table resource, shared by the program and the tool that
// writes the table: two planes of 65,536 bytes indexed by the 16-bit code as read
// (high byte times 256 plus low byte); the first plane holds the high byte of the
// mapped code, the second its low byte; every byte is stored XOR 0x4F.
// Plain C++ so the build-time tool needs nothing else.

namespace CyfralTableLayout {

constexpr long PlaneSize = 65536;
constexpr long TableSize = 2 * PlaneSize;
constexpr unsigned char StoredXor = 0x4F;

} // namespace CyfralTableLayout
