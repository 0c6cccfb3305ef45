#pragma once
// How the data layer sees a column of a result or a parameter: its name and the kind
// of value it holds. Values travel as QVariant: null (an invalid QVariant), qint64,
// double, QString, QDateTime or QByteArray, one of them per kind.

#include <QString>

enum class FieldKind
{
    Integer,  // SMALLINT, INTEGER, BIGINT without decimals: qint64
    Float,    // DOUBLE PRECISION, FLOAT, NUMERIC/DECIMAL with decimals: double
    Text,     // CHAR, VARCHAR: QString (Windows-1251 in the database)
    DateTime, // DATE of dialect 1 (date and time): QDateTime in local time
    Binary,   // BLOB of any sub-type but text: QByteArray
    Memo      // BLOB SUB_TYPE 1 (text): QString
};

struct Column
{
    QString name;     // the alias the statement gives the column, upper case
    QString relation; // the table the column comes from; empty for an expression
    QString field;    // the column's own name in that table
    FieldKind kind = FieldKind::Text;
};
