#pragma once
// Test fixture: the device simulator krv-b7-sim as a child process. start() waits for
// its "PTY <path>" line; command() types one console command and returns the reply
// ("OK" or "ERR ..."); waitForLine() waits for a log line ("TX 33", "EVENT mode read").
// Everything blocks with time-outs and needs no event loop.

#include <QProcess>
#include <QString>
#include <QStringList>

class SimulatorProcess
{
public:
    // The simulator built with this tree; arguments as on its command line.
    explicit SimulatorProcess(QStringList arguments = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    static QString executable();

    // Starts the simulator and reads its PTY line; false (with errorString) on failure.
    bool start(int timeoutMs = 5000);
    QString slavePath() const { return slavePath_; }
    QString errorString() const { return error_; }

    // Sends one command line; returns the simulator's reply, or an empty string when
    // none came in time.
    QString command(const QString& line, int timeoutMs = 3000);

    // Index of the first log line at or after `from` that starts with `prefix`,
    // waiting up to timeoutMs for it; -1 when none came.
    int waitForLine(const QString& prefix, int timeoutMs = 3000, int from = 0);
    // Lines logged so far (the PTY line excluded); lineCount() marks a point to search from.
    const QStringList& lines() const { return lines_; }
    int lineCount() const { return int(lines_.size()); }

    // Closes the simulator's standard input (end of commands).
    void closeInput();
    // Waits for the process to end; false when it still runs after timeoutMs.
    bool waitForExit(int timeoutMs = 3000);
    QProcess& process() { return process_; }

private:
    bool readLines(int timeoutMs);
    void splitLines();

    QProcess process_;
    QStringList arguments_;
    QStringList lines_;
    QByteArray partial_;
    QString slavePath_;
    QString error_;
};
