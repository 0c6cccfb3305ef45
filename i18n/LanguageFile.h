#pragma once
// One language file as the translation passes use it: the ini file in the program
// folder and the section named after the window being translated. ReadOrSeed is the
// rule every translated text follows: a non-empty entry replaces the text, and a
// missing or empty entry is filled in with the text in use, so a language file comes
// into being by selecting it once and is then edited by hand.

#include "support/IniFile.h"

#include <QString>

#include <optional>

struct LanguageFile
{
    IniFile ini;
    QString section;
};

// The entry under key when it is not empty; otherwise writes current under key (the
// file and the section are created when missing) and gives nothing. Every call reads
// and writes the file itself, so hand edits made meanwhile are seen. Throws
// OperatorError("Unable to write to <path>") when the write fails.
std::optional<QString> ReadOrSeed(LanguageFile& file, const QString& key, const QString& current);
