// Rich-text reader: one pass over the bytes with a stack of group states; text is
// gathered into runs of one format and inserted into the document through a cursor.

#include "support/ui/RichTextReader.h"

#include "support/Cp1251.h"

#include <QColor>
#include <QFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Deeper groups are still matched brace for brace but share the state of the last
// level kept, so hostile nesting cannot exhaust memory.
constexpr std::size_t MaxGroupDepth = 256;
// The longest control word the format allows; longer runs of letters are unknown words.
constexpr std::size_t MaxWordLength = 32;
constexpr int DefaultHalfPoints = 24;
constexpr std::size_t MaxTabStops = 64;
// Distances beyond 14 inches are taken as 14 inches.
constexpr int MaxTwips = 20160;

enum class Destination
{
    Text,
    ColorTable,
    Skip
};

// Paragraph properties; distances in twips (1/1440 inch).
struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<int> tabStops;
    bool operator==(const ParagraphState&) const = default;
};

struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = DefaultHalfPoints;
    int colorIndex = 0;
    ParagraphState paragraph;
    int unicodeSkip = 1; // characters after \uN that stand in for it
    Destination destination = Destination::Text;
};

// Destinations whose content is not shown.
constexpr std::array<std::string_view, 30> SkippedDestinations = {
    "fonttbl",   "stylesheet",   "info",      "pict",       "header",     "headerl",
    "headerr",   "headerf",      "footer",    "footerl",    "footerr",    "footerf",
    "footnote",  "object",       "objdata",   "fldinst",    "listtable",  "listoverridetable",
    "rsidtbl",   "revtbl",       "filetbl",   "xmlnstbl",   "themedata",  "colorschememapping",
    "datastore", "latentstyles", "generator", "annotation", "nonshppict", "shpinst",
};

struct NamedCharacter
{
    std::string_view word;
    char16_t character;
};

constexpr std::array<NamedCharacter, 12> NamedCharacters = {{
    {"line", 0x2028},
    {"tab", u'\t'},
    {"cell", u'\t'},
    {"emdash", 0x2014},
    {"endash", 0x2013},
    {"bullet", 0x2022},
    {"lquote", 0x2018},
    {"rquote", 0x2019},
    {"ldblquote", 0x201C},
    {"rdblquote", 0x201D},
    {"emspace", 0x2003},
    {"enspace", 0x2002},
}};

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters the document must not receive as text: C0 controls other than the tab
// (line structure comes from control words) and the non-characters Qt uses to mark
// frames inside a document.
bool IsShowable(char16_t c)
{
    if (c < 0x20)
        return c == u'\t';
    return !(c >= 0xFDD0 && c <= 0xFDEF) && c != 0xFFFE && c != 0xFFFF;
}

class RtfParser
{
public:
    RtfParser(QByteArrayView bytes, QTextDocument& document) : m_bytes(bytes), m_cursor(&document) {}

    void run()
    {
        while (m_pos < m_bytes.size() && !m_finished) {
            const char c = m_bytes[m_pos];
            if (c == '{') {
                ++m_pos;
                openGroup();
            } else if (c == '}') {
                ++m_pos;
                closeGroup();
            } else if (c == '\\') {
                ++m_pos;
                readControl();
            } else {
                ++m_pos;
                if (c != '\r' && c != '\n')
                    character(Cp1251ToChar(c));
            }
        }
        flush();
    }

private:
    GroupState& state() { return m_groups.back(); }

    void openGroup()
    {
        flush();
        m_pendingSkip = 0;
        if (m_groups.empty())
            m_groups.push_back(GroupState{});
        else if (m_groups.size() < MaxGroupDepth)
            m_groups.push_back(m_groups.back());
        else
            ++m_excessDepth;
    }

    void closeGroup()
    {
        flush();
        m_pendingSkip = 0;
        if (m_excessDepth > 0) {
            --m_excessDepth;
            return;
        }
        if (!m_groups.empty())
            m_groups.pop_back();
        if (m_groups.empty()) {
            m_finished = true; // the document group is closed; what follows is not part of it
            return;
        }
        // Paragraph properties belong to the group, so the outer ones return.
        if (state().destination == Destination::Text)
            applyParagraph();
    }

    void readControl()
    {
        if (m_pos >= m_bytes.size())
            return;
        const char c = m_bytes[m_pos];
        if (!IsLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_bytes.size() && IsLetter(m_bytes[m_pos]))
            ++m_pos;
        const auto length = static_cast<std::size_t>(m_pos - start);
        const std::string_view word =
            length <= MaxWordLength ? std::string_view(m_bytes.data() + start, length) : std::string_view();

        bool negative = false;
        if (m_pos + 1 < m_bytes.size() && m_bytes[m_pos] == '-' && IsDigit(m_bytes[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        bool hasParameter = false;
        qint64 value = 0;
        while (m_pos < m_bytes.size() && IsDigit(m_bytes[m_pos])) {
            hasParameter = true;
            value = std::min<qint64>(value * 10 + (m_bytes[m_pos] - '0'), std::numeric_limits<int>::max());
            ++m_pos;
        }
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
            ++m_pos; // the delimiting blank belongs to the word
        const int parameter = static_cast<int>(negative ? -value : value);

        if (word == "bin") {
            // Raw bytes follow; they may hold braces and backslashes of any value.
            m_pos += std::min<qint64>(std::max(parameter, 0), m_bytes.size() - m_pos);
            return;
        }
        if (!word.empty() && !m_groups.empty())
            controlWord(word, hasParameter, parameter);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            int code = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_bytes.size() && HexDigit(m_bytes[m_pos]) >= 0) {
                code = code * 16 + HexDigit(m_bytes[m_pos]);
                ++m_pos;
                ++digits;
            }
            if (digits > 0) {
                character(Cp1251ToChar(static_cast<char>(code)));
            }
            return;
        }
        case '\\':
        case '{':
        case '}':
            character(static_cast<char16_t>(c));
            return;
        case '~':
            character(0x00A0);
            return;
        case '_':
            character(0x2011);
            return;
        case '\r':
        case '\n':
            if (!m_groups.empty())
                controlWord("par", false, 0);
            return;
        default:
            break;
        }
        // The remaining symbols ("\*", "\-", ...) show nothing but still count as one
        // character after \uN.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (c == '*' && !m_groups.empty()) {
            // An optional destination: none of them is shown.
            flush();
            state().destination = Destination::Skip;
        }
    }

    void controlWord(std::string_view word, bool hasParameter, int parameter)
    {
        GroupState& s = state();
        if (s.destination == Destination::Skip)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        const bool on = !hasParameter || parameter != 0;

        if (s.destination == Destination::ColorTable) {
            if (word == "red")
                m_colorComponents[0] = std::clamp(parameter, 0, 255);
            else if (word == "green")
                m_colorComponents[1] = std::clamp(parameter, 0, 255);
            else if (word == "blue")
                m_colorComponents[2] = std::clamp(parameter, 0, 255);
            else
                return;
            m_colorHasComponents = true;
            return;
        }

        // Characters and the stand-in count leave the format alone, so the run goes on
        // (the two halves of a surrogate pair stay together).
        if (word == "u") {
            // A signed 16-bit number; negative values stand for the upper half.
            const int code = parameter < 0 ? parameter + 0x10000 : parameter;
            character(code >= 0 && code <= 0xFFFF ? static_cast<char16_t>(code) : char16_t(0xFFFD));
            m_pendingSkip = s.unicodeSkip;
            return;
        }
        if (word == "uc") {
            s.unicodeSkip = std::clamp(parameter, 0, 16);
            return;
        }
        for (const NamedCharacter& named : NamedCharacters) {
            if (word == named.word) {
                character(named.character);
                return;
            }
        }

        flush();
        if (std::find(SkippedDestinations.begin(), SkippedDestinations.end(), word) !=
            SkippedDestinations.end()) {
            s.destination = Destination::Skip;
        } else if (word == "colortbl") {
            s.destination = Destination::ColorTable;
            m_colors.clear();
            m_colorHasComponents = false;
            m_colorComponents = {0, 0, 0};
        } else if (word == "par" || word == "page" || word == "row") {
            m_cursor.insertBlock();
            applyParagraph();
        } else if (word == "pard") {
            s.paragraph = ParagraphState{};
            applyParagraph();
        } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
            s.paragraph.alignment = word == "qr"   ? Qt::AlignRight
                                    : word == "qc" ? Qt::AlignHCenter
                                    : word == "qj" ? Qt::AlignJustify
                                                   : Qt::AlignLeft;
            applyParagraph();
        } else if (word == "li" || word == "fi" || word == "sb" || word == "sa") {
            const int twips = std::clamp(parameter, -MaxTwips, MaxTwips);
            (word == "li"   ? s.paragraph.leftIndent
             : word == "fi" ? s.paragraph.firstLineIndent
             : word == "sb" ? s.paragraph.spaceBefore
                            : s.paragraph.spaceAfter) = twips;
            applyParagraph();
        } else if (word == "tx") {
            if (s.paragraph.tabStops.size() < MaxTabStops)
                s.paragraph.tabStops.push_back(std::clamp(parameter, 0, MaxTwips));
            applyParagraph();
        } else if (word == "plain") {
            s.bold = s.italic = s.underline = false;
            s.halfPoints = DefaultHalfPoints;
            s.colorIndex = 0;
        } else if (word == "b") {
            s.bold = on;
        } else if (word == "i") {
            s.italic = on;
        } else if (word == "ul") {
            s.underline = on;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "fs") {
            // Sizes are half-points; keep them within what a page can show.
            s.halfPoints = parameter > 0 ? std::clamp(parameter, 2, 400) : DefaultHalfPoints;
        } else if (word == "cf") {
            s.colorIndex = parameter;
        }
    }

    void character(char16_t c)
    {
        if (m_groups.empty())
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        switch (state().destination) {
        case Destination::Skip:
            return;
        case Destination::ColorTable:
            if (c == u';') {
                m_colors.push_back(m_colorHasComponents ? QColor(m_colorComponents[0], m_colorComponents[1],
                                                                 m_colorComponents[2])
                                                        : QColor());
                m_colorHasComponents = false;
                m_colorComponents = {0, 0, 0};
            }
            return;
        case Destination::Text:
            if (IsShowable(c))
                m_run += QChar(c);
            return;
        }
    }

    // Applies the group's paragraph properties to the paragraph being filled.
    void applyParagraph()
    {
        const ParagraphState& p = state().paragraph;
        if (p == m_shownParagraph)
            return;
        // The document measures in pixels at 96 per inch: 15 twips each.
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setAlignment(p.alignment);
        format.setLeftMargin(std::max(p.leftIndent, 0) / 15.0);
        format.setTextIndent(p.firstLineIndent / 15.0);
        format.setTopMargin(std::max(p.spaceBefore, 0) / 15.0);
        format.setBottomMargin(std::max(p.spaceAfter, 0) / 15.0);
        QList<QTextOption::Tab> tabs;
        for (const int twips : p.tabStops)
            tabs << QTextOption::Tab(twips / 15.0, QTextOption::LeftTab);
        format.setTabPositions(tabs);
        m_cursor.setBlockFormat(format);
        m_shownParagraph = p;
    }

    void flush()
    {
        if (m_run.isEmpty())
            return;
        // \uN may have produced halves of surrogate pairs; a lone half is not text.
        for (qsizetype i = 0; i < m_run.size(); ++i) {
            if (m_run[i].isHighSurrogate() && i + 1 < m_run.size() && m_run[i + 1].isLowSurrogate())
                ++i;
            else if (m_run[i].isSurrogate())
                m_run[i] = QChar::ReplacementCharacter;
        }
        const GroupState& s = state();
        QTextCharFormat format;
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        format.setFontPointSize(s.halfPoints / 2.0);
        if (s.colorIndex >= 0 && static_cast<std::size_t>(s.colorIndex) < m_colors.size() &&
            m_colors[static_cast<std::size_t>(s.colorIndex)].isValid())
            format.setForeground(m_colors[static_cast<std::size_t>(s.colorIndex)]);
        m_cursor.insertText(m_run, format);
        m_run.clear();
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    ParagraphState m_shownParagraph; // what the current paragraph carries
    std::vector<GroupState> m_groups;
    std::size_t m_excessDepth = 0;
    bool m_finished = false;
    int m_pendingSkip = 0;
    QString m_run;
    std::vector<QColor> m_colors;
    std::array<int, 3> m_colorComponents{0, 0, 0};
    bool m_colorHasComponents = false;
};

bool StartsAsRichText(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf");
}

} // namespace

void ReadRichText(QByteArrayView rtf, QTextDocument& document)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    if (!StartsAsRichText(rtf)) {
        document.setPlainText(Cp1251ToText(rtf).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else {
        const qsizetype start = rtf.indexOf('{');
        QTextCursor batch(&document);
        batch.beginEditBlock();
        RtfParser(rtf.sliced(start), document).run();
        batch.endEditBlock();
    }
    document.setUndoRedoEnabled(undo);
}

bool LoadRichTextFile(const QString& path, QTextDocument& document)
{
    document.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxRichTextFileSize)
        return false;
    const QByteArray bytes = file.read(MaxRichTextFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxRichTextFileSize)
        return false;
    ReadRichText(bytes, document);
    return true;
}
