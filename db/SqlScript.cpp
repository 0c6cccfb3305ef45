// Statement splitting of SQL scripts.

#include "db/SqlScript.h"

#include <QRegularExpression>

namespace {

// The text with comments and quoted parts blanked out, same length, so that searching
// it for terminators finds only real ones.
QString CodeOnly(const QString& script)
{
    QString code = script;
    const qsizetype size = script.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (code[k] != QLatin1Char('\n'))
                code[k] = QLatin1Char(' ');
        }
    };
    while (i < size) {
        const QChar c = script[i];
        qsizetype end = -1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = script.indexOf(c, i + 1);
            end = end < 0 ? size : end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < size && script[i + 1] == QLatin1Char('-')) {
            end = script.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? size : end;
        } else if (c == QLatin1Char('/') && i + 1 < size && script[i + 1] == QLatin1Char('*')) {
            end = script.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? size : end + 2;
        }
        if (end < 0) {
            ++i;
            continue;
        }
        blank(i, end);
        i = end;
    }
    return code;
}

} // namespace

QStringList SplitSqlScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString code = CodeOnly(script);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    while (start < script.size()) {
        qsizetype end = code.indexOf(terminator, start);
        if (end < 0)
            end = script.size();
        const QString codePart = code.mid(start, end - start);
        const QRegularExpressionMatch match = setTerm.match(codePart);
        if (!match.hasMatch() && !codePart.trimmed().isEmpty())
            statements.append(script.mid(start, end - start).trimmed());
        start = end + (end < script.size() ? terminator.size() : 0);
        if (match.hasMatch())
            terminator = match.captured(1);
    }
    return statements;
}
