#pragma once
// The copy of the database file that the Service page makes as a backup, made so that
// neither the original nor the chosen target can end up damaged:
//
// - a target that is the source itself (the same path, a symbolic or a hard link to
//   it) is refused before anything is opened for writing;
// - the copy is written to a new temporary file in the target's folder, flushed to the
//   disk, and only then renamed over the target, so a failure at any point (a full
//   disk, a folder that cannot be written, a read error) leaves the target as it was
//   and no partial file behind;
// - the source is only ever read.
//
//   const int error = CopyDatabaseFile(attachedPath, chosenPath); // 0: copied

#include <QString>

// 0 when the copy is in place under target; otherwise the system's error code (errno)
// of the step that failed, or EINVAL when target is the source itself.
int CopyDatabaseFile(const QString& source, const QString& target);
