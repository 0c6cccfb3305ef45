#pragma once
// The device's sending side: one line, so transmissions go out in order. A frame may
// be cut into pieces with a short pause between them, as a slow device would send it;
// whatever the device says meanwhile waits its turn behind the pieces.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

class PtyPort;
class TrafficLog;

// bytes cut into at most `pieces` parts of nearly equal size, the longer ones first.
QList<QByteArray> SplitIntoPieces(const QByteArray& bytes, int pieces);

class Transmitter : public QObject
{
    Q_OBJECT
public:
    Transmitter(PtyPort& port, TrafficLog& log, QObject* parent = nullptr);

    // The next transmission of two bytes or more goes out in this many pieces.
    void splitNext(int pieces);
    void send(const QByteArray& bytes);
    // Forgets everything still waiting.
    void clear();

    static constexpr int PiecePauseMs = 50;

private:
    struct Piece
    {
        QByteArray bytes;
        bool pauseBefore = false;
    };
    void pump();

    PtyPort& port_;
    TrafficLog& log_;
    QList<Piece> queue_;
    QTimer pause_;
    int splitPieces_ = 1;
};
