#pragma once
// The grid `DBGridEh1` of the Cyfral page over `tPicture`: the entry's name and its
// Cyfral type, under titles in bold two lines high, odd rows light grey. The type is shown
// and picked from a list: stored 4, 5, 6 and -1 are "C-1", "C-2", "C-3" and "???";
// any other stored value shows an empty cell (and is kept until the operator picks
// one). Cells are edited in place; the shared grid behaviour (sorting, Ctrl+Delete,
// find, the row indicator) comes from DataGrid.
//
//   CyfralList list(database.tPicture(), *ui.cyfral.DBGridEh1, prompts, guard);

#include "notepad/DataGrid.h"

#include <optional>

class CyfralListModel : public DataGridModel
{
    Q_OBJECT

public:
    enum Column
    {
        Name,
        Type,
        ColumnCount
    };

    explicit CyfralListModel(DataSet& tPicture, QObject* parent = nullptr);

    // The pick list's lines and the values they store, in list order.
    static const QStringList& TypeNames();
    static const QList<int>& TypeValues();
    // The name of a stored type; nothing for a value outside the list (or none).
    static std::optional<QString> TypeName(const QVariant& stored);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// The pick list of the type column.
class CyfralListDelegate : public DataGridDelegate
{
    Q_OBJECT

public:
    using DataGridDelegate::DataGridDelegate;

protected:
    QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void SetCellEditorData(QWidget* editor, const QModelIndex& index) const override;
    void SetCellModelData(QWidget* editor, QAbstractItemModel* model,
                          const QModelIndex& index) const override;
};

class CyfralList : public QObject
{
    Q_OBJECT

public:
    CyfralList(DataSet& tPicture, QTableView& grid, OperatorPrompts& prompts, HandlerGuard& guard,
               QObject* parent = nullptr);

    CyfralListModel& Model() const { return *m_model; }
    DataGrid& Grid() const { return *m_grid; }

    // Opens the name of the current entry for typing.
    void EditName();

private:
    CyfralListModel* m_model;
    CyfralListDelegate* m_delegate;
    DataGrid* m_grid;
};
