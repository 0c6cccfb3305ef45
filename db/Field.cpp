// Field and parameter values and their conversions.

#include "db/Field.h"

#include "support/Cp1251.h"
#include "support/OperatorError.h"

#include <cmath>

namespace {

const QString DateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Values written as NULL: an empty text or byte array, an invalid date.
bool IsEmptyValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return !value.toDateTime().isValid();
    if (value.typeId() == QMetaType::QDate)
        return !value.toDate().isValid();
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty();
    return false;
}

qint64 ParseInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw OperatorError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double ParseFloat(const QString& text)
{
    bool ok = false;
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw OperatorError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QDateTime ParseDateTime(const QString& text)
{
    static const char* const formats[] = {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy",
                                          "dd.MM.yy hh:mm:ss",   "dd.MM.yy hh:mm",   "dd.MM.yy"};
    const QString trimmed = text.trimmed();
    for (const char* format : formats) {
        QDateTime value = QDateTime::fromString(trimmed, QLatin1String(format));
        if (value.isValid()) {
            if (value.date().year() < 1950 && QLatin1String(format).contains(QLatin1String("yy")) &&
                !QLatin1String(format).contains(QLatin1String("yyyy")))
                value = value.addYears(100);
            return value;
        }
    }
    QDateTime value = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!value.isValid())
        throw OperatorError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

} // namespace

namespace FieldValue {

int ToInteger(const QVariant& value)
{
    if (value.isNull())
        return 0;
    if (IsFloat(value))
        return int(std::llround(value.toDouble()));
    if (IsNumber(value))
        return int(value.toLongLong());
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty() ? 0 : int(ParseInteger(value.toString()));
    throw OperatorError(QStringLiteral("The value cannot be read as an integer"));
}

double ToFloat(const QVariant& value)
{
    if (value.isNull())
        return 0.0;
    if (IsNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty() ? 0.0 : ParseFloat(value.toString());
    throw OperatorError(QStringLiteral("The value cannot be read as a number"));
}

QDateTime ToDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QString)
        return ParseDateTime(value.toString());
    throw OperatorError(QStringLiteral("The value cannot be read as a date and time"));
}

QString ToText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (IsFloat(value))
        return QString::number(value.toDouble(), 'g', 15);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(DateTimeFormat);
    if (value.typeId() == QMetaType::QByteArray)
        return Cp1251ToText(value.toByteArray());
    return value.toString();
}

QByteArray ToBytes(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return TextToCp1251(ToText(value));
}

QVariant ForKind(FieldKind kind, const QVariant& value)
{
    if (value.isNull() || IsEmptyValue(value))
        return {};
    switch (kind) {
    case FieldKind::Integer:
        if (IsFloat(value))
            return qint64(std::llround(value.toDouble()));
        if (IsNumber(value))
            return value.toLongLong();
        return ParseInteger(ToText(value));
    case FieldKind::Float:
        return IsNumber(value) ? value.toDouble() : ParseFloat(ToText(value));
    case FieldKind::DateTime:
        return ToDateTime(value.typeId() == QMetaType::QByteArray ? QVariant(ToText(value)) : value);
    case FieldKind::Binary:
        return ToBytes(value);
    case FieldKind::Text:
    case FieldKind::Memo:
        return ToText(value);
    }
    return {};
}

} // namespace FieldValue

int Field::AsInteger() const
{
    return FieldValue::ToInteger(Value());
}

double Field::AsFloat() const
{
    return FieldValue::ToFloat(Value());
}

QDateTime Field::AsDateTime() const
{
    return FieldValue::ToDateTime(Value());
}

QString Field::AsString() const
{
    return FieldValue::ToText(Value());
}

QByteArray Field::AsBytes() const
{
    return FieldValue::ToBytes(Value());
}

void Field::SetValue(const QVariant& value)
{
    m_source->SetFieldValue(m_index, FieldValue::ForKind(Kind(), value));
}

void Param::SetString(const QString& value)
{
    m_value = value.isEmpty() ? QVariant() : QVariant(value);
}

void Param::SetValue(const QVariant& value)
{
    m_value = IsEmptyValue(value) ? QVariant() : value;
}

Param& ParamList::ByName(const QString& name)
{
    for (Param& param : m_params) {
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0)
            return param;
    }
    m_params.emplace_back(name);
    return m_params.back();
}

QList<QVariant> ParamList::Values(const QStringList& names) const
{
    QList<QVariant> values;
    values.reserve(names.size());
    for (const QString& name : names) {
        QVariant value;
        for (const Param& param : m_params) {
            if (!name.isEmpty() && param.Name().compare(name, Qt::CaseInsensitive) == 0)
                value = param.Value();
        }
        values.append(value);
    }
    return values;
}
