#pragma once
// A symbolic link at a fixed path that points at the simulator's pseudo-terminal, so a
// settings file can name a stable port. A link left behind by an earlier run is
// replaced; any other file at the path is left alone and reported. The link is
// removed again when this object goes, if it still points at our terminal.

#include <QString>

class PortLink
{
public:
    PortLink() = default;
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Points linkPath at target; on failure returns false and sets error.
    bool create(const QString& linkPath, const QString& target, QString* error);

private:
    QString linkPath_;
    QString target_;
};
