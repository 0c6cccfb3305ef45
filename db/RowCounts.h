#pragma once
// The number of rows of every table of a database file, read through an attachment
// of its own: what tells a copy of the archive that holds everything from one that
// does not. Counting reads every data page of every table, so a copy that is torn
// or short fails here even when it can still be attached.

#include <QMap>
#include <QString>

using RowCounts = QMap<QString, qint64>; // table name -> rows

// Attaches the file, counts the rows of each table of its own (not the engine's
// system tables, not views) and detaches. Throws OperatorError with the client's
// text when the file cannot be attached or a table cannot be read.
RowCounts CountRowsOfEveryTable(const QString& databasePath);

// The first difference between the two, in the operator's words ("таблица ARCH:
// строк в копии 120, в базе 121"),
// or empty when they hold the same tables with the same numbers of rows.
QString FirstDifference(const RowCounts& original, const RowCounts& copy);
