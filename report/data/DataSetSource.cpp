// Data sets as report data sources.

#include "report/data/DataSetSource.h"

// In AllRows mode, the owner's row is remembered only on the first Begin after End, so a later
// Begin does not overwrite it with wherever the report left the cursor. The set is then opened if
// closed and rewound. CurrentRow mode only resets m_done.
void DataSetSource::Begin()
{
    m_done = false;
    if (m_rows == Rows::CurrentRow)
        return;
    if (!m_begun) {
        // -1 when the set was closed, so End leaves the cursor where it is.
        m_ownersRow = m_set.IsOpen() ? m_set.CurrentRow() : -1;
        m_begun = true;
    }
    if (!m_set.IsOpen())
        m_set.Open();
    m_set.First();
}

// CurrentRow has a single row, so Next just marks it as passed.
void DataSetSource::Next()
{
    if (m_rows == Rows::CurrentRow)
        m_done = true;
    else
        m_set.Next();
}

bool DataSetSource::Eof() const
{
    if (m_rows == Rows::CurrentRow)
        return m_done || !m_set.IsOpen() || m_set.IsEmpty();
    return !m_set.IsOpen() || m_set.Eof();
}

void DataSetSource::End()
{
    // The row is put back only if it still lies among the loaded rows.
    if (m_rows == Rows::AllRows && m_begun && m_ownersRow >= 0 && m_set.IsOpen() &&
        m_ownersRow < m_set.LoadedCount())
        m_set.MoveTo(m_ownersRow);
    m_begun = false;
    m_ownersRow = -1;
}

int DataSetSource::FieldIndex(const QString& name) const
{
    return m_set.IsOpen() ? m_set.FieldIndex(name) : -1;
}

QVariant DataSetSource::Value(int index) const
{
    if (!m_set.IsOpen() || m_set.IsEmpty())
        return {};
    return m_set.FieldValue(index);
}
