#pragma once
// Line settings of the serial link to the device, their fixed value lists, and their
// stored form in section "cp" of the settings file. Also maps the port names the
// operator sees ("COM1", "ttyUSB0", a full path) to device paths. No I/O beyond the
// settings file.

#include <QString>
#include <QStringList>

class IniEdit;
class IniFile;

// The line flags behind the "Flow control" choice.
struct FlowFlags
{
    bool ctsFlow = false;      // output waits while CTS is low
    bool rtsHandshake = false; // RTS follows the input queue; otherwise it is held off
    bool xonXoffIn = false;    // the program sends XON/XOFF for its input
    bool xonXoffOut = false;   // output obeys XON/XOFF from the device

    bool operator==(const FlowFlags&) const = default;
};

struct SerialSettings
{
    QString Port = QStringLiteral("COM1");
    QString BaudRate = QStringLiteral("9600"); // a value of BaudRateValues(); "Custom" uses CustomBaudRate
    int CustomBaudRate = 9600;
    QString DataBits = QStringLiteral("8");
    QString StopBits = QStringLiteral("1");
    QString Parity = QStringLiteral("None");
    FlowFlags Flow;

    // "Hardware", "Software" or "None" when the flags are exactly that set, else "Custom".
    QString FlowControl() const;
    // Sets the flags of "Hardware", "Software" or "None" (any letter case); "Custom" and
    // texts that match nothing leave the flags as they are.
    void SetFlowControl(const QString& text);

    // Bits per second the line runs at.
    int EffectiveBaudRate() const;

    // Reads section "cp": a missing key leaves the current value; a text that matches
    // none of its value list (letter case ignored) gives that setting's default; a
    // missing CustomBaudRate gives 9600.
    void LoadSettings(const IniFile& file);
    // Writes section "cp"; CustomBaudRate only when BaudRate is "Custom". Other keys
    // of the section are left as they are.
    void StoreSettings(IniFile& file) const;
    void StoreSettings(IniEdit& file) const;

    bool operator==(const SerialSettings&) const = default;
};

inline const QString SerialSection = QStringLiteral("cp");

const QStringList& BaudRateValues();
const QStringList& DataBitsValues();
const QStringList& StopBitsValues();
const QStringList& ParityValues();
const QStringList& FlowControlValues();

// The entry of values equal to text regardless of letter case; empty when none is.
QString MatchValue(const QStringList& values, const QString& text);

// "COMn" (n >= 1, any letter case) is the n-th serial device /dev/ttyS(n-1); a name
// holding a "/" is a path used as it is; any other name is a device in /dev.
QString PortDevicePath(const QString& port);
