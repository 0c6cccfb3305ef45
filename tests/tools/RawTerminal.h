#pragma once
// Test helper: the program's end of the simulator's pseudo-terminal, opened with plain
// POSIX calls in raw mode, with reads bounded by poll time-outs.

#include <QByteArray>
#include <QList>
#include <QString>

class RawTerminal
{
public:
    RawTerminal() = default;
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    // Opens the slave side; makeRaw false leaves the line settings as they are.
    bool open(const QString& path, bool makeRaw = true);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    bool write(const QByteArray& bytes);
    // Reads until `count` bytes have come or timeoutMs has passed; returns what came.
    QByteArray read(int count, int timeoutMs = 2000);
    // Reads whatever comes until the line stays quiet for quietMs.
    QByteArray readUntilQuiet(int quietMs = 150);
    // Waits up to timeoutMs for a first byte, then reads until the line stays quiet
    // for quietMs: one reply, however it was cut.
    QByteArray readReply(int timeoutMs = 2000, int quietMs = 50);
    // True when the other side hangs up (end of file or hang-up) within timeoutMs.
    bool waitForHangup(int timeoutMs = 2000);

private:
    int fd_ = -1;
};
