#pragma once
// An ini profile file on disk with the classic profile semantics: section and key
// names match regardless of letter case; values are Windows-1251 bytes on disk and
// QString in the program; a read returns at most 2047 characters with surrounding
// blanks and one pair of enclosing double quotes removed; a missing file, section or
// key reads as the default. Every write of IniFile re-reads the file, changes the one
// value and replaces the file atomically, so a crash never leaves half a file and
// nothing is cached between calls; IniEdit makes a series of changes on the file as
// read once and replaces it once.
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
// - A file that starts with a UTF-8 byte-order mark (an editor may add one) is read as
//   UTF-8 with the mark skipped; files are always written in Windows-1251.
// - Lines whose first non-blank character is ";" are comments. Keys before the first
//   section belong to no section. When a section or key occurs twice, the first wins.
// Section and key names are taken with surrounding blanks removed; a key name must not
// contain "=" or begin with ";" or "[", and a section name must not contain "]".

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The parsed lines of one ini file, independent of the disk: what IniFile reads and
// rewrites. Reading is linear in the file's size, and a lookup or a new key costs the
// same however large the file is.
class IniDocument
{
public:
    static constexpr qsizetype MaxValueLength = 2047;

    IniDocument() = default;
    explicit IniDocument(QByteArrayView bytes);

    // The value as a read gives it (unquoted, decoded, at most MaxValueLength
    // characters); nothing when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Whole decimal integer after trimming, else defaultValue.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const { return value(section, key).has_value(); }
    // Section names in file order, each once.
    QStringList sections() const;
    // Key names of the section in file order, each once.
    QStringList keys(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    // Removes every line of the key in the section; false when there was none.
    bool removeKey(const QString& section, const QString& key);
    // Removes the section, every occurrence of it, with all its lines; false when
    // there was none.
    bool removeSection(const QString& section);

    QByteArray toBytes() const;

private:
    struct Line
    {
        QByteArray text; // without its line ending
        bool isKey = false;
        QString name; // key name, blanks removed
    };
    // The lines before the first section header form a section of their own with no
    // header and an empty name.
    struct Section
    {
        std::optional<Line> header;
        QString name;
        std::vector<Line> lines;
        QHash<QString, std::size_t> keyIndex; // folded name -> first line of the key
        std::optional<std::size_t> lastKey;
        void indexKey(std::size_t at);
        void reindex();
    };

    static Line parseLine(QByteArray text, QString* sectionName);
    const Section* findSection(const QString& section) const;
    Section* findSection(const QString& section);

    std::vector<Section> m_sections{Section{}};
    QHash<QString, std::size_t> m_sectionIndex; // folded name -> first section of that name
    QByteArray m_lineEnd = "\r\n";
};

class IniFile
{
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

    // The file as it is now; a missing or unreadable file reads as empty.
    IniDocument Read() const;
    // The file as it is now, to be changed and written back; nothing when it exists but
    // cannot be read (it must not be replaced: its content would be lost).
    std::optional<IniDocument> ReadForWrite() const;
    // Replaces the file with the document, atomically. Throws OperatorError("Unable to
    // write to <full path>") when the file cannot be written.
    void Write(const IniDocument& document) const;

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

    [[noreturn]] void failWrite() const;

private:
    QString m_path;
};

// A series of changes to one ini file, made on the file as read once and written with
// one atomic replace by Commit (nothing is written without it, or when any change
// cannot be written).
class IniEdit
{
public:
    explicit IniEdit(IniFile file) : m_file(std::move(file)), m_readable(m_file.ReadForWrite())
    {
        if (m_readable)
            m_document = *m_readable;
    }

    // The file with the changes made so far.
    const IniDocument& document() const { return m_document; }
    void writeString(const QString& section, const QString& key, const QString& value);
    void deleteKey(const QString& section, const QString& key);
    void deleteSection(const QString& section);
    // Throws OperatorError("Unable to write to <full path>") when the file cannot be
    // written.
    void Commit();

private:
    IniFile m_file;
    std::optional<IniDocument> m_readable;
    IniDocument m_document;
    bool m_changed = false;
};
