#pragma once
// Fields and parameters by name, with the conventions every part of the program relies
// on: names match regardless of letter case; an empty text (or an invalid QDateTime)
// is written as NULL; NULL reads as 0 from a number, as the empty text from a text and
// as an invalid QDateTime from a date. A text given to a number or date field is
// parsed, and a text that does not parse fails with OperatorError; the server converts
// what is stored.

#include "db/Column.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <deque>

// Whatever holds a row of fields: a data set's current row, a procedure's output.
class FieldSource
{
public:
    virtual ~FieldSource() = default;
    virtual const Column& FieldColumn(int index) const = 0;
    virtual QVariant FieldValue(int index) const = 0;
    // value already has the field's kind (see FieldValue::ForKind).
    virtual void SetFieldValue(int index, const QVariant& value) = 0;
};

// A handle on one field of a source; cheap to copy, valid while the source is.
class Field
{
public:
    Field(FieldSource& source, int index) : m_source(&source), m_index(index) {}

    const QString& Name() const { return m_source->FieldColumn(m_index).name; }
    FieldKind Kind() const { return m_source->FieldColumn(m_index).kind; }
    int Index() const { return m_index; }

    QVariant Value() const { return m_source->FieldValue(m_index); }
    bool IsNull() const { return Value().isNull(); }
    int AsInteger() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    QString AsString() const;
    QByteArray AsBytes() const;

    void SetInteger(qint64 value) { SetValue(value); }
    void SetFloat(double value) { SetValue(value); }
    void SetDateTime(const QDateTime& value) { SetValue(value); }
    void SetString(const QString& value) { SetValue(value); }
    void SetBytes(const QByteArray& value) { SetValue(value); }
    void SetValue(const QVariant& value);
    void Clear() { SetValue(QVariant()); }

private:
    FieldSource* m_source;
    int m_index;
};

// A statement parameter; it keeps its value across executions and reopens.
class Param
{
public:
    explicit Param(QString name) : m_name(std::move(name)) {}

    const QString& Name() const { return m_name; }
    const QVariant& Value() const { return m_value; }

    void SetDateTime(const QDateTime& value) { SetValue(value); }
    void SetInteger(qint64 value) { m_value = value; }
    void SetFloat(double value) { m_value = value; }
    void SetString(const QString& value);
    void SetValue(const QVariant& value);
    void Clear() { m_value = QVariant(); }

private:
    QString m_name;
    QVariant m_value;
};

// Parameters by name; a name asked for the first time is added (a parameter may only
// appear in the statement once a macro brings its clause back).
class ParamList
{
public:
    Param& ByName(const QString& name);
    // Values for the parameters of a statement in order; a bare "?" (empty name) or an
    // unset parameter gives NULL.
    QList<QVariant> Values(const QStringList& names) const;

private:
    std::deque<Param> m_params; // stays put as it grows, so handles stay valid
};

namespace FieldValue {

int ToInteger(const QVariant& value);
double ToFloat(const QVariant& value);
QDateTime ToDateTime(const QVariant& value);
QString ToText(const QVariant& value);
QByteArray ToBytes(const QVariant& value);

// The value as a field of that kind stores it: an empty text or byte array or an
// invalid date becomes NULL; texts are parsed for number and date fields (throws OperatorError).
QVariant ForKind(FieldKind kind, const QVariant& value);

} // namespace FieldValue
