// Ordered, optionally split, transmission of the device's bytes.

#include "tools/krv-b7-sim/Transmitter.h"

#include "tools/krv-b7-sim/PtyPort.h"
#include "tools/krv-b7-sim/TrafficLog.h"

#include "keys/KeyCode.h"

#include <algorithm>

QList<QByteArray> SplitIntoPieces(const QByteArray& bytes, int pieces)
{
    const qsizetype count = std::clamp<qsizetype>(pieces, 1, std::max<qsizetype>(1, bytes.size()));
    QList<QByteArray> parts;
    qsizetype at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype length = bytes.size() / count + (i < bytes.size() % count ? 1 : 0);
        parts.append(bytes.mid(at, length));
        at += length;
    }
    return parts;
}

Transmitter::Transmitter(PtyPort& port, TrafficLog& log, QObject* parent)
    : QObject(parent), port_(port), log_(log)
{
    pause_.setSingleShot(true);
    pause_.setInterval(PiecePauseMs);
    connect(&pause_, &QTimer::timeout, this, &Transmitter::pump);
}

void Transmitter::splitNext(int pieces)
{
    splitPieces_ = qMax(1, pieces);
}

void Transmitter::send(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    int pieces = 1;
    if (bytes.size() >= 2) {
        pieces = splitPieces_;
        splitPieces_ = 1;
    }
    bool first = true;
    for (const QByteArray& part : SplitIntoPieces(bytes, pieces)) {
        queue_.append({part, !first});
        first = false;
    }
    pump();
}

void Transmitter::clear()
{
    queue_.clear();
    pause_.stop();
}

void Transmitter::pump()
{
    while (!queue_.isEmpty() && !pause_.isActive()) {
        Piece& next = queue_.front();
        if (next.pauseBefore) {
            next.pauseBefore = false;
            pause_.start();
            return;
        }
        const QByteArray bytes = queue_.takeFirst().bytes;
        if (port_.write(bytes))
            log_.sent(bytes);
        else
            log_.event(QStringLiteral("port not open, dropped: ") + BytesToHexText(bytes));
    }
}
