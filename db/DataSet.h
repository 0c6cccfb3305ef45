#pragma once
// A data set: the rows of one select statement, read in the read transaction, with a
// current row, the states closed, browse, edit and insert, and changes written in the
// write transaction, which is committed after every post and delete.
//
//   DataSet& t = database.t();
//   t.First();
//   if (t.FieldByName("KEYCODE").AsString() == keyText) { t.Edit(); ... }
//   else { t.Insert(); t.FieldByName("C1").SetString("A2"); ... }
//   t.Post();
//
// Rows are fetched as they are needed: Open fetches a first batch (or every row when
// the configuration says so), Next and the grid models fetch more. Posting a new row
// takes the generator's next value into ID (in the read transaction, just before the
// insert, so a cancelled row uses up none), inserts the row, commits and shows the
// values the database computed (KEYCODE, TOTAL) at once: the insert returns the row's
// columns (INSERT ... RETURNING), which spares a separate re-read after the commit. An
// update is keyed on the row's old ID and returns the row the same way; a delete
// removes the row by ID and commits.
// A failed post throws OperatorError with the client's text and leaves the data set
// in its state (still insert or edit), so the operator can correct or cancel.
//
// Moving to another row while editing posts a modified row and cancels an unmodified
// one, as a grid expects. A local sort (a click on a grid title) orders every row in
// memory and keeps that order as rows are posted.
//
// The signals named after the events (afterEdit, afterScroll, newRecord, afterInsert,
// afterPost, afterCancel, afterDelete) are for the page units; the row signals below
// them are for grid models. updateRecord asks the controls bound to a field to write
// a value they still hold (a pasted picture) into the edited row: Post and every move
// off an edited row ask first, so nothing an operator did in a control is lost.

#include "db/Database.h"
#include "db/Field.h"
#include "db/Message.h"
#include "db/SqlText.h"
#include "db/Statement.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class Transaction;

enum class DataSetState
{
    Closed,
    Browse,
    Edit,
    Insert
};

struct DataSetConfig
{
    QString selectSql;         // may hold macros and named parameters
    QString table;             // the table changes are written to; empty when read-only
    QString generator;         // fills ID just before a new row is posted; empty for none
    QStringList insertColumns; // empty when rows cannot be inserted
    QStringList updateColumns; // empty when rows cannot be changed
    bool canDelete = false;
    bool countFromServer = false; // RecordCount asks the server before every row is fetched
    bool fetchAllOnOpen = false;
};

class DataSet : public QObject, public FieldSource, private DatabaseClient
{
    Q_OBJECT

public:
    // write may be null for a read-only data set.
    DataSet(Transaction& read, Transaction* write, DataSetConfig config, QObject* parent = nullptr);
    ~DataSet() override;

    const DataSetConfig& Config() const { return m_config; }

    // Opening. Open prepares the statement with the macros' current values and the
    // parameters' values. Reopen closes if open, opens, fetches every row and makes
    // the first one current.
    void Open();
    void Close();
    void Reopen();
    bool IsOpen() const { return m_state != DataSetState::Closed; }
    DataSetState State() const { return m_state; }
    bool IsEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // Navigation. Eof turns true when Next finds no further row (or there is none);
    // Bof when Prior finds none before.
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveTo(int row);
    bool Eof() const { return m_eof || m_rows.isEmpty(); }
    bool Bof() const { return m_bof || m_rows.isEmpty(); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    int CurrentRow() const { return m_current; }

    // Rows. RecordCount is the number of rows of the statement: from the server while
    // rows remain unfetched (when configured so), otherwise the rows held.
    int RecordCount();
    int LoadedCount() const { return int(m_rows.size()); }
    bool AllFetched() const { return m_allFetched; }
    int FetchMore(int rows);
    void FetchAll();
    int FetchBatch() const { return m_fetchBatch; }
    void SetFetchBatch(int rows) { m_fetchBatch = qMax(1, rows); }

    // Changes. Insert puts a new row before the current one, Append after the last.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool IsModified() const { return m_modified; }
    // Emits updateRecord while a row is being edited or inserted.
    void UpdateRecord();

    // Fields of the current row (of the row being edited or inserted).
    int FieldCount() const { return int(m_columns.size()); }
    int FieldIndex(const QString& name) const; // -1 when there is none
    Field FieldByName(const QString& name);    // throws OperatorError when there is none
    Field FieldAt(int index);                  // throws OperatorError when there is no such field
    const Column& FieldColumn(int index) const override { return m_columns.at(size_t(index)); }
    QVariant FieldValue(int index) const override;
    void SetFieldValue(int index, const QVariant& value) override;

    // A value of any held row, as a grid shows it: the row being edited shows its edit.
    QVariant ValueAt(int row, int column) const;

    Macro& MacroByName(const QString& name);
    Param& ParamByName(const QString& name) { return m_params.ByName(name); }

    // Local sort of every row (all are fetched first); kept until cleared or closed.
    void SortLocally(int column, Qt::SortOrder order);
    void ClearLocalSort();
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

signals:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void afterEdit();
    void newRecord();
    void afterInsert();
    void afterPost();
    void afterCancel();
    void afterDelete();
    void stateChanged(DataSetState state);
    void updateRecord();

    // For grid models: the held rows change.
    void rowsAboutToBeReset();
    void rowsReset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted();
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    // destination as QAbstractItemModel::beginMoveRows takes it.
    void rowAboutToBeMoved(int from, int destination);
    void rowMoved();
    void rowChanged(int row);
    void currentRowChanged(int row);

protected:
    void Disconnecting() override;

private:
    void RequireOpen() const;
    void CheckBrowseMode();
    void SetCurrent(int row);
    void SetState(DataSetState state);
    void StartRow(int position);
    void Describe();
    QList<Fb::Row> FetchRows(int count);
    int CountOnServer();
    Fb::Statement& Prepared(const QString& sql, Firebird::ITransaction* transaction);
    qint64 NextGeneratorValue();
    void PostInsert(Fb::Row& row);
    void PostUpdate(Fb::Row& row);
    QString ReturningClause() const;
    void TakeReturned(Fb::Row& row, const Fb::Row& returned) const;
    Transaction& Writer() const;
    bool RowLess(const Fb::Row& a, const Fb::Row& b) const;
    void ApplySort(bool notify);
    void KeepSortedPlace();

    DataSetConfig m_config;
    Transaction& m_read;
    Transaction* m_write;
    SqlText m_sqlText;
    ParamList m_params;
    QStringList m_paramNames;
    Fb::Statement m_select;
    std::map<QString, std::unique_ptr<Fb::Statement>> m_statements;
    std::vector<Column> m_columns;
    std::vector<int> m_returning; // columns a post reads back from the server
    int m_idColumn = -1;

    DataSetState m_state = DataSetState::Closed;
    QList<Fb::Row> m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_allFetched = false;
    int m_fetchBatch = 50;
    std::optional<int> m_serverCount;
    int m_countChange = 0; // rows posted and deleted since the server counted

    Fb::Row m_buffer; // the row being edited or inserted
    std::vector<bool> m_changed;
    bool m_modified = false;

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
