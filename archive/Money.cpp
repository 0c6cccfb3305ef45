#include "archive/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

bool AllAsciiDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool AllZeros(QStringView digits)
{
    for (const QChar c : digits) {
        if (c != u'0')
            return false;
    }
    return true;
}

// The digits without their leading zeros ("0070" gives "70", "000" gives "").
QStringView SignificantDigits(QStringView digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    return digits.sliced(first);
}

// Only for digit texts short enough not to overflow.
quint64 DigitsValue(QStringView digits)
{
    quint64 value = 0;
    for (const QChar c : digits)
        value = value * 10 + quint64(c.unicode() - u'0');
    return value;
}

int DigitAt(QStringView digits, qsizetype index)
{
    return index < digits.size() ? digits[index].unicode() - u'0' : 0;
}

// A decimal text taken apart: "-12.345" is negative, "12" and "345".
struct DecimalParts
{
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

// "-?digits(<separator>digits)?" with one of the separators given; nullopt for
// anything else.
std::optional<DecimalParts> SplitDecimal(QStringView text, QStringView separators)
{
    DecimalParts parts;
    parts.negative = text.startsWith(u'-');
    if (parts.negative)
        text = text.sliced(1);
    qsizetype wholeLength = 0;
    while (wholeLength < text.size() && text[wholeLength] >= u'0' && text[wholeLength] <= u'9')
        ++wholeLength;
    if (wholeLength == 0)
        return std::nullopt;
    parts.whole = text.first(wholeLength);
    if (wholeLength < text.size()) {
        parts.fraction = text.sliced(wholeLength + 1);
        if (!separators.contains(text[wholeLength]) || parts.fraction.isEmpty() ||
            !AllAsciiDigits(parts.fraction))
            return std::nullopt;
    }
    return parts;
}

} // namespace

std::optional<Money> Money::FromDecimalText(QStringView text)
{
    const std::optional<DecimalParts> parts = SplitDecimal(text, u".");
    if (!parts)
        return std::nullopt;
    // Below 10^18 the whole roubles have at most 18 significant digits, which also
    // keeps their value from overflowing.
    const QStringView whole = SignificantDigits(parts->whole);
    if (whole.size() > 18)
        return std::nullopt;
    quint64 roubles = DigitsValue(whole);
    int kopecks = DigitAt(parts->fraction, 0) * 10 + DigitAt(parts->fraction, 1);
    // The rounding looks at the decimal digits themselves: from half a kopeck up the
    // magnitude goes up, so an exact half rounds away from zero.
    if (DigitAt(parts->fraction, 2) >= 5 && ++kopecks == 100) {
        kopecks = 0;
        ++roubles;
    }
    if (roubles >= RoublesLimit)
        return std::nullopt;
    return Money(parts->negative, roubles, kopecks);
}

std::optional<Money> Money::FromRoubles(double roubles)
{
    // 10^18 is exact in binary, and every double below it prints with at most 18
    // digits before the point.
    if (!std::isfinite(roubles) || std::fabs(roubles) >= double(RoublesLimit))
        return std::nullopt;
    // The shortest text that reads back as the same double, in fixed notation: the
    // decimal value the double was meant to hold (0.125, 1.005, 150.5). The smallest
    // subnormal needs "-0." and 324 digits.
    char written[400];
    const std::to_chars_result end =
        std::to_chars(std::begin(written), std::end(written), roubles, std::chars_format::fixed);
    if (end.ec != std::errc())
        return std::nullopt;
    char16_t text[std::size(written)];
    const std::ptrdiff_t length = end.ptr - written;
    std::copy(written, end.ptr, text);
    return FromDecimalText(QStringView(text, length));
}

QString Money::ToText() const
{
    QString text;
    if (m_negative)
        text += u'-';
    text += QString::number(m_roubles);
    text += u'.';
    text += QChar(u'0' + m_kopecks / 10);
    text += QChar(u'0' + m_kopecks % 10);
    return text;
}

std::variant<Money, PriceError> ParsePrice(QStringView text)
{
    const std::optional<DecimalParts> parts = SplitDecimal(text.trimmed(), u",.");
    if (!parts)
        return PriceError::NotANumber;
    if (parts->negative && !(AllZeros(parts->whole) && AllZeros(parts->fraction)))
        return PriceError::Negative;
    if (parts->fraction.size() > 2)
        return PriceError::TooManyDecimals;
    // Seven whole digits at most keep the price below 10^7 roubles; counting digits
    // rather than adding them up means no length of typed text can overflow.
    const QStringView whole = SignificantDigits(parts->whole);
    if (whole.size() > 7)
        return PriceError::OutOfRange;
    return Money::FromKopecks(qint64(DigitsValue(whole)) * 100 + DigitAt(parts->fraction, 0) * 10 +
                              DigitAt(parts->fraction, 1));
}

QString PriceErrorText(PriceError error)
{
    switch (error) {
    case PriceError::NotANumber:
        return QStringLiteral(u"Цена должна быть числом, например 150,50");
    case PriceError::Negative:
        return QStringLiteral(u"Цена не может быть отрицательной");
    case PriceError::TooManyDecimals:
        return QStringLiteral(u"В цене не больше двух знаков после запятой");
    case PriceError::OutOfRange:
        return QStringLiteral(u"Цена должна быть меньше 10 000 000 рублей");
    }
    return {};
}
