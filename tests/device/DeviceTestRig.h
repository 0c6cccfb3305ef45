#pragma once
// Shared fixture of the device tests: the Keys page widgets the feedback units drive,
// the catalog texts the device units show, a recorder of what the dispatch reports,
// and a rig that wires the in-memory link, the manual clock, the real mode display,
// message lines and traffic log and the protocol together as the window does.

#include "device/DeviceModes.h"
#include "device/DeviceProtocol.h"
#include "device/ModeDisplay.h"
#include "device/TrafficLog.h"

#include "support/ui/Lamp.h"
#include "support/ui/MessageLines.h"

#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"
#include "fakes/RecordingSoundPlayer.h"

#include "keys/KeyCode.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

// The catalog entries the device units use, as built in.
inline QString CatalogText(int number)
{
    static const QHash<int, QString> texts{
        {15, QStringLiteral("Установите настройки COM-порта и перезапустите приложение!")},
        {33, QStringLiteral("Буфер сброшен по таймауту!")},
        {36, QStringLiteral("Лимит исчерпан!")},
        {109, QStringLiteral("Включить")},
        {110, QStringLiteral("Отключить")},
        {133, QStringLiteral("Нет ответа от прибора!")},
    };
    return texts.value(number);
}

inline QByteArray Hex(const QString& text)
{
    return HexTextToBytes(text);
}

// The widgets of the Keys, Service and Terminal pages that the device units drive,
// named as in the window design.
struct KeysPageWidgets
{
    QWidget page;
    Lamp* sh1 = lamp("sh1");
    Lamp* sh2 = lamp("sh2");
    Lamp* sh3 = lamp("sh3");
    Lamp* sh4 = lamp("sh4");
    QLabel* lb1 = label("lb1");
    QLabel* lb2 = label("lb2");
    QLabel* lb3 = label("lb3");
    QLabel* lb4 = label("lb4");
    QPushButton* bRead = button("bRead");
    QPushButton* bSave = button("bSave");
    QPushButton* bDel = button("bDel");
    QPushButton* bCreate = button("bCreate");
    QPushButton* bShowCRC = button("bShowCRC");
    QWidget* rg02 = widget("rg02");
    QWidget* rg04 = widget("rg04");
    QWidget* pPast4Bytes = widget("pPast4Bytes");
    QWidget* pMakedKeys = widget("pMakedKeys");
    QCheckBox* cbInc = checkBox("cbInc");
    QCheckBox* cbRnd = checkBox("cbRnd");
    QPushButton* bPrintArch = button("bPrintArch");
    QPushButton* bCreateOrder = button("bCreateOrder");
    QCheckBox* cbAutoWrite = checkBox("cbAutoWrite");
    QCheckBox* cbEraseBeforeWrite = checkBox("cbEraseBeforeWrite");
    QLabel* lMess = label("lMess");
    QLabel* lMessService = label("lMessService");
    QPlainTextEdit* mmTer = make<QPlainTextEdit>("mmTer");
    QPushButton* bOpenClose = button("bOpenClose");
    Lamp* ComLed1 = lamp("ComLed1");
    QPushButton* bOption = button("bOption");

    KeysPageWidgets() { bOpenClose->setCheckable(true); }

    ModeDisplay::Widgets modeDisplayWidgets() const
    {
        return {sh1,        sh2,   sh3,   sh4,        lb1,          lb2,         lb3,
                lb4,        bRead, bSave, bCreate,    bDel,         bShowCRC,    pPast4Bytes,
                pMakedKeys, cbInc, cbRnd, bPrintArch, bCreateOrder, cbAutoWrite, cbEraseBeforeWrite};
    }
    QStringList logLines() const
    {
        const QString text = mmTer->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // 0 when no mode lamp is lit, else 1..4.
    int litLamp() const
    {
        const Lamp* lamps[] = {sh1, sh2, sh3, sh4};
        int lit = 0;
        for (int i = 0; i < 4; ++i)
            if (lamps[i]->color() == ModeDisplay::LitLamp)
                lit = lit == 0 ? i + 1 : -1;
        return lit;
    }

private:
    template <typename T> T* make(const char* name)
    {
        auto* w = new T(&page);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    Lamp* lamp(const char* name) { return make<Lamp>(name); }
    QLabel* label(const char* name) { return make<QLabel>(name); }
    QPushButton* button(const char* name) { return make<QPushButton>(name); }
    QCheckBox* checkBox(const char* name) { return make<QCheckBox>(name); }
    QWidget* widget(const char* name) { return make<QWidget>(name); }
};

// Records everything the dispatch reports (and the actions it asks for again), as
// one line each.
class RecordingReactions : public QObject
{
public:
    explicit RecordingReactions(DeviceProtocol& protocol)
    {
        connect(&protocol, &DeviceProtocol::replayRequested, this, [this](int mode) {
            static const char* const actions[] = {"", "bReadClick", "bSaveClick", "bCreateClick",
                                                  "bDelClick"};
            calls << QString::fromLatin1(actions[mode]);
            Replayed(mode);
        });
        connect(&protocol, &DeviceProtocol::readKeyFrame, this, [this](const QByteArray& code, quint8 type) {
            calls << QStringLiteral("ReadKeyFrame %1 type %2").arg(BytesToHexText(code)).arg(type);
        });
        connect(&protocol, &DeviceProtocol::writeLimitReached, this,
                [this] { calls << "WriteLimitReached"; });
        connect(&protocol, &DeviceProtocol::writeResult, this, [this](quint8 result) {
            calls << "WriteResult " + BytesToHexText(QByteArray(1, char(result)));
        });
        connect(&protocol, &DeviceProtocol::eraseResult, this, [this](quint8 result) {
            calls << "EraseResult " + BytesToHexText(QByteArray(1, char(result)));
        });
        connect(&protocol, &DeviceProtocol::serviceReply, this, [this](int command, const QByteArray& piece) {
            calls << QStringLiteral("ServiceReply %1: %2").arg(command).arg(BytesToHexText(piece));
        });
        connect(&protocol, &DeviceProtocol::deviceCounters, this,
                [this](const QByteArray& frame) { calls << "ShowDeviceCounters " + BytesToHexText(frame); });
        connect(&protocol, &DeviceProtocol::masterKeyAccepted, this,
                [this] { calls << "MasterKeyAccepted"; });
        connect(&protocol, &DeviceProtocol::masterKeyRefused, this, [this] { calls << "MasterKeyRefused"; });
    }

    QStringList calls;

protected:
    // What a replayed action does besides being recorded.
    virtual void Replayed(int /*mode*/) {}
};

// The feedback units on their widgets, with the manual clock and recorded sounds, and
// the modes the mode display has shown.
struct FeedbackRig
{
    ManualTiming timing;
    RecordingSoundPlayer sound;
    KeysPageWidgets w;
    MessageLines lines{{w.lMess, w.lMessService}, timing, sound, QStringLiteral("/opt/krv/sound")};
    ModeDisplay modeDisplay{w.modeDisplayWidgets()};
    TrafficLog log{w.mmTer};
    QList<int> shownModes;

    FeedbackRig()
    {
        QObject::connect(&modeDisplay, &ModeDisplay::modeShown, &modeDisplay, [this](int mode) {
            shownModes << mode;
            lines.SetServiceModeShown(mode == DeviceModes::Service);
        });
    }
};

// The dispatch as the window wires it, on the in-memory link and the manual clock.
struct ProtocolRig : FeedbackRig
{
    InMemorySerialLink link;
    DeviceProtocol protocol{link, timing, &CatalogText};
    RecordingReactions reactions{protocol};

    ProtocolRig()
    {
        QObject::connect(&link, &SerialLink::rxChar, &protocol, &DeviceProtocol::cpRxChar);
        QObject::connect(&protocol, &DeviceProtocol::activeModeChanged, &modeDisplay,
                         &ModeDisplay::ShowModeControls);
        QObject::connect(&protocol, &DeviceProtocol::statusLineSet, &lines, &MessageLines::SetStatusLineText);
        QObject::connect(&protocol, &DeviceProtocol::logLine, &log, &TrafficLog::AddLogLine);
        link.Open();
    }
    // Puts the link state where a test starts: the mode confirmed and shown, the mode
    // requested, the service command; nothing recorded yet.
    void enter(int deviceMode, int pendingOperation, int serviceCommand)
    {
        protocol.SetActiveMode(pendingOperation);
        protocol.SetDeviceMode(deviceMode);
        protocol.SetServiceCommand(serviceCommand);
        link.writes.clear();
        reactions.calls.clear();
        shownModes.clear();
        w.mmTer->clear();
    }
};
