#include "app/ShutdownSignals.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
bool g_installed = false;
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnShutdownSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_pipe[1] >= 0)
        [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    errno = saved;
}

void InstallHandlers() noexcept
{
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : Signals)
        sigaction(sig, &action, nullptr);
    g_installed = true;
}

sigset_t ShutdownSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : Signals)
        sigaddset(&set, sig);
    return set;
}

} // namespace

void ShutdownSignals::InstallEarly() noexcept
{
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    InstallHandlers();
}

bool ShutdownSignals::Installed()
{
    return g_installed;
}

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent)
{
    if (!g_installed)
        InstallEarly();
    if (g_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (read(g_pipe[0], &byte, 1) == 1) {
            const int signalNumber = byte;
            QMetaObject::invokeMethod(
                this, [this, signalNumber] { emit shutdownRequested(signalNumber); }, Qt::QueuedConnection);
        }
    });
}

ShutdownSignals::~ShutdownSignals()
{
    for (int sig : Signals)
        std::signal(sig, SIG_DFL);
    g_installed = false;
}

ShutdownSignals::Shield::Shield()
{
    const sigset_t held = ShutdownSet();
    pthread_sigmask(SIG_BLOCK, &held, &m_saved);
}

ShutdownSignals::Shield::~Shield()
{
    if (g_installed)
        InstallHandlers();
    pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}
