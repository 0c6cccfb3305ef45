#pragma once
// Service access: the lock of the Service page's management controls and the two ways
// the device lifts it, a password typed here or its master key laid on the device;
// the two-step change of the master key and its deletion. The unit owns
// ServiceUnlocked and the enabled state of every control the lock governs: the login
// panel, the counter and limit controls, the master key and password buttons, the
// deletion permissions and the two clearing buttons. The tariff list is another
// unit's control; it follows serviceUnlockedChanged.
//
// At start the page is locked, except that the master key and password buttons stay
// usable until a mode 1 to 4 is first shown (normally the acknowledgement of start-up's
// read command). Every later display of modes 1 to 4 locks the page again, and so
// does a wrong master key. The device confirms a management command with 0x33 (or "D"
// for a new master key) and refuses it with 0xE6 when it has not accepted a login:
// success is shown only on its confirmation, and a refusal locks the page again with
// the error cue, since the device no longer grants access.
//
// Wiring: the main window passes the page's widgets and the services below, connects
// bEnterPass, bChangeMasterKey and bDelMasterKey to the handlers under its guard, and
// the mode display's modeShown to ModeShown. The unit connects itself to the
// protocol's master key and service replies and filters the keys typed into ePass
// (Enter logs in, under the guard).

#include <QByteArray>
#include <QObject>
#include <QPalette>

#include <functional>

class DeviceProtocol;
class HandlerGuard;
class OperatorFeedback;
class OperatorPrompts;
class QAbstractButton;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SerialLink;

class ServiceAccess : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        // The login panel.
        QLabel* lPass;
        QLineEdit* ePass;
        QPushButton* bEnterPass;
        QPushButton* bChangeMasterKey;
        QPushButton* bDelMasterKey;
        QPushButton* bChangePass;
        // The counters and the limit.
        QPushButton* bClearWrite;
        QPushButton* bClearErase;
        QPushButton* bEditLimit;
        QSpinBox* lLimit;
        // Database maintenance.
        QCheckBox* cbDelFromOrders;
        QCheckBox* cbDelFromKeys;
        QPushButton* bDelAllKeys;
        QPushButton* bDelAllOrder;
    };
    struct Services
    {
        DeviceProtocol& protocol;
        SerialLink& link;
        OperatorFeedback& feedback;
        OperatorPrompts& prompts;
        HandlerGuard& guard; // Enter in ePass reaches bEnterPassClick through it
        std::function<QString(int)> messageText;
    };

    ServiceAccess(const Widgets& widgets, Services services, QObject* parent = nullptr);

    // Applies the lock (false) or access (true) to every governed control, remembers
    // it and empties RxBuffer. Locking also ends a master key change the screen shows
    // as waiting, since the device abandons it as it leaves service mode.
    void SetServiceUnlocked(bool unlocked);
    bool ServiceUnlocked() const { return m_unlocked; }

    // The four password bytes of text; empty after message 50 in an error box when the
    // text is not a password (only digits, at most eight).
    QByteArray EncodePassword(const QString& text);

    // Handlers.
    // True when the key typed into ePass is discarded; Enter logs in.
    bool ePassKeyPress(const QKeyEvent& key);
    void bEnterPassClick();
    void bChangeMasterKeyClick();
    void bDelMasterKeyClick();
    // The mode display showed a mode: modes 1 to 4 lock the page.
    void ModeShown(int mode);

    // Replies of the device.
    void MasterKeyAccepted();
    void MasterKeyRefused();
    void ServiceReply(int serviceCommand, const QByteArray& piece);

    // The step of the master key change: idle, or waiting for the new key (after the
    // device acknowledged 0x99).
    bool MasterKeyChangePending() const { return m_masterKeyChangePending; }
    // Shows the master key change's step again over the caption a language pass put on
    // its button (in the new language), once the step has been shown at all.
    void ShowAgain();

    static QString DeleteMasterKeyQuestion();

signals:
    // Service access granted (true) or withdrawn (false); the tariff list follows it.
    void serviceUnlockedChanged(bool unlocked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PasswordReply(const QByteArray& piece);
    void MasterKeyChangeReply(const QByteArray& piece);
    void DeletionReply(const QByteArray& piece);
    void ShowMasterKeyStep(bool pending);
    void Write(const QByteArray& bytes);

    Widgets m_w;
    Services m_s;
    QPalette m_changeMasterKeyPalette;
    bool m_unlocked = false;
    bool m_masterKeyChangePending = false;
    bool m_masterKeyStepShown = false;
};
