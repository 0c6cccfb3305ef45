#pragma once
// A report data source over rows held in memory, for tests of the engine alone
// (expressions, layout, bounds); the shipped templates are tested on the database.

#include "report/ReportDataSource.h"

#include <QStringList>
#include <QVariantList>

class TableSource : public ReportDataSource
{
public:
    TableSource(QStringList columns, QList<QVariantList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }

    void Begin() override
    {
        m_row = 0;
        ++begun;
    }
    void Next() override { ++m_row; }
    bool Eof() const override { return m_row >= m_rows.size(); }
    void End() override { ++ended; }
    int FieldIndex(const QString& name) const override
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    QVariant Value(int index) const override
    {
        return m_row < m_rows.size() && index < m_rows[m_row].size() ? m_rows[m_row][index] : QVariant();
    }

    int begun = 0;
    int ended = 0;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
};
