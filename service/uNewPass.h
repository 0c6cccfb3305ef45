#pragma once
// TfmNewPass, the password change dialog ("Изменение пароля"): the new password typed
// twice into ePass1 and ePass2, OK and Cancel. Each showing starts with both boxes
// empty. Enter anywhere in the dialog is OK and Esc is Cancel, before the focused
// control sees the key; the boxes take the ten digits, Backspace and Tab and no other
// typed character. OK with two different texts warns "Введённые пароли не совпадают!"
// and keeps the dialog open with both texts.
//
// Wiring: the main window builds the dialog's design once at start-up (a dialog of
// its own, kept hidden between uses and never translated) and hands its controls
// here; this unit connects OK and Cancel itself. The Service page asks through
// NewPasswordPrompt.

#include "service/NewPasswordPrompt.h"

#include <QObject>

class OperatorPrompts;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class TfmNewPass : public QObject, public NewPasswordPrompt
{
    Q_OBJECT
public:
    struct Widgets
    {
        QDialog* dialog;
        QLineEdit* ePass1;
        QLineEdit* ePass2;
        QPushButton* bOK;
        QPushButton* bCancel;
    };

    TfmNewPass(const Widgets& widgets, OperatorPrompts& prompts, QObject* parent = nullptr);

    // Centred on the screen, modal; the text of ePass1 on OK.
    std::optional<QString> AskNewPassword() override;

    // The dialog's handlers.
    void FormShow();
    // Enter and Esc, seen before the focused control; true when the key was taken.
    bool FormKeyPress(const QKeyEvent& key);
    // True when the key typed into a box is discarded.
    bool ePass1KeyPress(const QKeyEvent& key) const;
    void bOKClick();
    void bCancelClick();

    static QString MismatchWarning();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Widgets m_w;
    OperatorPrompts& m_prompts;
};
