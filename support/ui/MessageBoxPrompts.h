#pragma once
// The operator prompts of the running program: message boxes titled with the
// application's name, and the system's file dialogs. The save dialog asks before
// replacing a file and accepts only a name in a folder that exists.

#include "support/OperatorPrompts.h"

#include <QMessageBox>

class QWidget;

class MessageBoxPrompts : public OperatorPrompts
{
public:
    // Boxes and dialogs are modal to parent (may be null).
    explicit MessageBoxPrompts(QWidget* parent = nullptr) : m_parent(parent) {}

    void warning(const QString& text) override;
    void error(const QString& text) override;
    void titledError(const QString& title, const QString& text) override;
    void information(const QString& text) override;
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QString saveFileName(const QString& startFolder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openPictureFileName(const QString& title, const QString& filter) override;

    // The title of every box: the application's display name, or "KRV-B7" when it has
    // none.
    static QString boxTitle();

    // Once the program ends on a termination signal, no box waits for an answer that
    // nobody will give: boxes are not shown, a question counts as Cancel and a file
    // dialog as cancelled.
    void SetEnding() { m_ending = true; }

private:
    // The box's answer; Cancel, without a box, once the program is ending. A null title
    // stands for boxTitle().
    int ShowBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                const QString& title = QString());

    QWidget* m_parent;
    bool m_ending = false;
};
