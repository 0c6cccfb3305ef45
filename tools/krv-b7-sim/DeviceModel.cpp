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

QString PasswordText(const QString& digits)
{
    return digits.isEmpty() ? QStringLiteral("(empty)") : digits;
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

QByteArray DefaultMasterKey()
{
    return Bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
}

std::optional<QString> PasswordDigits(const QByteArray& bytes)
{
    if (bytes.size() != Protocol::PasswordLength)
        return std::nullopt;
    QString digits;
    bool filled = false;
    for (char byte : bytes) {
        for (const int half : {quint8(byte) >> 4, quint8(byte) & 0x0F}) {
            if (half == 0x0F) {
                filled = true;
            } else if (half > 9 || filled) {
                return std::nullopt;
            } else {
                digits.append(QChar(u'0' + half));
            }
        }
    }
    return digits;
}

DeviceModel::DeviceModel(quint16 limit) : masterKey_(DefaultMasterKey())
{
    counters_.limit = limit;
}

void DeviceModel::enterMode(SimMode mode, Reaction& reaction)
{
    // Working with keys ends a service session: the login, and a master key change half
    // done. Idle mode keeps it, as the program keeps its Service page unlocked over a
    // visit to a page that only idles the device.
    if (mode != SimMode::Service && mode != SimMode::Idle) {
        if (loggedIn_)
            reaction.events.append(QStringLiteral("service login ended"));
        if (masterKeyChangePending_)
            reaction.events.append(QStringLiteral("master key change abandoned"));
        loggedIn_ = false;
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
        takeWriteCommand(command, reaction);
        break;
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
    case Protocol::CmdPassword:
        service();
        takePassword(command, reaction);
        break;
    case Protocol::CmdChangePassword:
    case Protocol::CmdClearWritten:
    case Protocol::CmdClearErased:
    case Protocol::CmdSetLimit:
    case Protocol::CmdChangeMasterKey:
    case Protocol::CmdCancelMasterKeyChange:
    case Protocol::CmdDeleteMasterKey:
        service();
        if (loggedIn_) {
            manage(command, reaction);
        } else {
            reaction.events.append(QStringLiteral("refused: no password or master key accepted yet"));
            reaction.reply = Bytes({Protocol::AccessRefused});
        }
        break;
    default:
        // The program's acknowledgements (33) and its empty replay (00) need no answer.
        break;
    }
    return reaction;
}

void DeviceModel::takeWriteCommand(const QByteArray& command, Reaction& reaction)
{
    if (limitUsedUp()) {
        // The device refuses the write and goes on reading keys.
        reaction.events.append(QStringLiteral("write limit used up, write refused"));
        enterMode(SimMode::Read, reaction);
        reaction.reply = Bytes({Protocol::WriteLimitExceeded});
        return;
    }
    enterMode(SimMode::Write, reaction);
    codeToWrite_ = command.mid(1, KeyCodeLength);
    eraseBeforeWrite_ = quint8(command.back()) == Protocol::FrameEndErase;
    reaction.events.append(
        QStringLiteral("code to write: %1%2")
            .arg(BytesToHexText(codeToWrite_),
                 eraseBeforeWrite_ ? QStringLiteral(", erase before writing") : QString()));
    reaction.reply = Bytes({Protocol::Ack});
}

void DeviceModel::takePassword(const QByteArray& command, Reaction& reaction)
{
    const QByteArray bytes = command.mid(1, Protocol::PasswordLength);
    const std::optional<QString> digits = PasswordDigits(bytes);
    if (digits && *digits == password_) {
        loggedIn_ = true;
        reaction.events.append(QStringLiteral("password %1 accepted, logged in").arg(PasswordText(*digits)));
        reaction.reply = Bytes({Protocol::PasswordAccepted1, Protocol::PasswordAccepted2});
        return;
    }
    // A wrong password leaves a session already open as it was.
    reaction.events.append(digits
                               ? QStringLiteral("wrong password %1").arg(PasswordText(*digits))
                               : QStringLiteral("wrong password: not a password: ") + BytesToHexText(bytes));
    reaction.reply = Bytes({Protocol::AccessRefused});
}

// A management command once a login has been accepted.
void DeviceModel::manage(const QByteArray& command, Reaction& reaction)
{
    reaction.reply = Bytes({Protocol::Ack});
    switch (quint8(command.front())) {
    case Protocol::CmdChangePassword:
        changePassword(command, reaction);
        break;
    case Protocol::CmdClearWritten:
        counters_.written = 0;
        reaction.events.append(CountersText(counters_));
        break;
    case Protocol::CmdClearErased:
        counters_.erased = 0;
        reaction.events.append(CountersText(counters_));
        break;
    case Protocol::CmdSetLimit:
        // Taken as it is, even below the written counter: the device then refuses to write.
        counters_.limit = quint16(quint8(command.at(1)) << 8 | quint8(command.at(2)));
        reaction.events.append(CountersText(counters_));
        break;
    case Protocol::CmdChangeMasterKey:
        masterKeyChangePending_ = true;
        reaction.events.append(QStringLiteral("master key change: waiting for the new master key"));
        break;
    case Protocol::CmdCancelMasterKeyChange:
        reaction.events.append(masterKeyChangePending_ ? QStringLiteral("master key change cancelled")
                                                       : QStringLiteral("no master key change to cancel"));
        masterKeyChangePending_ = false;
        break;
    case Protocol::CmdDeleteMasterKey:
        masterKeyStored_ = false;
        masterKeyChangePending_ = false;
        reaction.events.append(QStringLiteral("master key deleted"));
        break;
    }
}

void DeviceModel::changePassword(const QByteArray& command, Reaction& reaction)
{
    const QByteArray bytes = command.mid(1, Protocol::PasswordLength);
    const std::optional<QString> digits = PasswordDigits(bytes);
    if (!digits) {
        reaction.events.append(QStringLiteral("password change refused: not a password: ") +
                               BytesToHexText(bytes));
        reaction.reply = Bytes({Protocol::AccessRefused});
        return;
    }
    password_ = *digits;
    reaction.events.append(QStringLiteral("password changed to ") + PasswordText(password_));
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
    return layAsMasterKey(good ? std::optional<QByteArray>(masterKey_) : std::nullopt);
}

Reaction DeviceModel::layMasterKeyCode(const QByteArray& code)
{
    if (code.size() != KeyCodeLength) {
        Reaction reaction;
        reaction.refusal = QStringLiteral("a key code has 8 bytes");
        return reaction;
    }
    return layAsMasterKey(code);
}

// code: the laid key's code; nullopt for a key that is not a master key and cannot
// become one.
Reaction DeviceModel::layAsMasterKey(const std::optional<QByteArray>& code)
{
    Reaction reaction;
    if (mode_ != SimMode::Service) {
        reaction.refusal =
            QStringLiteral("the device is not in service mode (mode %1)").arg(SimModeName(mode_));
        return reaction;
    }
    if (masterKeyChangePending_) {
        if (code) {
            masterKey_ = *code;
            masterKeyStored_ = true;
            masterKeyChangePending_ = false;
            reaction.events.append(QStringLiteral("new master key stored: ") + BytesToHexText(masterKey_));
            reaction.reply = Bytes({Protocol::MasterKeyChanged});
        } else {
            reaction.events.append(QStringLiteral("key unfit for a master key, change still waiting"));
            reaction.reply = Bytes({Protocol::MasterKeyRefused});
        }
        return reaction;
    }
    if (code && masterKeyStored_ && *code == masterKey_) {
        loggedIn_ = true;
        reaction.events.append(QStringLiteral("master key accepted, logged in"));
        reaction.reply = Bytes({Protocol::MasterKeyAccepted, Protocol::FrameEnd});
        return reaction;
    }
    // Like a wrong password, a wrong key leaves a session already open as it was.
    if (!masterKeyStored_)
        reaction.events.append(QStringLiteral("master key refused: none is stored"));
    else if (code)
        reaction.events.append(QStringLiteral("master key refused: not the master key: ") +
                               BytesToHexText(*code));
    else
        reaction.events.append(QStringLiteral("master key refused: not the master key"));
    reaction.reply = Bytes({Protocol::MasterKeyRefused});
    return reaction;
}

Reaction DeviceModel::setCounters(const DeviceCounters& counters)
{
    counters_ = counters;
    Reaction reaction;
    reaction.events.append(CountersText(counters_));
    return reaction;
}

Reaction DeviceModel::setPassword(const QString& digits)
{
    password_ = digits;
    Reaction reaction;
    reaction.events.append(QStringLiteral("password set to ") + PasswordText(password_));
    return reaction;
}

Reaction DeviceModel::setMasterKey(const QByteArray& code)
{
    Reaction reaction;
    if (code.isEmpty()) {
        masterKeyStored_ = false;
        reaction.events.append(QStringLiteral("no master key stored"));
        return reaction;
    }
    if (code.size() != KeyCodeLength) {
        reaction.refusal = QStringLiteral("a key code has 8 bytes");
        return reaction;
    }
    masterKey_ = code;
    masterKeyStored_ = true;
    reaction.events.append(QStringLiteral("master key set to ") + BytesToHexText(masterKey_));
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
