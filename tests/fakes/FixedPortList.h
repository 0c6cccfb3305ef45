#pragma once
// The ports present, as a test lays them out: a list of ports with their descriptions
// and adapter identities, and device paths that exist without being listed (a
// pseudo-terminal). Nothing of the machine's own ports shows through.

#include "device/PortList.h"
#include "device/SerialSettings.h"

#include <QStringList>

class FixedPortList : public PortList
{
public:
    QList<PresentPort> ports;
    QStringList unlistedDevices; // device paths

    // A USB adapter at /dev/<name>.
    void addAdapter(const QString& name, const PortIdentity& identity,
                    const QString& description = QStringLiteral("USB Serial"))
    {
        ports << PresentPort{name, QStringLiteral("/dev/") + name, description, identity};
    }

    QList<PresentPort> AvailablePorts() const override { return ports; }
    bool Exists(const QString& port) const override
    {
        return Find(port).has_value() || unlistedDevices.contains(PortDevicePath(port));
    }
};
