#pragma once
// Finding a row of a list by the text it shows, for the find commands of every grid.

#include <QString>

class QAbstractItemModel;

// The first row after `from` whose shown text in any column contains text, regardless
// of letter case: the search runs to the end, fetching further rows as it passes the
// last one held, then wraps round once from the top, ending on `from` itself. -1 when
// no row matches or text is empty; from may be -1 (no current row).
int FindRowContaining(QAbstractItemModel& model, const QString& text, int from);
