// The password's four bytes.

#include "service/PasswordBytes.h"

#include "device/Protocol.h"

namespace PasswordBytes {

std::optional<QByteArray> Encode(const QString& text)
{
    // The length is checked before the characters. For example, "123456789" is refused for its
    // nine digits, even though each character is a digit.
    if (text.size() > MaxDigits)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // Worked example: "123" gives halves 1,2 | 3,F | F,F | F,F, that is the bytes 0x12 0x3F 0xFF
    // 0xFF.
    constexpr int NoDigit = 0xF;
    const auto half = [&text](qsizetype at) {
        return at < text.size() ? text.at(at).unicode() - '0' : NoDigit;
    };
    QByteArray bytes(Protocol::PasswordLength, '\0');
    for (int i = 0; i < Protocol::PasswordLength; ++i)
        bytes[i] = char(half(2 * i) << 4 | half(2 * i + 1));
    return bytes;
}

} // namespace PasswordBytes
