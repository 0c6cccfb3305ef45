// ReadOrSeed: an entry of a language file replaces a text, or the text fills it in.

#include "i18n/LanguageFile.h"

std::optional<QString> ReadOrSeed(LanguageFile& file, const QString& key, const QString& current)
{
    QString entry = file.ini.readString(file.section, key);
    if (!entry.isEmpty())
        return entry;
    // An empty text over an empty entry would rewrite the file unchanged; leaving it
    // alone keeps a complete language file usable from a read-only program folder.
    if (!current.isEmpty() || !file.ini.hasKey(file.section, key))
        file.ini.writeString(file.section, key, current);
    return std::nullopt;
}
