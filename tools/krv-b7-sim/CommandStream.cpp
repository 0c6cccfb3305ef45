// Splits the program's byte stream into whole commands by first byte and length.

#include "tools/krv-b7-sim/CommandStream.h"

#include "device/Protocol.h"

namespace {

bool HasValidEnd(const QByteArray& command)
{
    const auto last = quint8(command.back());
    switch (quint8(command.front())) {
    case Protocol::FrameStart:
        return last == Protocol::FrameEnd || last == Protocol::FrameEndErase;
    case Protocol::CmdPassword:
    case Protocol::CmdSetLimit:
        return last == Protocol::FrameEnd;
    case Protocol::CmdChangePassword:
        return last == Protocol::ChangePasswordEnd;
    default:
        return true;
    }
}

} // namespace

int CommandLength(quint8 firstByte)
{
    switch (firstByte) {
    case Protocol::FrameStart:
        return 10;
    case Protocol::CmdPassword:
    case Protocol::CmdChangePassword:
        return 6;
    case Protocol::CmdSetLimit:
        return 4;
    case Protocol::CmdRead:
    case Protocol::CmdCreate:
    case Protocol::CmdErase:
    case Protocol::CmdService:
    case Protocol::CmdIdle:
    case Protocol::CmdClearWritten:
    case Protocol::CmdClearErased:
    case Protocol::CmdChangeMasterKey:
    case Protocol::CmdCancelMasterKeyChange:
    case Protocol::CmdDeleteMasterKey:
    case Protocol::Ack:
    case 0x00: // the program's replay when it has no operation to repeat
        return 1;
    default:
        return 0;
    }
}

QList<StreamItem> CommandStream::feed(const QByteArray& piece)
{
    pending_ += piece;
    QList<StreamItem> items;
    qsizetype at = 0;
    while (at < pending_.size()) {
        const int length = CommandLength(quint8(pending_.at(at)));
        if (length == 0) {
            items.append({StreamItem::Kind::UnknownByte, pending_.mid(at, 1)});
            ++at;
            continue;
        }
        if (pending_.size() - at < length)
            break;
        const QByteArray command = pending_.mid(at, length);
        items.append(
            {HasValidEnd(command) ? StreamItem::Kind::Command : StreamItem::Kind::Malformed, command});
        at += length;
    }
    pending_.remove(0, at);
    return items;
}

QByteArray CommandStream::takeUnfinished()
{
    QByteArray unfinished;
    unfinished.swap(pending_);
    return unfinished;
}
