#pragma once
// Windows-1251, the single-byte Cyrillic code page of every text the program keeps in
// files and in the database, converted with a table of our own so the result does not
// depend on which codecs the Qt build carries.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every byte maps to one character. The one byte the code page leaves unassigned
// (0x98) maps to U+0098, so any byte string survives a round trip through text.
QString Cp1251ToText(QByteArrayView bytes);
char16_t Cp1251ToChar(char byte);

// One byte per character. A character the code page cannot hold becomes "?"; a
// character outside the 16-bit range (a surrogate pair) becomes a single "?".
QByteArray TextToCp1251(QStringView text);
