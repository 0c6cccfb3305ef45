// The password change dialog.

#include "service/uNewPass.h"

#include "service/PasswordTyping.h"
#include "support/OperatorPrompts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TfmNewPass::TfmNewPass(const Widgets& widgets, OperatorPrompts& prompts, QObject* parent)
    : QObject(parent), m_w(widgets), m_prompts(prompts)
{
    // The form sees every key before the control that has the focus.
    for (QWidget* control : std::initializer_list<QWidget*>{m_w.ePass1, m_w.ePass2, m_w.bOK, m_w.bCancel})
        control->installEventFilter(this);
    m_w.dialog->installEventFilter(this);
    connect(m_w.bOK, &QPushButton::clicked, this, &TfmNewPass::bOKClick);
    connect(m_w.bCancel, &QPushButton::clicked, this, &TfmNewPass::bCancelClick);
}

QString TfmNewPass::MismatchWarning()
{
    return QStringLiteral(u"Введённые пароли не совпадают!");
}

std::optional<QString> TfmNewPass::AskNewPassword()
{
    QDialog* dialog = m_w.dialog;
    const QWidget* owner = dialog->parentWidget();
    if (QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_w.ePass1->text();
}

void TfmNewPass::FormShow()
{
    m_w.ePass1->clear();
    m_w.ePass2->clear();
    m_w.ePass1->setFocus();
}

bool TfmNewPass::FormKeyPress(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        bOKClick();
        return true;
    case Qt::Key_Escape:
        bCancelClick();
        return true;
    default:
        return false;
    }
}

bool TfmNewPass::ePass1KeyPress(const QKeyEvent& key) const
{
    return DiscardedInPasswordBox(key);
}

void TfmNewPass::bOKClick()
{
    if (m_w.ePass1->text() != m_w.ePass2->text()) {
        m_prompts.warning(MismatchWarning());
        return;
    }
    m_w.dialog->accept();
}

void TfmNewPass::bCancelClick()
{
    m_w.dialog->reject();
}

bool TfmNewPass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_w.dialog) {
        if (event->type() == QEvent::Show)
            FormShow();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (FormKeyPress(key))
        return true;
    return (watched == m_w.ePass1 || watched == m_w.ePass2) && ePass1KeyPress(key);
}
