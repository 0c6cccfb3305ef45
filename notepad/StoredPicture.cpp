// Telling and decoding stored pictures, under the program's allocation limit.

#include "notepad/StoredPicture.h"

#include "support/OperatorError.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

namespace {

QString KindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bitmap:
        return QStringLiteral("bitmap");
    case PictureKind::Jpeg:
        return QStringLiteral("JPEG image");
    case PictureKind::Icon:
        return QStringLiteral("icon");
    }
    return {};
}

// The format name handed to the reader; because content detection is switched off below, this
// alone picks the decoder.
const char* ReaderFormat(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bitmap:
        return "bmp";
    case PictureKind::Jpeg:
        return "jpeg";
    case PictureKind::Icon:
        return "ico";
    }
    return "";
}

[[noreturn]] void TooShort(const QByteArray& bytes, int looked)
{
    throw OperatorError(QStringLiteral("The stored picture is too short: %1 bytes, where its first %2 "
                                       "tell its kind.")
                            .arg(bytes.size())
                            .arg(looked));
}

} // namespace

// The bitmap and JPEG checks need three bytes, the icon check six. For example, two bytes "BM"
// throw at once, while four bytes 00 00 01 00 pass the first check and then throw asking for 6.
std::optional<PictureKind> StoredPictureKind(const QByteArray& bytes)
{
    if (bytes.size() < 3)
        TooShort(bytes, 3);
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    if (b[0] == 'B' && b[1] == 'M')
        return PictureKind::Bitmap;
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return PictureKind::Jpeg;
    if (bytes.size() < 6)
        TooShort(bytes, 6);
    // Only the word at offset 2 is tested: bytes xx xx 01 00 give 1, an icon; any other value is
    // an unknown kind.
    const quint16 type = qFromLittleEndian<quint16>(b + 2);
    if (type == 0 || type == 1)
        return PictureKind::Icon;
    return std::nullopt;
}

QImage DecodeStoredPicture(const QByteArray& bytes, PictureKind kind)
{
    // The limit is the readers' own, kept for every image the process reads; it is
    // set here so no picture is ever decoded without it.
    QImageReader::setAllocationLimit(PictureMemoryLimitMiB);

    QByteArray shared = bytes; // the buffer reads the field's bytes without copying them
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, ReaderFormat(kind));
    // Bytes told as one kind are never passed to another format's reader.
    reader.setDecideFormatFromContent(false);

    // The size a header declares is read before anything is allocated for the picture.
    const QSize declared = reader.size();
    // Four bytes a pixel, multiplied in 64 bits so that, for example, 100000 x 100000 gives
    // 40,000,000,000 instead of overflowing. A size the header does not tell is invalid and skips
    // this check, leaving only the allocation limit.
    if (declared.isValid() &&
        qint64(declared.width()) * declared.height() * 4 > qint64(PictureMemoryLimitMiB) * 1024 * 1024)
        throw OperatorError(QStringLiteral("The stored %1 declares %2 x %3 pixels, more than a picture "
                                           "may have.")
                                .arg(KindName(kind))
                                .arg(declared.width())
                                .arg(declared.height()));

    QImage picture;
    // A failed read and a null image both end in the reader's own error text.
    if (!reader.read(&picture) || picture.isNull())
        throw OperatorError(
            QStringLiteral("The stored %1 cannot be read: %2").arg(KindName(kind), reader.errorString()));
    return picture;
}

// Writes into a fresh array through a buffer; its bytes are what UpdateData stores in the field.
QByteArray BitmapFileImage(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture))
        throw OperatorError(
            QStringLiteral("The picture cannot be stored as a bitmap: %1").arg(writer.errorString()));
    return bytes;
}
