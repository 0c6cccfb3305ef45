#pragma once
// A reader of the rich text (RTF) the Info page shows: paragraphs and their
// alignment, bold, italic, underline, font size, colour, Windows-1251 and Unicode
// characters, line breaks and tabs. Destinations it does not render (font and style
// tables, document information, pictures, "{\*...}" groups) are skipped. Any input is
// safe: unknown control words are ignored, nesting is bounded, numbers saturate, and a
// truncated text shows what came before the cut.

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Replaces the document's content with the rich text. Bytes that do not begin with
// "{\rtf" are shown as plain Windows-1251 text, as a rich-text box would show them.
void ReadRichText(QByteArrayView rtf, QTextDocument& document);

// Loads a file into the document. False, with the document left empty, when the file
// is missing, cannot be read or is larger than MaxRichTextFileSize.
bool LoadRichTextFile(const QString& path, QTextDocument& document);

constexpr qint64 MaxRichTextFileSize = 32 * 1024 * 1024;
