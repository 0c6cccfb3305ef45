#pragma once
// What a password box takes from the keyboard: the ten digits, Backspace and Tab as
// typed characters, and every key that types no character (arrows, Home, Delete).
// Any other typed character is discarded, control characters included, so Ctrl+V
// pastes nothing either; a paste from the context menu can still bring other text,
// which the password's encoding then refuses.

#include <QKeyEvent>

inline bool DiscardedInPasswordBox(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: // types no character, though some platforms give it one
        return false;
    default:
        break;
    }
    const QChar c = text.front();
    return text.size() != 1 || c < QLatin1Char('0') || c > QLatin1Char('9');
}
