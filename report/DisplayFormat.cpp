// Display formats of report values.

#include "report/DisplayFormat.h"

#include <QDateTime>

#include <cmath>

namespace {

// Used for output and also accepted in place of a point when a text is read as a number.
const QChar DecimalComma = u',';

// Any of d, m, y, h, n or s in either case makes the pattern a date pattern, wherever it stands;
// "# ##0.00" has none and stays numeric.
bool IsDatePattern(const QString& pattern)
{
    for (const QChar c : pattern) {
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's')
            return true;
    }
    return false;
}

// Walks the pattern in runs of one letter, compared case-insensitively; each run prints one part.
// afterHour survives a separator, so in "hh:mm" at 14:05 the "mm" gives minutes: "14:05"; "h:n" at
// 9:05 gives "9:5".
QString FormatDate(const QDateTime& when, bool hasDate, bool hasTime, const QString& pattern)
{
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        // A run of four or more y gives a four-digit year; one to three give the year modulo 100
        // in two digits.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        auto two = [&](int value) {
            out += run >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')) : QString::number(value);
        };
        // A missing date prints 0 for d, m and y; a missing time counts as midnight.
        const QDate date = hasDate ? when.date() : QDate();
        const QTime time = hasTime ? when.time() : QTime(0, 0);
        switch (c.unicode()) {
        case u'd':
            two(date.isValid() ? date.day() : 0);
            afterHour = false;
            break;
        case u'y':
            if (run >= 4)
                out += QStringLiteral("%1").arg(date.isValid() ? date.year() : 0, 4, 10, QChar(u'0'));
            else
                out += QStringLiteral("%1").arg(date.isValid() ? date.year() % 100 : 0, 2, 10, QChar(u'0'));
            afterHour = false;
            break;
        case u'm':
            if (afterHour)
                two(time.minute());
            else
                two(date.isValid() ? date.month() : 0);
            afterHour = false;
            break;
        case u'h':
            two(time.hour());
            afterHour = true;
            break;
        case u'n':
            two(time.minute());
            afterHour = false;
            break;
        case u's':
            two(time.second());
            afterHour = false;
            break;
        default:
            out += pattern.mid(i, run);
            // A separator between hours and minutes keeps "hh:mm" reading as a time.
            break;
        }
        i += run;
    }
    return out;
}

// A blank goes before each digit whose remaining count is a multiple of three: "1234567" becomes
// "1 234 567".
QString GroupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u' ';
        out += digits[i];
    }
    return out;
}

// Zeros before the point set the minimum whole digits, a blank or comma there turns on grouping,
// zeros after it are fixed decimals and hashes optional ones. "# ##0.00" with 1234.5 gives "1
// 234,50".
QString FormatNumber(double value, const QString& pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int minWhole = int(whole.count(u'0'));
    const bool grouped = whole.contains(u' ') || whole.contains(u',');
    const int minDecimals = int(fraction.count(u'0'));
    const int maxDecimals = minDecimals + int(fraction.count(u'#'));

    const bool negative = value < 0;
    // Rounds to the most decimals, then trims trailing zeros down to the fixed ones: "0.##" turns
    // 2.50 into "2,5" and 3 into "3".
    QString text = QString::number(std::fabs(value), 'f', maxDecimals);
    QString intPart = text;
    QString decPart;
    if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
        intPart = text.left(dot);
        decPart = text.mid(dot + 1);
    }
    while (decPart.size() > minDecimals && decPart.endsWith(u'0'))
        decPart.chop(1);
    // Without a zero in the whole part a lone leading zero is dropped: "#.00" turns 0.25 into
    // ",25".
    if (intPart == u"0" && minWhole == 0 && !decPart.isEmpty())
        intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend(u'0');
    if (grouped)
        intPart = GroupThousands(intPart);
    QString out = intPart;
    if (!decPart.isEmpty())
        out += DecimalComma + decPart;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // A negative value that rounds to all zeros prints without a minus: -0.004 with "0.00" gives
    // "0,00".
    const bool allZero =
        !std::any_of(out.cbegin(), out.cend(), [](QChar c) { return c.isDigit() && c != u'0'; });
    return negative && !allZero ? u'-' + out : out;
}

// Integer types and finite doubles pass; a string is trimmed and may use the comma; dates, byte
// arrays and other types fail, and the caller falls back to plain text.
bool AsNumber(const QVariant& value, double& number, bool& integral)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        number = double(value.toLongLong());
        integral = true;
        return true;
    case QMetaType::Double:
        number = value.toDouble();
        integral = false;
        return std::isfinite(number);
    case QMetaType::QString: {
        QString text = value.toString().trimmed();
        text.replace(DecimalComma, u'.');
        bool ok = false;
        number = text.toDouble(&ok);
        integral = false;
        return ok && std::isfinite(number);
    }
    default:
        return false;
    }
}

} // namespace

namespace DisplayFormat {

QString PlainText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return QString();
        // Ten significant digits; when that needs an exponent the number is printed with two fixed
        // decimals instead, so 1e12 gives "1000000000000,00".
        QString text = QString::number(number, 'g', 10);
        if (text.contains(u'e'))
            text = QString::number(number, 'f', 2);
        return text.replace(u'.', DecimalComma);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        return when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
    }
    case QMetaType::QByteArray:
        return QString(); // pictures and other binary fields have no text
    default:
        return value.toString();
    }
}

QString Apply(const QVariant& value, const QString& pattern)
{
    // A null value or an empty pattern always gives the plain text.
    if (value.isNull() || pattern.isEmpty())
        return PlainText(value);
    if (IsDatePattern(pattern)) {
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            return value.toDateTime().isValid() ? FormatDate(value.toDateTime(), true, true, pattern)
                                                : QString();
        case QMetaType::QDate:
            return FormatDate(value.toDate().startOfDay(), true, false, pattern);
        case QMetaType::QTime:
            // A bare time goes onto a fixed day with hasDate false, so d, m and y print 0.
            return FormatDate(QDateTime(QDate(2000, 1, 1), value.toTime()), false, true, pattern);
        default:
            return PlainText(value);
        }
    }
    double number = 0;
    bool integral = false;
    if (!AsNumber(value, number, integral))
        return PlainText(value);
    return FormatNumber(number, pattern);
}

} // namespace DisplayFormat
