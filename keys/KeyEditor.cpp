// The key editor: shows and takes codes, filters typing, moves the focus as boxes
// fill, and the paste, increment and random code shortcuts.
#include "keys/KeyEditor.h"

#include "keys/KeyMessages.h"
#include "support/Clock.h"
#include "support/HandlerGuard.h"
#include "support/OperatorError.h"
#include "support/OperatorFeedback.h"
#include "support/OperatorPrompts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>

namespace {
constexpr int FirstCodeBox = 2;
constexpr int LastCodeBox = 8;
const QString HexDigits = QStringLiteral("0123456789ABCDEF");

bool IsEditingShortcut(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
           key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Undo) ||
           key->matches(QKeySequence::Redo);
}
} // namespace

KeyEditor::KeyEditor(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_services(std::move(services))
{
    QFont boxFont(QStringLiteral("Courier New"));
    boxFont.setPixelSize(20);
    for (int n = 1; n <= LastCodeBox; ++n) {
        QLineEdit* box = edit(n);
        boxFont.setBold(box->font().bold());
        box->setFont(boxFont);
        box->setMaxLength(2);
    }
    edit(1)->setReadOnly(true); // the check byte is computed, never typed
    edit(1)->setFocusPolicy(Qt::NoFocus);
    HandlerGuard& guard = m_services.guard;
    for (int n = FirstCodeBox; n <= LastCodeBox; ++n) {
        QLineEdit* box = edit(n);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, guard.Guarded([this, n] { Edit1Change(n); }));
    }
    connect(m_widgets.bPast4Bytes, &QAbstractButton::clicked, this,
            guard.Guarded([this] { bPast4BytesClick(); }));
    connect(m_widgets.bShowCRC, &QAbstractButton::clicked, this, guard.Guarded([this] { bShowCRCClick(); }));
    connect(m_widgets.cbInc, &QAbstractButton::toggled, this, guard.Guarded([this] { cbIncClick(); }));
    connect(m_widgets.cbRnd, &QAbstractButton::toggled, this, guard.Guarded([this] { cbRndClick(); }));
}

void KeyEditor::ShowKeyCode(const QByteArray& code)
{
    m_shownKeyCode = WithCheckByte(code);
    QScopedValueRollback updating(m_editorUpdating, true);
    const bool zero = IsZeroCode(m_shownKeyCode);
    for (int n = 1; n <= LastCodeBox; ++n)
        edit(n)->setText(zero ? EmptyMark : BytesToHexText(m_shownKeyCode.mid(n - 1, 1)));
}

QByteArray KeyEditor::TakeEditorCode()
{
    QScopedValueRollback updating(m_editorUpdating, true);
    QByteArray code(1, '\0');
    for (int n = FirstCodeBox; n <= LastCodeBox; ++n) {
        // Box by box, so a short box can never shift the bytes after it.
        const QByteArray byte = HexTextToBytes(edit(n)->text());
        if (byte.size() != 1)
            throw CatalogError(7);
        code += byte;
    }
    ShowKeyCode(code);
    return m_shownKeyCode;
}

bool KeyEditor::EditorComplete() const
{
    for (int n = FirstCodeBox; n <= LastCodeBox; ++n)
        if (edit(n)->text().size() != 2)
            return false;
    return true;
}

void KeyEditor::ClearKeyEditor()
{
    for (int n = 1; n <= LastCodeBox; ++n)
        edit(n)->setText(EmptyMark);
}

bool KeyEditor::Edit1KeyPress(int n, QKeyEvent* key)
{
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    if (IsEditingShortcut(key) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return true;
    if (key->key() == Qt::Key_Backspace) {
        if (!edit(n)->text().isEmpty())
            return false;
        edit(n == FirstCodeBox ? LastCodeBox : n - 1)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key->text().isEmpty() || key->key() == Qt::Key_Delete)
        return false;
    const QString upper = key->text().toUpper();
    if (upper.size() != 1 || !HexDigits.contains(upper))
        return true;
    if (upper == key->text())
        return false;
    // The box's own insert does not look at read-only: outside create mode a lower-case
    // letter must change nothing, as every other key does there.
    if (!edit(n)->isReadOnly())
        edit(n)->insert(upper);
    return true;
}

void KeyEditor::Edit1Change(int n)
{
    if (m_editorUpdating)
        return;
    if (edit(n)->text().size() == 2) {
        if (n < 7)
            edit(n + 1)->setFocus(Qt::OtherFocusReason);
        else if (n == 7)
            edit(4)->setFocus(Qt::OtherFocusReason);
    }
    const bool complete = EditorComplete();
    emit codeActionsEnabled(complete);
    if (complete)
        TakeEditorCode(); // Edit1 gets the new check byte with the rest
    else
        edit(1)->setText(EmptyMark);
}

void KeyEditor::PrepareCreate()
{
    SetCodeBoxesEditable(true);
    for (int n = FirstCodeBox; n <= LastCodeBox; ++n)
        edit(n)->clear();
    edit(1)->setText(EmptyMark);
    edit(2)->setText(QStringLiteral("00"));
    edit(3)->setText(QStringLiteral("00"));
    edit(8)->setText(QStringLiteral("01"));
    edit(4)->setFocus(Qt::OtherFocusReason);
    emit codeActionsEnabled(false);
}

void KeyEditor::SetCodeBoxesEditable(bool editable)
{
    for (int n = FirstCodeBox; n <= LastCodeBox; ++n)
        edit(n)->setReadOnly(!editable);
}

void KeyEditor::SetCreating(bool creating)
{
    SetCodeBoxesEditable(creating);
    if (creating)
        m_currentKeyType = KeyTypeDallas;
}

void KeyEditor::bPast4BytesClick()
{
    QString text = QGuiApplication::clipboard()->text();
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return;
    static const QRegularExpression hexRun(QStringLiteral("[0-9A-F]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch run = hexRun.match(text);
    if (!run.hasMatch()) {
        m_services.prompts.warning(m_services.messageText(KeyMessages::ClipboardNoCode));
        return;
    }
    if (run.capturedLength() < 8) {
        m_services.prompts.warning(m_services.messageText(KeyMessages::ClipboardTooShort));
        return;
    }
    const QString digits = run.captured().right(8).toUpper();
    for (int i = 0; i < 4; ++i)
        edit(4 + i)->setText(digits.mid(2 * i, 2));
}

void KeyEditor::IncrementKeyCode()
{
    const QByteArray code = TakeEditorCode();
    ShowKeyCode(WithSignificantValue(code, SignificantValue(code) + 1));
}

void KeyEditor::RandomKeyCode()
{
    const QByteArray code = TakeEditorCode();
    // 2^32 - 1 values, FF FF FF FF excluded; the fold makes 0 twice as likely, one
    // chance in 2^31.
    ShowKeyCode(WithSignificantValue(code, m_services.clock.random32() % 0xFFFFFFFFu));
}

void KeyEditor::cbIncClick()
{
    if (m_widgets.cbInc->isChecked())
        m_widgets.cbRnd->setChecked(false);
}

void KeyEditor::cbRndClick()
{
    if (!m_widgets.cbRnd->isChecked())
        return;
    m_widgets.cbInc->setChecked(false);
    RandomKeyCode();
    m_services.feedback.ShowStatusMessage(m_services.messageText(KeyMessages::CodeGenerated));
    emit writeRequested();
}

void KeyEditor::bShowCRCClick()
{
    if (EditorComplete())
        TakeEditorCode();
    else
        m_services.prompts.warning(m_services.messageText(KeyMessages::CheckKey));
}

bool KeyEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (int n = FirstCodeBox; n <= LastCodeBox; ++n)
            if (watched == edit(n))
                return Edit1KeyPress(n, static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}
