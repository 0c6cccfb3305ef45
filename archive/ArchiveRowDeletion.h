#pragma once
// Deleting single rows from the key archive list `gr` with Ctrl+Delete, as a database
// grid offers it: only while the permission is given, after the grid's own question
// "Удалить запись?" (OK and Cancel), committed at once. Without the permission
// Ctrl+Delete does nothing and shows nothing.
//
// The row deleted is the one that was current when the question was asked: a key
// read while the question is open adds a row and makes it current, and OK must not
// delete that one instead. A row that is gone by then is not looked for further.
//
// Wiring: the main window makes it over the list and the archive data set `t`, and
// connects the Service page's archive permission to SetDeletingAllowed.

#include <QObject>

class DataSet;
class OperatorPrompts;
class QTableView;

class ArchiveRowDeletion : public QObject
{
    Q_OBJECT
public:
    ArchiveRowDeletion(QTableView& gr, DataSet& t, OperatorPrompts& prompts, QObject* parent = nullptr);

    bool DeletingAllowed() const { return m_allowed; }
    // Ctrl+Delete in the list.
    void DeleteRow();

    static QString Question();

public slots:
    void SetDeletingAllowed(bool allowed) { m_allowed = allowed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView& m_gr;
    DataSet& m_t;
    OperatorPrompts& m_prompts;
    bool m_allowed = false;
};
