// ReadOrSeed: an entry of a language file replaces a text, or the text fills it in.

#include "i18n/LanguageFile.h"

#include "support/OperatorError.h"

LanguageFile::LanguageFile(IniFile file, QString section)
    : m_file(std::move(file)), m_section(std::move(section)), m_readable(m_file.ReadForWrite())
{
    if (m_readable)
        m_document = *m_readable;
}

void LanguageFile::Seed(const QString& key, const QString& text)
{
    if (!m_applying) {
        m_document.setValue(m_section, key, text);
        m_seeded = true;
    } else if (m_writeError) {
        throw OperatorError(*m_writeError);
    }
}

void LanguageFile::StartApplying()
{
    m_applying = true;
    if (!m_seeded)
        return;
    try {
        if (!m_readable)
            m_file.failWrite();
        m_file.Write(m_document);
    } catch (const OperatorError& error) {
        m_writeError = error.text();
        m_document = m_readable.value_or(IniDocument());
    }
}

std::optional<QString> ReadOrSeed(LanguageFile& file, const QString& key, const QString& current)
{
    QString entry = file.document().readString(file.section(), key);
    if (!entry.isEmpty())
        return file.Applying() ? std::optional<QString>(entry) : std::nullopt;
    // An empty text over an empty entry would rewrite the file unchanged; leaving it
    // alone keeps a complete language file usable from a read-only program folder.
    if (!current.isEmpty() || !file.document().hasKey(file.section(), key))
        file.Seed(key, current);
    return std::nullopt;
}
