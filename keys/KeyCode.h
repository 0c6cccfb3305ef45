#pragma once
// The key code model: eight bytes in editor order (check byte, six code bytes,
// family byte), the key types with their names, the 1-Wire CRC-8 check byte and the
// text forms of a code. No widgets, no I/O.

#include <QByteArray>
#include <QString>

// Key families as the archive stores them; the device reports 1, 2 or 4 and the
// operator's preferences refine 2 and 4.
enum KeyType : int
{
    KeyTypeNone = 0,
    KeyTypeDallas = 1,
    KeyTypeMetakom1 = 2,
    KeyTypeMetakom2 = 3,
    KeyTypeCyfral1 = 4,
    KeyTypeCyfral2 = 5,
    KeyTypeCyfral3 = 6,
};

// "Dall", "M-1", ... for 1..6; empty for anything else.
QString KeyTypeShortName(int keyType);
// "Dallas", "Метаком-1", ... for 1..6; empty for anything else.
QString KeyTypeLongName(int keyType);

constexpr int KeyCodeLength = 8;
// The mark an editor box shows when it has no value.
inline const QString EmptyMark = QStringLiteral("--");

// Exactly eight bytes: the first eight of code, a shorter code padded with zero bytes
// (as the editor shows a code that lost digits).
QByteArray FullKeyCode(const QByteArray& code);

// Dallas/Maxim CRC-8 (x^8 + x^5 + x^4 + 1, reflected 0x8C, initial 0) of one byte
// fed into an accumulator.
quint8 UpdateCRC(quint8 accumulator, quint8 input);

// Check byte of a code: CRC-8 of positions 8, 7, ..., 2. An empty code or eight zero
// bytes give 0.
quint8 ComputeKeyCrc(const QByteArray& code);

// The code with position 1 replaced by its check byte (first eight bytes only;
// shorter codes are padded with zero bytes).
QByteArray WithCheckByte(const QByteArray& code);

bool IsZeroCode(const QByteArray& code);

// Positions 4..7, the significant bytes of Metakom and Cyfral codes and the part that
// the increment and random code change, read as one number, position 4 most
// significant. Missing positions read as 0.
quint32 SignificantValue(const QByteArray& code);
// The first eight bytes of the code (padded with zeros) with positions 4..7 replaced
// by value, most significant byte first; the other positions stay.
QByteArray WithSignificantValue(const QByteArray& code, quint32 value);

// "0A FF": upper-case pairs separated by one space; empty for no bytes.
QString BytesToHexText(const QByteArray& bytes);
// "A200000001B81C02": the first eight bytes as sixteen digits.
QString CompactHexText(const QByteArray& code);

// Spaces removed, then pairs of hex digits (either case) to bytes; a pair that is not
// hex gives 0 (so "--" reads as 0). An odd number of characters throws
// CatalogError(7).
QByteArray HexTextToBytes(const QString& text);
