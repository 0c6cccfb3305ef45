#pragma once
// A check box bound to one field of a data set's current row: ticked when the field
// reads "1", unticked otherwise (and while the data set is closed). A click by the
// operator puts the row into edit state and writes "1" or "0"; storing the row is the
// data set's owner's business (posting it, or cancelling). A change the data set
// refuses (no connection, say) is shown by the handler guard and the box shows the
// field again.
//
//   DataCheckBox keys(*cbDelFromKeys, database.tSetup(), "DEL_ORDER", guard);

#include <QObject>
#include <QString>

class DataSet;
class HandlerGuard;
class QCheckBox;

class DataCheckBox : public QObject
{
    Q_OBJECT
public:
    DataCheckBox(QCheckBox& box, DataSet& dataSet, QString field, HandlerGuard& guard,
                 QObject* parent = nullptr);

    // Shows the field of the current row.
    void Refresh();

private:
    void Clicked(bool checked);

    QCheckBox& m_box;
    DataSet& m_dataSet;
    QString m_field;
    HandlerGuard& m_guard;
};
