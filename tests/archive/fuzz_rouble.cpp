// Fuzz target for the amount in words and the reading of prices: random bytes are read
// as text and given to NumberInWords, TriadInWords, EndingDigit, ParsePrice and
// Money::FromDecimalText, and their first eight bytes as a double and as kopecks to
// AmountInWords. Nothing may crash; every text in words keeps its rules (a capital
// first letter, no two blanks in a row, no blank at the end); the words of a number
// exist exactly for the whole numbers below 10^18; an accepted price is a
// non-negative amount below 10^7 that its own text gives back; an amount's text reads
// back as the same amount.

#include "archive/RoubleUnit.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <variant>

namespace {

void CheckAmountText(const QString& text)
{
    if (text.isEmpty() || !text.front().isUpper() || text.contains(u"  ") || text.endsWith(u' '))
        __builtin_trap(); // a text in words broke its rules
}

void CheckAmount(const Money& amount)
{
    CheckAmountText(AmountInWords(amount));
    if (Money::FromDecimalText(amount.ToText()) != amount)
        __builtin_trap(); // the amount's text reads back as another amount
}

// A whole number with words: an optional "-", digits, at most 18 after leading zeros.
bool HasWords(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    qsizetype significant = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        if (significant > 0 || c != u'0')
            ++significant;
    }
    return significant <= 18;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString words = NumberInWords(text);
    if (words.isEmpty() == HasWords(text) || words.contains(u"  "))
        __builtin_trap(); // words for no number, none for a number, or a doubled blank
    const int digit = EndingDigit(text);
    if (digit < 0 || digit > 9)
        __builtin_trap();
    TriadInWords(QStringView(text).first(qMin<qsizetype>(3, text.size())), WordGender::Masculine);
    TriadInWords(QStringView(text).first(qMin<qsizetype>(3, text.size())), WordGender::Feminine);

    const std::variant<Money, PriceError> price = ParsePrice(text);
    if (const Money* taken = std::get_if<Money>(&price)) {
        if (taken->IsNegative() || taken->WholeRoubles() >= 10'000'000)
            __builtin_trap(); // a price outside what the tariff can hold
        if (ParsePrice(taken->ToText()) != price)
            __builtin_trap(); // the price's text is not taken back as the same price
        CheckAmount(*taken);
    } else if (PriceErrorText(std::get<PriceError>(price)).isEmpty()) {
        __builtin_trap(); // a refusal without a reason
    }

    if (const std::optional<Money> amount = Money::FromDecimalText(text))
        CheckAmount(*amount);

    if (size >= 8) {
        double roubles;
        qint64 kopecks;
        std::memcpy(&roubles, data, 8);
        std::memcpy(&kopecks, data, 8);
        const QString amountText = AmountInWords(roubles);
        CheckAmountText(amountText);
        if (const std::optional<Money> amount = Money::FromRoubles(roubles)) {
            if (AmountInWords(*amount) != amountText)
                __builtin_trap(); // the double and its exact amount have different words
            CheckAmount(*amount);
        }
        CheckAmount(Money::FromKopecks(kopecks));
    }
    return 0;
}
