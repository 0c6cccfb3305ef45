// The simulator's line log.

#include "tools/krv-b7-sim/TrafficLog.h"

#include "keys/KeyCode.h"

TrafficLog::TrafficLog(std::FILE* out, QObject* parent) : QObject(parent), out_(out) {}

void TrafficLog::received(const QByteArray& bytes)
{
    write(QStringLiteral("RX ") + BytesToHexText(bytes));
}

void TrafficLog::sent(const QByteArray& bytes)
{
    write(QStringLiteral("TX ") + BytesToHexText(bytes));
}

void TrafficLog::event(const QString& text)
{
    write(QStringLiteral("EVENT ") + text);
}

void TrafficLog::reply(const QString& text)
{
    write(text);
}

void TrafficLog::help(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        write(line.isEmpty() ? QStringLiteral("HELP") : QStringLiteral("HELP ") + line);
}

void TrafficLog::write(const QString& line)
{
    if (out_) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out_);
        std::fflush(out_);
    }
    emit lineLogged(line);
}
