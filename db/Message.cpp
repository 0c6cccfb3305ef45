// Message buffers of the client library to and from QVariant values.

#include "db/Message.h"

#include "db/FbClient.h"
#include "support/Cp1251.h"

#include <ibase.h>

#include <QDateTime>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace Fb {
namespace {

// Day numbers of the database count from 17 November 1858.
constexpr qint64 DatabaseDayZero = 2400001;
constexpr unsigned TimeUnitsPerMs = 10; // times are kept in 1/10000 s
constexpr unsigned CharSetNone = 0;     // bytes as they are: Windows-1251 here

ISC_TIMESTAMP ToTimestamp(const QDateTime& value)
{
    ISC_TIMESTAMP stamp;
    stamp.timestamp_date = ISC_DATE(value.date().toJulianDay() - DatabaseDayZero);
    stamp.timestamp_time = ISC_TIME(value.time().msecsSinceStartOfDay()) * TimeUnitsPerMs;
    return stamp;
}

ISC_TIMESTAMP ToTimestamp(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<Timestamp>()) {
        const Timestamp stamp = value.value<Timestamp>();
        return {ISC_DATE(stamp.date), ISC_TIME(stamp.time)};
    }
    return ToTimestamp(value.toDateTime());
}

QVariant StoredTimestamp(ISC_DATE date, ISC_TIME time)
{
    return QVariant::fromValue(Timestamp{qint32(date), quint32(time)});
}

bool IsIntegerType(unsigned type)
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

FieldKind KindOf(unsigned type, int subType, int scale)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? FieldKind::Float : FieldKind::Integer;
    case SQL_BOOLEAN:
        return FieldKind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldKind::Float;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return FieldKind::DateTime;
    case SQL_BLOB:
        return subType == isc_blob_text ? FieldKind::Memo : FieldKind::Binary;
    default:
        return FieldKind::Text;
    }
}

template <typename T> T Load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T> void Store(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

QByteArray ReadBlob(IAttachment* attachment, ITransaction* transaction, ISC_QUAD id)
{
    return Call([&](ThrowStatusWrapper* status) {
        Owned<IBlob> blob(attachment->openBlob(status, transaction, &id, 0, nullptr));
        QByteArray bytes;
        char chunk[32768];
        for (;;) {
            unsigned length = 0;
            const int result = blob->getSegment(status, sizeof chunk, chunk, &length);
            if (result == IStatus::RESULT_NO_DATA)
                break;
            bytes.append(chunk, qsizetype(length));
        }
        blob.Finish([&](IBlob* b) { b->close(status); });
        return bytes;
    });
}

ISC_QUAD WriteBlob(IAttachment* attachment, ITransaction* transaction, const QByteArray& bytes, int subType)
{
    return Call([&](ThrowStatusWrapper* status) {
        // A text BLOB is declared as text from the start, so the server stores it
        // without a sub-type conversion.
        const unsigned char sub = static_cast<unsigned char>(subType);
        const unsigned char bpb[] = {
            isc_bpb_version1, isc_bpb_source_type, 1, sub, isc_bpb_target_type, 1, sub};
        ISC_QUAD id{};
        Owned<IBlob> blob(attachment->createBlob(status, transaction, &id, sizeof bpb, bpb));
        constexpr qsizetype Segment = 32768;
        for (qsizetype at = 0; at < bytes.size(); at += Segment)
            blob->putSegment(status, unsigned(qMin(Segment, bytes.size() - at)), bytes.constData() + at);
        blob.Finish([&](IBlob* b) { b->close(status); });
        return id;
    });
}

} // namespace

QVariant Materialized(const QVariant& value)
{
    if (value.userType() != qMetaTypeId<Timestamp>())
        return value;
    const Timestamp stamp = value.value<Timestamp>();
    return QDateTime(QDate::fromJulianDay(qint64(stamp.date) + DatabaseDayZero),
                     QTime::fromMSecsSinceStartOfDay(int(stamp.time / TimeUnitsPerMs)));
}

std::vector<Column> DescribeColumns(IMessageMetadata* metadata)
{
    return Call([&](ThrowStatusWrapper* status) {
        std::vector<Column> columns;
        const unsigned count = metadata->getCount(status);
        columns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            Column column;
            column.name = QString::fromLatin1(metadata->getAlias(status, i)).trimmed().toUpper();
            column.relation = QString::fromLatin1(metadata->getRelation(status, i)).trimmed();
            column.field = QString::fromLatin1(metadata->getField(status, i)).trimmed();
            if (column.name.isEmpty())
                column.name = column.field.toUpper();
            column.kind = KindOf(metadata->getType(status, i), metadata->getSubType(status, i),
                                 metadata->getScale(status, i));
            columns.push_back(column);
        }
        return columns;
    });
}

OutputMessage::OutputMessage(IMessageMetadata* metadata) : m_metadata(metadata)
{
    metadata->addRef();
    Call([&](ThrowStatusWrapper* status) {
        m_buffer.resize(metadata->getMessageLength(status));
        const unsigned count = metadata->getCount(status);
        for (unsigned i = 0; i < count; ++i) {
            m_slots.push_back({metadata->getType(status, i), metadata->getSubType(status, i),
                               metadata->getScale(status, i), metadata->getLength(status, i),
                               metadata->getOffset(status, i), metadata->getNullOffset(status, i)});
        }
    });
    m_columns = DescribeColumns(metadata);
}

OutputMessage::~OutputMessage() = default;

Row OutputMessage::Values(IAttachment* attachment, ITransaction* transaction) const
{
    Row row;
    row.reserve(qsizetype(m_slots.size()));
    for (const Slot& slot : m_slots)
        row.append(Value(slot, attachment, transaction));
    return row;
}

QVariant OutputMessage::Value(const Slot& slot, IAttachment* attachment, ITransaction* transaction) const
{
    const unsigned char* at = m_buffer.data() + slot.offset;
    if (Load<short>(m_buffer.data() + slot.nullOffset) != 0)
        return {};
    if (IsIntegerType(slot.type)) {
        const qint64 value = slot.type == SQL_SHORT  ? Load<qint16>(at)
                             : slot.type == SQL_LONG ? Load<qint32>(at)
                                                     : Load<qint64>(at);
        if (slot.scale < 0)
            return double(value) / std::pow(10.0, -slot.scale);
        return value;
    }
    switch (slot.type) {
    case SQL_TEXT: {
        qsizetype length = slot.length;
        while (length > 0 && at[length - 1] == ' ')
            --length;
        return ShortText(at, length);
    }
    case SQL_VARYING:
        return ShortText(at + 2, Load<quint16>(at));
    case SQL_FLOAT:
        return double(Load<float>(at));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Load<double>(at);
    case SQL_TIMESTAMP: {
        const auto stamp = Load<ISC_TIMESTAMP>(at);
        return StoredTimestamp(stamp.timestamp_date, stamp.timestamp_time);
    }
    case SQL_TYPE_DATE:
        return StoredTimestamp(Load<ISC_DATE>(at), 0);
    case SQL_TYPE_TIME:
        return StoredTimestamp(0, Load<ISC_TIME>(at));
    case SQL_BOOLEAN:
        return qint64(*at != 0);
    case SQL_BLOB: {
        const QByteArray bytes = ReadBlob(attachment, transaction, Load<ISC_QUAD>(at));
        if (slot.subType == isc_blob_text)
            return Cp1251ToText(bytes);
        return bytes;
    }
    default:
        throw OperatorError(QStringLiteral("Column type %1 is not supported").arg(slot.type));
    }
}

QString OutputMessage::ShortText(const unsigned char* bytes, qsizetype length) const
{
    if (length > 3)
        return Cp1251ToText(QByteArrayView(bytes, length));
    quint32 key = quint32(length) << 24;
    for (qsizetype i = 0; i < length; ++i)
        key |= quint32(bytes[i]) << (8 * i);
    auto known = m_shortTexts.constFind(key);
    if (known == m_shortTexts.constEnd())
        known = m_shortTexts.insert(key, Cp1251ToText(QByteArrayView(bytes, length)));
    return *known;
}

InputMessage::InputMessage(IMessageMetadata* declared, const Row& values, IAttachment* attachment,
                           ITransaction* transaction)
{
    Call([&](ThrowStatusWrapper* status) {
        const unsigned count = declared->getCount(status);
        if (count != unsigned(values.size()))
            throw OperatorError(QStringLiteral("The statement takes %1 parameters, %2 were given")
                                    .arg(count)
                                    .arg(values.size()));
        if (count == 0)
            return;

        // What goes into the buffer for each parameter, in the type chosen for it.
        std::vector<QByteArray> texts(count);
        const Owned<IMetadataBuilder> builder(declared->getBuilder(status));
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& value = values[qsizetype(i)];
            if (value.isNull() || declared->getType(status, i) == SQL_BLOB)
                continue;
            unsigned type = SQL_VARYING;
            unsigned length = 8;
            switch (value.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::Short:
            case QMetaType::Bool:
                type = SQL_INT64;
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                type = SQL_DOUBLE;
                break;
            case QMetaType::QDateTime:
            case QMetaType::QDate:
                type = SQL_TIMESTAMP;
                break;
            case QMetaType::QByteArray:
                texts[i] = value.toByteArray();
                break;
            default:
                if (value.userType() == qMetaTypeId<Timestamp>())
                    type = SQL_TIMESTAMP;
                else
                    texts[i] = TextToCp1251(value.toString());
                break;
            }
            if (type == SQL_VARYING)
                length = unsigned(qMax<qsizetype>(texts[i].size(), 1));
            builder->setType(status, i, type);
            builder->setSubType(status, i, 0);
            builder->setCharSet(status, i, CharSetNone);
            builder->setScale(status, i, 0);
            builder->setLength(status, i, length);
        }
        m_metadata.reset(builder->getMetadata(status));

        m_buffer.assign(m_metadata->getMessageLength(status), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& value = values[qsizetype(i)];
            unsigned char* at = m_buffer.data() + m_metadata->getOffset(status, i);
            Store<short>(m_buffer.data() + m_metadata->getNullOffset(status, i), value.isNull() ? -1 : 0);
            if (value.isNull())
                continue;
            switch (m_metadata->getType(status, i)) {
            case SQL_BLOB: {
                const int subType = m_metadata->getSubType(status, i);
                const QByteArray bytes = value.typeId() == QMetaType::QByteArray
                                             ? value.toByteArray()
                                             : TextToCp1251(value.toString());
                Store(at, WriteBlob(attachment, transaction, bytes, subType));
                break;
            }
            case SQL_INT64:
                Store(at, qint64(value.toLongLong()));
                break;
            case SQL_DOUBLE:
                Store(at, value.toDouble());
                break;
            case SQL_TIMESTAMP:
                Store(at, ToTimestamp(value));
                break;
            default:
                Store(at, quint16(texts[i].size()));
                std::memcpy(at + 2, texts[i].constData(), size_t(texts[i].size()));
                break;
            }
        }
    });
}

InputMessage::~InputMessage() = default;

} // namespace Fb
