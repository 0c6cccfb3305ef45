#pragma once
// The key archive list `gr` of the Keys page: the grid model over the archive data set
// `t` with the list's columns, titles, texts, fonts and colours; the two-line titles
// with the "Keycode" group; sorting by a title click; the current row highlighted; and
// the find dialog (Ctrl+F). The context menu and loading a row back belong to the key
// archive unit, which works on the same data set and so on the same current row.
//
//   ArchiveList list(database.t(), *window.findChild<QTableView*>("gr"), prompts);

#include "db/DataSetModel.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

class GroupedHeaderView;
class OperatorPrompts;
class QTableView;

class ArchiveListModel : public DataSetModel
{
    Q_OBJECT

public:
    // The list's columns, in this order.
    enum Column
    {
        Id,
        C1,
        C2,
        C3,
        C4,
        C5,
        C6,
        C7,
        C8,
        MakedKeys,
        DateTime,
        Type,
        EnterMode,
        Comment,
        OriginalKey,
        ColumnCount
    };

    explicit ArchiveListModel(DataSet& t, QObject* parent = nullptr);

    // The cell colouring: the MAKED_KEYS cell of a row with keys made is tinted; every
    // other cell keeps its column's background (nothing is returned for it).
    std::optional<QColor> grGetCellParams(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A comment is posted as soon as the operator commits the cell, so no typed
    // comment waits for the row to be left (and is lost if the program ends first).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

class ArchiveList : public QObject
{
    Q_OBJECT

public:
    // Sets up gr over t: model, header, look, sorting, find. Errors of the list go to
    // the error box of prompts.
    ArchiveList(DataSet& t, QTableView& gr, OperatorPrompts& prompts, QObject* parent = nullptr);

    ArchiveListModel& Model() { return *m_model; }
    GroupedHeaderView& Header() { return *m_header; }

    // Ctrl+F: asks for a text (offering the last one) and finds it.
    void ShowFindDialog();
    // Makes the next row showing text current, or says that none does. True when found.
    bool FindNext(const QString& text);

private:
    void SetUpLook();

    QTableView& m_gr;
    OperatorPrompts& m_prompts;
    ArchiveListModel* m_model;
    GroupedHeaderView* m_header;
    QString m_findText;
};
