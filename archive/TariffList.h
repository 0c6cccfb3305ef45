#pragma once
// The tariff list `grTariff` of the Service page, over the data set `tTariff`: one row
// per key type, the type by its name in bold ("Dallas", "Метаком-1" ... "Cyfral-3") and
// its price with two decimals after a comma. Rows are only ever changed, never added
// or deleted.
//
// Prices can be changed only while service access is granted: until then the list is
// read-only and drawn in the button-face colour; while it is granted the prices are
// editable and the list is drawn in the window colour. The Service page switches this
// through SetEditable. A typed price is read exactly ("150,50" or "150.50"); one that
// is not a number or is negative is refused in the error box and nothing is stored. A
// changed price is stored and committed when its row is posted, by moving to another
// row of the list; until then receipts are priced from the stored tariff.

#include "db/DataSetModel.h"

#include <QObject>

class OperatorPrompts;
class QTableView;

class TariffListModel : public DataSetModel
{
    Q_OBJECT

public:
    enum Column
    {
        KeyType,
        Price,
        ColumnCount
    };

    explicit TariffListModel(DataSet& tTariff, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

class TariffList : public QObject
{
    Q_OBJECT

public:
    TariffList(DataSet& tTariff, QTableView& grTariff, OperatorPrompts& prompts, QObject* parent = nullptr);

    TariffListModel& Model() { return *m_model; }
    bool Editable() const { return m_editable; }

public slots:
    // Service access granted (true) or withdrawn (false).
    void SetEditable(bool editable);

private:
    QTableView& m_grTariff;
    TariffListModel* m_model;
    bool m_editable = false;
};
