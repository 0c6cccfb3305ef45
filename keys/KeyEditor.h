#pragma once
// The key editor: the row of eight two-digit boxes Edit1..Edit8 on the Keys page and
// the controls around it. It owns the code behind the boxes (ShownKeyCode) and the
// key type of that code (CurrentKeyType); every other unit puts codes in and takes them
// out through this one.
//
// Wiring: the main window passes the widgets of its page and the services below.
// The constructor makes the boxes what the editor needs: font, two characters, Edit1
// read-only and never focused, and for Edit2..Edit8 no context menu, drops or input
// method, so all typing goes through the key filter it installs on them. It connects
// textChanged of Edit2..Edit8, clicked of bPast4Bytes and bShowCRC, and toggled of
// cbInc and cbRnd to the handlers below. Writing belongs to the key operations and the
// write button to the mode display: the editor asks for both by its signals.
//
// Errors (CatalogError, OperatorError) are not caught here: they end the operator's
// action and reach the application's error box.

#include "keys/KeyCode.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class Clock;
class HandlerGuard;
class OperatorFeedback;
class OperatorPrompts;
class QAbstractButton;
class QCheckBox;
class QKeyEvent;
class QLineEdit;

class KeyEditor : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        std::array<QLineEdit*, KeyCodeLength> edits; // Edit1..Edit8
        QAbstractButton* bShowCRC;
        QAbstractButton* bPast4Bytes;
        QCheckBox* cbInc;
        QCheckBox* cbRnd;
    };
    struct Services
    {
        OperatorPrompts& prompts;
        Clock& clock;               // random source of RandomKeyCode
        OperatorFeedback& feedback; // the status line
        HandlerGuard& guard;        // the editor's own widgets reach it through the guard
        // Catalog text of message N (MessageText).
        std::function<QString(int)> messageText;
    };

    KeyEditor(const Widgets& widgets, Services services, QObject* parent = nullptr);

    // The code last shown, check byte recomputed; empty before the first one.
    const QByteArray& ShownKeyCode() const { return m_shownKeyCode; }
    // True only while ShowKeyCode or TakeEditorCode writes the boxes.
    bool EditorUpdating() const { return m_editorUpdating; }
    // Key type of the code in the editor: 0 before the first key, then 1..6. Set by the
    // conversions, by the mode display (1 in create mode) and read by the archive.
    int CurrentKeyType() const { return m_currentKeyType; }
    void SetCurrentKeyType(int keyType) { m_currentKeyType = keyType; }

    // Shows the first eight bytes of code (padded with zeros) with a fresh check byte;
    // a code of eight zero bytes shows "--" in every box.
    void ShowKeyCode(const QByteArray& code);
    // Reads Edit2..Edit8 ("--" reads as 00), shows the code again and returns it. A box
    // that does not hold exactly one byte (an odd digit count, or an empty box) throws
    // CatalogError(7) and leaves the boxes as they were.
    QByteArray TakeEditorCode();
    // Each of Edit2..Edit8 holds exactly two characters ("--" counts).
    bool EditorComplete() const;
    // "--" in Edit1..Edit8, in that order, each running the change handling.
    void ClearKeyEditor();

    // Key press in box n (2..8), from the key filter. Returns true when the key is
    // consumed: refused, or handled here (a lower-case hex letter is typed upper case;
    // Backspace in an empty box moves the focus back instead). Hex digits, Backspace,
    // Tab and keys that type nothing (arrows, Home, End, Delete) go on to the box;
    // everything else, clipboard and undo shortcuts included, is refused.
    bool Edit1KeyPress(int n, QKeyEvent* key);
    // Change handling of box n (2..8): focus moves on at two characters (Edit2 to
    // Edit7, then round Edit4..Edit7, never past Edit8); bSave and bShowCRC follow
    // EditorComplete; a complete editor shows its code again with its check byte, an
    // incomplete one shows "--" in Edit1. Does nothing while EditorUpdating.
    void Edit1Change(int n);

    // Before the create command: Edit2..Edit8 editable and emptied, Edit1 "--", Edit2
    // and Edit3 "00", Edit8 "01", focus in Edit4, bSave disabled.
    void PrepareCreate();
    // Edit2..Edit8 editable (create mode) or read-only (every other mode).
    void SetCodeBoxesEditable(bool editable);
    // The mode display shows create mode (or another one): the boxes become editable
    // and the key a Dallas key, or read-only.
    void SetCreating(bool creating);

    // The last eight digits of the first run of hex digits on the clipboard (spaces
    // removed) into Edit4..Edit7. No text: nothing; no digits: warning 140; fewer than
    // eight: warning 141.
    void bPast4BytesClick();
    // Positions 4..7 as one number plus 1, modulo 2^32.
    void IncrementKeyCode();
    // Positions 4..7 replaced by a random number other than FF FF FF FF.
    void RandomKeyCode();
    // Checking cbInc unchecks cbRnd.
    void cbIncClick();
    // Checking cbRnd unchecks cbInc, makes a random code, shows message 149 and asks
    // for the write.
    void cbRndClick();
    // Recomputes the check byte of a complete editor; otherwise warning 92.
    void bShowCRCClick();

signals:
    // The code in the boxes became complete (or not): writing it and showing its check
    // byte can be offered (or not).
    void codeActionsEnabled(bool enabled);
    // The operator's choice asks for the code in the boxes to be written now.
    void writeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit(int n) const { return m_widgets.edits[n - 1]; }

    Widgets m_widgets;
    Services m_services;
    QByteArray m_shownKeyCode;
    bool m_editorUpdating = false;
    int m_currentKeyType = KeyTypeNone;
};
