#pragma once
// Splits a SQL script into its statements the way isql reads it: statements end with
// the terminator (";" at first), "SET TERM x" changes the terminator (so procedure
// bodies can hold ";"), and terminators inside quotes or comments do not count.
// Pieces with nothing but blanks and comments are dropped; the SET TERM lines
// themselves are not statements.

#include <QString>
#include <QStringList>

QStringList SplitSqlScript(const QString& script);
