#pragma once
// A data layer data set as a report data source, in one of two modes:
//   AllRows     every row from the first; a closed data set is opened (a print dialog's
//               statistics are reopened this way); the current row the owner had is
//               put back afterwards, so a page's list does not jump to the end;
//   CurrentRow  the current row only (a receipt), never opening or moving the data
//               set: a closed or empty one gives no row.
// Field values come through the data layer's field conventions: large objects as
// bytes (pictures), memo fields as text.

#include "db/DataSet.h"
#include "report/ReportDataSource.h"

class DataSetSource : public ReportDataSource
{
public:
    enum class Rows
    {
        AllRows,
        CurrentRow
    };

    DataSetSource(DataSet& set, Rows rows) : m_set(set), m_rows(rows) {}

    void Begin() override;
    void Next() override;
    bool Eof() const override;
    void End() override;
    int FieldIndex(const QString& name) const override;
    QVariant Value(int index) const override;

private:
    DataSet& m_set;
    Rows m_rows;
    bool m_done = false;  // CurrentRow: the one row was passed
    int m_ownersRow = -1; // AllRows: the row to put back, -1 when none was taken
    bool m_begun = false;
};
