#pragma once
// Conversion between the client library's message buffers and QVariant values.
//
// Reading: each column comes back as the QVariant of its kind (see Column.h), a date
// as a Timestamp until Materialized; texts are decoded from Windows-1251, CHAR values
// lose their padding blanks, BLOBs are read in full in the transaction that fetched
// them.
//
// Writing: each parameter travels in the type of its own value (text, 64-bit integer,
// double, timestamp) and the server converts it to the column's type with its own
// rules and its own error texts ("string right truncation", "conversion error from
// string ..."). A value for a BLOB parameter is stored as a new BLOB first.

#include "db/Column.h"
#include "db/FbClient.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QList>
#include <QVariant>

#include <vector>

namespace Fb {

using Row = QList<QVariant>;

// A date and time as the database keeps it: the day number and the time of day in
// 1/10000 s. Fetched rows hold it so and become a QDateTime only when a value is read,
// since working out local time is far dearer than fetching the row.
struct Timestamp
{
    qint32 date = 0;
    quint32 time = 0;
    friend bool operator==(Timestamp a, Timestamp b) { return a.date == b.date && a.time == b.time; }
    friend bool operator<(Timestamp a, Timestamp b)
    {
        return a.date != b.date ? a.date < b.date : a.time < b.time;
    }
};

// The value as the rest of the program sees it: a Timestamp becomes a QDateTime in
// local time; every other value stays as it is.
QVariant Materialized(const QVariant& value);

// The buffer of one fetched row and the columns it holds.
class OutputMessage
{
public:
    explicit OutputMessage(Firebird::IMessageMetadata* metadata);
    ~OutputMessage();
    OutputMessage(const OutputMessage&) = delete;
    OutputMessage& operator=(const OutputMessage&) = delete;

    Firebird::IMessageMetadata* Metadata() const { return m_metadata.get(); }
    unsigned char* Buffer() { return m_buffer.data(); }
    const std::vector<Column>& Columns() const { return m_columns; }

    // The values of the row now in the buffer; BLOBs are read through the attachment
    // in the given transaction.
    Row Values(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction) const;

private:
    struct Slot
    {
        unsigned type;
        int subType;
        int scale;
        unsigned length;
        unsigned offset;
        unsigned nullOffset;
    };
    QVariant Value(const Slot& slot, Firebird::IAttachment* attachment,
                   Firebird::ITransaction* transaction) const;

    QString ShortText(const unsigned char* bytes, qsizetype length) const;

    Owned<Firebird::IMessageMetadata> m_metadata;
    std::vector<unsigned char> m_buffer;
    std::vector<Slot> m_slots;
    std::vector<Column> m_columns;
    // Texts of up to three bytes (the code columns' hex pairs) shared between rows, so
    // a row holds no copy of its own.
    mutable QHash<quint32, QString> m_shortTexts;
};

// The buffer of one statement's parameters, built from their values.
class InputMessage
{
public:
    // declared: the statement's own input metadata. BLOB values are stored in
    // transaction before the statement runs.
    InputMessage(Firebird::IMessageMetadata* declared, const Row& values, Firebird::IAttachment* attachment,
                 Firebird::ITransaction* transaction);
    ~InputMessage();
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;

    Firebird::IMessageMetadata* Metadata() const { return m_metadata.get(); }
    unsigned char* Buffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }

private:
    Owned<Firebird::IMessageMetadata> m_metadata;
    std::vector<unsigned char> m_buffer;
};

// The columns a statement's metadata describes.
std::vector<Column> DescribeColumns(Firebird::IMessageMetadata* metadata);

} // namespace Fb

Q_DECLARE_METATYPE(Fb::Timestamp)
