// The grid model over a data set.

#include "db/DataSetModel.h"
#include "support/OperatorError.h"

#include <QItemSelectionModel>

DataSetModel::DataSetModel(DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connect(&m_dataSet, &DataSet::rowsAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&m_dataSet, &DataSet::rowsReset, this, [this] {
        ResolveColumns();
        endResetModel();
    });
    connect(&m_dataSet, &DataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(&m_dataSet, &DataSet::rowsInserted, this, [this] { endInsertRows(); });
    connect(&m_dataSet, &DataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(&m_dataSet, &DataSet::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&m_dataSet, &DataSet::rowAboutToBeMoved, this, [this](int from, int destination) {
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
    });
    connect(&m_dataSet, &DataSet::rowMoved, this, [this] { endMoveRows(); });
    connect(&m_dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && !m_fields.empty())
            emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
    });
    connect(&m_dataSet, &DataSet::currentRowChanged, this, &DataSetModel::ShowCurrentRow);
    ResolveColumns();
}

void DataSetModel::SetColumns(const QStringList& fields)
{
    beginResetModel();
    m_columnNames = fields;
    ResolveColumns();
    endResetModel();
}

void DataSetModel::SetTitles(const QStringList& titles)
{
    m_titles = titles;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataSetModel::SetEditableColumns(const QStringList& fields)
{
    m_editable = fields;
}

void DataSetModel::SetUnsortableColumns(const QStringList& fields)
{
    m_unsortable = fields;
}

void DataSetModel::SetDisplayText(const QString& field, std::function<QString(const QVariant&)> text)
{
    m_displayTexts.insert(field.toUpper(), std::move(text));
}

void DataSetModel::ResolveColumns()
{
    m_fields.clear();
    if (m_columnNames.isEmpty()) {
        for (int i = 0; i < m_dataSet.FieldCount(); ++i)
            m_fields.push_back(i);
        return;
    }
    for (const QString& name : m_columnNames)
        m_fields.push_back(m_dataSet.FieldIndex(name));
}

int DataSetModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < int(m_fields.size()) ? m_fields[size_t(column)] : -1;
}

int DataSetModel::ColumnOfField(const QString& field) const
{
    const int wanted = m_dataSet.FieldIndex(field);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (wanted >= 0 && m_fields[i] == wanted)
            return int(i);
    }
    return -1;
}

QString DataSetModel::FieldName(int column) const
{
    if (column < m_columnNames.size())
        return m_columnNames[column].toUpper();
    const int field = FieldOfColumn(column);
    return field < 0 ? QString() : m_dataSet.FieldColumn(field).name;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_dataSet.LoadedCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const int field = FieldOfColumn(index.column());
    if (!index.isValid() || field < 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant value = m_dataSet.ValueAt(index.row(), field);
    if (role == Qt::EditRole)
        return value.isNull() ? QVariant(QString()) : value;
    const auto text = m_displayTexts.constFind(FieldName(index.column()));
    if (text != m_displayTexts.constEnd())
        return (*text)(value);
    if (m_dataSet.FieldColumn(field).kind == FieldKind::Binary)
        return value.isNull() ? QString() : QStringLiteral("(BLOB)");
    return FieldValue::ToText(value);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_titles.size())
        return m_titles[section];
    return FieldName(section);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editable.contains(FieldName(index.column()), Qt::CaseInsensitive))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int field = FieldOfColumn(index.column());
    if (!index.isValid() || role != Qt::EditRole || field < 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        if (index.row() != m_dataSet.CurrentRow())
            m_dataSet.MoveTo(index.row());
        m_dataSet.Edit();
        m_dataSet.FieldAt(field).SetValue(value);
        return true;
    } catch (const OperatorError& error) {
        emit failed(error.text());
        return false;
    }
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_dataSet.IsOpen() && !m_dataSet.AllFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    try {
        m_dataSet.FetchMore(m_fetchBatch);
    } catch (const OperatorError& error) {
        emit failed(error.text());
    }
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    const int field = FieldOfColumn(column);
    if (field < 0 || m_unsortable.contains(FieldName(column), Qt::CaseInsensitive))
        return;
    try {
        m_dataSet.SortLocally(field, order);
    } catch (const OperatorError& error) {
        emit failed(error.text());
    }
}

void DataSetModel::FollowCurrentRow(QItemSelectionModel* selection)
{
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ViewCurrentChanged(current); });
    ShowCurrentRow(m_dataSet.CurrentRow());
}

void DataSetModel::ViewCurrentChanged(const QModelIndex& current)
{
    if (m_following || !current.isValid() || current.row() == m_dataSet.CurrentRow())
        return;
    try {
        m_dataSet.MoveTo(current.row());
    } catch (const OperatorError& error) {
        // The row being left could not be posted: stay on it.
        ShowCurrentRow(m_dataSet.CurrentRow());
        emit failed(error.text());
        return;
    }
    ShowCurrentRow(m_dataSet.CurrentRow());
}

void DataSetModel::ShowCurrentRow(int row)
{
    if (!m_selection || m_following)
        return;
    const QModelIndex current = m_selection->currentIndex();
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    if (current.isValid() && current.row() == row)
        return;
    m_following = true;
    const int column = current.isValid() ? current.column() : 0;
    m_selection->setCurrentIndex(index(row, column),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_following = false;
}
