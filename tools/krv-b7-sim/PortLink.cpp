// The stable symbolic link to the simulator's pseudo-terminal.

#include "tools/krv-b7-sim/PortLink.h"

#include <QFile>
#include <QFileInfo>

PortLink::~PortLink()
{
    if (!linkPath_.isEmpty() && QFileInfo(linkPath_).symLinkTarget() == target_)
        QFile::remove(linkPath_);
}

bool PortLink::create(const QString& linkPath, const QString& target, QString* error)
{
    const QFileInfo existing(linkPath);
    if (existing.isSymLink()) {
        if (!QFile::remove(linkPath)) {
            *error = QStringLiteral("cannot replace the old link %1").arg(linkPath);
            return false;
        }
    } else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a link; not replaced").arg(linkPath);
        return false;
    }
    if (!QFile::link(target, linkPath)) {
        *error = QStringLiteral("cannot create the link %1").arg(linkPath);
        return false;
    }
    linkPath_ = linkPath;
    target_ = QFileInfo(linkPath).symLinkTarget();
    return true;
}
