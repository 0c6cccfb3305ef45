#pragma once
// The Firebird client library's own interfaces as this program uses them: the master
// interface, the one holder of interface objects, the parameters every attachment is
// made with, a status object for one call that throws on failure, and the translation
// of every failure into OperatorError carrying the client's own error text.

#include "support/OperatorError.h"

#include <firebird/Interface.h>

#include <QString>

#include <type_traits>
#include <utility>

namespace Fb {

// The user and password the archive file is made and opened with.
inline constexpr const char* DatabaseUser = "SYSDBA";
inline constexpr const char* DatabasePassword = "tarvoleki";

// Every statement is prepared, and every database attached and made, in SQL dialect 1
// (a DATE column holds date and time).
inline constexpr unsigned SqlDialect = 1;

// Holds one interface object of the client library and lets it go when the holder
// does: release() for reference-counted objects, dispose() for the others (the
// parameter-buffer builders). A call that ends the object itself when it succeeds
// (detach, commit, rollback, close, free) goes through Finish(): on success nothing is
// left to let go, on failure the holder still lets the object go.
template <typename T> class Owned
{
public:
    Owned() = default;
    explicit Owned(T* object) : m_object(object) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_object, nullptr));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void reset(T* object = nullptr)
    {
        if (m_object) {
            if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
                m_object->release();
            else
                m_object->dispose();
        }
        m_object = object;
    }
    // The object, given up without being let go.
    T* take() { return std::exchange(m_object, nullptr); }
    template <typename Call> void Finish(Call&& call)
    {
        std::forward<Call>(call)(m_object);
        m_object = nullptr;
    }

private:
    T* m_object = nullptr;
};

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// The dispatcher of the client library: with a plain local file path it attaches
// through the embedded engine, with no server process.
Firebird::IProvider* Provider();

// What a database is attached with (and, when made, created with): the program's
// user and password and SQL dialect 1.
Owned<Firebird::IXpbBuilder> ConnectionParameters(Firebird::ThrowStatusWrapper* status);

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
