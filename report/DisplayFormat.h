#pragma once
// Display formats of report values, as a template writes them in FORMAT(value, 'pattern'):
//   numbers: "0000" (at least four digits), "0.00" (two decimals), "# ##0.00" (groups of
//            three digits split by a blank), "0.##" (up to two decimals);
//   dates and times: "dd.mm.yy hh:mm:ss", "dd.mm.yyyy", "hh:nn" with d, dd, m, mm, yy,
//            yyyy, h, hh, n, nn, s, ss; "mm" right after an hour means minutes.
// Numbers use the Russian decimal comma. A text that reads as a number is formatted as
// one; any other text, and a pattern that does not fit the value, leave the value's
// plain text.

#include <QString>
#include <QVariant>

namespace DisplayFormat {

// The value's text without a pattern: integers as they are, fractions with up to ten
// significant decimals and a decimal comma, dates as dd.mm.yyyy, times as hh:mm:ss,
// date and time together as both.
QString PlainText(const QVariant& value);

QString Apply(const QVariant& value, const QString& pattern);

} // namespace DisplayFormat
