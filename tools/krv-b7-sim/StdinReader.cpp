// Line reader for standard input.

#include "tools/krv-b7-sim/StdinReader.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

StdinReader::StdinReader(QObject* parent) : QObject(parent)
{
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {
        // Started with standard input closed: there will be no commands.
        QTimer::singleShot(0, this, &StdinReader::endOfInput);
        return;
    }
    notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StdinReader::readAvailable);
}

void StdinReader::stop()
{
    if (notifier_)
        notifier_->setEnabled(false);
}

void StdinReader::readAvailable()
{
    char buffer[1024];
    ssize_t count = 0;
    do {
        count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (count <= 0) {
        notifier_->setEnabled(false);
        if (!partial_.isEmpty())
            emit lineRead(QString::fromUtf8(std::exchange(partial_, {})));
        emit endOfInput();
        return;
    }
    partial_.append(buffer, count);
    qsizetype end = 0;
    while ((end = partial_.indexOf('\n')) >= 0) {
        QByteArray line = partial_.left(end);
        partial_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        emit lineRead(QString::fromUtf8(line));
        // A handler may have ended the reading (quit); stop handing out lines then.
        if (!notifier_->isEnabled())
            return;
    }
}
