#pragma once
// The key archive: every key read, loaded back or written leaves a row in ARCH through
// RecordKeyInArchive. A read or loaded key gets a row with no made keys; a write of
// the code the newest row holds raises that row's count instead of adding a row, so the
// list shows, newest first, which codes were read and how many duplicates were made of
// each. The unit also owns the two actions of the list's context menu (copy a row's
// code, load a row back into the key editor) and the "Записано:" panel above the list.
//
// Wiring: the main window passes the archive data set `t`, the editor units, the
// operator feedback, the protocol (for PendingOperation), the mode display (the write
// button and the panel are its controls), the prompts and clock seams and the catalog
// lookup. It connects the menu actions to N1Click and ppReadCurrentToBuffClick under
// its handler guard; this unit pops the menu up on the list and keeps the panel's
// count in step with the current row.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class Clock;
class DataSet;
class DeviceProtocol;
class KeyConversions;
class KeyEditor;
class ModeDisplay;
class OperatorFeedback;
class OperatorPrompts;
class QAction;
class QLabel;
class QMenu;
class QPoint;
class QTableView;

class KeyArchive : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QTableView* gr;
        QMenu* pm;
        QAction* ppReadCurrentToBuff;
        QAction* N1;
        QLabel* lMakedKeysCount;
    };
    struct Services
    {
        DataSet& t;
        KeyEditor& editor;
        KeyConversions& conversions;
        OperatorFeedback& feedback;
        const DeviceProtocol& protocol; // the mode the device has confirmed
        ModeDisplay& modeDisplay;
        OperatorPrompts& prompts;
        Clock& clock;
        std::function<QString(int)> messageText;
    };

    KeyArchive(const Widgets& widgets, Services services, QObject* parent = nullptr);

    // Stores a key: code gives C1..C8, origCode ORIGINALKEY (callers pass the same bytes
    // twice). A read (isWrite false) whose code the newest row holds with no made keys
    // is refused with message 79 and cue 3; otherwise it gets a new row and cue 0. A
    // write raises the newest row's count when that row holds the code, else adds a row
    // with CurrentKeyType; the write's own cue is left playing. A post the database
    // refuses is cancelled, so the list stays as it was, and its error is thrown.
    void RecordKeyInArchive(const QByteArray& code, const QByteArray& origCode, int type, bool isWrite);

    // Puts the current row's code on the clipboard as spaced hex text.
    void N1Click();
    // Loads the current row into the editor as a key read again (read mode only).
    void ppReadCurrentToBuffClick();

private:
    bool HasCurrentRow() const;
    void ShowMakedKeysCount();
    void PopUpMenu(const QPoint& position);

    Widgets m_w;
    Services m_s;
};
