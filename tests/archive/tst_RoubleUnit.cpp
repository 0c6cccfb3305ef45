// The amount in words: the receipt's examples and edge cases, the helpers on their own,
// amounts without words, and sweeps over whole amounts checked against words spelled
// out here independently (full words and integer arithmetic, not the unit's stems,
// endings and digit texts) and against the rules every text keeps.
#include "archive/RoubleUnit.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// ---- Words spelled out independently ----

const QStringList BelowTwenty = {
    u""_s,           u"один"_s,        u"два"_s,        u"три"_s,          u"четыре"_s,
    u"пять"_s,       u"шесть"_s,       u"семь"_s,       u"восемь"_s,       u"девять"_s,
    u"десять"_s,     u"одиннадцать"_s, u"двенадцать"_s, u"тринадцать"_s,   u"четырнадцать"_s,
    u"пятнадцать"_s, u"шестнадцать"_s, u"семнадцать"_s, u"восемнадцать"_s, u"девятнадцать"_s};
// Indexed by the tens digit. Slots 0 and 1 stay empty because numbers below 20 take their whole
// word from BelowTwenty.
const QStringList TensWords = {
    u""_s,          u""_s,           u"двадцать"_s,  u"тридцать"_s,    u"сорок"_s,
    u"пятьдесят"_s, u"шестьдесят"_s, u"семьдесят"_s, u"восемьдесят"_s, u"девяносто"_s};
// Indexed by the hundreds digit. Slot 0 is empty, so numbers below 100 add no hundreds word.
const QStringList HundredsWords = {u""_s,        u"сто"_s,      u"двести"_s,  u"триста"_s,    u"четыреста"_s,
                                   u"пятьсот"_s, u"шестьсот"_s, u"семьсот"_s, u"восемьсот"_s, u"девятьсот"_s};

// The noun after a number: one (21), few (22..24), many (25, 11..19, 0).
struct Noun
{
    // The three forms of the noun that For chooses between.
    QString one, few, many;
    // Only the last two digits decide. 11..19 take the many form; otherwise a last digit of 1
    // takes one, 2..4 take few, and the rest take many. So 111 gives many, 21 one, 1003 few and 0
    // many.
    const QString& For(quint64 number) const
    {
        const quint64 lastTwo = number % 100;
        if (lastTwo >= 11 && lastTwo <= 19)
            return many;
        if (number % 10 == 1)
            return one;
        if (number % 10 >= 2 && number % 10 <= 4)
            return few;
        return many;
    }
};
const Noun Rouble{u"рубль"_s, u"рубля"_s, u"рублей"_s};
const Noun Kopeck{u"копейка"_s, u"копейки"_s, u"копеек"_s};
const Noun Thousand{u"тысяча"_s, u"тысячи"_s, u"тысяч"_s};
// Groups[0] is the thousands and Groups[4] the group of 10^15; ExpectedText indexes it by group -
// 1.
const Noun Groups[] = {Thousand,
                       {u"миллион"_s, u"миллиона"_s, u"миллионов"_s},
                       {u"миллиард"_s, u"миллиарда"_s, u"миллиардов"_s},
                       {u"триллион"_s, u"триллиона"_s, u"триллионов"_s},
                       {u"квадраллион"_s, u"квадраллиона"_s, u"квадраллионов"_s}};

// 1..999 in words separated by single blanks; the thousands count in the feminine.
QString Below1000(int n, bool feminine)
{
    // Words are collected first and empty ones dropped at the end, so zero digits leave no extra
    // blank. For example, 100 gives "сто" and 221 feminine gives "двести двадцать одна". An n of 0
    // gives the empty text, and n must stay below 1000.
    QStringList words;
    words << HundredsWords[n / 100];
    const int belowHundred = n % 100;
    if (belowHundred < 20) {
        words << BelowTwenty[belowHundred];
    } else {
        words << TensWords[belowHundred / 10] << BelowTwenty[belowHundred % 10];
    }
    // Only a last word for 1 or 2 is replaced. 11 and 12 are excluded because their word comes
    // whole from BelowTwenty and has no feminine form.
    if (feminine && belowHundred % 10 == 1 && belowHundred != 11)
        words.last() = u"одна"_s;
    if (feminine && belowHundred % 10 == 2 && belowHundred != 12)
        words.last() = u"две"_s;
    words.removeAll(QString());
    return words.join(u' ');
}

// The words for every n below 1000, built once for the sweeps.
struct SmallNumbers
{
    // Indexed by n. Slot 0 stays empty because ExpectedText skips zero groups and never looks it
    // up.
    QString masculine[1000];
    QString feminine[1000];
    SmallNumbers()
    {
        for (int n = 1; n < 1000; ++n) {
            masculine[n] = Below1000(n, false);
            feminine[n] = Below1000(n, true);
        }
    }
};
// The function-local static builds both tables on first use only, so the million-amount sweeps
// reuse the words instead of rebuilding them for every amount.
const SmallNumbers& Small()
{
    static const SmallNumbers small;
    return small;
}

// Builds the expected text with integer arithmetic alone. It writes an optional minus, then the
// three-digit groups from 10^15 down with their nouns, then the units, the rouble noun, two kopeck
// digits and the kopeck noun. Last, it capitalises the first letter.
QString ExpectedText(bool negative, quint64 roubles, int kopecks)
{
    QString text;
    text.reserve(256);
    if (negative)
        text += u"минус "_s;
    if (roubles == 0) {
        text += u"ноль "_s;
    } else {
        // Group 5 is the 10^15 group, and scale falls by 1000 each step down to 10^3 for group 1.
        // roubles / scale % 1000 picks out that group's three digits; for 2003004, groups 5..1
        // give 0, 0, 0, 2 and 3.
        quint64 scale = 1'000'000'000'000'000ULL;
        for (int group = 5; group >= 1; --group, scale /= 1000) {
            const int count = int(roubles / scale % 1000);
            // A zero group adds neither count nor noun, so 2000000000000003 reads as two of the
            // 10^15 group followed directly by three.
            if (count == 0)
                continue;
            // Only the thousands count takes the feminine words.
            text += (group == 1 ? Small().feminine : Small().masculine)[count];
            text += u' ';
            // The group noun agrees with that group's own count, not with the whole amount.
            text += Groups[group - 1].For(quint64(count));
            text += u' ';
        }
        // The units group has no noun of its own; the rouble noun after it serves for it.
        if (roubles % 1000 != 0) {
            text += Small().masculine[roubles % 1000];
            text += u' ';
        }
    }
    // Rouble.For looks only at the last two digits, so 2000 gets the many form, and 0 does too.
    text += Rouble.For(roubles);
    text += u' ';
    // Kopecks are always written with two digits, so 7 becomes 07.
    text += QString::number(kopecks).rightJustified(2, u'0');
    text += u' ';
    text += Kopeck.For(quint64(kopecks));
    // Capitalises whatever word comes first, the minus word included.
    text[0] = text[0].toUpper();
    return text;
}

// The rules every text keeps, checked from the number alone; the empty text when kept.
QString BrokenRule(QStringView text, quint64 roubles)
{
    // The checks run in order and the first broken rule is the one named. The whole-text checks
    // come before the nouns are located.
    if (text.contains(u"  "))
        return u"two blanks in a row"_s;
    if (text.isEmpty() || !text[0].isUpper())
        return u"no capital first letter"_s;
    if (text.endsWith(u' '))
        return u"a blank at the end"_s;
    // The text ends "<noun> <kopecks> <noun>"; the rouble noun is the third word from
    // the end.
    const qsizetype kopeckNoun = text.lastIndexOf(u' ');
    const qsizetype kopecks = text.lastIndexOf(u' ', kopeckNoun - 1);
    // roubleNoun is -1 when the text holds no second blank, and the check below then reports it as
    // a noun that does not agree.
    const qsizetype roubleNoun = kopecks > 0 ? text.lastIndexOf(u' ', kopecks - 1) + 1 : -1;
    // Compares the third word from the end with the form the number's last two digits demand.
    if (roubleNoun < 0 || text.sliced(roubleNoun, kopecks - roubleNoun) != Rouble.For(roubles))
        return u"the rouble noun does not agree with the last two digits"_s;
    // The three digits of the thousands group; for example, 21000 gives 21.
    const int thousands = int(roubles / 1000 % 1000);
    if (thousands % 100 < 11 || thousands % 100 > 19) {
        // The capitalised phrase covers texts that open with the thousands, such as 1000.
        // Elsewhere the lowercase phrase appears, as in "Двадцать одна тысяча".
        if (thousands % 10 == 1 && !text.contains(u"одна тысяча") && !text.startsWith(u"Одна тысяча"))
            return u"not \"одна тысяча\""_s;
        if (thousands % 10 == 2 && !text.contains(u"две тысячи") && !text.startsWith(u"Две тысячи"))
            return u"not \"две тысячи\""_s;
    }
    if (thousands != 0) {
        const QString& noun = Thousand.For(quint64(thousands));
        // indexOf finds the first place the expected form occurs, and a blank must follow it. The
        // many form "тысяч" is also the start of the other two forms, so a wrong longer form shows
        // up as a letter instead of the blank.
        const qsizetype at = text.indexOf(noun);
        if (at < 0 || text.sliced(at + noun.size()).front() != u' ')
            return u"the thousands noun does not agree"_s;
    }
    return {};
}

// Turns a decimal literal written in the test into Money. qFatal stops the whole run if the
// literal itself is invalid, since no row could be judged then.
Money Exact(const QString& decimalText)
{
    const std::optional<Money> money = Money::FromDecimalText(decimalText);
    if (!money)
        qFatal("not a decimal amount: %s", qPrintable(decimalText));
    return *money;
}

} // namespace

// The data-driven slots fix single texts. The sweeps at the end check whole ranges against
// ExpectedText and BrokenRule.
class RoubleUnitTest : public QObject
{
    Q_OBJECT
private slots:
    // These amounts go in as doubles, through AmountInWords(double).
    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Zero roubles are written as "Ноль", and each noun agrees with its last two digits: 11
        // takes "рублей", 21 "рубль" and 22 "копейки".
        QTest::newRow("0") << 0.0 << u"Ноль рублей 00 копеек"_s;
        QTest::newRow("0.01") << 0.01 << u"Ноль рублей 01 копейка"_s;
        QTest::newRow("1") << 1.0 << u"Один рубль 00 копеек"_s;
        QTest::newRow("2.5") << 2.5 << u"Два рубля 50 копеек"_s;
        QTest::newRow("11.01") << 11.01 << u"Одиннадцать рублей 01 копейка"_s;
        QTest::newRow("21.22") << 21.22 << u"Двадцать один рубль 22 копейки"_s;
        QTest::newRow("100") << 100.0 << u"Сто рублей 00 копеек"_s;
        QTest::newRow("112") << 112.0 << u"Сто двенадцать рублей 00 копеек"_s;
        QTest::newRow("150, a tariff") << 150.0 << u"Сто пятьдесят рублей 00 копеек"_s;
        // Thousands take the feminine "одна" and "две", and 1001 shows that the units stay
        // masculine.
        QTest::newRow("1000") << 1000.0 << u"Одна тысяча рублей 00 копеек"_s;
        QTest::newRow("2000") << 2000.0 << u"Две тысячи рублей 00 копеек"_s;
        QTest::newRow("11000") << 11000.0 << u"Одиннадцать тысяч рублей 00 копеек"_s;
        QTest::newRow("two million three thousand and four")
            << 2003004.0 << u"Два миллиона три тысячи четыре рубля 00 копеек"_s;
        // The minus comes first and carries the capital. -0.5 keeps it because the amount is not
        // zero.
        QTest::newRow("-5.5") << -5.5 << u"Минус пять рублей 50 копеек"_s;
        QTest::newRow("1001: feminine thousands, masculine units")
            << 1001.0 << u"Одна тысяча один рубль 00 копеек"_s;
        QTest::newRow("10: tens word, not the 11..19 form") << 10.0 << u"Десять рублей 00 копеек"_s;
        QTest::newRow("-0.5") << -0.5 << u"Минус ноль рублей 50 копеек"_s;
        QTest::newRow("-1") << -1.0 << u"Минус один рубль 00 копеек"_s;
        QTest::newRow("-11") << -11.0 << u"Минус одиннадцать рублей 00 копеек"_s;
        // 0.125 is 12.5 kopecks, a half, and rounds up to 13.
        QTest::newRow("0.125: the half rounds up") << 0.125 << u"Ноль рублей 13 копеек"_s;
        QTest::newRow("123.45") << 123.45 << u"Сто двадцать три рубля 45 копеек"_s;
        QTest::newRow("kopecks as two digits") << 5.07 << u"Пять рублей 07 копеек"_s;
        QTest::newRow("11 kopecks") << 0.11 << u"Ноль рублей 11 копеек"_s;
        QTest::newRow("2 kopecks") << 0.02 << u"Ноль рублей 02 копейки"_s;
        QTest::newRow("21 kopecks") << 0.21 << u"Ноль рублей 21 копейка"_s;

        // Rounding works on the decimal value written out, not on the binary one just
        // below it.
        QTest::newRow("1.005 rounds up") << 1.005 << u"Один рубль 01 копейка"_s;
        QTest::newRow("2.675 rounds up") << 2.675 << u"Два рубля 68 копеек"_s;
        QTest::newRow("-0.125 rounds away from zero") << -0.125 << u"Минус ноль рублей 13 копеек"_s;
        // 0.0049 is less than half a kopeck, so it gives 00.
        QTest::newRow("0.0049 rounds down") << 0.0049 << u"Ноль рублей 00 копеек"_s;
        // 99.5 kopecks round to 100 and carry into the roubles. At 999999.995 the carry runs
        // through every group up to one million.
        QTest::newRow("0.995 carries into the roubles") << 0.995 << u"Один рубль 00 копеек"_s;
        QTest::newRow("999999.995 carries into the millions")
            << 999999.995 << u"Один миллион рублей 00 копеек"_s;
        // An amount that rounds to zero loses its minus, and so does -0.0.
        QTest::newRow("-0.004 rounds to zero, without the minus") << -0.004 << u"Ноль рублей 00 копеек"_s;
        QTest::newRow("negative zero") << -0.0 << u"Ноль рублей 00 копеек"_s;
        QTest::newRow("a subnormal") << std::numeric_limits<double>::denorm_min()
                                     << u"Ноль рублей 00 копеек"_s;

        QTest::newRow("12: teen without feminine") << 12000.0 << u"Двенадцать тысяч рублей 00 копеек"_s;
        QTest::newRow("21000") << 21000.0 << u"Двадцать одна тысяча рублей 00 копеек"_s;
        QTest::newRow("5000") << 5000.0 << u"Пять тысяч рублей 00 копеек"_s;
        QTest::newRow("1000000") << 1e6 << u"Один миллион рублей 00 копеек"_s;
        QTest::newRow("5000000") << 5e6 << u"Пять миллионов рублей 00 копеек"_s;
        QTest::newRow("1002000") << 1002000.0 << u"Один миллион две тысячи рублей 00 копеек"_s;
        QTest::newRow("10^9") << 1e9 << u"Один миллиард рублей 00 копеек"_s;
        QTest::newRow("3 * 10^12") << 3e12 << u"Три триллиона рублей 00 копеек"_s;
        QTest::newRow("10^15") << 1e15 << u"Один квадраллион рублей 00 копеек"_s;
        QTest::newRow("11 * 10^15") << 11e15 << u"Одиннадцать квадраллионов рублей 00 копеек"_s;
        // 999999999999999872 is the largest double below 10^18. Its last two digits are 72, so the
        // noun is "рубля".
        QTest::newRow("the largest double below 10^18")
            << 999999999999999872.0
            << u"Девятьсот девяносто девять квадраллионов девятьсот девяносто девять триллионов девятьсот "
               "девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто "
               "девять тысяч восемьсот семьдесят два рубля 00 копеек"_s;

        // Amounts without words.
        QTest::newRow("10^18") << 1e18 << AmountTooLargeText();
        QTest::newRow("-10^18") << -1e18 << AmountTooLargeText();
        QTest::newRow("the largest double") << std::numeric_limits<double>::max() << AmountTooLargeText();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << AmountTooLargeText();
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << AmountTooLargeText();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << AmountNotANumberText();
        QTest::newRow("negative NaN") << -std::numeric_limits<double>::quiet_NaN() << AmountNotANumberText();
    }
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountInWords(amount), text);
    }

    // These amounts pass through Exact, so they are read as decimals with no binary step in
    // between.
    void amountInWords_exact_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("150.50") << u"150.50"_s << u"Сто пятьдесят рублей 50 копеек"_s;
        // -0.005 is half a kopeck and rounds away from zero to -0.01, which keeps the minus.
        QTest::newRow("-0.005") << u"-0.005"_s << u"Минус ноль рублей 01 копейка"_s;
        // .994 rounds down, so this remains the largest amount with words: 10^18 - 1 roubles and
        // 99 kopecks.
        QTest::newRow("the largest amount with words")
            << u"999999999999999999.994"_s
            << u"Девятьсот девяносто девять квадраллионов девятьсот девяносто девять триллионов девятьсот "
               "девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто "
               "девять тысяч девятьсот девяносто девять рублей 99 копеек"_s;
        // With every group at one, only the thousands word turns feminine.
        QTest::newRow("every group at one") << u"1001001001001001"_s
                                            << u"Один квадраллион один триллион один миллиард один миллион "
                                               "одна тысяча один рубль 00 копеек"_s;
        // The three zero groups in between leave no words behind.
        QTest::newRow("groups of zeros between")
            << u"-2000000000000003.04"_s << u"Минус два квадраллиона три рубля 04 копейки"_s;
    }
    void amountInWords_exact()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountInWords(Exact(amount)), text);
    }

    // FromKopecks covers the whole qint64 range. Both ends stay below 10^18 roubles and so have
    // words; the smallest reads .08, one kopeck more than the largest.
    void amountInWords_fromKopecks_data()
    {
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << u"Ноль рублей 00 копеек"_s;
        QTest::newRow("1 kopeck") << qint64(1) << u"Ноль рублей 01 копейка"_s;
        QTest::newRow("-50 kopecks") << qint64(-50) << u"Минус ноль рублей 50 копеек"_s;
        QTest::newRow("300.00") << qint64(30000) << u"Триста рублей 00 копеек"_s;
        QTest::newRow("the largest qint64")
            << std::numeric_limits<qint64>::max()
            << u"Девяносто два квадраллиона двести тридцать три триллиона семьсот двадцать миллиардов "
               "триста шестьдесят восемь миллионов пятьсот сорок семь тысяч семьсот пятьдесят восемь "
               "рублей 07 копеек"_s;
        QTest::newRow("the smallest qint64")
            << std::numeric_limits<qint64>::min()
            << u"Минус девяносто два квадраллиона двести тридцать три триллиона семьсот двадцать "
               "миллиардов триста шестьдесят восемь миллионов пятьсот сорок семь тысяч семьсот "
               "пятьдесят восемь рублей 08 копеек"_s;
    }
    void amountInWords_fromKopecks()
    {
        QFETCH(qint64, kopecks);
        QFETCH(QString, text);
        QCOMPARE(AmountInWords(Money::FromKopecks(kopecks)), text);
    }

    // NumberInWords takes an optional minus and ASCII digits. Each word is followed by a blank
    // except a lone zero, and any other text gives the empty QString.
    void numberInWords_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero has no blank") << u"0"_s << u"ноль"_s;
        QTest::newRow("negative zero") << u"-0"_s << u"минус ноль"_s;
        QTest::newRow("1234") << u"1234"_s << u"одна тысяча двести тридцать четыре "_s;
        QTest::newRow("-11") << u"-11"_s << u"минус одиннадцать "_s;
        QTest::newRow("leading zeros") << u"0001"_s << u"один "_s;
        // Leading zeros do not count toward the length, so 25 digits are accepted when the value
        // is small.
        QTest::newRow("leading zeros beyond six groups") << u"0000000000000000000000042"_s << u"сорок два "_s;
        // 10^17 is the largest power of ten with words; 10^18 gives the empty text.
        QTest::newRow("10^17") << u"100000000000000000"_s << u"сто квадраллионов "_s;
        QTest::newRow("10^18 has no words") << u"1000000000000000000"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("sign alone") << u"-"_s << QString();
        QTest::newRow("two signs") << u"--5"_s << QString();
        QTest::newRow("plus sign") << u"+5"_s << QString();
        QTest::newRow("a letter") << u"12a"_s << QString();
        QTest::newRow("a blank") << u" 12"_s << QString();
        QTest::newRow("a point") << u"1.5"_s << QString();
        QTest::newRow("other script's digits") << u"١٢"_s << QString();
    }
    void numberInWords()
    {
        QFETCH(QString, digits);
        QFETCH(QString, words);
        QCOMPARE(NumberInWords(digits), words);
    }

    // TriadInWords takes exactly three ASCII digits. 000 gives the empty text and every other
    // group ends with a blank. The gender changes only a last 1 or 2 outside the teens.
    void triadInWords_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<WordGender>("gender");
        QTest::addColumn<QString>("words");
        QTest::newRow("000") << u"000"_s << WordGender::Masculine << QString();
        QTest::newRow("001 masculine") << u"001"_s << WordGender::Masculine << u"один "_s;
        QTest::newRow("001 feminine") << u"001"_s << WordGender::Feminine << u"одна "_s;
        QTest::newRow("002 feminine") << u"002"_s << WordGender::Feminine << u"две "_s;
        QTest::newRow("003 feminine") << u"003"_s << WordGender::Feminine << u"три "_s;
        QTest::newRow("010") << u"010"_s << WordGender::Masculine << u"десять "_s;
        QTest::newRow("011") << u"011"_s << WordGender::Masculine << u"одиннадцать "_s;
        QTest::newRow("012 feminine keeps the teen") << u"012"_s << WordGender::Feminine << u"двенадцать "_s;
        QTest::newRow("019") << u"019"_s << WordGender::Masculine << u"девятнадцать "_s;
        QTest::newRow("100") << u"100"_s << WordGender::Masculine << u"сто "_s;
        QTest::newRow("221 feminine") << u"221"_s << WordGender::Feminine << u"двести двадцать одна "_s;
        QTest::newRow("999") << u"999"_s << WordGender::Masculine << u"девятьсот девяносто девять "_s;
        QTest::newRow("two digits") << u"12"_s << WordGender::Masculine << QString();
        QTest::newRow("four digits") << u"1234"_s << WordGender::Masculine << QString();
        QTest::newRow("not digits") << u"1-2"_s << WordGender::Masculine << QString();
    }
    void triadInWords()
    {
        QFETCH(QString, digits);
        QFETCH(WordGender, gender);
        QFETCH(QString, words);
        QCOMPARE(TriadInWords(digits, gender), words);
    }

    // EndingDigit gives the last digit, or 0 when the tens digit is 1 or the last character is not
    // a digit. A leading minus is not read as a tens digit.
    void endingDigit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digit");
        QTest::newRow("1") << u"1"_s << 1;
        QTest::newRow("11") << u"11"_s << 0;
        QTest::newRow("21") << u"21"_s << 1;
        QTest::newRow("112") << u"112"_s << 0;
        QTest::newRow("07") << u"07"_s << 7;
        QTest::newRow("-1: the sign is never 1") << u"-1"_s << 1;
        QTest::newRow("-11") << u"-11"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("not a digit at the end") << u"2x"_s << 0;
        QTest::newRow("1 before a letter") << u"1x"_s << 0;
    }
    void endingDigit()
    {
        QFETCH(QString, text);
        QFETCH(int, digit);
        QCOMPARE(EndingDigit(text), digit);
    }

    // Feeds 1,000,001 whole amounts, 0 through one million, in as doubles. BrokenRule runs first
    // so that a failure names the rule. QCOMPARE is reached only on a mismatch, so each amount
    // costs a single string comparison.
    void wholeAmounts_upToAMillion_matchTheWordsAndKeepTheRules()
    {
        QElapsedTimer timer;
        timer.start();
        for (quint64 roubles = 0; roubles <= 1'000'000; ++roubles) {
            const QString text = AmountInWords(double(roubles));
            const QString broken = BrokenRule(text, roubles);
            if (!broken.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1: %2: %3").arg(roubles).arg(broken, text)));
            if (text != ExpectedText(false, roubles, 0))
                QCOMPARE(text, ExpectedText(false, roubles, 0));
        }
        // The elapsed time is only logged; nothing fails on it.
        qInfo("1,000,001 amounts in %lld ms", qint64(timer.elapsed()));
    }

    // 1.00..1.99 and 0.00..-0.99 cover every kopeck count below 100, once with a one-rouble part
    // and once with a zero-rouble part.
    void kopecks_takeTheirNounFromTheLastTwoDigits()
    {
        for (int kopecks = 0; kopecks < 100; ++kopecks) {
            QCOMPARE(AmountInWords(Money::FromKopecks(100 + kopecks)), ExpectedText(false, 1, kopecks));
            // FromKopecks(0) is not negative, so the minus is expected only for a non-zero count.
            QCOMPARE(AmountInWords(Money::FromKopecks(-kopecks)), ExpectedText(kopecks != 0, 0, kopecks));
        }
    }

    void largeAmounts_sample_matchTheWordsAndKeepTheRules()
    {
        QList<quint64> amounts;
        // Around each power of ten from 10^3 to 10^18, the sample takes the numbers one below and
        // one above, 1.1 times the power, and 2.1 times the power plus one.
        for (quint64 power = 1000; power <= 1'000'000'000'000'000'000ULL; power *= 10) {
            amounts << power - 1 << power << power + 1 << power / 10 * 11 << power / 10 * 21 + 1;
            if (power == 1'000'000'000'000'000'000ULL)
                break;
        }
        // A fixed seed: the same amounts in every run, of every length.
        QRandomGenerator random(20240613);
        for (int i = 0; i < 20000; ++i) {
            // As i cycles, limit runs from 10^4 to 10^18, and bounded(limit - 1) + 1 draws from 1
            // to limit - 1. This mixes amounts of many lengths.
            const quint64 limit = quint64(std::pow(10.0, 4 + i % 15));
            amounts << random.bounded(limit - 1) + 1;
        }
        for (const quint64 roubles : amounts) {
            // Amounts at or above Money::RoublesLimit have no words, so for them the check is only
            // that the decimal text is refused.
            if (roubles >= Money::RoublesLimit) {
                QCOMPARE(Money::FromDecimalText(QString::number(roubles)), std::nullopt);
                continue;
            }
            // roubles % 97 gives kopeck counts from 0 to 96 that vary with the amount.
            const int kopecks = int(roubles % 97);
            // The kopecks are padded to two digits so the decimal text means what is intended; 5
            // becomes .05, not .5.
            const QString decimal = QStringLiteral("%1.%2").arg(roubles).arg(kopecks, 2, 10, QChar(u'0'));
            const QString text = AmountInWords(Exact(decimal));
            const QString broken = BrokenRule(text, roubles);
            if (!broken.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1: %2: %3").arg(decimal, broken, text)));
            QCOMPARE(text, ExpectedText(false, roubles, kopecks));
            // The negative amount must give the same words with a minus in front.
            QCOMPARE(AmountInWords(Exact(u'-' + decimal)), ExpectedText(true, roubles, kopecks));
        }
    }

    void doubleAndExactAmounts_giveTheSameWords()
    {
        // Up to 15 significant digits a double written as kopecks / 100 reads back as
        // exactly that decimal amount.
        QRandomGenerator random(7);
        for (int i = 0; i < 20000; ++i) {
            // kopecks stay below 10^(1 + i % 15), so at most 15 digits. At that length
            // double(kopecks) / 100 reads back as the same decimal, so the double and exact paths
            // must give identical words.
            const qint64 kopecks = qint64(random.bounded(quint64(std::pow(10.0, 1 + i % 15))));
            QCOMPARE(AmountInWords(double(kopecks) / 100), AmountInWords(Money::FromKopecks(kopecks)));
        }
    }
};

// QTEST_APPLESS_MAIN runs the class without an application object. The moc include is needed for
// the Q_OBJECT class declared in this .cpp.
QTEST_APPLESS_MAIN(RoubleUnitTest)
#include "tst_RoubleUnit.moc"
