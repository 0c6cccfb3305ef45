#pragma once
// The Metakom and Cyfral representations of a code read from the device, as plain
// functions on eight-byte codes (positions 1..8 as the editor shows them; position 1,
// the check byte, is left to whoever shows the result).
//   Metakom: as read, or positions 4..7 in reversed order.
//   Cyfral-1: as read. Cyfral-2: positions 6 and 7 (one 16-bit value, position 6 high)
//   mapped through the Cyfral code table. Cyfral-3: the four nibbles of that value
//   expanded into symbol bytes, placed in positions 7, 6, 5, 4 from the most
//   significant nibble down.

#include <QByteArray>

#include <array>
#include <functional>
#include <utility>

// Index of each item in the Metakom choice: index + 2 is the key type.
enum MetakomVariantIndex : int
{
    MetakomAsRead = 0,
    MetakomReversed = 1
};
constexpr int MetakomVariantCount = 2;
// Index of each item in the Cyfral choice: index + 4 is the key type.
enum CyfralVariantIndex : int
{
    Cyfral1 = 0,
    Cyfral2 = 1,
    Cyfral3 = 2
};
constexpr int CyfralVariantCount = 3;

// Nibble n to a byte with one bit set in each half: the high half carries n div 4,
// the low half n mod 4, each as a one-of-four pattern (0 is 8, 1 is 4, 2 is 2, 3 is 1).
constexpr std::array<quint8, 16> CyfralSymbolTable = {0x88, 0x84, 0x82, 0x81, 0x48, 0x44, 0x42, 0x41,
                                                      0x28, 0x24, 0x22, 0x21, 0x18, 0x14, 0x12, 0x11};

// The symbols of the high nibble and of the low nibble of byte.
std::pair<quint8, quint8> CyfralSymbols(quint8 byte);

// The code (padded to eight bytes) with positions 4..7 reversed; its own inverse.
QByteArray ReverseMetakomBytes(const QByteArray& code);
// The code as read for MetakomAsRead, reversed for MetakomReversed.
QByteArray MetakomVariant(const QByteArray& code, int index);

// The table lookup the Cyfral-2 variant uses: (high, low) to (high, low).
using CyfralLookup = std::function<std::pair<quint8, quint8>(quint8, quint8)>;
// The variant of index 0..2 computed from the code as read (padded to eight bytes).
// Only Cyfral-2 calls lookup, and what it throws passes through.
QByteArray CyfralVariant(const QByteArray& source, int index, const CyfralLookup& lookup);
