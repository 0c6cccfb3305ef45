#pragma once
// Pictures as the database stores them: the bytes of an image file, of a kind told by
// their first bytes (a bitmap file, a JPEG image or an icon), decoded through Qt's
// image readers with the format named, never guessed from the content.
//
// The bytes come from anywhere (a file the operator chose, another program writing
// the table), so decoding is guarded: the readers work under an allocation limit, and
// a picture whose header declares more pixels than that limit allows is refused before
// anything is allocated for it. Every refusal is an OperatorError with a text for the
// standard error box.
//
//   const std::optional<PictureKind> kind = StoredPictureKind(bytes); // throws when too short
//   if (kind) image = DecodeStoredPicture(bytes, *kind);               // throws when unreadable

#include "support/ImageLimits.h"

#include <QByteArray>
#include <QImage>

#include <optional>

enum class PictureKind
{
    Bitmap, // a bitmap file: "BM"
    Jpeg,   // a JPEG image: 0xFF 0xD8 0xFF
    Icon    // an icon: the 16-bit little-endian word at offset 2 is 0 or 1
};

// The most a decoded picture may take in memory (32 bits a pixel), in MiB: the limit
// every image reader of the program keeps. Pictures of up to some 33 million pixels
// (a 6000 x 4000 photograph, for example) stay within it.
inline constexpr int PictureMemoryLimitMiB = ImageAllocationLimitMiB;

// The kind of stored bytes, from their first three (a bitmap or a JPEG image) or six
// bytes (an icon); nullopt for any other kind, which is never decoded. Fewer bytes than
// those looked at are a read error (OperatorError).
std::optional<PictureKind> StoredPictureKind(const QByteArray& bytes);

// The picture decoded from bytes of that kind. Throws OperatorError when the header
// declares a picture too large to hold or the reader cannot read the bytes.
QImage DecodeStoredPicture(const QByteArray& bytes, PictureKind kind);

// The picture as the bytes of a bitmap file, as the control writes a pasted picture
// back into the field.
QByteArray BitmapFileImage(const QImage& picture);
