#pragma once
// The amount of a sales receipt in Russian words: "Сто двадцать три рубля 45 копеек".
// The roubles are spelled out with the nouns in the form their number asks for (один
// рубль, две тысячи, пять миллионов); the kopecks stay two figures with their noun.
// Self-contained: the word tables live here and nothing of the program is used.
//
// Amounts that have no words get a sentence instead, never a wrong number:
// - 10^18 roubles or more in magnitude (after rounding), and the infinities: the
//   groups of words end with the quadrillions, so AmountTooLargeText;
// - NaN: AmountNotANumberText.
// A negative amount reads "Минус ..."; one that rounds to zero kopecks reads as zero,
// without the "Минус".

#include "archive/Money.h"

#include <QString>
#include <QStringView>

enum class WordGender
{
    Masculine, // рубль, миллион: один, два
    Feminine   // тысяча: одна, две
};

// "Сумма слишком велика для записи прописью"
QString AmountTooLargeText();
// "Сумма не является числом"
QString AmountNotANumberText();

// The text for an exact amount; every Money has words.
QString AmountInWords(const Money& amount);
// The text for an amount held as a double: the decimal value it stands for, rounded to
// the nearest kopeck with an exact half away from zero (0.125 gives 13 kopecks), as
// Money::FromRoubles takes it. Prefer the Money form where the amount is exact.
QString AmountInWords(double amount);

// The words of a whole number written as decimal digits, with an optional leading
// "-" ("минус "): each word followed by a blank, except zero, which is "ноль". Leading
// zeros are allowed. The empty text for anything else: no digits, a character that is
// not a digit, or a number of 10^18 or more, which has no words.
QString NumberInWords(QStringView digits);

// The words of one group of exactly three digits ("021" gives "двадцать один "), each
// followed by a blank; "000" gives the empty text, as does anything but three digits.
QString TriadInWords(QStringView threeDigits, WordGender gender);

// The digit that chooses the ending of the noun after a number written as text: 0
// when the next-to-last character is "1" (11 to 19 take рублей, копеек, тысяч),
// otherwise the last digit. A text that does not end in a digit gives 0, the ending
// of "many" (рублей).
int EndingDigit(QStringView text);
