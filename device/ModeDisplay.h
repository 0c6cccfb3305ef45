#pragma once
// The mode display of the Keys page and the one owner of the page's action controls:
// the four lamps with their captions, the bold caption of the confirmed mode, the
// options each mode offers, and whether bRead, bSave, bCreate, bDel, bShowCRC,
// bPrintArch and bCreateOrder can be pressed. Other units never switch these
// controls; they ask this unit (EnableWrite, EnableCodeActions, ShowMakedKeysPanel),
// and the link's switching and the confirmed mode reach it as calls from the window's
// wiring. modeShown tells the units with controls of their own (the key editor's
// boxes, the type groups, the service page, the message lines) which mode is shown.

#include <QColor>
#include <QObject>

class Lamp;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

class ModeDisplay : public QObject
{
    Q_OBJECT
public:
    // The widgets it drives; none may be null.
    struct Widgets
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
        QPushButton* bCreate;
        QPushButton* bDel;
        QWidget* bShowCRC;
        QWidget* pPast4Bytes;
        QWidget* pMakedKeys;
        QCheckBox* cbInc;
        QCheckBox* cbRnd;
        QWidget* bPrintArch;
        QWidget* bCreateOrder;
        QCheckBox* cbAutoWrite;
        QCheckBox* cbEraseBeforeWrite;
    };

    explicit ModeDisplay(const Widgets& widgets, QObject* parent = nullptr);

    // Shows mode 0..5 (0 none, 1 read, 2 write, 3 create, 4 erase, 5 service): first
    // the neutral page, then what the mode lights, emphasises and offers. Erase mode
    // offers no write. Ends with modeShown(mode).
    void ShowModeControls(int mode);
    int ShownMode() const { return m_shownMode; }

    // The serial link was switched on or off: the actions follow it, and a code can
    // only be written once one is in the editor again.
    void LinkSwitched(bool open);
    // Whether "Записать" can be pressed: a code ready to write, or none.
    void EnableWrite(bool enabled);
    // The editor's code is complete (or not): "Записать" and the check-byte button.
    void EnableCodeActions(bool enabled);
    // The "Записано:" panel, once a key has been written.
    void ShowMakedKeysPanel();

    static const QColor LitLamp;

signals:
    void modeShown(int mode);

private:
    Widgets m_w;
    int m_shownMode = 0;
};
