// Exact money amounts: made from kopecks, from decimal texts and from doubles, rounded
// on the decimal digits; written back as text; and prices as the operator types them.
#include "archive/Money.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The amount's text, or "none" when there is no amount.
QString TextOf(const std::optional<Money>& money)
{
    // The text "none" stands for a refusal, so accepted amounts and refusals share one QString
    // column and one QCOMPARE.
    return money ? money->ToText() : u"none"_s;
}

} // namespace

// Each *_data slot declares columns and adds rows, and QtTest runs the slot of the same name once
// per row. QFETCH reads a column by name and type, so both sides must agree on both.
class MoneyTest : public QObject
{
    Q_OBJECT
private slots:
    void fromKopecks_data()
    {
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negative");
        // These rows fix the text form: at least one rouble digit, always two kopeck digits, and a
        // minus only for negatives. For example, 7 kopecks is written 0.07.
        QTest::newRow("zero") << qint64(0) << u"0.00"_s << false;
        QTest::newRow("seven kopecks") << qint64(7) << u"0.07"_s << false;
        QTest::newRow("150.50") << qint64(15050) << u"150.50"_s << false;
        QTest::newRow("-0.50") << qint64(-50) << u"-0.50"_s << true;
        // The qint64 maximum 9223372036854775807 splits into 92233720368547758 roubles and 07
        // kopecks. The minimum's magnitude is one above that maximum and must still be written
        // ending in .08.
        QTest::newRow("the largest qint64")
            << std::numeric_limits<qint64>::max() << u"92233720368547758.07"_s << false;
        QTest::newRow("the smallest qint64")
            << std::numeric_limits<qint64>::min() << u"-92233720368547758.08"_s << true;
    }
    void fromKopecks()
    {
        QFETCH(qint64, kopecks);
        QFETCH(QString, text);
        QFETCH(bool, negative);
        const Money money = Money::FromKopecks(kopecks);
        QCOMPARE(money.ToText(), text);
        QCOMPARE(money.IsNegative(), negative);
        // Reading the written text back must give an equal Money. This makes ToText and
        // FromDecimalText inverse over the whole qint64 range, both extremes included.
        QCOMPARE(Money::FromDecimalText(text), money);
    }

    void fromDecimalText_roundsHalfAwayFromZero_data()
    {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << u"150"_s << u"150.00"_s;
        QTest::newRow("one decimal") << u"150.5"_s << u"150.50"_s;
        QTest::newRow("leading zeros") << u"0070.5"_s << u"70.50"_s;
        // 0.125 is 12.5 kopecks, exactly a half, so it goes up to 13. 0.1249999999 is below a half
        // however close it gets, so the whole tail past the second decimal decides, not the third
        // digit alone.
        QTest::newRow("a half kopeck rounds up") << u"0.125"_s << u"0.13"_s;
        QTest::newRow("below a half rounds down") << u"0.1249999999"_s << u"0.12"_s;
        QTest::newRow("1.005") << u"1.005"_s << u"1.01"_s;
        QTest::newRow("a negative half rounds away from zero") << u"-0.125"_s << u"-0.13"_s;
        // 999.5 kopecks round to 1000, so the carry changes the rouble part and 9.995 becomes
        // 10.00.
        QTest::newRow("the carry reaches the roubles") << u"9.995"_s << u"10.00"_s;
        // An amount that rounds to zero loses its sign, so a negative zero is never written.
        QTest::newRow("rounds to zero without a sign") << u"-0.004"_s << u"0.00"_s;
        QTest::newRow("negative zero") << u"-0"_s << u"0.00"_s;
        // The largest accepted amount has 18 rouble digits. Its tail .994999 stays below a half,
        // so it does not round past the limit.
        QTest::newRow("the largest amount") << u"999999999999999999.994999"_s << u"999999999999999999.99"_s;
        QTest::newRow("many leading zeros") << u"0000000000000000000000001.5"_s << u"1.50"_s;
        // Here the half rounds up to 10^18 roubles, which is refused, so the range is checked
        // after rounding.
        QTest::newRow("rounds up to 10^18") << u"999999999999999999.995"_s << u"none"_s;
        QTest::newRow("10^18") << u"1000000000000000000"_s << u"none"_s;
        QTest::newRow("-10^18") << u"-1000000000000000000"_s << u"none"_s;
        QTest::newRow("twenty digits") << u"12345678901234567890"_s << u"none"_s;
        // Only an optional leading minus, then digits, then optionally a point with digits after
        // it are read. Each other form here is refused, blanks, plus signs and exponents among
        // them.
        QTest::newRow("empty") << QString() << u"none"_s;
        QTest::newRow("point without decimals") << u"1."_s << u"none"_s;
        QTest::newRow("decimals without a whole part") << u".5"_s << u"none"_s;
        QTest::newRow("a comma") << u"1,5"_s << u"none"_s;
        QTest::newRow("an exponent") << u"1e5"_s << u"none"_s;
        QTest::newRow("a plus sign") << u"+1"_s << u"none"_s;
        QTest::newRow("blanks") << u" 1"_s << u"none"_s;
        QTest::newRow("nan") << u"nan"_s << u"none"_s;
    }
    void fromDecimalText_roundsHalfAwayFromZero()
    {
        QFETCH(QString, decimal);
        QFETCH(QString, text);
        QCOMPARE(TextOf(Money::FromDecimalText(decimal)), text);
    }

    void fromRoubles_takesTheDecimalValueOfTheDouble_data()
    {
        QTest::addColumn<double>("roubles");
        QTest::addColumn<QString>("text");
        QTest::newRow("150.5") << 150.5 << u"150.50"_s;
        // Each of these lies just below its decimal value in binary; rounding the binary
        // value would lose the kopeck.
        QTest::newRow("0.125") << 0.125 << u"0.13"_s;
        QTest::newRow("1.005") << 1.005 << u"1.01"_s;
        QTest::newRow("2.675") << 2.675 << u"2.68"_s;
        QTest::newRow("1.015") << 1.015 << u"1.02"_s;
        QTest::newRow("-1.005") << -1.005 << u"-1.01"_s;
        // The product is not exactly 99.3 in binary. The expected kopeck amount is 99.30 all the
        // same.
        QTest::newRow("33.10 * 3") << 33.10 * 3 << u"99.30"_s;
        // Zero of either sign and the tiniest negative double both round to zero kopecks and drop
        // the minus.
        QTest::newRow("negative zero") << -0.0 << u"0.00"_s;
        QTest::newRow("the smallest subnormal") << -std::numeric_limits<double>::denorm_min() << u"0.00"_s;
        // Doubles near 10^18 lie 128 apart, so 999999999999999872 is the largest one below 10^18
        // and keeps every whole digit.
        QTest::newRow("the largest below 10^18") << 999999999999999872.0 << u"999999999999999872.00"_s;
        QTest::newRow("10^18") << 1e18 << u"none"_s;
        QTest::newRow("the largest double") << std::numeric_limits<double>::max() << u"none"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"none"_s;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"none"_s;
    }
    void fromRoubles_takesTheDecimalValueOfTheDouble()
    {
        QFETCH(double, roubles);
        QFETCH(QString, text);
        QCOMPARE(TextOf(Money::FromRoubles(roubles)), text);
    }

    // Steps of 999,983 kopecks give 1001 prices from 0 to just under 10^9 kopecks, each with
    // different last digits.
    void fromRoubles_readsEveryStoredPriceBack()
    {
        // The data layer hands a NUMERIC(9,2) over as its scaled integer divided by 100;
        // every price must come back as exactly the kopecks stored.
        for (qint64 kopecks = 0; kopecks < 1'000'000'000; kopecks += 999'983)
            QCOMPARE(Money::FromRoubles(double(kopecks) / 100), Money::FromKopecks(kopecks));
        // The last thousand kopeck values below 10^9, that is 9,999,990.00 to 9,999,999.99
        // roubles, the top of what NUMERIC(9,2) holds.
        for (qint64 kopecks = 999'999'000; kopecks < 1'000'000'000; ++kopecks)
            QCOMPARE(Money::FromRoubles(double(kopecks) / 100), Money::FromKopecks(kopecks));
    }

    void parsePrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text"); // the price taken, or empty when refused
        QTest::addColumn<int>("error");    // the PriceError when refused
        // -1 marks a row that must be accepted. Rows are told apart by error < 0, so every
        // PriceError must convert to a non-negative int.
        const int none = -1;
        // A price is accepted with a comma or a point as separator and one or two decimals. Blanks
        // and tabs around it are trimmed and leading zeros ignored.
        QTest::newRow("whole") << u"150"_s << u"150.00"_s << none;
        QTest::newRow("comma") << u"150,50"_s << u"150.50"_s << none;
        QTest::newRow("point") << u"150.50"_s << u"150.50"_s << none;
        QTest::newRow("one decimal") << u"150,5"_s << u"150.50"_s << none;
        QTest::newRow("blanks around") << u"  0,07\t"_s << u"0.07"_s << none;
        QTest::newRow("zero") << u"0"_s << u"0.00"_s << none;
        // -0,00 has the value zero, so a minus sign alone does not make a price Negative.
        QTest::newRow("negative zero") << u"-0,00"_s << u"0.00"_s << none;
        QTest::newRow("leading zeros") << u"000000000150"_s << u"150.00"_s << none;
        // 9999999.99 is the largest accepted price; 10^7 and above give OutOfRange.
        QTest::newRow("the largest price") << u"9999999.99"_s << u"9999999.99"_s << none;

        const int notANumber = int(PriceError::NotANumber);
        // Anything beyond an optional minus, ASCII digits and one separator followed by decimals
        // is NotANumber. This includes digits of other scripts and a blank between digit groups.
        QTest::newRow("empty") << QString() << QString() << notANumber;
        QTest::newRow("blanks only") << u"   "_s << QString() << notANumber;
        QTest::newRow("letters") << u"abc"_s << QString() << notANumber;
        QTest::newRow("a currency sign") << u"150 руб"_s << QString() << notANumber;
        QTest::newRow("a blank inside") << u"1 500"_s << QString() << notANumber;
        QTest::newRow("two separators") << u"1,500.00"_s << QString() << notANumber;
        QTest::newRow("separator without decimals") << u"150,"_s << QString() << notANumber;
        QTest::newRow("decimals without a whole part") << u",5"_s << QString() << notANumber;
        QTest::newRow("an exponent") << u"1e3"_s << QString() << notANumber;
        QTest::newRow("a plus sign") << u"+150"_s << QString() << notANumber;
        QTest::newRow("minus and a word") << u"-abc"_s << QString() << notANumber;
        QTest::newRow("other script's digits") << u"١٥٠"_s << QString() << notANumber;

        const int negative = int(PriceError::Negative);
        // "-abc" gives NotANumber rather than Negative, and "-1,005" gives Negative rather than
        // TooManyDecimals. So the form is judged before the sign, and the sign before the
        // decimals.
        QTest::newRow("negative") << u"-150"_s << QString() << negative;
        QTest::newRow("negative kopecks") << u"-0,01"_s << QString() << negative;
        QTest::newRow("negative, three decimals") << u"-1,005"_s << QString() << negative;

        const int decimals = int(PriceError::TooManyDecimals);
        // Decimals are counted as typed, so 150.500 is refused even though its value needs only
        // two.
        QTest::newRow("three decimals") << u"150,505"_s << QString() << decimals;
        QTest::newRow("three decimals, zeros") << u"150.500"_s << QString() << decimals;

        const int range = int(PriceError::OutOfRange);
        QTest::newRow("10^7") << u"10000000"_s << QString() << range;
        QTest::newRow("10^7 with decimals") << u"10000000,00"_s << QString() << range;
        // 400 nines must give OutOfRange. An over-long digit string is measured against the limit
        // rather than treated as not a number.
        QTest::newRow("a very long number") << QString(400, u'9') << QString() << range;
    }
    void parsePrice()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, error);
        // ParsePrice returns either the accepted price or the reason it was refused.
        const std::variant<Money, PriceError> parsed = ParsePrice(typed);
        if (error < 0) {
            QVERIFY(std::holds_alternative<Money>(parsed));
            const Money price = std::get<Money>(parsed);
            QCOMPARE(price.ToText(), text);
            QVERIFY(!price.IsNegative());
            // What the program writes back is taken again unchanged.
            QCOMPARE(ParsePrice(price.ToText()), parsed);
        } else {
            QVERIFY(std::holds_alternative<PriceError>(parsed));
            QCOMPARE(int(std::get<PriceError>(parsed)), error);
        }
    }

    void priceErrorText_namesEachRefusal()
    {
        const QList<PriceError> errors = {PriceError::NotANumber, PriceError::Negative,
                                          PriceError::TooManyDecimals, PriceError::OutOfRange};
        QStringList texts;
        for (const PriceError error : errors)
            texts << PriceErrorText(error);
        // removeDuplicates returns how many entries it removed, so 0 means the four texts all
        // differ.
        QCOMPARE(texts.removeDuplicates(), 0);
        QVERIFY(!texts.contains(QString()));
        // The Negative text is fixed word for word, as the operator sees it.
        QCOMPARE(PriceErrorText(PriceError::Negative), u"Цена не может быть отрицательной"_s);
    }
};

// QTEST_APPLESS_MAIN builds main without an application object. The moc include below is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(MoneyTest)
#include "tst_Money.moc"
