#pragma once
// The simulator's log: one line per event, written to a stream (standard output) and
// flushed at once so a test or script reading it never waits on a buffer, and handed
// to the window's log view. Lines: "RX <hex>" for bytes from the program, "TX <hex>"
// for bytes sent to it, "EVENT <text>" for changes of state, and the console's
// "OK" / "ERR <reason>" replies, and "HELP <text>" for each line of the help. Hex is upper-case pairs
// separated by one space.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdio>

class TrafficLog : public QObject
{
    Q_OBJECT
public:
    // out: where lines go; nullptr keeps them to the lineLogged signal.
    explicit TrafficLog(std::FILE* out, QObject* parent = nullptr);

    void received(const QByteArray& bytes);
    void sent(const QByteArray& bytes);
    void event(const QString& text);
    void reply(const QString& text);
    // Each line of text, marked as help so that readers of the log can skip it.
    void help(const QString& text);

signals:
    void lineLogged(const QString& line);

private:
    void write(const QString& line);

    std::FILE* out_;
};
