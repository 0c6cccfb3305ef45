#pragma once
// Sorting a data-aware list by a click on a column title. The view sorts nothing
// itself (it would sort, and so fetch every row, at once): the header turns its
// indicator on a click, the model sorts the data set's rows locally, and the indicator
// then shows the order the data set really has. A column the model refuses to sort
// (an unsortable one) leaves the order and the indicator as they were. Without a local
// sort the indicator shows the order the data set's statement gives its rows.
//
//   GridTitleSort sorting(grOrders, model, model.ColumnOfField("ORDERDATE"), Qt::DescendingOrder);

#include <QObject>

class DataSetModel;
class QHeaderView;
class QTableView;

class GridTitleSort : public QObject
{
    Q_OBJECT

public:
    // naturalColumn and naturalOrder: the order of the rows as the statement reads them.
    GridTitleSort(QTableView& view, DataSetModel& model, int naturalColumn, Qt::SortOrder naturalOrder);

    // Shows the order the data set has now on the header.
    void ShowSortIndicator();

private:
    void SortByTitle(int section, Qt::SortOrder order);

    QHeaderView& m_header;
    DataSetModel& m_model;
    int m_naturalColumn;
    Qt::SortOrder m_naturalOrder;
};
