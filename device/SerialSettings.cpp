// Line settings of the serial link and their stored form in section "cp".

#include "device/SerialSettings.h"

#include "support/IniFile.h"

#include <QRegularExpression>

namespace {

const QString KeyPort = QStringLiteral("Port");
const QString KeyBaudRate = QStringLiteral("BaudRate");
const QString KeyCustomBaudRate = QStringLiteral("CustomBaudRate");
const QString KeyStopBits = QStringLiteral("StopBits");
const QString KeyDataBits = QStringLiteral("DataBits");
const QString KeyParity = QStringLiteral("Parity");
const QString KeyFlowControl = QStringLiteral("FlowControl");
const QString Custom = QStringLiteral("Custom");
constexpr int DefaultBaudRate = 9600;

const FlowFlags HardwareFlow{.ctsFlow = true, .rtsHandshake = true, .xonXoffIn = false, .xonXoffOut = false};
const FlowFlags SoftwareFlow{.ctsFlow = false, .rtsHandshake = false, .xonXoffIn = true, .xonXoffOut = true};
const FlowFlags NoFlow{};

// A stored list value: missing key keeps current, unmatched text gives the default.
void LoadListValue(const IniDocument& file, const QString& key, const QStringList& values,
                   const QString& defaultValue, QString& value)
{
    if (!file.hasKey(SerialSection, key))
        return;
    const QString matched = MatchValue(values, file.readString(SerialSection, key));
    value = matched.isEmpty() ? defaultValue : matched;
}

} // namespace

const QStringList& BaudRateValues()
{
    static const QStringList values{Custom,  "110",    "300",    "600",   "1200",  "2400",
                                    "4800",  "9600",   "14400",  "19200", "38400", "56000",
                                    "57600", "115200", "128000", "256000"};
    return values;
}

const QStringList& DataBitsValues()
{
    static const QStringList values{"5", "6", "7", "8"};
    return values;
}

const QStringList& StopBitsValues()
{
    static const QStringList values{"1", "1.5", "2"};
    return values;
}

const QStringList& ParityValues()
{
    static const QStringList values{"None", "Odd", "Even", "Mark", "Space"};
    return values;
}

const QStringList& FlowControlValues()
{
    static const QStringList values{"Hardware", "Software", "None", Custom};
    return values;
}

QString MatchValue(const QStringList& values, const QString& text)
{
    for (const QString& value : values)
        if (value.compare(text, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString PortDevicePath(const QString& port)
{
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(port);
    if (match.hasMatch()) {
        const int n = match.captured(1).toInt();
        if (n >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    if (port.contains(QLatin1Char('/')))
        return port;
    return QStringLiteral("/dev/") + port;
}

QString SerialSettings::FlowControl() const
{
    if (Flow == HardwareFlow)
        return QStringLiteral("Hardware");
    if (Flow == SoftwareFlow)
        return QStringLiteral("Software");
    if (Flow == NoFlow)
        return QStringLiteral("None");
    return Custom;
}

void SerialSettings::SetFlowControl(const QString& text)
{
    const QString matched = MatchValue(FlowControlValues(), text);
    if (matched == QLatin1String("Hardware"))
        Flow = HardwareFlow;
    else if (matched == QLatin1String("Software"))
        Flow = SoftwareFlow;
    else if (matched == QLatin1String("None"))
        Flow = NoFlow;
}

int SerialSettings::EffectiveBaudRate() const
{
    return BaudRate == Custom ? CustomBaudRate : BaudRate.toInt();
}

void SerialSettings::LoadSettings(const IniFile& ini)
{
    const IniDocument file = ini.Read();
    if (file.hasKey(SerialSection, KeyPort))
        Port = file.readString(SerialSection, KeyPort);
    LoadListValue(file, KeyBaudRate, BaudRateValues(), QStringLiteral("9600"), BaudRate);
    CustomBaudRate = file.readInteger(SerialSection, KeyCustomBaudRate, DefaultBaudRate);
    LoadListValue(file, KeyStopBits, StopBitsValues(), QStringLiteral("1"), StopBits);
    LoadListValue(file, KeyDataBits, DataBitsValues(), QStringLiteral("8"), DataBits);
    LoadListValue(file, KeyParity, ParityValues(), QStringLiteral("None"), Parity);
    if (file.hasKey(SerialSection, KeyFlowControl))
        SetFlowControl(file.readString(SerialSection, KeyFlowControl));
}

void SerialSettings::StoreSettings(IniFile& ini) const
{
    // The file is read once and replaced once.
    IniEdit file(ini);
    StoreSettings(file);
    file.Commit();
}

void SerialSettings::StoreSettings(IniEdit& file) const
{
    file.writeString(SerialSection, KeyPort, Port);
    file.writeString(SerialSection, KeyBaudRate, BaudRate);
    if (BaudRate == Custom)
        file.writeString(SerialSection, KeyCustomBaudRate, QString::number(CustomBaudRate));
    file.writeString(SerialSection, KeyStopBits, StopBits);
    file.writeString(SerialSection, KeyDataBits, DataBits);
    file.writeString(SerialSection, KeyParity, Parity);
    file.writeString(SerialSection, KeyFlowControl, FlowControl());
}
