#pragma once
// The row commands of a data-aware list, from the keyboard, as a database grid offers
// them:
//   Ctrl+Delete  deletes the current row after the question "Удалить запись?" (OK and
//                Cancel), and only while deleting is allowed; otherwise it does
//                nothing and shows nothing;
//   Insert       starts a new, empty row before the current one, and Down on the last
//                row starts one after it, while adding is allowed;
//   Esc          drops the changes of the row being edited (an added row goes away).
// Every change is the data set's own (a delete is committed at once). Keys typed into
// an open cell editor stay the editor's. A failure of the data set goes to the error
// box of the prompts, and the list stays as the data set left it.
//
//   GridRowCommands commands(grOrders, tOrder, prompts);
//   commands.SetAddingAllowed(true);
//   commands.SetDeletingAllowed(permission); // the receipt-deletion permission

#include <QObject>

class DataSet;
class OperatorPrompts;
class QTableView;

class GridRowCommands : public QObject
{
    Q_OBJECT

public:
    // The grid's own question before a row is deleted.
    static QString DeleteQuestion();

    GridRowCommands(QTableView& view, DataSet& dataSet, OperatorPrompts& prompts);

    bool AddingAllowed() const { return m_addingAllowed; }
    bool DeletingAllowed() const { return m_deletingAllowed; }

public slots:
    void SetAddingAllowed(bool allowed) { m_addingAllowed = allowed; }
    void SetDeletingAllowed(bool allowed) { m_deletingAllowed = allowed; }

public:
    // The commands, as the keys run them; each does nothing when it is not allowed.
    void DeleteRow();
    void InsertRow();
    void AppendRow();
    void CancelRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename F> void Try(F&& change);

    QTableView& m_view;
    DataSet& m_dataSet;
    OperatorPrompts& m_prompts;
    bool m_addingAllowed = false;
    bool m_deletingAllowed = false;
};
