#pragma once
// An ini profile file on disk with the classic profile semantics: section and key
// names match regardless of letter case; values are Windows-1251 bytes on disk and
// QString in the program; a read returns at most 2047 characters with surrounding
// blanks and one pair of enclosing double quotes removed; a missing file, section or
// key reads as the default. Every write re-reads the file, changes the one value and
// replaces the file atomically, so a crash never leaves half a file and nothing is
// cached between calls.
//
// How values are stored, so that every text comes back unchanged:
// - A value is written bare ("key=value") unless it begins or ends with a blank
//   (space or tab), holds a line break, or is itself enclosed in double quotes; then it
//   is written in double quotes.
// - Only inside those quotes, "\n" stands for a line feed and "\r" for a carriage
//   return; a run of backslashes just before an "n" or "r" is doubled so that it stays
//   literal. Every other backslash means itself, and a bare value is taken exactly as
//   it stands, so hand-edited values such as C:\new\file are never altered.
// - Lines may end with CR LF or LF. A write keeps the file's own line ending (the one
//   its first line uses) and uses CR LF for a new file. All other lines (comments,
//   other sections, their order) are kept as they are; a new key goes after the last
//   line of its section, a new section at the end of the file.
// - Lines whose first non-blank character is ";" are comments. Keys before the first
//   section belong to no section. When a section or key occurs twice, the first wins.
// Section and key names are taken with surrounding blanks removed; a key name must not
// contain "=" or begin with ";" or "[", and a section name must not contain "]".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The parsed lines of one ini file, independent of the disk: what IniFile reads and
// rewrites on every call.
class IniDocument
{
public:
    static constexpr qsizetype MaxValueLength = 2047;

    IniDocument() = default;
    explicit IniDocument(QByteArrayView bytes);

    // The value as a read gives it (unquoted, decoded, at most MaxValueLength
    // characters); nothing when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Section names in file order, each once.
    QStringList sections() const;
    // Key names of the section in file order, each once.
    QStringList keys(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    // Removes every line of the key in the section; false when there was none.
    bool removeKey(const QString& section, const QString& key);

    QByteArray toBytes() const;

private:
    enum class Kind
    {
        Other,
        Section,
        Key
    };
    struct Line
    {
        QByteArray text; // without its line ending
        Kind kind = Kind::Other;
        QString name; // section or key name, blanks removed
    };
    struct SectionRange
    {
        std::size_t header; // index of the "[name]" line
        std::size_t end;    // one past its last line
    };

    static Line parseLine(QByteArray text);
    std::optional<SectionRange> findSection(const QString& section) const;
    std::optional<std::size_t> findKey(const SectionRange& range, const QString& key) const;

    std::vector<Line> m_lines;
    QByteArray m_lineEnd = "\r\n";
};

class IniFile
{
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Whole decimal integer after trimming, else defaultValue.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList keys(const QString& section) const;

    // Throws OperatorError("Unable to write to <full path>") when the file cannot be
    // written. Values that begin or end with a blank, or hold a line break, are written
    // so that they read back unchanged.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void deleteKey(const QString& section, const QString& key);

private:
    IniDocument load() const;
    IniDocument loadForWrite() const;
    void save(const IniDocument& document) const;
    [[noreturn]] void failWrite() const;

    QString m_path;
};
