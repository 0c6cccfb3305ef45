#pragma once
// A memo box bound to a text field of a data set's current row (the Cyfral page's
// description `DBMemo1`). It shows the field of the row the data set is on; the
// operator's typing puts the data set into edit (into insert on an empty table) and
// goes into the field as it is typed, so a post, a move to another row or a print
// finds it there. A data set that is closed leaves the box empty and read-only.
//
//   DataMemo description(*ui.cyfral.DBMemo1, database.tPicture(), "DESCRIPTION", guard);

#include <QObject>
#include <QString>

class DataSet;
class HandlerGuard;
class QPlainTextEdit;

class DataMemo : public QObject
{
    Q_OBJECT

public:
    DataMemo(QPlainTextEdit& memo, DataSet& dataSet, QString field, HandlerGuard& guard,
             QObject* parent = nullptr);

private:
    // Shows the field of the current row.
    void DataChange();
    void TextTyped();

    QPlainTextEdit& m_memo;
    DataSet& m_dataSet;
    QString m_field;
    HandlerGuard& m_guard;
    bool m_showing = false; // the box is being given the field's text
    bool m_writing = false; // the typed text is going into the field
};
