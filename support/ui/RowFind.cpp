// Finding a row of a list by the text it shows.

#include "support/ui/RowFind.h"

#include <QAbstractItemModel>

int FindRowContaining(QAbstractItemModel& model, const QString& text, int from)
{
    if (text.isEmpty())
        return -1;
    const auto matches = [&](int row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.index(row, column).data().toString().contains(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    for (int row = qMax(from + 1, 0);; ++row) {
        if (row >= model.rowCount()) {
            const int held = model.rowCount();
            if (model.canFetchMore(QModelIndex()))
                model.fetchMore(QModelIndex());
            if (row >= model.rowCount() || model.rowCount() == held)
                break;
        }
        if (matches(row))
            return row;
    }
    for (int row = 0; row <= from && row < model.rowCount(); ++row) {
        if (matches(row))
            return row;
    }
    return -1;
}
