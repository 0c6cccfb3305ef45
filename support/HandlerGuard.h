#pragma once
// The one place where unexpected errors of handlers (database, files, bad hex text)
// end up: the action ends, its text appears in the standard error box, and the
// program goes on. Every handler that Qt's event loop reaches (a click, a typed key,
// received bytes, a timer) runs inside Run(), so no exception ever crosses the loop;
// units connect their own widgets through Guarded().

#include "support/OperatorError.h"
#include "support/OperatorPrompts.h"

#include <functional>
#include <type_traits>
#include <utility>

class HandlerGuard
{
public:
    HandlerGuard(OperatorPrompts& prompts, std::function<QString(int)> messageText)
        : m_prompts(prompts), m_messageText(std::move(messageText))
    {
    }

    // Runs the handler; returns false when it ended with an error (already shown).
    template <typename F> bool Run(F&& handler) noexcept
    {
        try {
            std::forward<F>(handler)();
            return true;
        } catch (const CatalogError& e) {
            Show(m_messageText(e.number()));
        } catch (const std::exception& e) {
            Show(QString::fromStdString(e.what()));
        } catch (...) {
            Show(QStringLiteral("Unexpected error"));
        }
        return false;
    }

    // A slot that runs the handler under the guard. The handler takes the signal's
    // arguments, or none.
    template <typename F> auto Guarded(F handler)
    {
        return [this, handler = std::move(handler)](auto&&... args) mutable {
            Run([&] {
                if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                    handler(std::forward<decltype(args)>(args)...);
                else
                    handler();
            });
        };
    }

private:
    void Show(const QString& text) noexcept
    {
        try {
            m_prompts.error(text);
        } catch (...) {
            // Nothing sensible is left to do when even the error box fails.
        }
    }

    OperatorPrompts& m_prompts;
    std::function<QString(int)> m_messageText;
};
