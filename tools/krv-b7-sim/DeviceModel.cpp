// The simulated device's state and its answers.

#include "tools/krv-b7-sim/DeviceModel.h"

#include "device/Protocol.h"
#include "keys/KeyCode.h"

namespace {

QByteArray Bytes(std::initializer_list<quint8> values)
{
    QByteArray bytes;
    for (quint8 value : values)
        bytes.append(char(value));
    return bytes;
}

void AppendNumber(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

quint8 FamilyByte(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::Dallas:
        return Protocol::DeviceTypeDallas;
    case DeviceFamily::Metakom:
        return Protocol::DeviceTypeMetakom;
    case DeviceFamily::Cyfral:
        return Protocol::DeviceTypeCyfral;
    }
    return 0;
}

QString FamilyName(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::Dallas:
        return QStringLiteral("dallas");
    case DeviceFamily::Metakom:
        return QStringLiteral("metakom");
    case DeviceFamily::Cyfral:
        return QStringLiteral("cyfral");
    }
    return {};
}

QString CountersText(const DeviceCounters& counters)
{
    return QStringLiteral("counters: written %1, limit %2, erased %3")
        .arg(counters.written)
        .arg(counters.limit)
        .arg(counters.erased);
}

quint16 OneMore(quint16 count)
{
    return count == 0xFFFF ? count : quint16(count + 1);
}

} // namespace

QString SimModeName(SimMode mode)
{
    switch (mode) {
    case SimMode::Idle:
        return QStringLiteral("idle");
    case SimMode::Read:
        return QStringLiteral("read");
    case SimMode::Write:
        return QStringLiteral("write");
    case SimMode::Create:
        return QStringLiteral("create");
    case SimMode::Erase:
        return QStringLiteral("erase");
    case SimMode::Service:
        return QStringLiteral("service");
    }
    return {};
}

DeviceModel::DeviceModel(quint16 limit) : password_(4, char(0xFF))
{
    counters_.limit = limit;
}

void DeviceModel::enterMode(SimMode mode, Reaction& reaction)
{
    if (mode != SimMode::Service) {
        // Leaving service mode abandons a master key change half done.
        masterKeyChangePending_ = false;
    }
    mode_ = mode;
    reaction.events.append(QStringLiteral("mode ") + SimModeName(mode));
}

Reaction DeviceModel::receive(const QByteArray& command)
{
    Reaction reaction;
    if (command.isEmpty())
        return reaction;
    const auto first = quint8(command.front());
    // Service commands also take a device that is elsewhere into service mode.
    const auto service = [&] {
        if (mode_ != SimMode::Service)
            enterMode(SimMode::Service, reaction);
    };
    switch (first) {
    case Protocol::CmdRead:
        enterMode(SimMode::Read, reaction);
        if (limitUsedUp()) {
            reaction.events.append(QStringLiteral("write limit used up"));
            reaction.reply = Bytes({Protocol::LimitUsedUp});
        } else {
            reaction.reply = Bytes({Protocol::Ack});
        }
        break;
    case Protocol::FrameStart:
        return takeWriteCommand(command);
    case Protocol::CmdCreate:
        enterMode(SimMode::Create, reaction);
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdErase:
        enterMode(SimMode::Erase, reaction);
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdService:
        enterMode(SimMode::Service, reaction);
        reaction.reply = countersFrame();
        break;
    case Protocol::CmdIdle:
        enterMode(SimMode::Idle, reaction);
        break;
    case Protocol::CmdPassword: {
        service();
        const Reaction answer = takePassword(command);
        reaction.events += answer.events;
        reaction.reply = answer.reply;
        break;
    }
    case Protocol::CmdChangePassword:
        service();
        password_ = command.mid(1, 4);
        reaction.events.append(QStringLiteral("password changed to ") + BytesToHexText(password_));
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdClearWritten:
        service();
        counters_.written = 0;
        reaction.events.append(CountersText(counters_));
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdClearErased:
        service();
        counters_.erased = 0;
        reaction.events.append(CountersText(counters_));
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdSetLimit:
        service();
        counters_.limit = quint16(quint8(command.at(1)) << 8 | quint8(command.at(2)));
        reaction.events.append(CountersText(counters_));
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdChangeMasterKey:
        service();
        masterKeyChangePending_ = true;
        reaction.events.append(QStringLiteral("master key change: waiting for the new master key"));
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdCancelMasterKeyChange:
        service();
        masterKeyChangePending_ = false;
        reaction.events.append(QStringLiteral("master key change cancelled"));
        reaction.reply = Bytes({Protocol::Ack});
        break;
    case Protocol::CmdDeleteMasterKey:
        service();
        masterKeyStored_ = false;
        masterKeyChangePending_ = false;
        reaction.events.append(QStringLiteral("master key deleted"));
        reaction.reply = Bytes({Protocol::Ack});
        break;
    default:
        // The program's acknowledgements (33) and its empty replay (00) need no answer.
        break;
    }
    return reaction;
}

Reaction DeviceModel::takeWriteCommand(const QByteArray& command)
{
    Reaction reaction;
    if (limitUsedUp()) {
        // The device refuses the write and goes on reading keys.
        reaction.events.append(QStringLiteral("write limit used up, write refused"));
        enterMode(SimMode::Read, reaction);
        reaction.reply = Bytes({Protocol::WriteLimitExceeded});
        return reaction;
    }
    enterMode(SimMode::Write, reaction);
    codeToWrite_ = command.mid(1, KeyCodeLength);
    eraseBeforeWrite_ = quint8(command.back()) == Protocol::FrameEndErase;
    reaction.events.append(
        QStringLiteral("code to write: %1%2")
            .arg(BytesToHexText(codeToWrite_),
                 eraseBeforeWrite_ ? QStringLiteral(", erase before writing") : QString()));
    reaction.reply = Bytes({Protocol::Ack});
    return reaction;
}

Reaction DeviceModel::takePassword(const QByteArray& command)
{
    Reaction reaction;
    if (command.mid(1, 4) == password_) {
        reaction.events.append(QStringLiteral("password accepted"));
        reaction.reply = Bytes({Protocol::PasswordAccepted1, Protocol::PasswordAccepted2});
    } else {
        reaction.events.append(QStringLiteral("wrong password"));
        reaction.reply = Bytes({WrongPasswordReply});
    }
    return reaction;
}

Reaction DeviceModel::layKey(DeviceFamily family, const QByteArray& code)
{
    Reaction reaction;
    if (code.size() != KeyCodeLength) {
        reaction.refusal = QStringLiteral("a key code has 8 bytes");
        return reaction;
    }
    if (mode_ != SimMode::Read) {
        reaction.refusal = QStringLiteral("the device is not in read mode (mode %1)").arg(SimModeName(mode_));
        return reaction;
    }
    reaction.events.append(QStringLiteral("key read: %1 %2").arg(FamilyName(family), BytesToHexText(code)));
    reaction.reply = Bytes({Protocol::FrameStart}) + code + Bytes({FamilyByte(family), Protocol::FrameEnd});
    return reaction;
}

Reaction DeviceModel::layBlank(BlankKind blank)
{
    switch (mode_) {
    case SimMode::Write:
        return writeOnto(blank);
    case SimMode::Erase:
        return eraseFrom(blank);
    default: {
        Reaction reaction;
        reaction.refusal = QStringLiteral("no write or erase is waiting (mode %1)").arg(SimModeName(mode_));
        return reaction;
    }
    }
}

Reaction DeviceModel::writeOnto(BlankKind blank)
{
    Reaction reaction;
    if (limitUsedUp()) {
        // As with a write command: refused, and back to reading keys.
        reaction.events.append(QStringLiteral("write limit used up, write refused"));
        enterMode(SimMode::Read, reaction);
        reaction.reply = Bytes({Protocol::WriteLimitExceeded});
        return reaction;
    }
    quint8 result = Protocol::ResultFailed;
    switch (blank) {
    case BlankKind::Empty:
        result = Protocol::ResultWritten;
        break;
    case BlankKind::Erased:
        result = Protocol::ResultRewritten;
        break;
    case BlankKind::Written:
        result = eraseBeforeWrite_ ? Protocol::ResultRewritten : Protocol::ResultAlready;
        break;
    case BlankKind::NonBlank:
        result = eraseBeforeWrite_ ? Protocol::ResultRewritten : Protocol::ResultNotBlank;
        break;
    case BlankKind::Faulty:
        result = Protocol::ResultFailed;
        break;
    }
    if (result == Protocol::ResultWritten || result == Protocol::ResultRewritten) {
        counters_.written = OneMore(counters_.written);
        reaction.events.append(QStringLiteral("key written (%1)").arg(QChar(result)));
        reaction.events.append(CountersText(counters_));
    } else {
        reaction.events.append(QStringLiteral("write refused (%1)").arg(QChar(result)));
    }
    reaction.reply = Bytes({result});
    return reaction;
}

Reaction DeviceModel::eraseFrom(BlankKind blank)
{
    Reaction reaction;
    quint8 result = Protocol::ResultFailed;
    switch (blank) {
    case BlankKind::Written:
    case BlankKind::NonBlank:
        result = Protocol::ResultErased;
        break;
    case BlankKind::Empty:
    case BlankKind::Erased:
        result = Protocol::ResultAlready;
        break;
    case BlankKind::Faulty:
        result = Protocol::ResultFailed;
        break;
    }
    if (result == Protocol::ResultErased) {
        counters_.erased = OneMore(counters_.erased);
        reaction.events.append(QStringLiteral("key erased (E)"));
        reaction.events.append(CountersText(counters_));
    } else {
        reaction.events.append(QStringLiteral("erase refused (%1)").arg(QChar(result)));
    }
    reaction.reply = Bytes({result});
    return reaction;
}

Reaction DeviceModel::layMasterKey(bool good)
{
    Reaction reaction;
    if (mode_ != SimMode::Service) {
        reaction.refusal =
            QStringLiteral("the device is not in service mode (mode %1)").arg(SimModeName(mode_));
        return reaction;
    }
    if (masterKeyChangePending_) {
        if (good) {
            masterKeyStored_ = true;
            masterKeyChangePending_ = false;
            reaction.events.append(QStringLiteral("new master key stored"));
            reaction.reply = Bytes({Protocol::ResultWritten});
        } else {
            reaction.events.append(QStringLiteral("key unfit for a master key, change still waiting"));
            reaction.reply = Bytes({Protocol::MasterKeyRefused});
        }
        return reaction;
    }
    if (good && masterKeyStored_) {
        reaction.events.append(QStringLiteral("master key accepted"));
        reaction.reply = Bytes({Protocol::MasterKeyAccepted, Protocol::FrameEnd});
    } else {
        reaction.events.append(masterKeyStored_ ? QStringLiteral("master key refused")
                                                : QStringLiteral("master key refused: none is stored"));
        reaction.reply = Bytes({Protocol::MasterKeyRefused});
    }
    return reaction;
}

Reaction DeviceModel::setCounters(const DeviceCounters& counters)
{
    counters_ = counters;
    Reaction reaction;
    reaction.events.append(CountersText(counters_));
    return reaction;
}

QByteArray DeviceModel::countersFrame() const
{
    QByteArray frame = Bytes({Protocol::FrameStart});
    AppendNumber(frame, counters_.written);
    AppendNumber(frame, counters_.limit);
    AppendNumber(frame, counters_.erased);
    frame.append(char(Protocol::FrameEnd));
    return frame;
}
