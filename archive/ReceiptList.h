#pragma once
// The receipt list `grOrders` of the receipts page, over the data set `tOrder`: its
// columns, titles and texts (the number as "0000", the date as "dd.mm.yy hh:mm:ss",
// key types by their short names, money with two decimals after a comma), the bold
// and centred columns, the Description column taking the width the others leave,
// sorting by a title click (all but Description), editing in place and adding rows
// (Insert, or Down on the last row), and deleting a row with Ctrl+Delete while the
// receipt-deletion permission is set (until then Ctrl+Delete does nothing).
//
// A typed value is checked before it reaches the row: a price as the operator types it
// ("150,50" or "150.50", never negative), whole numbers for the number and the count
// (the count never negative), a date as the list shows it. A refused value is named in
// the error box and nothing is stored. An edited row is stored when the operator moves
// to another row (or the receipts page shows the receipt).

#include "db/DataSetModel.h"

#include <QObject>

class GridRowCommands;
class OperatorPrompts;
class QTableView;

class ReceiptListModel : public DataSetModel
{
    Q_OBJECT

public:
    // The list's columns, in this order.
    enum Column
    {
        Number,
        OrderDate,
        Descript,
        KeyType,
        Price,
        WareCount,
        Total,
        ColumnCount
    };

    explicit ReceiptListModel(DataSet& tOrder, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

class ReceiptList : public QObject
{
    Q_OBJECT

public:
    ReceiptList(DataSet& tOrder, QTableView& grOrders, OperatorPrompts& prompts, QObject* parent = nullptr);

    ReceiptListModel& Model() { return *m_model; }
    GridRowCommands& Commands() { return *m_commands; }

public slots:
    // The receipt-deletion permission: whether Ctrl+Delete deletes a row.
    void SetDeletingAllowed(bool allowed);

private:
    void SetUpLook(QTableView& grOrders);

    ReceiptListModel* m_model;
    GridRowCommands* m_commands;
};
