#pragma once
// The application object. Handlers that the window connects run under its handler
// guard; this catches what still escapes from an event (a reply that cannot be sent
// from the receive handler, which runs as a queued event) so an error ends the
// action with its text in the standard error box instead of ending the program.

#include "support/HandlerGuard.h"

#include <QApplication>
#include <optional>

class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    void setGuard(HandlerGuard* guard) { m_guard = guard; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_guard)
            return QApplication::notify(receiver, event);
        bool handled = false;
        m_guard->Run([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

private:
    HandlerGuard* m_guard = nullptr;
};
