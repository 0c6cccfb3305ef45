#include "archive/RoubleUnit.h"

#include <cmath>
#include <iterator>

namespace {

constexpr QStringView Hundreds[10] = {u"",         u"сто ",      u"двести ",  u"триста ",    u"четыреста ",
                                      u"пятьсот ", u"шестьсот ", u"семьсот ", u"восемьсот ", u"девятьсот "};

constexpr QStringView Tens[10] = {
    u"",           u"десять ",     u"двадцать ",  u"тридцать ",    u"сорок ",
    u"пятьдесят ", u"шестьдесят ", u"семьдесят ", u"восемьдесят ", u"девяносто "};

// 11..19 by their units digit, each completed with "надцать ".
constexpr QStringView TeenStems[10] = {u"",    u"один", u"две", u"три",   u"четыр",
                                       u"пят", u"шест", u"сем", u"восем", u"девят"};
constexpr QStringView TeenSuffix = u"надцать ";

constexpr QStringView UnitsMasculine[10] = {u"",      u"один ",  u"два ",  u"три ",    u"четыре ",
                                            u"пять ", u"шесть ", u"семь ", u"восемь ", u"девять "};
constexpr QStringView UnitsFeminine[10] = {u"",      u"одна ",  u"две ",  u"три ",    u"четыре ",
                                           u"пять ", u"шесть ", u"семь ", u"восемь ", u"девять "};

// Groups of three digits from the right: units, thousands, millions, 10^9, 10^12, 10^15.
constexpr int GroupCount = 6;
constexpr QStringView GroupStems[GroupCount] = {u"",         u"тысяч",    u"миллион",
                                                u"миллиард", u"триллион", u"квадраллион"};
constexpr WordGender GroupGenders[GroupCount] = {WordGender::Masculine, WordGender::Feminine,
                                                 WordGender::Masculine, WordGender::Masculine,
                                                 WordGender::Masculine, WordGender::Masculine};

// The three forms a noun takes after a number, chosen by the ending digit: 0 and 5..9
// (пять рублей), 1 (один рубль), 2..4 (два рубля).
enum Form
{
    Many = 0,
    One = 1,
    Few = 2
};

Form FormOf(int endingDigit)
{
    if (endingDigit == 1)
        return One;
    if (endingDigit >= 2 && endingDigit <= 4)
        return Few;
    return Many;
}

constexpr QStringView GroupEndingsMasculine[3] = {u"ов ", u" ", u"а "};
constexpr QStringView GroupEndingsFeminine[3] = {u" ", u"а ", u"и "};
constexpr QStringView RoubleEndings[3] = {u"ей", u"ь", u"я"};
constexpr QStringView KopeckEndings[3] = {u"ек", u"йка", u"йки"};

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int DigitOf(QChar c)
{
    return c.unicode() - u'0';
}

bool AllAsciiDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!IsAsciiDigit(c))
            return false;
    }
    return true;
}

// The words of three digits, each followed by a blank; the caller has checked them.
void AppendTriad(QString& words, QStringView digits, WordGender gender)
{
    const int h = DigitOf(digits[0]);
    const int t = DigitOf(digits[1]);
    const int u = DigitOf(digits[2]);
    words += Hundreds[h];
    if (t == 1 && u != 0) {
        words += TeenStems[u];
        words += TeenSuffix;
    } else {
        words += Tens[t];
        words += gender == WordGender::Feminine ? UnitsFeminine[u] : UnitsMasculine[u];
    }
}

// NumberInWords appended to words; nothing for a text that has no words.
void AppendNumber(QString& words, QStringView digits)
{
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits = digits.sliced(1);
    if (digits.isEmpty() || !AllAsciiDigits(digits))
        return;
    // Leading zeros are harmless; the groups beyond the sixth must be zeros, since
    // their words do not exist.
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == u'0')
        ++firstSignificant;
    if (digits.size() - firstSignificant > 3 * GroupCount)
        return;

    if (negative)
        words += u"минус ";
    // Group g is the g-th slice of three digits from the right, padded with zeros on
    // the left; the highest group is written first.
    const qsizetype n = digits.size();
    const int groups = int(qMin<qsizetype>(GroupCount, (n + 2) / 3));
    bool zero = true;
    for (int g = groups - 1; g >= 0; --g) {
        const qsizetype end = n - 3 * qsizetype(g);
        char16_t slice[3] = {u'0', u'0', u'0'};
        for (qsizetype i = qMax<qsizetype>(0, end - 3); i < end; ++i)
            slice[3 - (end - i)] = digits[i].unicode();
        if (slice[0] == u'0' && slice[1] == u'0' && slice[2] == u'0')
            continue;
        zero = false;
        const WordGender gender = GroupGenders[g];
        AppendTriad(words, QStringView(slice, 3), gender);
        if (g > 0) {
            // 10..19 of a group take the ending of "many": одиннадцать тысяч.
            const int d = slice[1] == u'1' ? 0 : DigitOf(slice[2]);
            words += GroupStems[g];
            words +=
                (gender == WordGender::Feminine ? GroupEndingsFeminine : GroupEndingsMasculine)[FormOf(d)];
        }
    }
    if (zero)
        words += u"ноль";
}

} // namespace

QString AmountTooLargeText()
{
    return QStringLiteral(u"Сумма слишком велика для записи прописью");
}

QString AmountNotANumberText()
{
    return QStringLiteral(u"Сумма не является числом");
}

QString TriadInWords(QStringView threeDigits, WordGender gender)
{
    QString words;
    if (threeDigits.size() == 3 && AllAsciiDigits(threeDigits))
        AppendTriad(words, threeDigits, gender);
    return words;
}

QString NumberInWords(QStringView digits)
{
    QString words;
    AppendNumber(words, digits);
    return words;
}

int EndingDigit(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() >= 2 && text[text.size() - 2] == u'1')
        return 0;
    const QChar last = text.back();
    return IsAsciiDigit(last) ? DigitOf(last) : 0;
}

QString AmountInWords(const Money& amount)
{
    // The whole roubles as digits with their sign, and the kopecks as two digits.
    char16_t roubleDigits[24];
    qsizetype start = std::size(roubleDigits);
    quint64 rest = amount.WholeRoubles();
    do {
        roubleDigits[--start] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (amount.IsNegative())
        roubleDigits[--start] = u'-';
    const QStringView roubles(roubleDigits + start, qsizetype(std::size(roubleDigits)) - start);
    const char16_t kopeckDigits[2] = {char16_t(u'0' + amount.KopeckPart() / 10),
                                      char16_t(u'0' + amount.KopeckPart() % 10)};
    const QStringView kopecks(kopeckDigits, 2);

    QString text;
    text.reserve(256);
    AppendNumber(text, roubles);
    text += u" рубл";
    text += RoubleEndings[FormOf(EndingDigit(roubles))];
    text += u' ';
    text += kopecks;
    text += u" копе";
    text += KopeckEndings[FormOf(EndingDigit(kopecks))];

    QChar* const chars = text.data();
    const qsizetype length = text.size();
    chars[0] = chars[0].toUpper();
    // The last word of the number ends in a blank and " рубл" starts with one. One pass
    // from the left replaces every pair of blanks by one blank.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (chars[i] == u' ' && i + 1 < length && chars[i + 1] == u' ')
            ++i;
        chars[kept++] = chars[i];
    }
    text.truncate(kept);
    return text;
}

QString AmountInWords(double amount)
{
    if (std::isnan(amount))
        return AmountNotANumberText();
    const std::optional<Money> money = Money::FromRoubles(amount);
    return money ? AmountInWords(*money) : AmountTooLargeText();
}
