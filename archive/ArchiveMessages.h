#pragma once
// Catalog numbers of the messages the key archive shows.

namespace ArchiveMessages {

constexpr int AlreadyAdded = 79;   // the key just read is the newest archive row already
constexpr int ReadModeFirst = 120; // loading a row back needs read mode
constexpr int KeyAdded = 124;      // a row was loaded back into the editor

} // namespace ArchiveMessages
