// Decoding pictures through QImageReader with the format told and an allocation limit.

#include "report/PictureDecoder.h"

#include "support/ImageLimits.h"

#include <QBuffer>
#include <QImageReader>

namespace PictureDecoder {

// Chooses a reader format from the leading bytes and decodes with QImageReader, bounding the
// result's longer side. FormatOf feeds Decode, and an unrecognised prefix stops decoding before
// any reader is made.
QByteArray FormatOf(const QByteArray& bytes)
{
    if (bytes.startsWith("BM"))
        return "bmp";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith(QByteArray("\x00\x00\x01\x00", 4)))
        return "ico";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.startsWith("GIF8"))
        return "gif";
    return {};
}

QImage Decode(const QByteArray& bytes, int maxSide)
{
    const QByteArray format = FormatOf(bytes);
    if (format.isEmpty())
        return {};
    QImageReader::setAllocationLimit(ImageAllocationLimitMiB);
    // QBuffer needs a modifiable array, so the bytes are copied first.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The reader must use the format found by FormatOf instead of probing the content.
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // When the header gives a size, decoding is already scaled: 4000 × 3000 with maxSide 1600
    // becomes 1600 × 1200. The check after reading covers readers that report no size.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image))
        return {};
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace PictureDecoder
