#include "keys/CyfralCodeTable.h"

#include "keys/CyfralTableLayout.h"
#include "support/OperatorError.h"

#include <QFile>

namespace {
char ReadByteAt(QFile& table, qint64 offset)
{
    char byte = 0;
    if (!table.seek(offset) || !table.getChar(&byte))
        throw OperatorError(QStringLiteral("Unable to read the Cyfral code table %1").arg(table.fileName()));
    return byte;
}
} // namespace

std::pair<quint8, quint8> CyfralTableLookup(quint8 hi, quint8 lo, const QString& tablePath)
{
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly))
        throw OperatorError(QStringLiteral("Unable to open the Cyfral code table %1").arg(tablePath));
    const qint64 offset = hi * 256 + lo;
    const auto first = static_cast<quint8>(ReadByteAt(table, offset));
    const auto second = static_cast<quint8>(ReadByteAt(table, CyfralTableLayout::PlaneSize + offset));
    return {static_cast<quint8>(first ^ CyfralTableLayout::StoredXor),
            static_cast<quint8>(second ^ CyfralTableLayout::StoredXor)};
}
