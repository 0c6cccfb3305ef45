// The device's counters, its limit and the key statistics of the archive.

#include "service/ServiceCounters.h"

#include "db/DataSet.h"
#include "device/DeviceModes.h"
#include "device/DeviceProtocol.h"
#include "device/Protocol.h"
#include "device/SerialLink.h"
#include "service/ServiceMessages.h"
#include "support/OperatorFeedback.h"
#include "support/OperatorPrompts.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Positions of the labels in Widgets::statistics.
enum Statistic
{
    Dallas,
    Metakom,
    Metakom1,
    Metakom2,
    Cyf,
    Cyf1,
    Cyf2,
    Cyf3,
    TotalKeys
};

int Number(const QByteArray& frame, int at)
{
    return quint8(frame.at(at)) * 256 + quint8(frame.at(at + 1));
}

} // namespace

ServiceCounters::ServiceCounters(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services))
{
    m_w.bEditLimit->setFocusPolicy(Qt::TabFocus);
    DeviceProtocol* protocol = &m_s.protocol;
    connect(protocol, &DeviceProtocol::deviceCounters, this, &ServiceCounters::ShowDeviceCounters);
    connect(protocol, &DeviceProtocol::serviceReply, this, &ServiceCounters::ServiceReply);
}

QString ServiceCounters::EmptyLimitWarning()
{
    return QStringLiteral(u"Введите лимит: число от 0 до 65535!");
}

void ServiceCounters::Show(QLabel* label, const QString& text)
{
    label->setText(text);
    m_shown.insert(label, text);
}

void ServiceCounters::ShowAgain()
{
    for (auto shown = m_shown.cbegin(); shown != m_shown.cend(); ++shown)
        shown.key()->setText(shown.value());
}

void ServiceCounters::SendIfOpen(const QByteArray& command)
{
    if (m_s.link.Connected())
        m_s.link.Write(command);
}

void ServiceCounters::bReloadDeviceCountClick()
{
    if (!m_s.link.Connected())
        return;
    m_s.link.Write(QByteArray(1, char(Protocol::CmdService)));
    m_s.protocol.SetServiceCommand(0);
    m_s.protocol.SetDeviceMode(DeviceModes::Service);
}

void ServiceCounters::ShowDeviceCounters(const QByteArray& frame)
{
    m_deviceWrittenCount = Number(frame, 1);
    Show(m_w.lAllWrite, QString::number(m_deviceWrittenCount));
    m_w.lLimit->setValue(Number(frame, 3));
    Show(m_w.lAllErase, QString::number(Number(frame, 5)));
    ShowKeyStatistics();
}

void ServiceCounters::ShowKeyStatistics()
{
    DataSet& stat = m_s.tStat;
    stat.MacroByName(QStringLiteral("datetime")).Clear();
    stat.Reopen();
    qint64 dallas = 0;
    qint64 metakom = 0;
    qint64 cyfral = 0;
    std::array<bool, TotalKeys + 1> shown{};
    const auto show = [this, &shown](Statistic label, qint64 count) {
        Show(m_w.statistics.at(label), QString::number(count));
        shown.at(label) = true;
    };
    for (stat.First(); !stat.Eof(); stat.Next()) {
        const qint64 count = stat.FieldByName(QStringLiteral("KEYSCOUNT")).Value().toLongLong();
        const int type = stat.FieldByName(QStringLiteral("KEY_TYPE")).AsInteger();
        if (type == 1) {
            dallas = count;
        } else if (type == 2 || type == 3) {
            show(Statistic(Metakom1 + type - 2), count);
            metakom += count;
        } else if (type >= 4 && type <= 6) {
            show(Statistic(Cyf1 + type - 4), count);
            cyfral += count;
        }
    }
    for (const Statistic variant : {Metakom1, Metakom2, Cyf1, Cyf2, Cyf3}) {
        if (!shown.at(variant))
            show(variant, 0);
    }
    show(Dallas, dallas);
    show(Metakom, metakom);
    show(Cyf, cyfral);
    show(TotalKeys, dallas + metakom + cyfral);
}

void ServiceCounters::bClearWriteClick()
{
    m_s.protocol.SetServiceCommand(Protocol::CmdClearWritten);
    SendIfOpen(QByteArray(1, char(Protocol::CmdClearWritten)));
}

void ServiceCounters::bClearEraseClick()
{
    m_s.protocol.SetServiceCommand(Protocol::CmdClearErased);
    SendIfOpen(QByteArray(1, char(Protocol::CmdClearErased)));
}

void ServiceCounters::bEditLimitClick()
{
    if (m_w.lLimit->cleanText().trimmed().isEmpty()) {
        m_s.prompts.warning(EmptyLimitWarning());
        return;
    }
    const int limit = m_w.lLimit->value();
    if (m_deviceWrittenCount > limit) {
        m_s.prompts.warning(m_s.messageText(ServiceMessages::LimitBelowWritten));
        return;
    }
    m_s.protocol.SetServiceCommand(Protocol::CmdSetLimit);
    QByteArray command;
    command += char(Protocol::CmdSetLimit);
    command += char(limit / 256);
    command += char(limit % 256);
    command += char(Protocol::FrameEnd);
    SendIfOpen(command);
}

void ServiceCounters::ServiceReply(int serviceCommand, const QByteArray& piece)
{
    if (piece.isEmpty() || quint8(piece.at(0)) != Protocol::Ack)
        return;
    switch (serviceCommand) {
    case Protocol::CmdClearWritten:
        Show(m_w.lAllWrite, QStringLiteral("0"));
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::WrittenCounterCleared));
        break;
    case Protocol::CmdClearErased:
        Show(m_w.lAllErase, QStringLiteral("0"));
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::ErasedCounterCleared));
        break;
    case Protocol::CmdSetLimit:
        m_s.feedback.ShowServiceMessage(m_s.messageText(ServiceMessages::NewLimitSet));
        break;
    default:
        break;
    }
}
