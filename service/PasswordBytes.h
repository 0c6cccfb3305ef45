#pragma once
// The device's password on the line: 0 to 8 decimal digits carried by four bytes, two
// digits a byte in typing order, the first digit of a pair in the high half, 0xF in
// the halves after the last digit. No digits at all is four 0xFF bytes.
//
//   EncodePasswordBytes("1234") == QByteArray("\x12\x34\xFF\xFF", 4)

#include <QByteArray>
#include <QString>

#include <optional>

namespace PasswordBytes {

constexpr int MaxDigits = 8;

// The four bytes of a password; nothing when text holds anything but the ASCII digits
// 0..9 or more than MaxDigits of them (a longer password would lose its tail unseen).
std::optional<QByteArray> Encode(const QString& text);

} // namespace PasswordBytes
