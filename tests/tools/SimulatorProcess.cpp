// The simulator as a child process of a test.

#include "SimulatorProcess.h"

#include <QDeadlineTimer>

SimulatorProcess::SimulatorProcess(QStringList arguments) : arguments_(std::move(arguments))
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SimulatorProcess::~SimulatorProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString SimulatorProcess::executable()
{
    return QStringLiteral(KRV_SIM_EXECUTABLE);
}

bool SimulatorProcess::start(int timeoutMs)
{
    process_.start(executable(), arguments_);
    if (!process_.waitForStarted(timeoutMs)) {
        error_ = process_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (lines_.isEmpty()) {
        if (deadline.hasExpired() || !readLines(int(deadline.remainingTime()))) {
            error_ = QStringLiteral("no PTY line from the simulator");
            return false;
        }
    }
    const QString first = lines_.takeFirst();
    if (!first.startsWith(QLatin1String("PTY /"))) {
        error_ = QStringLiteral("unexpected first line: ") + first;
        return false;
    }
    slavePath_ = first.mid(4);
    return true;
}

bool SimulatorProcess::readLines(int timeoutMs)
{
    if (process_.bytesAvailable() == 0 && !process_.waitForReadyRead(qMax(1, timeoutMs)))
        return false;
    partial_ += process_.readAllStandardOutput();
    splitLines();
    return true;
}

void SimulatorProcess::splitLines()
{
    qsizetype end = 0;
    while ((end = partial_.indexOf('\n')) >= 0) {
        lines_.append(QString::fromUtf8(partial_.left(end)));
        partial_.remove(0, end + 1);
    }
}

int SimulatorProcess::waitForLine(const QString& prefix, int timeoutMs, int from)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (int checked = from;;) {
        for (; checked < lines_.size(); ++checked) {
            if (lines_.at(checked).startsWith(prefix))
                return checked;
        }
        if (deadline.hasExpired() || !readLines(int(deadline.remainingTime())))
            return -1;
    }
}

QString SimulatorProcess::command(const QString& line, int timeoutMs)
{
    const int from = lineCount();
    process_.write(line.toUtf8() + '\n');
    process_.waitForBytesWritten(timeoutMs);
    const QDeadlineTimer deadline(timeoutMs);
    for (int checked = from;;) {
        for (; checked < lines_.size(); ++checked) {
            const QString& logged = lines_.at(checked);
            if (logged == QLatin1String("OK") || logged.startsWith(QLatin1String("ERR")))
                return logged;
        }
        if (deadline.hasExpired() || !readLines(int(deadline.remainingTime())))
            return {};
    }
}

void SimulatorProcess::closeInput()
{
    process_.closeWriteChannel();
}

bool SimulatorProcess::waitForExit(int timeoutMs)
{
    if (process_.state() == QProcess::NotRunning)
        return true;
    const bool ended = process_.waitForFinished(timeoutMs);
    partial_ += process_.readAllStandardOutput();
    splitLines();
    return ended;
}
