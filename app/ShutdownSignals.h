#pragma once
// SIGTERM, SIGINT and SIGHUP end the program normally whatever moment they arrive: the
// handler only writes a byte to a pipe, and the event loop turns it into
// shutdownRequested, which the program answers with its normal close (or, before the
// window exists, by not showing it). The handlers are installed before main runs, so a
// signal during start-up is kept rather than killing the process.
//
// The database client library installs handlers of its own the first time it attaches
// a database; they would shut its engine down under the program's feet. Attaching goes
// through a Shield, which holds the signals back meanwhile and then puts this
// program's handlers back in force.

#include <QObject>

#include <csignal>

class QSocketNotifier;

class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    // Makes the pipe and installs the handlers; safe to call before the C++ runtime of
    // the libraries is set up (only system calls). The program calls it from its
    // pre-initialisation, tests never: their processes keep the default handlers.
    static void InstallEarly() noexcept;
    static bool Installed();

    // Attaches the pipe to the event loop; installs the handlers when InstallEarly has
    // not run.
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // While alive, the three signals wait; when it ends, this program's handlers are in
    // force again (if they were installed) and a signal that waited is delivered.
    class Shield
    {
    public:
        Shield();
        ~Shield();
        Shield(const Shield&) = delete;
        Shield& operator=(const Shield&) = delete;

    private:
        sigset_t m_saved; // the thread's signal mask before
    };

signals:
    // Delivered from the event loop after the notifier's own handling has returned, so
    // that what the receiver does never holds the notifier up.
    void shutdownRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
