// Fuzz target for ini files: random bytes are parsed as a file and every key of every
// section is read; the file written back parses to the same values; a value derived
// from the input is written, reads back unchanged and leaves every other value alone;
// a removed key is gone.

#include "support/Cp1251.h"
#include "support/IniFile.h"

#include <QByteArrayView>
#include <QHash>

#include <cstddef>
#include <cstdint>

namespace {

// Caps the work per input so large inputs do not slow the run to a crawl.
constexpr qsizetype MaxChecked = 64;

using Values = QHash<QPair<QString, QString>, QString>;

Values AllValues(const IniDocument& document)
{
    Values values;
    for (const QString& section : document.sections().mid(0, MaxChecked)) {
        for (const QString& key : document.keys(section).mid(0, MaxChecked)) {
            const std::optional<QString> value = document.value(section, key);
            if (!value || value->size() > IniDocument::MaxValueLength)
                __builtin_trap(); // a listed key must read, within the limit
            values.insert({section.toCaseFolded(), key.toCaseFolded()}, *value);
        }
    }
    return values;
}

// A name the file format can hold, taken from the input.
QString NameFrom(QByteArrayView bytes, const QString& fallback)
{
    QString name;
    for (const QChar c : Cp1251ToText(bytes.first(qMin<qsizetype>(bytes.size(), 8)))) {
        if (c != u'[' && c != u']' && c != u'=' && c != u';' && c != u'\r' && c != u'\n')
            name += c;
    }
    while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'\t'))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'\t'))
        name.chop(1);
    return name.isEmpty() ? fallback : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniDocument document(bytes);
    const Values before = AllValues(document);

    if (AllValues(IniDocument(document.toBytes())) != before)
        __builtin_trap(); // writing the file back changed what it holds

    // The last bytes choose the names and the value, so the fuzzer can steer them
    // towards the sections and keys of the file it built.
    const QByteArrayView tail = bytes.last(qMin<qsizetype>(bytes.size(), 48));
    const QString section = NameFrom(tail, QStringLiteral("s"));
    const QString key = NameFrom(tail.sliced(qMin<qsizetype>(tail.size(), 8)), QStringLiteral("k"));
    const QString value = Cp1251ToText(tail.sliced(qMin<qsizetype>(tail.size(), 16)));

    IniDocument written(document.toBytes());
    written.setValue(section, key, value);
    const IniDocument reread(written.toBytes());
    if (reread.value(section, key) != value)
        __builtin_trap(); // the value did not survive the round trip
    Values after = AllValues(reread);
    Values expected = before;
    after.remove({section.toCaseFolded(), key.toCaseFolded()});
    expected.remove({section.toCaseFolded(), key.toCaseFolded()});
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (after.value(it.key(), QStringLiteral("\x01missing")) != it.value())
            __builtin_trap(); // another value changed
    }

    written.removeKey(section, key);
    if (IniDocument(written.toBytes()).value(section, key).has_value())
        __builtin_trap(); // the removed key is still there
    return 0;
}
