// Parsing of the simulator's console commands.

#include "tools/krv-b7-sim/SimCommand.h"

#include "keys/KeyCode.h"

#include <QStringList>

#include <algorithm>

namespace {

std::optional<int> ParseCount(const QString& text, int lowest, int highest)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::variant<SimCommand, QString> WithCounts(SimCommand command, const QStringList& words, int count,
                                             int lowest, int highest)
{
    if (words.size() != count + 1)
        return QStringLiteral("%1 takes %2 number%3")
            .arg(words.front())
            .arg(count)
            .arg(count == 1 ? "" : "s");
    for (int i = 1; i <= count; ++i) {
        const auto value = ParseCount(words.at(i), lowest, highest);
        if (!value)
            return QStringLiteral("not a number from %1 to %2: %3").arg(lowest).arg(highest).arg(words.at(i));
        command.numbers.append(*value);
    }
    return command;
}

// An 8-byte key code given as hex digits over the words from `first` on.
std::optional<QByteArray> ParseCode(const QStringList& words, int first)
{
    const auto code = ParseHexBytes(words.mid(first).join(QString()));
    if (!code || code->size() != KeyCodeLength)
        return std::nullopt;
    return code;
}

std::variant<SimCommand, QString> ParseKey(const QStringList& words)
{
    SimCommand command;
    command.kind = SimCommand::Kind::LayKey;
    if (words.size() < 3)
        return QStringLiteral("usage: key dallas|metakom|cyfral <16 hex digits>");
    const QString family = words.at(1).toLower();
    if (family == QLatin1String("dallas"))
        command.family = DeviceFamily::Dallas;
    else if (family == QLatin1String("metakom"))
        command.family = DeviceFamily::Metakom;
    else if (family == QLatin1String("cyfral"))
        command.family = DeviceFamily::Cyfral;
    else
        return QStringLiteral("unknown key family: ") + words.at(1);
    const auto code = ParseCode(words, 2);
    if (!code)
        return QStringLiteral("a key code is 16 hex digits");
    command.bytes = *code;
    return command;
}

std::variant<SimCommand, QString> ParseBlank(const QStringList& words)
{
    static const QList<std::pair<QString, BlankKind>> kinds = {
        {QStringLiteral("empty"), BlankKind::Empty},       {QStringLiteral("written"), BlankKind::Written},
        {QStringLiteral("nonblank"), BlankKind::NonBlank}, {QStringLiteral("faulty"), BlankKind::Faulty},
        {QStringLiteral("erased"), BlankKind::Erased},
    };
    if (words.size() == 2) {
        for (const auto& [name, kind] : kinds) {
            if (words.at(1).compare(name, Qt::CaseInsensitive) == 0) {
                SimCommand command;
                command.kind = SimCommand::Kind::LayBlank;
                command.blank = kind;
                return command;
            }
        }
    }
    return QStringLiteral("usage: blank empty|written|nonblank|faulty|erased");
}

std::variant<SimCommand, QString> ParseMaster(const QStringList& words)
{
    SimCommand command;
    command.kind = SimCommand::Kind::LayMaster;
    const QString which = words.size() == 2 ? words.at(1).toLower() : QString();
    if (which == QLatin1String("good") || which == QLatin1String("bad")) {
        command.good = which == QLatin1String("good");
        return command;
    }
    const auto code = words.size() >= 2 ? ParseCode(words, 1) : std::nullopt;
    if (!code)
        return QStringLiteral("usage: master good|bad|<16 hex digits>");
    command.bytes = *code;
    return command;
}

std::variant<SimCommand, QString> ParseMasterKey(const QStringList& words)
{
    SimCommand command;
    command.kind = SimCommand::Kind::MasterKey;
    if (words.size() == 2 && words.at(1).compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return command;
    const auto code = words.size() >= 2 ? ParseCode(words, 1) : std::nullopt;
    if (!code)
        return QStringLiteral("usage: masterkey <16 hex digits>|none");
    command.bytes = *code;
    return command;
}

std::variant<SimCommand, QString> ParsePassword(const QStringList& words)
{
    SimCommand command;
    command.kind = SimCommand::Kind::Password;
    if (words.size() > 2)
        return QStringLiteral("usage: password [1 to %1 digits]").arg(MaxPasswordDigits);
    if (words.size() == 2) {
        const QString& digits = words.at(1);
        const bool allDigits =
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!allDigits || digits.size() > MaxPasswordDigits)
            return QStringLiteral("a password is 1 to %1 digits, or none: ").arg(MaxPasswordDigits) + digits;
        command.digits = digits;
    }
    return command;
}

SimCommand Plain(SimCommand::Kind kind)
{
    SimCommand command;
    command.kind = kind;
    return command;
}

} // namespace

std::optional<QByteArray> ParseHexBytes(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return QByteArray::fromHex(digits.toLatin1());
}

std::variant<SimCommand, QString> ParseSimCommand(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("empty command");
    const QString keyword = words.front().toLower();
    const auto alone = [&](SimCommand::Kind kind) -> std::variant<SimCommand, QString> {
        if (words.size() != 1)
            return keyword + QStringLiteral(" takes no arguments");
        return Plain(kind);
    };
    if (keyword == QLatin1String("key"))
        return ParseKey(words);
    if (keyword == QLatin1String("blank"))
        return ParseBlank(words);
    if (keyword == QLatin1String("master"))
        return ParseMaster(words);
    if (keyword == QLatin1String("masterkey"))
        return ParseMasterKey(words);
    if (keyword == QLatin1String("password"))
        return ParsePassword(words);
    if (keyword == QLatin1String("split"))
        return WithCounts(Plain(SimCommand::Kind::Split), words, 1, 1, 255);
    if (keyword == QLatin1String("raw")) {
        const auto bytes = ParseHexBytes(words.mid(1).join(QString()));
        if (!bytes || bytes->isEmpty())
            return QStringLiteral("usage: raw <hex bytes>");
        SimCommand command = Plain(SimCommand::Kind::Raw);
        command.bytes = *bytes;
        return command;
    }
    if (keyword == QLatin1String("replay"))
        return alone(SimCommand::Kind::Replay);
    if (keyword == QLatin1String("limit"))
        return WithCounts(Plain(SimCommand::Kind::Limit), words, 1, 0, 65535);
    if (keyword == QLatin1String("written"))
        return WithCounts(Plain(SimCommand::Kind::Written), words, 1, 0, 65535);
    if (keyword == QLatin1String("erased"))
        return WithCounts(Plain(SimCommand::Kind::Erased), words, 1, 0, 65535);
    if (keyword == QLatin1String("counters"))
        return WithCounts(Plain(SimCommand::Kind::Counters), words, 3, 0, 65535);
    if (keyword == QLatin1String("help"))
        return alone(SimCommand::Kind::Help);
    if (keyword == QLatin1String("hangup"))
        return alone(SimCommand::Kind::Hangup);
    if (keyword == QLatin1String("quit"))
        return alone(SimCommand::Kind::Quit);
    return QStringLiteral("unknown command: ") + words.front();
}
