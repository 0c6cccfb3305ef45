#pragma once
// The Firebird client library's own interfaces as this program uses them: the master
// interface, a status object for one call that throws on failure, and the translation
// of every failure into OperatorError carrying the client's own error text.

#include "support/OperatorError.h"

#include <firebird/Interface.h>

#include <QString>

#include <utility>

namespace Fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// The dispatcher of the client library: with a plain local file path it attaches
// through the embedded engine, with no server process.
Firebird::IProvider* Provider();

// The client's formatted text of a failed status, for example "lock conflict on no
// wait transaction" followed by its detail lines.
QString ErrorText(Firebird::IStatus* status);

// A status object for the calls of one operation; a failing call throws FbException.
class Status
{
public:
    Status() : m_status(Master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs calls to the client library and turns their failure into OperatorError with
// the client's text, so every caller up to the error box sees one kind of error.
template <typename Calls> auto Call(Calls&& calls)
{
    Status status;
    try {
        return std::forward<Calls>(calls)(status.get());
    } catch (const Firebird::FbException& error) {
        throw OperatorError(ErrorText(error.getStatus()));
    }
}

} // namespace Fb
