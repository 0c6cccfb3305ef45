#pragma once
// Splits the byte stream the program sends into whole commands. A command is known by
// its first byte and its fixed length: the write command AA + 8 code bytes + 55/56
// (10 bytes), the password 85 + 4 + 55 (6), the password change FA + 4 + AF (6),
// the limit 98 hi lo 55 (4), and single bytes otherwise. Commands may arrive cut into
// pieces or several in one piece; a byte that starts no command is skipped alone, and
// a command whose end byte is wrong is skipped whole.

#include <QByteArray>
#include <QList>

struct StreamItem
{
    enum class Kind
    {
        Command,     // a whole, well-formed command
        UnknownByte, // one byte that starts no command
        Malformed,   // a command of the right length whose end byte is wrong
    };
    Kind kind = Kind::Command;
    QByteArray bytes;

    bool operator==(const StreamItem&) const = default;
};

// Length of the command that starts with this byte; 0 when no command starts with it.
int CommandLength(quint8 firstByte);

class CommandStream
{
public:
    // Takes one received piece and returns every item it completes, in order; the
    // start of an unfinished command waits for the next piece.
    QList<StreamItem> feed(const QByteArray& piece);

    bool hasUnfinished() const { return !pending_.isEmpty(); }
    // Gives up the unfinished command (the line went quiet in its middle).
    QByteArray takeUnfinished();

private:
    QByteArray pending_;
};
