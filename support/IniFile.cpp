// Ini profile files: a line-preserving parser (IniDocument), the file wrapper that reads
// it for every call and replaces the file atomically on every write, and a series of
// changes written with one replace (IniEdit).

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

// Names are looked up as the file holds them (only blanks trimmed), regardless of case.
QString Folded(const QString& name)
{
    return TrimmedName(name).toCaseFolded();
}

const QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF");

} // namespace

IniDocument::IniDocument(QByteArrayView bytes)
{
    // An editor's UTF-8 file is taken as the text it shows, held as the Windows-1251
    // bytes every file of the program is written in.
    QByteArray converted;
    if (bytes.startsWith(Utf8ByteOrderMark)) {
        converted = TextToCp1251(QString::fromUtf8(bytes.sliced(Utf8ByteOrderMark.size())));
        bytes = converted;
    }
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
        QString sectionName;
        Line line = parseLine(bytes.sliced(start, end - start).toByteArray(), &sectionName);
        if (!sectionName.isNull()) {
            // When a section occurs twice, the first one counts.
            const QString folded = Folded(sectionName);
            if (!m_sectionIndex.contains(folded))
                m_sectionIndex.insert(folded, m_sections.size());
            m_sections.push_back(Section{std::move(line), sectionName, {}, {}, {}});
        } else {
            Section& section = m_sections.back();
            section.lines.push_back(std::move(line));
            section.indexKey(section.lines.size() - 1);
        }
        start = next;
    }
}

IniDocument::Line IniDocument::parseLine(QByteArray text, QString* sectionName)
{
    Line line{std::move(text), false, {}};
    const QByteArrayView content = TrimBlanks(line.text);
    if (content.isEmpty() || content.front() == ';')
        return line;
    if (content.front() == '[') {
        const qsizetype close = content.indexOf(']');
        const QByteArrayView name = content.sliced(1, (close < 0 ? content.size() : close) - 1);
        *sectionName = Cp1251ToText(TrimBlanks(name));
        if (sectionName->isNull())
            *sectionName = QLatin1String("");
        return line;
    }
    const qsizetype equals = content.indexOf('=');
    if (equals < 0)
        return line;
    const QByteArrayView name = TrimBlanks(content.first(equals));
    if (name.isEmpty())
        return line;
    line.isKey = true;
    line.name = Cp1251ToText(name);
    return line;
}

void IniDocument::Section::indexKey(std::size_t at)
{
    const Line& line = lines[at];
    if (!line.isKey)
        return;
    const QString folded = line.name.toCaseFolded();
    if (!keyIndex.contains(folded))
        keyIndex.insert(folded, at);
    lastKey = at;
}

void IniDocument::Section::reindex()
{
    keyIndex.clear();
    lastKey.reset();
    for (std::size_t at = 0; at < lines.size(); ++at)
        indexKey(at);
}

const IniDocument::Section* IniDocument::findSection(const QString& section) const
{
    const auto found = m_sectionIndex.constFind(Folded(section));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

IniDocument::Section* IniDocument::findSection(const QString& section)
{
    return const_cast<Section*>(std::as_const(*this).findSection(section));
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto at = found->keyIndex.constFind(Folded(key));
    if (at == found->keyIndex.cend())
        return std::nullopt;
    const QByteArray& text = found->lines[*at].text;
    return DecodeValue(QByteArrayView(text).sliced(text.indexOf('=') + 1)).left(MaxValueLength);
}

QString IniDocument::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

int IniDocument::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int number = text->trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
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
    for (const Section& section : m_sections) {
        if (section.header)
            AddNameOnce(names, seen, section.name);
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    const Section* found = findSection(section);
    if (!found)
        return names;
    QSet<QString> seen;
    for (const Line& line : found->lines) {
        if (line.isKey)
            AddNameOnce(names, seen, line.name);
    }
    return names;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray encoded = EncodeValue(value);
    Section* found = findSection(section);
    if (!found) {
        // A blank line before the new section, unless the file is empty or ends blank.
        Section& last = m_sections.back();
        const Line* lastLine = !last.lines.empty() ? &last.lines.back()
                               : last.header       ? &*last.header
                                                   : nullptr;
        if (lastLine && !TrimBlanks(lastLine->text).isEmpty())
            last.lines.push_back(Line{});
        const QString name = TrimmedName(section);
        QString parsedName;
        m_sectionIndex.insert(Folded(section), m_sections.size());
        m_sections.push_back(
            Section{parseLine('[' + TextToCp1251(name) + ']', &parsedName), parsedName, {}, {}, {}});
        found = &m_sections.back();
    } else if (const auto at = found->keyIndex.constFind(Folded(key)); at != found->keyIndex.cend()) {
        // Keep the key as the file spells it, with its spacing around "=".
        Line& line = found->lines[*at];
        qsizetype valueStart = line.text.indexOf('=') + 1;
        while (valueStart < line.text.size() && IsBlank(line.text[valueStart]))
            ++valueStart;
        line.text = line.text.left(valueStart) + encoded;
        return;
    }
    // A new key goes right after the section's last key; only lines that are not keys
    // follow it, so no other key moves.
    const std::size_t at = found->lastKey ? *found->lastKey + 1 : 0;
    QString noSection;
    found->lines.insert(found->lines.begin() + static_cast<std::ptrdiff_t>(at),
                        parseLine(TextToCp1251(TrimmedName(key)) + '=' + encoded, &noSection));
    found->indexKey(at);
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* found = findSection(section);
    if (!found)
        return false;
    const QString wanted = Folded(key);
    const auto kept = std::remove_if(found->lines.begin(), found->lines.end(), [&wanted](const Line& line) {
        return line.isKey && line.name.toCaseFolded() == wanted;
    });
    if (kept == found->lines.end())
        return false;
    found->lines.erase(kept, found->lines.end());
    found->reindex();
    return true;
}

bool IniDocument::removeSection(const QString& section)
{
    const QString wanted = Folded(section);
    // The lines before the first section header are no section of that name.
    const auto kept = std::remove_if(m_sections.begin() + 1, m_sections.end(),
                                     [&wanted](const Section& s) { return Folded(s.name) == wanted; });
    if (kept == m_sections.end())
        return false;
    m_sections.erase(kept, m_sections.end());
    m_sectionIndex.clear();
    for (std::size_t i = 1; i < m_sections.size(); ++i) {
        const QString folded = Folded(m_sections[i].name);
        if (!m_sectionIndex.contains(folded))
            m_sectionIndex.insert(folded, i);
    }
    return true;
}

QByteArray IniDocument::toBytes() const
{
    qsizetype size = 0;
    for (const Section& section : m_sections) {
        if (section.header)
            size += section.header->text.size() + m_lineEnd.size();
        for (const Line& line : section.lines)
            size += line.text.size() + m_lineEnd.size();
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (const Section& section : m_sections) {
        if (section.header)
            bytes += section.header->text + m_lineEnd;
        for (const Line& line : section.lines) {
            bytes += line.text;
            bytes += m_lineEnd;
        }
    }
    return bytes;
}

IniDocument IniFile::Read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return IniDocument(file.readAll());
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Read().readString(section, key, defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    return Read().readInteger(section, key, defaultValue);
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return Read().hasKey(section, key);
}

QStringList IniFile::keys(const QString& section) const
{
    return Read().keys(section);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    std::optional<IniDocument> document = ReadForWrite();
    if (!document)
        failWrite();
    document->setValue(section, key, value);
    Write(*document);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    std::optional<IniDocument> document = ReadForWrite();
    if (!document)
        failWrite();
    if (document->removeKey(section, key))
        Write(*document);
}

std::optional<IniDocument> IniFile::ReadForWrite() const
{
    if (!QFileInfo::exists(m_path))
        return IniDocument();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return IniDocument(file.readAll());
}

void IniFile::Write(const IniDocument& document) const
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

void IniEdit::writeString(const QString& section, const QString& key, const QString& value)
{
    m_document.setValue(section, key, value);
    m_changed = true;
}

void IniEdit::deleteKey(const QString& section, const QString& key)
{
    if (m_document.removeKey(section, key))
        m_changed = true;
}

void IniEdit::deleteSection(const QString& section)
{
    if (m_document.removeSection(section))
        m_changed = true;
}

void IniEdit::Commit()
{
    if (!m_changed)
        return;
    if (!m_readable)
        m_file.failWrite();
    m_file.Write(m_document);
    m_changed = false;
}
