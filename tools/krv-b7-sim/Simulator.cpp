// The device simulator: wiring of port, stream, device model and transmitter.

#include "tools/krv-b7-sim/Simulator.h"

#include "tools/krv-b7-sim/PtyPort.h"
#include "tools/krv-b7-sim/SimCommand.h"
#include "tools/krv-b7-sim/SimHelp.h"
#include "tools/krv-b7-sim/TrafficLog.h"

#include "device/Protocol.h"
#include "keys/KeyCode.h"

Simulator::Simulator(PtyPort& port, TrafficLog& log, quint16 limit, QObject* parent)
    : QObject(parent), port_(port), log_(log), device_(limit), transmitter_(port, log)
{
    unfinished_.setSingleShot(true);
    unfinished_.setInterval(UnfinishedCommandTimeoutMs);
    connect(&unfinished_, &QTimer::timeout, this,
            [this] { dropUnfinished(QStringLiteral("unfinished command dropped after a pause: ")); });
    connect(&port_, &PtyPort::received, this, &Simulator::onReceived);
    connect(&port_, &PtyPort::peerOpened, this,
            [this] { log_.event(QStringLiteral("port opened by the program")); });
    connect(&port_, &PtyPort::peerClosed, this, [this] {
        log_.event(QStringLiteral("port closed by the program"));
        dropUnfinished(QStringLiteral("unfinished command dropped with the port: "));
    });
}

void Simulator::onReceived(const QByteArray& piece)
{
    log_.received(piece);
    for (const StreamItem& item : stream_.feed(piece)) {
        switch (item.kind) {
        case StreamItem::Kind::Command:
            apply(device_.receive(item.bytes));
            break;
        case StreamItem::Kind::UnknownByte:
            log_.event(QStringLiteral("unknown byte skipped: ") + BytesToHexText(item.bytes));
            break;
        case StreamItem::Kind::Malformed:
            log_.event(QStringLiteral("malformed command skipped: ") + BytesToHexText(item.bytes));
            break;
        }
    }
    if (stream_.hasUnfinished())
        unfinished_.start();
    else
        unfinished_.stop();
}

void Simulator::dropUnfinished(const QString& why)
{
    unfinished_.stop();
    if (stream_.hasUnfinished())
        log_.event(why + BytesToHexText(stream_.takeUnfinished()));
}

void Simulator::apply(const Reaction& reaction)
{
    for (const QString& text : reaction.events)
        log_.event(text);
    transmitter_.send(reaction.reply);
    emit stateChanged();
}

QString Simulator::carryOut(const Reaction& reaction)
{
    if (!reaction.refusal.isEmpty())
        return QStringLiteral("ERR ") + reaction.refusal;
    apply(reaction);
    return QStringLiteral("OK");
}

QString Simulator::execute(const QString& line)
{
    if (line.trimmed().isEmpty())
        return {};
    const auto parsed = ParseSimCommand(line);
    if (const auto* error = std::get_if<QString>(&parsed)) {
        const QString reply = QStringLiteral("ERR ") + *error;
        log_.reply(reply);
        return reply;
    }
    const auto& command = std::get<SimCommand>(parsed);
    QString reply = QStringLiteral("OK");
    DeviceCounters counters = device_.counters();
    switch (command.kind) {
    case SimCommand::Kind::LayKey:
        reply = carryOut(device_.layKey(command.family, command.bytes));
        break;
    case SimCommand::Kind::LayBlank:
        reply = carryOut(device_.layBlank(command.blank));
        break;
    case SimCommand::Kind::LayMaster:
        reply = carryOut(command.bytes.isEmpty() ? device_.layMasterKey(command.good)
                                                 : device_.layMasterKeyCode(command.bytes));
        break;
    case SimCommand::Kind::Split:
        transmitter_.splitNext(command.numbers.front());
        break;
    case SimCommand::Kind::Raw:
        transmitter_.send(command.bytes);
        break;
    case SimCommand::Kind::Replay:
        transmitter_.send(QByteArray(1, char(Protocol::ReplayRequest)));
        break;
    case SimCommand::Kind::Limit:
        counters.limit = quint16(command.numbers.at(0));
        apply(device_.setCounters(counters));
        break;
    case SimCommand::Kind::Written:
        counters.written = quint16(command.numbers.at(0));
        apply(device_.setCounters(counters));
        break;
    case SimCommand::Kind::Erased:
        counters.erased = quint16(command.numbers.at(0));
        apply(device_.setCounters(counters));
        break;
    case SimCommand::Kind::Counters:
        counters = {quint16(command.numbers.at(0)), quint16(command.numbers.at(1)),
                    quint16(command.numbers.at(2))};
        apply(device_.setCounters(counters));
        break;
    case SimCommand::Kind::Password:
        apply(device_.setPassword(command.digits));
        break;
    case SimCommand::Kind::MasterKey:
        reply = carryOut(device_.setMasterKey(command.bytes));
        break;
    case SimCommand::Kind::Help:
        log_.help(SimulatorHelp());
        break;
    case SimCommand::Kind::Hangup:
        log_.reply(reply);
        transmitter_.clear();
        port_.hangUp();
        log_.event(QStringLiteral("hung up"));
        emit finished();
        return reply;
    case SimCommand::Kind::Quit:
        log_.reply(reply);
        emit finished();
        return reply;
    }
    log_.reply(reply);
    return reply;
}
