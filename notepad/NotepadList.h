#pragma once
// The grid `grNotepad` of the Notepad page over `tNotepad`: its three columns (the date
// and time in light yellow, the hidden description, the word-wrapped comment with its
// edit button), rows at least three lines high that grow to fit their comment and that
// the operator can resize, cells edited in place with the editor shown as soon as a
// cell becomes current, and the multi-line editor of a comment. The shared grid
// behaviour (sorting, Ctrl+Delete, find, the row indicator, an untouched inserted row
// cancelled when the focus leaves the grid) comes from DataGrid.
//
// The edit button of a comment is always shown: a click on it, or on the one inside
// the comment's in-place editor, opens the multi-line editor; OK puts its text into
// the row (the data set goes into edit), Cancel changes nothing.
//
//   NotepadList list(database.tNotepad(), *ui.notepad.grNotepad, prompts, guard);

#include "notepad/DataGrid.h"

#include <QPlainTextEdit>

class QDialog;
class QToolButton;

class NotepadListModel : public DataGridModel
{
    Q_OBJECT

public:
    enum Column
    {
        DateTime,
        Description,
        Memo,
        ColumnCount
    };

    explicit NotepadListModel(DataSet& tNotepad, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The in-place editor of a comment: word-wrapped text with the edit button at its
// right edge.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoEdit(QWidget* parent = nullptr);
    QToolButton* EditButton() const { return m_button; }

signals:
    void multiLineEditRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_button;
};

class NotepadDelegate : public DataGridDelegate
{
    Q_OBJECT

public:
    using DataGridDelegate::DataGridDelegate;

    // Where the edit button of a comment cell is drawn.
    static QRect EditButtonRect(const QRect& cell, const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void multiLineEditRequested(const QModelIndex& index);

protected:
    QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void SetCellEditorData(QWidget* editor, const QModelIndex& index) const override;
};

class NotepadList : public QObject
{
    Q_OBJECT

public:
    NotepadList(DataSet& tNotepad, QTableView& grNotepad, OperatorPrompts& prompts, HandlerGuard& guard,
                QObject* parent = nullptr);

    NotepadListModel& Model() const { return *m_model; }
    DataGrid& Grid() const { return *m_grid; }

    // Makes the comment of the current row the current cell, so its editor opens.
    void FocusComments();
    // The multi-line editor for the comment of a row.
    void EditComments(int row);

signals:
    // The multi-line editor is about to run (tests answer it from here).
    void commentsEditorOpened(QDialog* dialog);

private:
    void FitRows(int first, int last);
    void FitAllRows();
    bool eventFilter(QObject* object, QEvent* event) override;

    QTableView& m_view;
    HandlerGuard& m_guard;
    NotepadListModel* m_model;
    NotepadDelegate* m_delegate;
    DataGrid* m_grid;
};
