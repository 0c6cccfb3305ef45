#pragma once
// Picture files made in memory for the picture tests: an image encoded by Qt's own
// writers, and a JPEG image whose header declares another size than its data holds.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <stdexcept>

inline QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("cannot encode a test picture as " + std::string(format));
    return bytes;
}

inline QImage Solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The JPEG image with the size in its frame header (SOF0, as Qt's writer makes it)
// replaced; the data that follows is left as it is.
inline QByteArray WithDeclaredJpegSize(QByteArray jpeg, int width, int height)
{
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2), 2);
    if (frame < 0)
        throw std::runtime_error("the test JPEG has no baseline frame header");
    // Marker, length (2), precision (1), height (2), width (2).
    qToBigEndian<quint16>(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + frame + 7);
    return jpeg;
}
