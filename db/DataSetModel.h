#pragma once
// A table model over a data set, for every list of the program. It shows the rows the
// data set holds and asks for more as the view scrolls (canFetchMore/fetchMore), so a
// large archive opens at once. A click on a title sorts the rows locally (through the
// data set, which keeps the order as rows are posted). An edit in a cell puts the row
// into edit state through the data set and sets the field; moving to another row
// posts it, as the data set does on any move. The view's current row and the data
// set's current row follow each other once FollowCurrentRow is called.
//
// The model has no widgets: page units give it the columns, titles, editable columns
// and display texts their lists need, and connect `failed` to the error box, since a
// view cannot show an error itself.

#include "db/DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class QItemSelectionModel;

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(DataSet& dataSet, QObject* parent = nullptr);

    DataSet& Source() const { return m_dataSet; }

    // The fields shown, by name, in this order; every field when never set.
    void SetColumns(const QStringList& fields);
    void SetTitles(const QStringList& titles);
    void SetEditableColumns(const QStringList& fields);
    void SetUnsortableColumns(const QStringList& fields);
    // The text shown for a field's value (a date format, a key type's name, ...).
    void SetDisplayText(const QString& field, std::function<QString(const QVariant&)> text);
    void SetFetchBatch(int rows) { m_fetchBatch = qMax(1, rows); }

    // The data set's field index of a model column, or -1.
    int FieldOfColumn(int column) const;
    int ColumnOfField(const QString& field) const;

    // Keeps the view's current row and the data set's current row in step.
    void FollowCurrentRow(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // An action of the list that the data set refused, with the error's text.
    void failed(const QString& text);

private:
    void ResolveColumns();
    void ShowCurrentRow(int row);
    void ViewCurrentChanged(const QModelIndex& current);
    QString FieldName(int column) const;

    DataSet& m_dataSet;
    QStringList m_columnNames;
    std::vector<int> m_fields;
    QStringList m_titles;
    QStringList m_editable;
    QStringList m_unsortable;
    QHash<QString, std::function<QString(const QVariant&)>> m_displayTexts;
    QPointer<QItemSelectionModel> m_selection;
    bool m_following = false;
    int m_fetchBatch = 50;
};
