// The report's dictionary of variables.

#include "report/ReportVariables.h"

// Linear scan comparing names without regard to letter case; returns the index of the first match,
// or -1 when there is none.
int ReportVariables::Find(const QString& name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// An existing name keeps its original spelling and its place in the order; only its expression is
// replaced. A new name is appended at the end.
void ReportVariables::Set(const QString& name, const QString& expression)
{
    if (const int i = Find(name); i >= 0)
        m_entries[size_t(i)].second = expression;
    else
        m_entries.emplace_back(name, expression);
}

void ReportVariables::SetText(const QString& name, const QString& text)
{
    Set(name, Quoted(text));
}

void ReportVariables::SetInteger(const QString& name, qint64 value)
{
    Set(name, QString::number(value));
}

QString ReportVariables::ExpressionOf(const QString& name) const
{
    const int i = Find(name);
    return i < 0 ? QString() : m_entries[size_t(i)].second;
}

// Each apostrophe inside the text is doubled, and the result is wrapped in apostrophes: it's
// becomes 'it''s', and an empty text becomes ''.
QString ReportVariables::Quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}
