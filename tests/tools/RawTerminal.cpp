// The test's raw POSIX end of a pseudo-terminal.

#include "RawTerminal.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

RawTerminal::~RawTerminal()
{
    close();
}

bool RawTerminal::open(const QString& path, bool makeRaw)
{
    close();
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (makeRaw) {
        termios settings{};
        ::tcgetattr(fd_, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(fd_, TCSANOW, &settings);
    }
    return true;
}

void RawTerminal::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool RawTerminal::write(const QByteArray& bytes)
{
    return fd_ >= 0 && ::write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

QByteArray RawTerminal::read(int count, int timeoutMs)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(timeoutMs);
    while (fd_ >= 0 && bytes.size() < count) {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, int(deadline.remainingTime())) <= 0)
            break;
        char buffer[256];
        const ssize_t got = ::read(fd_, buffer, size_t(qMin<qsizetype>(sizeof buffer, count - bytes.size())));
        if (got > 0)
            bytes.append(buffer, got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return bytes;
}

QByteArray RawTerminal::readUntilQuiet(int quietMs)
{
    QByteArray bytes;
    while (fd_ >= 0) {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, quietMs) <= 0 || !(wait.revents & POLLIN))
            break;
        char buffer[256];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

QByteArray RawTerminal::readReply(int timeoutMs, int quietMs)
{
    QByteArray bytes = read(1, timeoutMs);
    if (!bytes.isEmpty())
        bytes += readUntilQuiet(quietMs);
    return bytes;
}

bool RawTerminal::waitForHangup(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (fd_ >= 0) {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, int(deadline.remainingTime())) <= 0)
            return false;
        if (wait.revents & (POLLHUP | POLLERR))
            return true;
        char buffer[256];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno == EIO))
            return true;
    }
    return false;
}
