#pragma once
// Operator feedback on the pages: the mode display of the Keys page (lamps, bold
// captions, the controls each mode offers), the status line lMess and the service
// line lMessService that clear themselves after 3 seconds, the four sound cues, and
// the traffic log mmTer of received bytes.
//
// Construction (main window, widgets from the window design by name):
//   OperatorFeedback feedback(controls, hooks, timing, soundPlayer, ProgramDir + "sound");
// and SpeedButton3.clicked -> SpeedButton3Click. The timers tMess and tMessService
// are its own.

#include "device/DeviceFeedback.h"
#include "device/SoundPlayer.h"

#include "support/Timing.h"

#include <QObject>
#include <functional>
#include <memory>

class Lamp;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class OperatorFeedback : public QObject, public DeviceFeedback
{
    Q_OBJECT
public:
    // The widgets it drives; none may be null.
    struct Controls
    {
        Lamp* sh1;
        Lamp* sh2;
        Lamp* sh3;
        Lamp* sh4;
        QLabel* lb1;
        QLabel* lb2;
        QLabel* lb3;
        QLabel* lb4;
        QPushButton* bRead;
        QPushButton* bSave;
        QPushButton* bDel;
        QPushButton* bCreate;
        QWidget* bShowCRC;
        QWidget* rg02;
        QWidget* rg04;
        QWidget* pPast4Bytes;
        QWidget* pMakedKeys;
        QCheckBox* cbInc;
        QCheckBox* cbRnd;
        QWidget* bPrintArch;
        QWidget* bCreateOrder;
        QCheckBox* cbAutoWrite;
        QCheckBox* cbEraseBeforeWrite;
        QLabel* lMess;
        QLabel* lMessService;
        QPlainTextEdit* mmTer;
    };
    // Effects that belong to other units; an empty one is skipped.
    struct Hooks
    {
        std::function<void(bool readOnly)> setEditorReadOnly; // Edit2..Edit8
        std::function<void(bool unlocked)> SetServiceUnlocked;
        std::function<void(int keyType)> setCurrentKeyType; // CurrentKeyType
    };

    OperatorFeedback(const Controls& controls, Hooks hooks, Timing& timing, SoundPlayer& sound,
                     QString soundFolder, QObject* parent = nullptr);
    ~OperatorFeedback() override;

    void ShowModeControls(int mode) override;
    void SetStatusLineText(const QString& text) override;
    void ShowStatusMessage(const QString& text) override;
    void ShowServiceMessage(const QString& text) override;
    void SoundCue(int cue) override;
    void AddLogLine(const QString& line) override;
    void DisableSave() override;

    void tMessTimer();
    void tMessServiceTimer();
    // Clears the traffic log.
    void SpeedButton3Click();

    static constexpr int MessageLineMs = 3000;
    // The traffic log keeps the newest lines up to this count, far more than a day's
    // traffic (a few lines per key) and a few megabytes at most.
    static constexpr int LogLineLimit = 20000;
    static const QColor LitLamp;

private:
    Controls m_c;
    Hooks m_hooks;
    SoundPlayer& m_sound;
    QString m_soundFolder;
    std::unique_ptr<IntervalTimer> m_tMess;
    std::unique_ptr<IntervalTimer> m_tMessService;
    int m_shownMode = 0;
};
