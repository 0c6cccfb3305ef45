// A check box bound to a field.

#include "service/DataCheckBox.h"

#include "db/DataSet.h"
#include "support/HandlerGuard.h"

#include <QCheckBox>

DataCheckBox::DataCheckBox(QCheckBox& box, DataSet& dataSet, QString field, HandlerGuard& guard,
                           QObject* parent)
    : QObject(parent), m_box(box), m_dataSet(dataSet), m_field(std::move(field)), m_guard(guard)
{
    // Each of these events can change the current row or its values, so each one re-reads the
    // field.
    for (const auto changed : {&DataSet::afterOpen, &DataSet::afterClose, &DataSet::afterScroll,
                               &DataSet::afterCancel, &DataSet::afterPost, &DataSet::rowsReset})
        connect(&m_dataSet, changed, this, &DataCheckBox::Refresh);
    // A change to any row other than the current one does not affect the box and is ignored.
    connect(&m_dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (row == m_dataSet.CurrentRow())
            Refresh();
    });
    // clicked fires only on operator action, not on setChecked, so Refresh never writes back into
    // the field.
    connect(&m_box, &QCheckBox::clicked, this, &DataCheckBox::Clicked);
    Refresh();
}

void DataCheckBox::Refresh()
{
    // Only the exact text "1" ticks the box; a closed or empty data set unticks it.
    const bool ticked = m_dataSet.IsOpen() && !m_dataSet.IsEmpty() &&
                        m_dataSet.FieldByName(m_field).AsString() == QLatin1String("1");
    m_box.setChecked(ticked);
}

void DataCheckBox::Clicked(bool checked)
{
    // The edit runs inside the guard, which handles a refused Edit or SetString.
    m_guard.Run([this, checked] {
        if (!m_dataSet.IsEditing())
            m_dataSet.Edit();
        m_dataSet.FieldByName(m_field).SetString(checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // Runs whether or not the write succeeded, so a refused change puts the tick back to what the
    // field holds.
    Refresh();
}
