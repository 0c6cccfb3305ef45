// The serial ports present, and the stored identity of the device's adapter.

#include "device/PortList.h"

#include "device/SerialSettings.h"
#include "support/IniFile.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

const QString KeyVendorId = QStringLiteral("UsbVendorId");
const QString KeyProductId = QStringLiteral("UsbProductId");
const QString KeySerialNumber = QStringLiteral("UsbSerialNumber");

QString Hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString PortIdentity::Text() const
{
    if (isEmpty())
        return {};
    const QString ids = vendorId + QLatin1Char(':') + productId;
    return serialNumber.isEmpty() ? ids : ids + QLatin1Char(' ') + serialNumber;
}

PortIdentity PortIdentity::Load(const IniDocument& file)
{
    PortIdentity identity{file.readString(SerialSection, KeyVendorId).toUpper(),
                          file.readString(SerialSection, KeyProductId).toUpper(),
                          file.readString(SerialSection, KeySerialNumber)};
    // Half an identity (a key edited away by hand) identifies nothing.
    return identity.isEmpty() ? PortIdentity{} : identity;
}

void PortIdentity::Store(IniEdit& file) const
{
    if (isEmpty()) {
        for (const QString& key : {KeyVendorId, KeyProductId, KeySerialNumber})
            file.deleteKey(SerialSection, key);
        return;
    }
    file.writeString(SerialSection, KeyVendorId, vendorId);
    file.writeString(SerialSection, KeyProductId, productId);
    if (serialNumber.isEmpty())
        file.deleteKey(SerialSection, KeySerialNumber);
    else
        file.writeString(SerialSection, KeySerialNumber, serialNumber);
}

std::optional<PresentPort> PortList::Find(const QString& port) const
{
    const QString location = PortDevicePath(port);
    for (const PresentPort& present : AvailablePorts())
        if (present.systemLocation == location)
            return present;
    return std::nullopt;
}

QList<PresentPort> PortList::WithIdentity(const PortIdentity& identity) const
{
    QList<PresentPort> found;
    if (identity.isEmpty())
        return found;
    for (const PresentPort& present : AvailablePorts())
        if (present.identity == identity)
            found << present;
    return found;
}

QList<PresentPort> SystemPortList::AvailablePorts() const
{
    QList<PresentPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PresentPort port{info.portName(), info.systemLocation(), info.description(), {}};
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            port.identity = {Hex4(info.vendorIdentifier()), Hex4(info.productIdentifier()),
                             info.serialNumber()};
        ports << port;
    }
    return ports;
}

bool SystemPortList::Exists(const QString& port) const
{
    return QFileInfo::exists(PortDevicePath(port));
}
