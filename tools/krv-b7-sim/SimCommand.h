#pragma once
// The simulator's console language: one command per line, keywords in any case, as
// typed on standard input or issued by the window's buttons. Parsing only; the
// Simulator carries the commands out.

#include "tools/krv-b7-sim/DeviceModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

struct SimCommand
{
    enum class Kind
    {
        LayKey,
        LayBlank,
        LayMaster,
        Split,
        Raw,
        Replay,
        Limit,
        Written,
        Erased,
        Counters,
        Password,
        MasterKey,
        Help,
        Hangup,
        Quit
    };
    Kind kind = Kind::Quit;
    DeviceFamily family = DeviceFamily::Dallas; // LayKey
    BlankKind blank = BlankKind::Empty;         // LayBlank
    bool good = false;                          // LayMaster without a code
    QByteArray bytes;   // LayKey and LayMaster (8 bytes, or none for good|bad), MasterKey (8, or none), Raw
    QString digits;     // Password: 0 to 8 decimal digits
    QList<int> numbers; // Split, Limit, Written, Erased (one), Counters (three)
};

// The command on the line, or the reason it cannot be read.
std::variant<SimCommand, QString> ParseSimCommand(const QString& line);

// Hex digits in pairs, either case, spaces anywhere; nullopt for anything else or an
// odd number of digits.
std::optional<QByteArray> ParseHexBytes(const QString& text);
