#include "keys/KeyCode.h"

#include "support/OperatorError.h"

QString KeyTypeShortName(int keyType)
{
    static const char* const names[] = {"Dall", "M-1", "M-2", "C-1", "C-2", "C-3"};
    return keyType >= 1 && keyType <= 6 ? QString::fromLatin1(names[keyType - 1]) : QString();
}

QString KeyTypeLongName(int keyType)
{
    static const char* const names[] = {"Dallas",   "Метаком-1", "Метаком-2",
                                        "Cyfral-1", "Cyfral-2",  "Cyfral-3"};
    return keyType >= 1 && keyType <= 6 ? QString::fromUtf8(names[keyType - 1]) : QString();
}

quint8 UpdateCRC(quint8 accumulator, quint8 input)
{
    for (int bit = 0; bit < 8; ++bit) {
        const bool mix = ((accumulator ^ input) & 0x01) != 0;
        accumulator >>= 1;
        if (mix)
            accumulator ^= 0x8C;
        input >>= 1;
    }
    return accumulator;
}

QByteArray FullKeyCode(const QByteArray& code)
{
    return code.leftJustified(KeyCodeLength, '\0', true);
}

bool IsZeroCode(const QByteArray& code)
{
    for (char b : code)
        if (b != 0)
            return false;
    return true;
}

quint8 ComputeKeyCrc(const QByteArray& code)
{
    if (code.isEmpty() || IsZeroCode(code))
        return 0;
    const QByteArray full = FullKeyCode(code);
    quint8 crc = 0;
    for (int pos = KeyCodeLength; pos >= 2; --pos)
        crc = UpdateCRC(crc, static_cast<quint8>(full.at(pos - 1)));
    return crc;
}

QByteArray WithCheckByte(const QByteArray& code)
{
    QByteArray full = FullKeyCode(code);
    full[0] = static_cast<char>(ComputeKeyCrc(full));
    return full;
}

quint32 SignificantValue(const QByteArray& code)
{
    const QByteArray full = FullKeyCode(code);
    quint32 value = 0;
    for (int pos = 4; pos <= 7; ++pos)
        value = (value << 8) | static_cast<quint8>(full.at(pos - 1));
    return value;
}

QByteArray WithSignificantValue(const QByteArray& code, quint32 value)
{
    QByteArray full = FullKeyCode(code);
    for (int pos = 7; pos >= 4; --pos) {
        full[pos - 1] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return full;
}

QString BytesToHexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString CompactHexText(const QByteArray& code)
{
    return QString::fromLatin1(code.left(KeyCodeLength).toHex().toUpper());
}

namespace {
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
} // namespace

QByteArray HexTextToBytes(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() % 2 != 0)
        throw CatalogError(7);
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int hi = HexDigit(digits.at(i));
        const int lo = HexDigit(digits.at(i + 1));
        bytes.append(hi < 0 || lo < 0 ? '\0' : static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}
