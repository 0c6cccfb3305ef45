#pragma once
// Shared fixture of the Service page's unit tests: the page's controls named as in the
// window design, the in-memory serial link with the real protocol dispatch on it (the
// window's wiring: received pieces to cpRxChar under the handler guard, the mode shown
// to service access), the manual clock, recorded feedback, scripted prompts and the
// built-in message catalog.

#include "device/DeviceModes.h"
#include "device/DeviceProtocol.h"
#include "i18n/MessageCatalog.h"
#include "keys/KeyCode.h"
#include "service/ServiceAccess.h"
#include "support/HandlerGuard.h"

#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"
#include "fakes/RecordingFeedback.h"
#include "fakes/ScriptedPrompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

inline QByteArray Hex(const QString& text)
{
    return HexTextToBytes(text);
}

struct ServicePageWidgets
{
    QWidget page;
    QLabel* lPass = make<QLabel>("lPass");
    QLineEdit* ePass = make<QLineEdit>("ePass");
    QPushButton* bEnterPass = make<QPushButton>("bEnterPass");
    QPushButton* bChangeMasterKey = make<QPushButton>("bChangeMasterKey");
    QPushButton* bDelMasterKey = make<QPushButton>("bDelMasterKey");
    QPushButton* bChangePass = make<QPushButton>("bChangePass");
    QLabel* lAllWrite = make<QLabel>("lAllWrite");
    QLabel* lAllErase = make<QLabel>("lAllErase");
    QSpinBox* lLimit = make<QSpinBox>("lLimit");
    QPushButton* bClearWrite = make<QPushButton>("bClearWrite");
    QPushButton* bClearErase = make<QPushButton>("bClearErase");
    QPushButton* bEditLimit = make<QPushButton>("bEditLimit");
    QCheckBox* cbDelFromOrders = make<QCheckBox>("cbDelFromOrders");
    QCheckBox* cbDelFromKeys = make<QCheckBox>("cbDelFromKeys");
    QPushButton* bDelAllKeys = make<QPushButton>("bDelAllKeys");
    QPushButton* bDelAllOrder = make<QPushButton>("bDelAllOrder");
    std::array<QLabel*, 9> statistics{
        make<QLabel>("lDallas"),   make<QLabel>("lMetakom"), make<QLabel>("lMetakom1"),
        make<QLabel>("lMetakom2"), make<QLabel>("lCyf"),     make<QLabel>("lCyf1"),
        make<QLabel>("lCyf2"),     make<QLabel>("lCyf3"),    make<QLabel>("lTotalKeys")};

    ServicePageWidgets()
    {
        lLimit->setRange(0, 65535);
        ePass->setMaxLength(8);
    }

    ServiceAccess::Widgets accessWidgets()
    {
        return {lPass,           ePass,         bEnterPass,  bChangeMasterKey, bDelMasterKey,
                bChangePass,     bClearWrite,   bClearErase, bEditLimit,       lLimit,
                cbDelFromOrders, cbDelFromKeys, bDelAllKeys, bDelAllOrder};
    }
    // Every control service access governs, and whether access enables it.
    QList<std::pair<QWidget*, bool>> governed()
    {
        return {{bClearWrite, true}, {bClearErase, true},      {bEditLimit, true},
                {lLimit, true},      {bChangeMasterKey, true}, {bDelMasterKey, true},
                {bChangePass, true}, {cbDelFromOrders, true},  {cbDelFromKeys, true},
                {bDelAllKeys, true}, {bDelAllOrder, true},     {lPass, false},
                {ePass, false},      {bEnterPass, false}};
    }
    // The names of the governed controls that are enabled.
    QStringList enabled()
    {
        QStringList names;
        for (const auto& [control, _] : governed())
            if (control->isEnabled())
                names << control->objectName();
        return names;
    }
    QStringList enabledWhen(bool unlocked)
    {
        QStringList names;
        for (const auto& [control, byAccess] : governed())
            if (byAccess == unlocked)
                names << control->objectName();
        return names;
    }

private:
    template <typename T> T* make(const char* name)
    {
        auto* widget = new T(&page);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }
};

// The link, the dispatch and the seams, wired as the window wires them, with service
// access on its controls.
struct ServiceRig
{
    ManualTiming timing;
    InMemorySerialLink link;
    RecordingFeedback feedback;
    ScriptedPrompts prompts;
    TsmlMsgList catalog;
    std::function<QString(int)> messageText = [this](int n) { return MessageText(catalog, n); };
    HandlerGuard guard{prompts, messageText};
    DeviceProtocol protocol{link, timing, messageText};
    ServicePageWidgets w;
    ServiceAccess access{w.accessWidgets(), {protocol, link, feedback, prompts, guard, messageText}};

    ServiceRig()
    {
        QObject::connect(&link, &SerialLink::rxChar, &protocol,
                         guard.Guarded([this](int count) { protocol.cpRxChar(count); }));
        QObject::connect(&protocol, &DeviceProtocol::activeModeChanged, &access, &ServiceAccess::ModeShown);
        link.Open();
    }

    void device(const QByteArray& piece) { link.inject(piece); }
    void device(const char* hex) { device(Hex(QString::fromLatin1(hex))); }
    QString sent() const { return BytesToHexText(link.written()); }

    // Read mode, as start-up leaves the device, then the counters refresh and the
    // device's counters frame: service mode is shown and no service command is pending.
    // What it sent is forgotten.
    void enterServiceMode()
    {
        if (protocol.PendingOperation() == DeviceModes::None) {
            protocol.SetDeviceMode(DeviceModes::Read);
            device("33");
        }
        link.Write(QByteArray(1, char(0xC4)));
        protocol.SetDeviceMode(DeviceModes::Service);
        protocol.SetServiceCommand(0);
        device("AA 01 2C 03 E8 00 05 55");
        forget();
    }
    // Service mode with the page unlocked by the password.
    void logIn()
    {
        enterServiceMode();
        protocol.SetServiceCommand(0x85);
        device("A8 56");
        forget();
    }
    void forget()
    {
        link.writes.clear();
        feedback = RecordingFeedback();
        prompts.asked.clear();
    }
};
