#pragma once
// What the data grids of the Notepad and Cyfral pages share, around a grid model over
// a data set:
// - the current row keeps its highlight while the operator works elsewhere on the
//   page, odd rows are shaded, and the row indicator at the left shows the current row
//   and whether it is being edited or inserted;
// - a click on a title sorts the loaded rows in memory; the marker shows the order
//   the rows really have (the data set's own order until the first click);
// - Ctrl+Delete, in the grid or in one of its cell editors, deletes the current row
//   after the question "Удалить запись?" (OK, Cancel);
// - Ctrl+F opens the find bar (support/ui/GridFindBar.h);
// - a cell editor puts the data set into edit at the operator's first change, and the
//   text it still holds is written into the row whenever the data set posts or moves
//   off the row (its updateRecord request), so nothing typed is lost by a click on a
//   button or a page; Escape in an editor of a row that holds no change yet leaves
//   edit state again;
// - optionally, leaving the grid while a row is being inserted that has not been
//   changed cancels that row;
// - errors of all of this go through the handler guard to the standard error box.
//
//   auto* model = new NotepadListModel(tNotepad, this);
//   auto* delegate = new NotepadDelegate(this);
//   DataGrid grid(grNotepad, *model, *delegate, prompts, guard);
//   grid.SetOddRowColor(QColor(229, 229, 229));
//   grid.SetDataSetOrder(NotepadListModel::DateTime, Qt::DescendingOrder);

#include "db/DataSetModel.h"

#include <QColor>
#include <QObject>
#include <QStyledItemDelegate>

class GridFindBar;
class HandlerGuard;
class OperatorPrompts;
class QTableView;

// A grid model that shows the row indicator in its vertical header and ignores a value
// written into a cell that already holds it, so a cell editor closed without a change
// (every click on a cell opens one) does not put the row into edit.
class DataGridModel : public DataSetModel
{
    Q_OBJECT

public:
    explicit DataGridModel(DataSet& dataSet, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The indicator of a row: a triangle for the current row, a pencil while it is
    // being edited, a star while it is being inserted; nothing for the other rows.
    static QString RowIndicator(const DataSet& dataSet, int row);
};

// The delegate of a data grid's cells. It tells the grid about each change the operator
// makes in an editor (not the value the editor is given) and about Ctrl+Delete typed
// inside an editor, which the editors would otherwise take for themselves. An editor
// the operator has not changed writes nothing back when it closes.
class DataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor writes nothing back any more, as if the operator had changed nothing.
    static void ForgetChanges(QWidget* editor);

signals:
    void editorChanged(const QModelIndex& index);
    void deleteRowRequested();

protected:
    // The editor of a cell; the base class's editor by default.
    virtual QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const;
    // Puts the model's value into the editor; the base class's way by default.
    virtual void SetCellEditorData(QWidget* editor, const QModelIndex& index) const;
    // Writes a changed editor's value into the model; the base class's way by default.
    virtual void SetCellModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const;
    bool eventFilter(QObject* object, QEvent* event) override;
};

class DataGrid : public QObject
{
    Q_OBJECT

public:
    // The view takes the model and the delegate; they stay owned by their parents.
    DataGrid(QTableView& view, DataGridModel& model, DataGridDelegate& delegate, OperatorPrompts& prompts,
             HandlerGuard& guard, QObject* parent = nullptr);

    QTableView& View() const { return m_view; }
    DataGridModel& Model() const { return m_model; }
    GridFindBar& FindBar() const { return *m_findBar; }

    void SetOddRowColor(const QColor& color);
    // The column and direction the data set's own order sorts by, shown by the marker
    // until the operator sorts by a title.
    void SetDataSetOrder(int column, Qt::SortOrder order);
    // Leaving the grid while inserting a row that has not been changed cancels it.
    void SetCancelOnExit(bool cancel) { m_cancelOnExit = cancel; }

    // Ctrl+Delete: asks "Удалить запись?" and deletes the current row on OK. Nothing
    // happens, and nothing is asked, when there is no row.
    void DeleteCurrentRow();
    // Writes what an open cell editor holds into the row being edited.
    void CommitOpenEditor();

private:
    void SortByTitle(int section, Qt::SortOrder order);
    void ShowSortIndicator();
    void BeginEdit(const QModelIndex& index);
    void EditorClosed(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    void FocusChanged(QWidget* old, QWidget* now);
    bool eventFilter(QObject* object, QEvent* event) override;

    QTableView& m_view;
    DataGridModel& m_model;
    DataGridDelegate& m_delegate;
    OperatorPrompts& m_prompts;
    HandlerGuard& m_guard;
    GridFindBar* m_findBar;
    int m_orderColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_cancelOnExit = false;
};
