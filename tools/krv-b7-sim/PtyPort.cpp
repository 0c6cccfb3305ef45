// The master side of the simulator's pseudo-terminal.

#include "tools/krv-b7-sim/PtyPort.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString SystemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyPort::PtyPort(QObject* parent) : QObject(parent)
{
    peerCheck_.setInterval(PeerCheckIntervalMs);
    connect(&peerCheck_, &QTimer::timeout, this, [this] { peerConnected(); });
}

PtyPort::~PtyPort()
{
    hangUp();
}

bool PtyPort::open(QString* error)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = SystemError("posix_openpt");
        return false;
    }
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        *error = SystemError("grantpt/unlockpt");
        ::close(master);
        return false;
    }
    const char* name = ::ptsname(master);
    if (!name) {
        *error = SystemError("ptsname");
        ::close(master);
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    // Open the slave once to make the line raw for whoever opens it next (the
    // setting stays with the pseudo-terminal). Closing it again also puts the master
    // into the hang-up state that tells "nobody has the port open" from the start.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0) {
        *error = SystemError("open slave");
        ::close(master);
        return false;
    }
    termios settings{};
    ::tcgetattr(slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave, TCSANOW, &settings);
    ::close(slave);

    master_ = master;
    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    readNotifier_->setEnabled(false);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PtyPort::readAvailable);
    writeNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &PtyPort::flushOutput);
    peerCheck_.start();
    return true;
}

bool PtyPort::peerConnected()
{
    if (master_ >= 0 && !peerConnected_) {
        pollfd check{master_, POLLIN, 0};
        if (::poll(&check, 1, 0) >= 0 && !(check.revents & POLLHUP))
            setPeerConnected(true);
    }
    return peerConnected_;
}

void PtyPort::setPeerConnected(bool connected)
{
    if (connected == peerConnected_)
        return;
    peerConnected_ = connected;
    readNotifier_->setEnabled(connected);
    if (connected) {
        peerCheck_.stop();
        emit peerOpened();
    } else {
        output_.clear();
        writeNotifier_->setEnabled(false);
        peerCheck_.start();
        emit peerClosed();
    }
}

void PtyPort::readAvailable()
{
    char buffer[512];
    while (master_ >= 0) {
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count > 0) {
            emit received(QByteArray(buffer, count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // EIO (or end of file): the program closed its side of the port.
        setPeerConnected(false);
        return;
    }
}

bool PtyPort::write(const QByteArray& bytes)
{
    if (!peerConnected())
        return false;
    output_ += bytes;
    flushOutput();
    return true;
}

void PtyPort::flushOutput()
{
    while (master_ >= 0 && !output_.isEmpty()) {
        const ssize_t count = ::write(master_, output_.constData(), size_t(output_.size()));
        if (count > 0) {
            output_.remove(0, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier_->setEnabled(true);
            return;
        }
        setPeerConnected(false);
        return;
    }
    if (writeNotifier_)
        writeNotifier_->setEnabled(false);
}

void PtyPort::hangUp()
{
    if (master_ < 0)
        return;
    peerCheck_.stop();
    delete readNotifier_;
    readNotifier_ = nullptr;
    delete writeNotifier_;
    writeNotifier_ = nullptr;
    ::close(master_);
    master_ = -1;
    peerConnected_ = false;
    output_.clear();
}
