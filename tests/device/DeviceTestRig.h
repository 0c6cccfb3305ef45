#pragma once
// Shared fixture of the device tests: the Keys page widgets the feedback unit drives,
// the catalog texts the device units show, a reactions object that records what the
// dispatch handed over, and a rig that wires the in-memory link, the manual clock,
// the real feedback unit and the protocol together.

#include "device/DeviceProtocol.h"
#include "device/OperatorFeedback.h"

#include "support/ui/Lamp.h"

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

    OperatorFeedback::Controls feedbackControls() const
    {
        return {sh1,
                sh2,
                sh3,
                sh4,
                lb1,
                lb2,
                lb3,
                lb4,
                bRead,
                bSave,
                bDel,
                bCreate,
                bShowCRC,
                rg02,
                rg04,
                pPast4Bytes,
                pMakedKeys,
                cbInc,
                cbRnd,
                bPrintArch,
                bCreateOrder,
                cbAutoWrite,
                cbEraseBeforeWrite,
                lMess,
                lMessService,
                mmTer};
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
            if (lamps[i]->color() == OperatorFeedback::LitLamp)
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

// Records every reaction the dispatch calls, as one line each.
class RecordingReactions : public DeviceReactions
{
public:
    void bReadClick() override { calls << "bReadClick"; }
    void bSaveClick() override { calls << "bSaveClick"; }
    void bCreateClick() override { calls << "bCreateClick"; }
    void bDelClick() override { calls << "bDelClick"; }
    void bReloadDeviceCountClick() override { calls << "bReloadDeviceCountClick"; }
    void ReadKeyFrame(const QByteArray& code, quint8 deviceType) override
    {
        calls << QStringLiteral("ReadKeyFrame %1 type %2").arg(BytesToHexText(code)).arg(deviceType);
    }
    void WriteLimitReached() override { calls << "WriteLimitReached"; }
    void WriteResult(quint8 result) override
    {
        calls << "WriteResult " + BytesToHexText(QByteArray(1, char(result)));
    }
    void EraseResult(quint8 result) override
    {
        calls << "EraseResult " + BytesToHexText(QByteArray(1, char(result)));
    }
    void ServiceReply(int serviceCommand, const QByteArray& piece) override
    {
        calls << QStringLiteral("ServiceReply %1: %2").arg(serviceCommand).arg(BytesToHexText(piece));
    }
    void ShowDeviceCounters(const QByteArray& frame) override
    {
        calls << "ShowDeviceCounters " + BytesToHexText(frame);
    }
    void MasterKeyAccepted() override { calls << "MasterKeyAccepted"; }
    void MasterKeyRefused() override { calls << "MasterKeyRefused"; }

    QStringList calls;
};

// The feedback unit on its widgets, with the manual clock and recorded sounds and hooks.
struct FeedbackRig
{
    ManualTiming timing;
    RecordingSoundPlayer sound;
    KeysPageWidgets w;
    QStringList hookCalls;
    OperatorFeedback feedback{
        w.feedbackControls(),
        {[this](bool readOnly) { hookCalls << QStringLiteral("readOnly %1").arg(int(readOnly)); },
         [this](bool unlocked) { hookCalls << QStringLiteral("unlocked %1").arg(int(unlocked)); },
         [this](int type) { hookCalls << QStringLiteral("keyType %1").arg(type); }},
        timing,
        sound,
        QStringLiteral("/opt/krv/sound")};
};

// The dispatch as the window wires it, on the in-memory link and the manual clock.
struct ProtocolRig : FeedbackRig
{
    InMemorySerialLink link;
    DeviceProtocol protocol{link, timing, feedback, &CatalogText};
    RecordingReactions reactions;

    ProtocolRig()
    {
        protocol.setReactions(&reactions);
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
        hookCalls.clear();
        w.mmTer->clear();
    }
};
