#pragma once
// The report's dictionary of variables: names (found regardless of letter case, kept in
// the order they were first set) with the expression each stands for. A text value is
// handed over as a quoted literal, a number as an integer literal.

#include <QString>

#include <utility>
#include <vector>

class ReportVariables
{
public:
    void Set(const QString& name, const QString& expression);
    void SetText(const QString& name, const QString& text); // 'text', with ' doubled inside
    void SetInteger(const QString& name, qint64 value);
    bool Contains(const QString& name) const { return Find(name) >= 0; }
    QString ExpressionOf(const QString& name) const; // empty when there is none
    void Clear() { m_entries.clear(); }

    const std::vector<std::pair<QString, QString>>& Entries() const { return m_entries; }

    static QString Quoted(const QString& text);

private:
    int Find(const QString& name) const;
    std::vector<std::pair<QString, QString>> m_entries;
};
