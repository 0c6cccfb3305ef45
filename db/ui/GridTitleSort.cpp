// Sorting a data-aware list by a click on a column title.

#include "db/ui/GridTitleSort.h"

#include "db/DataSetModel.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>

GridTitleSort::GridTitleSort(QTableView& view, DataSetModel& model, int naturalColumn,
                             Qt::SortOrder naturalOrder)
    : QObject(&model), m_header(*view.horizontalHeader()), m_model(model), m_naturalColumn(naturalColumn),
      m_naturalOrder(naturalOrder)
{
    m_header.setSortIndicatorShown(true);
    m_header.setSectionsClickable(true);
    ShowSortIndicator();
    connect(&m_header, &QHeaderView::sortIndicatorChanged, this, &GridTitleSort::SortByTitle);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &GridTitleSort::ShowSortIndicator);
}

void GridTitleSort::SortByTitle(int section, Qt::SortOrder order)
{
    m_model.sort(section, order);
    // The header has already turned its indicator on the click, so this puts it back to the data
    // set's real order, also when the model refused the column.
    ShowSortIndicator();
}

void GridTitleSort::ShowSortIndicator()
{
    DataSet& set = m_model.Source();
    const int field = set.SortColumn();
    // A negative sort column means no local sort, so the natural column is shown; otherwise the
    // field is mapped to its view column by name.
    const int column = field >= 0 ? m_model.ColumnOfField(set.FieldColumn(field).name) : m_naturalColumn;
    const Qt::SortOrder order = field >= 0 ? set.SortOrder() : m_naturalOrder;
    // Without the blocker, setSortIndicator would emit sortIndicatorChanged and sort again through
    // SortByTitle.
    const QSignalBlocker quiet(&m_header);
    m_header.setSortIndicator(column, order);
}
