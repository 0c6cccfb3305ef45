#pragma once
// An exact amount of money in roubles and kopecks, and the reading of a price the
// operator types. Money never goes through a binary floating-point value on its way
// from the operator's text, a decimal text or a whole number of kopecks to the
// receipt; where the data layer hands over a double, FromRoubles takes the decimal
// value the double stands for (its shortest decimal text), never its binary expansion,
// and rounds that decimal value. No widgets, no I/O.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <variant>

class Money
{
public:
    // Amounts are kept below 10^18 roubles in magnitude: beyond that no amount has
    // words (the groups end with the quadrillions), and no sum a shop takes comes near.
    static constexpr quint64 RoublesLimit = 1'000'000'000'000'000'000ULL;

    constexpr Money() = default;

    // Every qint64 fits: its magnitude is below 10^17 roubles.
    static constexpr Money FromKopecks(qint64 kopecks)
    {
        const bool negative = kopecks < 0;
        // The magnitude in unsigned arithmetic, so that the most negative value has one.
        const quint64 magnitude = negative ? 0 - quint64(kopecks) : quint64(kopecks);
        return Money(negative, magnitude / 100, int(magnitude % 100));
    }

    // A decimal text: an optional "-", digits, and optionally a point and more digits
    // ("150", "-0.125", "0070.5"), rounded to the nearest kopeck with an exact half
    // kopeck away from zero (0.125 gives 0.13). nullopt for any other text and for
    // amounts that round to 10^18 roubles or more. A value that rounds to zero is zero,
    // without a sign.
    static std::optional<Money> FromDecimalText(QStringView text);
    // The decimal value the double stands for, the shortest decimal text that reads
    // back as the same double, rounded as FromDecimalText rounds it: 1.005 gives 1.01
    // although its binary value lies just below. nullopt for NaN, the infinities and
    // amounts that round to 10^18 roubles or more.
    static std::optional<Money> FromRoubles(double roubles);

    // True only for amounts below zero (never for zero).
    constexpr bool IsNegative() const { return m_negative; }
    // The magnitude's whole roubles and its kopecks 0..99.
    constexpr quint64 WholeRoubles() const { return m_roubles; }
    constexpr int KopeckPart() const { return m_kopecks; }

    // "150.50", "0.07", "-0.50": a point and always two decimals, no grouping.
    QString ToText() const;

    friend constexpr bool operator==(const Money&, const Money&) = default;

private:
    constexpr Money(bool negative, quint64 roubles, int kopecks)
        : m_negative(negative && (roubles != 0 || kopecks != 0)), m_roubles(roubles), m_kopecks(kopecks)
    {
    }

    bool m_negative = false;
    quint64 m_roubles = 0;
    int m_kopecks = 0;
};

// Why a typed price was refused.
enum class PriceError
{
    NotANumber,      // empty, letters, grouping blanks, "1e3", "150." ...
    Negative,        // a minus sign before a number other than zero
    TooManyDecimals, // more than two digits after the separator
    OutOfRange       // 10 000 000 roubles or more: prices are stored as NUMERIC(9,2)
};

// A price as the operator types it: blanks around it allowed, digits, and at most two
// decimals after a comma or a point ("150", "150,5", "150.50", " 0,07 "). "-0" is
// zero. Checked in this order: a number at all, its sign, its decimals, its range.
std::variant<Money, PriceError> ParsePrice(QStringView text);

// A sentence the operator can be shown for the refusal.
QString PriceErrorText(PriceError error);
