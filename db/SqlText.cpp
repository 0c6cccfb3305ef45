// Macro expansion and named parameters of statement texts.

#include "db/SqlText.h"

SqlText::SqlText(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype start = text.indexOf(QLatin1String("@@"), at);
        const qsizetype percent = start < 0 ? -1 : text.indexOf(QLatin1Char('%'), start + 2);
        const qsizetype end = percent < 0 ? -1 : text.indexOf(QLatin1Char('@'), percent + 1);
        if (end < 0) {
            m_pieces.push_back({text.mid(at), -1});
            break;
        }
        if (start > at)
            m_pieces.push_back({text.mid(at, start - at), -1});
        m_macros.emplace_back(text.mid(start + 2, percent - start - 2).trimmed(),
                              text.mid(percent + 1, end - percent - 1));
        m_pieces.push_back({QString(), int(m_macros.size() - 1)});
        at = end + 1;
    }
}

QString SqlText::Expanded() const
{
    QString text;
    for (const Piece& piece : m_pieces)
        text += piece.macro < 0 ? piece.text : m_macros[size_t(piece.macro)].Value();
    return text;
}

Macro* SqlText::FindMacro(const QString& name)
{
    for (Macro& macro : m_macros) {
        if (macro.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &macro;
    }
    return nullptr;
}

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

PositionalSql ToPositional(const QString& sql)
{
    PositionalSql result;
    result.text.reserve(sql.size());
    const qsizetype size = sql.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = sql[i];
        // Quoted texts and names, with a doubled quote standing for itself.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            while (end < size) {
                if (sql[end] == c) {
                    if (end + 1 < size && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = qMin(end + 1, size);
            result.text += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < size && sql[i + 1] == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? size : end;
            result.text += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < size && sql[i + 1] == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? size : end + 2;
            result.text += sql.mid(i, end - i);
            i = end;
            continue;
        }
        const bool question = c == QLatin1Char('?');
        const bool colonName = c == QLatin1Char(':') && i + 1 < size && sql[i + 1].isLetter();
        if (question || colonName) {
            qsizetype end = i + 1;
            while (end < size && IsNameChar(sql[end]))
                ++end;
            result.parameters.append(sql.mid(i + 1, end - i - 1));
            result.text += QLatin1Char('?');
            i = end;
            continue;
        }
        result.text += c;
        ++i;
    }
    return result;
}
