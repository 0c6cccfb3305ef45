// Ini profile files: a line-preserving parser (IniDocument) and the file wrapper that
// reads it for every call and replaces the file atomically on every write.

#include "support/IniFile.h"

#include "support/Cp1251.h"
#include "support/OperatorError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QByteArrayView TrimBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

QString TrimmedName(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Names are compared as the file holds them: only blanks are trimmed, as the parser does.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsLineBreakLetter(QChar c)
{
    return c == u'n' || c == u'r';
}

// Inside quotes: "\n" and "\r" are line breaks; a backslash run before "n" or "r"
// carries its own backslashes doubled; any other backslash is itself.
QString Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'\\') {
            out += text[i++];
            continue;
        }
        qsizetype runEnd = i;
        while (runEnd < text.size() && text[runEnd] == u'\\')
            ++runEnd;
        const qsizetype run = runEnd - i;
        if (runEnd < text.size() && IsLineBreakLetter(text[runEnd])) {
            out += QString(run / 2, u'\\');
            if (run % 2 == 1)
                out += text[runEnd] == u'n' ? u'\n' : u'\r';
            else
                out += text[runEnd];
            i = runEnd + 1;
        } else {
            out += QString(run, u'\\');
            i = runEnd;
        }
    }
    return out;
}

QString Escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\n') {
            out += u"\\n";
            ++i;
        } else if (c == u'\r') {
            out += u"\\r";
            ++i;
        } else if (c == u'\\') {
            qsizetype runEnd = i;
            while (runEnd < text.size() && text[runEnd] == u'\\')
                ++runEnd;
            // Followed by an escape or by a literal "n"/"r", the run would otherwise be
            // read as part of an escape.
            const bool beforeEscape =
                runEnd < text.size() &&
                (IsLineBreakLetter(text[runEnd]) || text[runEnd] == u'\n' || text[runEnd] == u'\r');
            out += QString((runEnd - i) * (beforeEscape ? 2 : 1), u'\\');
            i = runEnd;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool EnclosedInQuotes(QByteArrayView text)
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

QString DecodeValue(QByteArrayView raw)
{
    raw = TrimBlanks(raw);
    if (EnclosedInQuotes(raw))
        return Unescape(Cp1251ToText(raw.sliced(1, raw.size() - 2)));
    return Cp1251ToText(raw);
}

QByteArray EncodeValue(const QString& value)
{
    const bool quoted =
        !value.isEmpty() &&
        (IsBlank(value.front()) || IsBlank(value.back()) || value.contains(u'\n') || value.contains(u'\r') ||
         (value.size() >= 2 && value.front() == u'"' && value.back() == u'"'));
    if (!quoted)
        return TextToCp1251(value);
    return '"' + TextToCp1251(Escape(value)) + '"';
}

} // namespace

IniDocument::IniDocument(QByteArrayView bytes)
{
    const qsizetype firstBreak = bytes.indexOf('\n');
    if (firstBreak >= 0)
        m_lineEnd = firstBreak > 0 && bytes[firstBreak - 1] == '\r' ? "\r\n" : "\n";

    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        while (end > start && bytes[end - 1] == '\r')
            --end; // a stray CR before the line end is part of the line end
        m_lines.push_back(parseLine(bytes.sliced(start, end - start).toByteArray()));
        start = next;
    }
}

IniDocument::Line IniDocument::parseLine(QByteArray text)
{
    Line line{std::move(text), Kind::Other, {}};
    const QByteArrayView content = TrimBlanks(line.text);
    if (content.isEmpty() || content.front() == ';')
        return line;
    if (content.front() == '[') {
        const qsizetype close = content.indexOf(']');
        const QByteArrayView name = content.sliced(1, (close < 0 ? content.size() : close) - 1);
        line.kind = Kind::Section;
        line.name = Cp1251ToText(TrimBlanks(name));
        return line;
    }
    const qsizetype equals = content.indexOf('=');
    if (equals < 0)
        return line;
    const QByteArrayView name = TrimBlanks(content.first(equals));
    if (name.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.name = Cp1251ToText(name);
    return line;
}

std::optional<IniDocument::SectionRange> IniDocument::findSection(const QString& section) const
{
    const QString wanted = TrimmedName(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section || !SameName(m_lines[i].name, wanted))
            continue;
        std::size_t end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(const SectionRange& range, const QString& key) const
{
    const QString wanted = TrimmedName(key);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (m_lines[i].kind == Kind::Key && SameName(m_lines[i].name, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const auto index = findKey(*range, key);
    if (!index)
        return std::nullopt;
    const QByteArray& text = m_lines[*index].text;
    return DecodeValue(QByteArrayView(text).sliced(text.indexOf('=') + 1)).left(MaxValueLength);
}

namespace {

// Adds the name unless a name equal regardless of case is there already.
void AddNameOnce(QStringList& names, QSet<QString>& seen, const QString& name)
{
    const QString folded = name.toCaseFolded();
    if (seen.contains(folded))
        return;
    seen.insert(folded);
    names << name;
}

} // namespace

QStringList IniDocument::sections() const
{
    QStringList names;
    QSet<QString> seen;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Section)
            AddNameOnce(names, seen, line.name);
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    const auto range = findSection(section);
    if (!range)
        return names;
    QSet<QString> seen;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (m_lines[i].kind == Kind::Key)
            AddNameOnce(names, seen, m_lines[i].name);
    }
    return names;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray encoded = EncodeValue(value);
    const auto range = findSection(section);
    if (!range) {
        if (!m_lines.empty() && !TrimBlanks(m_lines.back().text).isEmpty())
            m_lines.push_back(Line{});
        m_lines.push_back(parseLine('[' + TextToCp1251(TrimmedName(section)) + ']'));
        m_lines.push_back(parseLine(TextToCp1251(TrimmedName(key)) + '=' + encoded));
        return;
    }
    if (const auto index = findKey(*range, key)) {
        // Keep the key as the file spells it, with its spacing around "=".
        Line& line = m_lines[*index];
        qsizetype valueStart = line.text.indexOf('=') + 1;
        while (valueStart < line.text.size() && IsBlank(line.text[valueStart]))
            ++valueStart;
        line.text = line.text.left(valueStart) + encoded;
        return;
    }
    std::size_t after = range->header;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (m_lines[i].kind == Kind::Key)
            after = i;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                   parseLine(TextToCp1251(TrimmedName(key)) + '=' + encoded));
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    const auto range = findSection(section);
    if (!range)
        return false;
    const QString wanted = TrimmedName(key);
    const auto first = m_lines.begin() + static_cast<std::ptrdiff_t>(range->header + 1);
    const auto last = m_lines.begin() + static_cast<std::ptrdiff_t>(range->end);
    const auto kept = std::remove_if(first, last, [&wanted](const Line& line) {
        return line.kind == Kind::Key && SameName(line.name, wanted);
    });
    if (kept == last)
        return false;
    m_lines.erase(kept, last);
    return true;
}

QByteArray IniDocument::toBytes() const
{
    qsizetype size = 0;
    for (const Line& line : m_lines)
        size += line.text.size() + m_lineEnd.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const Line& line : m_lines) {
        bytes += line.text;
        bytes += m_lineEnd;
    }
    return bytes;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return load().value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> text = load().value(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int number = text->trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return load().value(section, key).has_value();
}

QStringList IniFile::keys(const QString& section) const
{
    return load().keys(section);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    IniDocument document = loadForWrite();
    document.setValue(section, key, value);
    save(document);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    IniDocument document = loadForWrite();
    if (document.removeKey(section, key))
        save(document);
}

IniDocument IniFile::load() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return IniDocument(file.readAll());
}

IniDocument IniFile::loadForWrite() const
{
    // A file that exists but cannot be read is not replaced: its content would be lost.
    if (!QFileInfo::exists(m_path))
        return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        failWrite();
    return IniDocument(file.readAll());
}

void IniFile::save(const IniDocument& document) const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        failWrite();
    const QByteArray bytes = document.toBytes();
    if (file.write(bytes) != bytes.size() || !file.commit())
        failWrite();
}

void IniFile::failWrite() const
{
    throw OperatorError(QStringLiteral("Unable to write to %1")
                            .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath())));
}
