// Data sets: rows of a select, navigation, posting through the write transaction,
// incremental fetching and the local sort.

#include "db/DataSet.h"

#include "db/Transaction.h"
#include "support/OperatorError.h"

#include <algorithm>
#include <numeric>

namespace {

bool IsBlob(FieldKind kind)
{
    return kind == FieldKind::Binary || kind == FieldKind::Memo;
}

// Order of two values of one column: NULL first, then by value.
int CompareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().localeAwareCompare(b.toString());
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int stamp = qMetaTypeId<Fb::Timestamp>();
    if (a.userType() == stamp && b.userType() == stamp) {
        const Fb::Timestamp x = a.value<Fb::Timestamp>();
        const Fb::Timestamp y = b.value<Fb::Timestamp>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const QPartialOrdering order = QVariant::compare(Fb::Materialized(a), Fb::Materialized(b));
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace

DataSet::DataSet(Transaction& read, Transaction* write, DataSetConfig config, QObject* parent)
    : QObject(parent), DatabaseClient(read.Connection()), m_config(std::move(config)), m_read(read),
      m_write(write), m_sqlText(m_config.selectSql)
{
}

DataSet::~DataSet() = default;

void DataSet::RequireOpen() const
{
    if (m_state != DataSetState::Closed)
        return;
    // A set left closed because the database could not be attached reports that cause.
    if (!Connection().IsConnected())
        Connection().Attachment();
    throw OperatorError(QStringLiteral("The data set is not open"));
}

// Open

void DataSet::Open()
{
    if (IsOpen())
        return;
    const PositionalSql sql = ToPositional(m_sqlText.Expanded());
    Firebird::IAttachment* attachment = Connection().Attachment();
    Firebird::ITransaction* transaction = m_read.Handle();

    emit rowsAboutToBeReset();
    try {
        if (!m_select.IsPrepared() || m_select.Sql() != sql.text) {
            m_select.Prepare(attachment, transaction, sql.text);
            m_paramNames = sql.parameters;
            Describe();
        }
        m_select.OpenCursor(transaction, m_params.Values(m_paramNames));
        m_allFetched = false;
        m_rows = FetchRows(m_config.fetchAllOnOpen || m_sortColumn >= 0 ? -1 : m_fetchBatch);
    } catch (...) {
        m_select.CloseCursor();
        m_rows.clear();
        emit rowsReset();
        throw;
    }
    m_state = DataSetState::Browse;
    m_serverCount.reset();
    m_countChange = 0;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    if (m_sortColumn >= 0)
        ApplySort(false);
    emit rowsReset();
    emit stateChanged(m_state);
    emit afterOpen();
    emit currentRowChanged(m_current);
    emit afterScroll();
}

void DataSet::Describe()
{
    m_columns = m_select.Columns();
    m_idColumn = FieldIndex(QStringLiteral("ID"));
    m_returning.clear();
    for (int i = 0; i < FieldCount(); ++i) {
        const Column& column = m_columns[size_t(i)];
        if (!column.field.isEmpty() && !IsBlob(column.kind) &&
            column.relation.compare(m_config.table, Qt::CaseInsensitive) == 0)
            m_returning.push_back(i);
    }
}

void DataSet::Close()
{
    if (!IsOpen())
        return;
    emit rowsAboutToBeReset();
    m_select.CloseCursor();
    m_rows.clear();
    m_buffer.clear();
    m_modified = false;
    m_current = -1;
    m_eof = m_bof = true;
    m_allFetched = false;
    m_state = DataSetState::Closed;
    emit rowsReset();
    emit stateChanged(m_state);
    emit afterClose();
    emit currentRowChanged(m_current);
}

void DataSet::Reopen()
{
    Close();
    Open();
    FetchAll();
    First();
}

void DataSet::Disconnecting()
{
    Close();
    m_select.Free();
    m_statements.clear();
}

// Navigation

void DataSet::CheckBrowseMode()
{
    if (!IsEditing())
        return;
    UpdateRecord();
    if (m_modified)
        Post();
    else
        Cancel();
}

void DataSet::SetCurrent(int row)
{
    m_current = row;
    emit currentRowChanged(row);
    emit afterScroll();
}

void DataSet::SetState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void DataSet::First()
{
    RequireOpen();
    CheckBrowseMode();
    m_bof = true;
    m_eof = m_rows.isEmpty();
    SetCurrent(m_rows.isEmpty() ? -1 : 0);
}

void DataSet::Next()
{
    RequireOpen();
    CheckBrowseMode();
    if (m_current + 1 >= m_rows.size() && !m_allFetched)
        FetchMore(m_fetchBatch);
    if (m_current + 1 < m_rows.size()) {
        m_bof = m_eof = false;
        SetCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
}

void DataSet::Prior()
{
    RequireOpen();
    CheckBrowseMode();
    if (m_current > 0) {
        m_bof = m_eof = false;
        SetCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void DataSet::Last()
{
    RequireOpen();
    CheckBrowseMode();
    FetchAll();
    m_bof = false;
    m_eof = true;
    SetCurrent(int(m_rows.size()) - 1);
}

void DataSet::MoveTo(int row)
{
    RequireOpen();
    if (row == m_current)
        return;
    if (IsEditing()) {
        // Leaving the edited row may drop it (an untouched new row) or move it to its
        // sorted place; the row asked for keeps its identity.
        const int before = m_current;
        const qsizetype size = m_rows.size();
        CheckBrowseMode();
        if (m_rows.size() < size) {
            if (row > before)
                --row;
        } else if (m_current > before && before < row && row <= m_current) {
            --row;
        } else if (m_current < before && m_current <= row && row < before) {
            ++row;
        }
    }
    while (row >= m_rows.size() && !m_allFetched) {
        if (FetchMore(m_fetchBatch) == 0)
            break;
    }
    row = qBound(m_rows.isEmpty() ? -1 : 0, row, int(m_rows.size()) - 1);
    m_bof = m_eof = false;
    if (row != m_current)
        SetCurrent(row);
}

// Rows

QList<Fb::Row> DataSet::FetchRows(int count)
{
    QList<Fb::Row> rows;
    while (count < 0 || rows.size() < count) {
        std::optional<Fb::Row> row = m_select.Fetch();
        if (!row) {
            m_allFetched = true;
            break;
        }
        rows.append(std::move(*row));
    }
    return rows;
}

int DataSet::FetchMore(int rows)
{
    if (!IsOpen() || m_allFetched)
        return 0;
    const QList<Fb::Row> fetched = FetchRows(rows);
    if (fetched.isEmpty())
        return 0;
    const int first = int(m_rows.size());
    emit rowsAboutToBeInserted(first, first + int(fetched.size()) - 1);
    m_rows.append(fetched);
    emit rowsInserted();
    if (m_current < 0)
        SetCurrent(0);
    return int(fetched.size());
}

void DataSet::FetchAll()
{
    RequireOpen();
    FetchMore(-1);
}

int DataSet::RecordCount()
{
    if (!IsOpen())
        return 0;
    if (m_allFetched || !m_config.countFromServer || m_config.table.isEmpty())
        return int(m_rows.size());
    if (!m_serverCount) {
        m_serverCount = CountOnServer();
        m_countChange = 0;
    }
    return *m_serverCount + m_countChange + (m_state == DataSetState::Insert ? 1 : 0);
}

int DataSet::CountOnServer()
{
    Fb::Statement& count =
        Prepared(QStringLiteral("SELECT COUNT(*) FROM ") + m_config.table, m_read.Handle());
    const std::optional<Fb::Row> row = count.Execute(m_read.Handle());
    return row ? row->value(0).toInt() : 0;
}

Fb::Statement& DataSet::Prepared(const QString& sql, Firebird::ITransaction* transaction)
{
    std::unique_ptr<Fb::Statement>& statement = m_statements[sql];
    if (!statement)
        statement = std::make_unique<Fb::Statement>();
    if (!statement->IsPrepared())
        statement->Prepare(Connection().Attachment(), transaction, sql);
    return *statement;
}

// Changes

Transaction& DataSet::Writer() const
{
    if (!m_write || m_config.table.isEmpty())
        throw OperatorError(QStringLiteral("The data set is read-only"));
    return *m_write;
}

void DataSet::StartRow(int position)
{
    m_buffer = Fb::Row(qsizetype(m_columns.size()));
    m_changed.assign(m_columns.size(), false);
    m_modified = false;
    emit rowsAboutToBeInserted(position, position);
    m_rows.insert(position, m_buffer);
    emit rowsInserted();
    m_current = position;
    m_eof = m_bof = false;
    SetState(DataSetState::Insert);
    emit currentRowChanged(position);
    emit newRecord();
    emit afterInsert();
    emit afterScroll();
}

void DataSet::Insert()
{
    RequireOpen();
    CheckBrowseMode();
    if (m_config.insertColumns.isEmpty())
        throw OperatorError(QStringLiteral("Rows cannot be added to this data set"));
    StartRow(m_current < 0 ? 0 : m_current);
}

void DataSet::Append()
{
    RequireOpen();
    CheckBrowseMode();
    if (m_config.insertColumns.isEmpty())
        throw OperatorError(QStringLiteral("Rows cannot be added to this data set"));
    FetchAll();
    StartRow(int(m_rows.size()));
}

void DataSet::Edit()
{
    RequireOpen();
    if (IsEditing())
        return;
    if (m_rows.isEmpty()) {
        Insert();
        return;
    }
    if (m_config.updateColumns.isEmpty())
        throw OperatorError(QStringLiteral("Rows of this data set cannot be changed"));
    m_buffer = m_rows[m_current];
    m_changed.assign(m_columns.size(), false);
    m_modified = false;
    SetState(DataSetState::Edit);
    emit afterEdit();
}

void DataSet::UpdateRecord()
{
    if (IsEditing())
        emit updateRecord();
}

void DataSet::Post()
{
    RequireOpen();
    if (!IsEditing())
        return;
    UpdateRecord();
    Transaction& writer = Writer();
    Fb::Row row = m_buffer;
    const bool inserting = m_state == DataSetState::Insert;
    try {
        if (inserting)
            PostInsert(row);
        else
            PostUpdate(row);
        writer.Commit();
    } catch (...) {
        writer.Rollback();
        throw;
    }
    m_rows[m_current] = row;
    m_buffer.clear();
    m_modified = false;
    if (inserting)
        ++m_countChange;
    SetState(DataSetState::Browse);
    emit rowChanged(m_current);
    KeepSortedPlace();
    emit afterPost();
}

qint64 DataSet::NextGeneratorValue()
{
    Fb::Statement& generator = Prepared(
        QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(m_config.generator), m_read.Handle());
    const std::optional<Fb::Row> row = generator.Execute(m_read.Handle());
    return row ? row->value(0).toLongLong() : 0;
}

QString DataSet::ReturningClause() const
{
    QStringList names;
    for (int column : m_returning)
        names.append(m_columns[size_t(column)].field);
    return names.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + names.join(QStringLiteral(", "));
}

void DataSet::TakeReturned(Fb::Row& row, const Fb::Row& returned) const
{
    for (size_t i = 0; i < m_returning.size() && qsizetype(i) < returned.size(); ++i)
        row[m_returning[i]] = returned[qsizetype(i)];
}

void DataSet::PostInsert(Fb::Row& row)
{
    Transaction& writer = Writer();
    if (!m_config.generator.isEmpty() && m_idColumn >= 0) {
        // The key is taken only now, so a cancelled new row uses up no value.
        row[m_idColumn] = NextGeneratorValue();
        m_buffer[m_idColumn] = row[m_idColumn];
        emit rowChanged(m_current);
    }
    Fb::Row parameters;
    for (const QString& name : m_config.insertColumns) {
        const int column = FieldIndex(name);
        parameters.append(column < 0 ? QVariant() : row[column]);
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
            .arg(m_config.table, m_config.insertColumns.join(QStringLiteral(", ")),
                 QStringList(m_config.insertColumns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                 ReturningClause());
    const std::optional<Fb::Row> returned =
        Prepared(sql, m_read.Handle()).Execute(writer.Handle(), parameters);
    if (returned)
        TakeReturned(row, *returned);
}

void DataSet::PostUpdate(Fb::Row& row)
{
    Transaction& writer = Writer();
    QStringList assignments;
    Fb::Row parameters;
    for (const QString& name : m_config.updateColumns) {
        const int column = FieldIndex(name);
        if (column < 0)
            continue;
        // A BLOB that was not changed stays as stored rather than being written again.
        if (IsBlob(m_columns[size_t(column)].kind) && !m_changed[size_t(column)])
            continue;
        assignments.append(name + QStringLiteral(" = ?"));
        parameters.append(row[column]);
    }
    if (assignments.isEmpty())
        return;
    if (m_idColumn < 0)
        throw OperatorError(QStringLiteral("The data set has no ID column to find its rows by"));
    parameters.append(m_rows[m_current].value(m_idColumn));
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?%3")
                            .arg(m_config.table, assignments.join(QStringLiteral(", ")), ReturningClause());
    Fb::Statement& update = Prepared(sql, m_read.Handle());
    const std::optional<Fb::Row> returned = update.Execute(writer.Handle(), parameters);
    if (update.AffectedRecords() == 0)
        throw OperatorError(
            QStringLiteral("The row is no longer in the database; it may have been deleted."));
    if (returned)
        TakeReturned(row, *returned);
}

void DataSet::Cancel()
{
    if (!IsEditing())
        return;
    m_buffer.clear();
    m_modified = false;
    if (m_state == DataSetState::Insert) {
        const int position = m_current;
        SetState(DataSetState::Browse);
        emit rowsAboutToBeRemoved(position, position);
        m_rows.removeAt(position);
        emit rowsRemoved();
        m_current = qMin(position, int(m_rows.size()) - 1);
        emit currentRowChanged(m_current);
        emit afterCancel();
        emit afterScroll();
        return;
    }
    SetState(DataSetState::Browse);
    emit rowChanged(m_current);
    emit afterCancel();
}

void DataSet::Delete()
{
    RequireOpen();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw OperatorError(QStringLiteral("There is no row to delete"));
    if (!m_config.canDelete || m_idColumn < 0)
        throw OperatorError(QStringLiteral("Rows cannot be deleted from this data set"));
    Transaction& writer = Writer();
    try {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(m_config.table);
        Prepared(sql, m_read.Handle()).Execute(writer.Handle(), {m_rows[m_current].value(m_idColumn)});
        writer.Commit();
    } catch (...) {
        writer.Rollback();
        throw;
    }
    if (m_state == DataSetState::Edit) {
        m_buffer.clear();
        m_modified = false;
        SetState(DataSetState::Browse);
    }
    const int position = m_current;
    emit rowsAboutToBeRemoved(position, position);
    m_rows.removeAt(position);
    emit rowsRemoved();
    --m_countChange;
    m_eof = m_rows.isEmpty();
    m_current = qMin(position, int(m_rows.size()) - 1);
    emit currentRowChanged(m_current);
    emit afterDelete();
    emit afterScroll();
}

// Fields

int DataSet::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Field DataSet::FieldByName(const QString& name)
{
    const int index = FieldIndex(name);
    if (index < 0) {
        if (m_columns.empty())
            RequireOpen();
        throw OperatorError(QStringLiteral("Field '%1' not found").arg(name));
    }
    return Field(*this, index);
}

Field DataSet::FieldAt(int index)
{
    if (index < 0 || index >= FieldCount())
        throw OperatorError(QStringLiteral("Field number %1 not found").arg(index));
    return Field(*this, index);
}

QVariant DataSet::FieldValue(int index) const
{
    if (IsEditing())
        return Fb::Materialized(m_buffer.value(index));
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return Fb::Materialized(m_rows[m_current].value(index));
}

void DataSet::SetFieldValue(int index, const QVariant& value)
{
    if (!IsEditing())
        throw OperatorError(QStringLiteral("The data set is not in edit or insert state"));
    m_buffer[index] = value;
    m_changed[size_t(index)] = true;
    m_modified = true;
    emit rowChanged(m_current);
}

QVariant DataSet::ValueAt(int row, int column) const
{
    if (IsEditing() && row == m_current)
        return Fb::Materialized(m_buffer.value(column));
    if (row < 0 || row >= m_rows.size())
        return {};
    return Fb::Materialized(m_rows[row].value(column));
}

Macro& DataSet::MacroByName(const QString& name)
{
    Macro* macro = m_sqlText.FindMacro(name);
    if (!macro)
        throw OperatorError(QStringLiteral("Macro '%1' not found").arg(name));
    return *macro;
}

// Local sort

bool DataSet::RowLess(const Fb::Row& a, const Fb::Row& b) const
{
    const int order = CompareValues(a.value(m_sortColumn), b.value(m_sortColumn));
    return m_sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

void DataSet::SortLocally(int column, Qt::SortOrder order)
{
    RequireOpen();
    if (column < 0 || column >= FieldCount())
        return;
    CheckBrowseMode();
    FetchAll();
    m_sortColumn = column;
    m_sortOrder = order;
    ApplySort(true);
}

void DataSet::ClearLocalSort()
{
    m_sortColumn = -1;
}

void DataSet::ApplySort(bool notify)
{
    std::vector<int> order(size_t(m_rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return RowLess(m_rows[a], m_rows[b]); });
    if (notify)
        emit rowsAboutToBeReset();
    QList<Fb::Row> sorted;
    sorted.reserve(m_rows.size());
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.append(std::move(m_rows[order[i]]));
        if (order[i] == m_current)
            current = int(i);
    }
    m_rows = std::move(sorted);
    m_current = current;
    if (notify) {
        emit rowsReset();
        emit currentRowChanged(m_current);
    }
}

void DataSet::KeepSortedPlace()
{
    if (m_sortColumn < 0 || m_current < 0)
        return;
    const Fb::Row& row = m_rows[m_current];
    // The first place, among the other rows, that sorts after the posted row.
    int target = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == m_current)
            continue;
        if (RowLess(row, m_rows[i]))
            break;
        ++target;
    }
    if (target == m_current)
        return;
    const int from = m_current;
    emit rowAboutToBeMoved(from, target > from ? target + 1 : target);
    m_rows.move(from, target);
    m_current = target;
    emit rowMoved();
    emit currentRowChanged(m_current);
}
