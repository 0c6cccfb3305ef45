#pragma once
// Catalog numbers of the messages the key editor shows.

namespace KeyMessages {

constexpr int CheckKey = 92;           // the boxes do not hold a complete key code
constexpr int ClipboardNoCode = 140;   // the clipboard holds no hex digits
constexpr int ClipboardTooShort = 141; // the clipboard's first hex run is under 4 bytes
constexpr int CodeGenerated = 149;     // a random code was put in the editor

} // namespace KeyMessages
