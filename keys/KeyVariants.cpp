#include "keys/KeyVariants.h"

#include "keys/KeyCode.h"

namespace {
// Zero-based index of a code position 1..8.
constexpr int At(int position)
{
    return position - 1;
}
} // namespace

std::pair<quint8, quint8> CyfralSymbols(quint8 byte)
{
    return {CyfralSymbolTable[byte >> 4], CyfralSymbolTable[byte & 0x0F]};
}

QByteArray ReverseMetakomBytes(const QByteArray& code)
{
    QByteArray result = FullKeyCode(code);
    std::swap(result[At(4)], result[At(7)]);
    std::swap(result[At(5)], result[At(6)]);
    return result;
}

QByteArray MetakomVariant(const QByteArray& code, int index)
{
    return index == MetakomReversed ? ReverseMetakomBytes(code) : FullKeyCode(code);
}

QByteArray CyfralVariant(const QByteArray& source, int index, const CyfralLookup& lookup)
{
    QByteArray s = FullKeyCode(source);
    const auto high = static_cast<quint8>(s.at(At(6)));
    const auto low = static_cast<quint8>(s.at(At(7)));
    if (index == Cyfral2) {
        const auto [a, b] = lookup(high, low);
        s[At(6)] = static_cast<char>(a);
        s[At(7)] = static_cast<char>(b);
    } else if (index == Cyfral3) {
        const auto [symbol1, symbol2] = CyfralSymbols(high);
        const auto [symbol3, symbol4] = CyfralSymbols(low);
        s[At(7)] = static_cast<char>(symbol1);
        s[At(6)] = static_cast<char>(symbol2);
        s[At(5)] = static_cast<char>(symbol3);
        s[At(4)] = static_cast<char>(symbol4);
    }
    return s;
}
