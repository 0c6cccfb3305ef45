#pragma once
// One language file as the translation passes of a component use it: the ini file in
// the program folder, read once, and the section named after the window being
// translated. ReadOrSeed is the rule every translated text follows: a non-empty entry
// replaces the text, and a missing or empty entry is filled in with the text in use,
// so a language file comes into being by selecting it once and is then edited by hand.
//
// A pass runs twice over the texts. The finding run changes no text: it only fills in,
// in memory, what the file lacks. Then the file is written once (one atomic replace)
// and the applying run takes the entries. When that write fails, the applying run stops
// at the first entry the file lacked, with the write's error: the outcome a write per
// entry would give, without rewriting the file for every entry.

#include "support/IniFile.h"

#include <QString>

#include <optional>

class LanguageFile
{
public:
    LanguageFile(IniFile file, QString section);

    const QString& section() const { return m_section; }
    const IniDocument& document() const { return m_document; }
    // False during the finding run, true during the applying run.
    bool Applying() const { return m_applying; }

    // The entry under key is missing (or empty): the finding run fills text in; the
    // applying run stops here with the error of a write that failed.
    void Seed(const QString& key, const QString& text);
    // Ends the finding run: writes what it filled in, keeping a failure for the
    // applying run.
    void StartApplying();

private:
    IniFile m_file;
    QString m_section;
    std::optional<IniDocument> m_readable; // nothing: the file exists but cannot be read
    IniDocument m_document;
    bool m_seeded = false;
    bool m_applying = false;
    std::optional<QString> m_writeError;
};

// The entry under key when it is not empty (nothing during the finding run); otherwise
// the text in use is filled in under key and nothing is given. Throws
// OperatorError("Unable to write to <path>") in the applying run at the first entry
// that could not be written.
std::optional<QString> ReadOrSeed(LanguageFile& file, const QString& key, const QString& current);
