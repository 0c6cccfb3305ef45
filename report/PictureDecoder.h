#pragma once
// Pictures from the bytes of a large-object field, through Qt's image readers only:
// the kind is told to the reader from the first bytes (BMP, JPEG, icon, PNG, GIF) rather
// than guessed, the reader's allocation limit is set, and a picture larger than it
// needs to be on paper is read scaled down, so a hostile or huge file costs little.

#include <QByteArray>
#include <QImage>

namespace PictureDecoder {

// The format name QImageReader takes ("bmp", "jpeg", "ico", "png", "gif"), or empty.
QByteArray FormatOf(const QByteArray& bytes);

// A null image when the bytes hold no picture of a known kind or fail to decode.
// maxSide bounds the longer side of the result in pixels.
QImage Decode(const QByteArray& bytes, int maxSide = 1600);

} // namespace PictureDecoder
