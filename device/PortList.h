#pragma once
// The serial ports present on the machine, with what the system tells about each: its
// description and, for a USB adapter, the identity that stays with the adapter when it
// comes back under another port name (vendor and product identifiers, serial number).
// SystemPortList asks Qt Serial Port; tests list ports of their own.
//
// The identity of the device's adapter is kept in extra keys of section "cp" of the
// settings file (UsbVendorId, UsbProductId, UsbSerialNumber), beside the line
// settings, written when they are and removed when the port has no such identity.

#include <QList>
#include <QString>

#include <optional>

class IniDocument;
class IniEdit;

struct PortIdentity
{
    QString vendorId;     // four hex digits, "0403"
    QString productId;    // four hex digits, "6001"
    QString serialNumber; // empty when the adapter reports none

    // A port without vendor and product identifiers is no USB adapter.
    bool isEmpty() const { return vendorId.isEmpty() || productId.isEmpty(); }
    // "0403:6001 A50285BI", for the operator; empty when there is none.
    QString Text() const;
    bool operator==(const PortIdentity&) const = default;

    static PortIdentity Load(const IniDocument& file);
    // Writes the keys of a USB adapter, removes them for an empty identity.
    void Store(IniEdit& file) const;
};

struct PresentPort
{
    QString name;           // as the operator sees and stores it: "ttyUSB0"
    QString systemLocation; // the device file: "/dev/ttyUSB0"
    QString description;    // "FT232R USB UART"; may be empty
    PortIdentity identity;
};

class PortList
{
public:
    virtual ~PortList() = default;
    virtual QList<PresentPort> AvailablePorts() const = 0;
    // True when the configured port ("COM1", "ttyUSB0", a path) names a device that is
    // there; a pseudo-terminal counts although no list holds it.
    virtual bool Exists(const QString& port) const = 0;

    // The present port the configured one names, if it is listed.
    std::optional<PresentPort> Find(const QString& port) const;
    // The present ports of the given identity.
    QList<PresentPort> WithIdentity(const PortIdentity& identity) const;
};

class SystemPortList : public PortList
{
public:
    QList<PresentPort> AvailablePorts() const override;
    bool Exists(const QString& port) const override;
};
