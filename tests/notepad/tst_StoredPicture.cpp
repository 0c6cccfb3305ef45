// Stored pictures: the kind told by the first bytes, decoding through Qt's readers,
// refusals of short, unreadable and absurdly large pictures, the bitmap file written
// back, and the size limit of a picture file chosen for loading.

#include "PictureBytes.h"

#include "notepad/PictureFile.h"
#include "notepad/StoredPicture.h"
#include "support/OperatorError.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

// Tests for the functions that read stored picture bytes: telling a picture's kind from its first
// few bytes, decoding it through Qt's image readers, writing a picture out as a bitmap file, and
// reading a picture file from disk under a size limit. Most checks are data-driven: each `_data`
// slot adds named rows, and the slot of the same name reads them back with QFETCH. Failures are
// taken as OperatorError text through ErrorOf and compared word for word. The metatype declaration
// lets `std::optional<PictureKind>` be a QTest column. Shared picture builders come from
// PictureBytes.h.
Q_DECLARE_METATYPE(std::optional<PictureKind>)

namespace {

// Builds bytes from integers, each narrowed to one char, so 0xFF becomes the byte FF and zeros
// stay in the array; a `QByteArray` built from a plain string literal would stop at its first nul.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// The error text of an action expected to fail with OperatorError; empty when it did not.
template <typename Action> QString ErrorOf(Action&& action)
{
    try {
        // Only OperatorError is caught; any other exception leaves the test and fails it.
        action();
    } catch (const OperatorError& error) {
        return error.text();
    }
    return {};
}

// A picture whose every pixel differs from its neighbours, so a decode that shifts,
// flips or drops a line cannot pass for the original.
QImage Pattern(int width, int height)
{
    // Worked values: pixel (1,0) is (40,0,25) and pixel (0,1) is (0,60,25).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, (x + y) * 25 % 256));
    }
    return image;
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in `_data` supplies the rows for the slot
// without that suffix.
class StoredPictureTest : public QObject
{
    Q_OBJECT

private slots:
    void kind_isToldByTheFirstBytesOnly_data();
    void kind_isToldByTheFirstBytesOnly();
    void fewerBytesThanThoseLookedAt_areAReadError_data();
    void fewerBytesThanThoseLookedAt_areAReadError();
    void eachKind_decodesThroughQtsReaders_data();
    void eachKind_decodesThroughQtsReaders();
    void truncatedOrGarbledBytes_areAReadError_data();
    void truncatedOrGarbledBytes_areAReadError();
    void absurdDeclaredSize_isRefusedBeforeDecoding_data();
    void absurdDeclaredSize_isRefusedBeforeDecoding();
    void bitmapFileImage_readsBackPixelForPixel();
    void pictureFile_isReadUnchanged_upToTheLimit_data();
    void pictureFile_isReadUnchanged_upToTheLimit();
    void pictureFile_thatCannotBeRead_isRefused();
};

void StoredPictureTest::kind_isToldByTheFirstBytesOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<PictureKind>>("kind");

    // An empty optional stands for "none of the three kinds" in the expected column.
    const std::optional<PictureKind> other;
    // The length 6 is given because the literal holds nul bytes.
    QTest::newRow("bitmap file") << QByteArray("BM6\0\0\0", 6) << std::optional(PictureKind::Bitmap);
    QTest::newRow("BM and one more byte") << QByteArray("BMx") << std::optional(PictureKind::Bitmap);
    QTest::newRow("JPEG/JFIF") << Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}) << std::optional(PictureKind::Jpeg);
    // Three bytes are enough when they start like a JPEG image; the "looked" counts further down
    // show that only the non-matching cases need six.
    QTest::newRow("JPEG, three bytes") << Bytes({0xFF, 0xD8, 0xFF}) << std::optional(PictureKind::Jpeg);
    // Going by the rows, the icon rule reads the little-endian word at offset 2 and accepts 0 or
    // 1: here it is 1, and in the next row it is 0.
    QTest::newRow("icon") << Bytes({0, 0, 1, 0, 1, 0}) << std::optional(PictureKind::Icon);
    QTest::newRow("word 0 at offset 2")
        << Bytes({'a', 'b', 0, 0, 'c', 'd'}) << std::optional(PictureKind::Icon);
    // Not a JPEG image by its third byte, so the icon rule decides.
    QTest::newRow("FF D8 00 00") << Bytes({0xFF, 0xD8, 0, 0, 0, 0}) << std::optional(PictureKind::Icon);
    // The word at offset 2 is 2 here, so the picture is no kind.
    QTest::newRow("cursor") << Bytes({0, 0, 2, 0, 1, 0}) << other;
    // Bytes 00 01 at offset 2 make the little-endian word 256, not 0 or 1.
    QTest::newRow("word 256 at offset 2") << Bytes({0, 0, 0, 1, 1, 0}) << other;
    QTest::newRow("PNG") << Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) << other;
    QTest::newRow("GIF") << QByteArray("GIF89a") << other;
    // The "BM" match is case-sensitive.
    QTest::newRow("lower-case bm") << QByteArray("bm6xyz") << other;
    QTest::newRow("text") << QByteArray("hello, world") << other;
}

void StoredPictureTest::kind_isToldByTheFirstBytesOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<PictureKind>, kind);
    QCOMPARE(StoredPictureKind(bytes), kind);
}

void StoredPictureTest::fewerBytesThanThoseLookedAt_areAReadError_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("looked");

    // With fewer than 3 bytes the message names 3, since "BM" and FF D8 FF are decided within
    // three bytes; three to five bytes that match neither start need all six bytes for the icon
    // rule.
    QTest::newRow("one byte") << QByteArray("B") << 3;
    QTest::newRow("BM alone") << QByteArray("BM") << 3;
    QTest::newRow("FF D8") << Bytes({0xFF, 0xD8}) << 3;
    QTest::newRow("three bytes, neither kind") << QByteArray("GIF") << 6;
    QTest::newRow("five bytes of an icon") << Bytes({0, 0, 1, 0, 1}) << 6;
}

void StoredPictureTest::fewerBytesThanThoseLookedAt_areAReadError()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, looked);
    // The kind itself is thrown away; only the error text is checked.
    const QString error = ErrorOf([&] { StoredPictureKind(bytes); });
    QCOMPARE(error, QString("The stored picture is too short: %1 bytes, where its first %2 tell its kind.")
                        .arg(bytes.size())
                        .arg(looked));
}

void StoredPictureTest::eachKind_decodesThroughQtsReaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureKind>("kind");
    // Lossless formats must give back the exact colour. For JPEG at quality 95, each channel may
    // drift by up to 6.
    QTest::addColumn<int>("tolerance"); // a JPEG image is lossy

    const QImage picture = Solid(40, 30, QColor(200, 30, 40));
    QTest::newRow("bitmap") << Encoded(picture, "bmp") << PictureKind::Bitmap << 0;
    QTest::newRow("JPEG") << Encoded(picture, "jpeg", 95) << PictureKind::Jpeg << 6;
    QTest::newRow("icon") << Encoded(picture, "ico") << PictureKind::Icon << 0;
}

void StoredPictureTest::eachKind_decodesThroughQtsReaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PictureKind, kind);
    QFETCH(int, tolerance);
    QCOMPARE(StoredPictureKind(bytes), std::optional(kind));
    const QImage picture = DecodeStoredPicture(bytes, kind);
    QCOMPARE(picture.size(), QSize(40, 30));
    // Two opposite corners and the centre of the 40 x 30 picture.
    for (const QPoint at : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15)}) {
        const QColor colour = picture.pixelColor(at);
        QVERIFY2(qAbs(colour.red() - 200) <= tolerance && qAbs(colour.green() - 30) <= tolerance &&
                     qAbs(colour.blue() - 40) <= tolerance,
                 qPrintable(colour.name()));
    }
    // Decoding must leave Qt's global reader allocation limit (in MiB) set to the program's own
    // limit.
    QCOMPARE(QImageReader::allocationLimit(), PictureMemoryLimitMiB);
}

void StoredPictureTest::truncatedOrGarbledBytes_areAReadError_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureKind>("kind");

    const QImage picture = Pattern(40, 30);
    // Each kind is encoded from the same patterned picture and then cut at two lengths inside its
    // headers.
    for (const auto& [name, format, kind] : {std::tuple{"bitmap", "bmp", PictureKind::Bitmap},
                                             std::tuple{"JPEG image", "jpeg", PictureKind::Jpeg},
                                             std::tuple{"icon", "ico", PictureKind::Icon}}) {
        const QByteArray whole = Encoded(picture, format);
        // Cut inside the headers. (A bitmap whose pixel rows run short is read as far
        // as it goes: that the reader can read.)
        QTest::addRow("%s cut at 14 bytes", name) << whole.left(14) << kind;
        QTest::addRow("%s cut at 30 bytes", name) << whole.left(30) << kind;
    }
    // The kind test passes on "BM" alone, so decoding is what has to reject the zeroed header.
    QTest::newRow("BM and noughts") << (QByteArray("BM") + QByteArray(60, '\0')) << PictureKind::Bitmap;
    QTest::newRow("JPEG start and noughts")
        << (Bytes({0xFF, 0xD8, 0xFF}) + QByteArray(60, '\0')) << PictureKind::Jpeg;
    // The little-endian count at offset 4 of an icon header is zero, so it declares no images.
    QTest::newRow("icon of no images") << Bytes({0, 0, 1, 0, 0, 0}) << PictureKind::Icon;
    // The zero word at offset 2 makes this an icon by kind, though nothing after it is an icon
    // directory.
    QTest::newRow("word 0, no icon at all") << QByteArray("ab\0\0cdefgh", 10) << PictureKind::Icon;
}

void StoredPictureTest::truncatedOrGarbledBytes_areAReadError()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PictureKind, kind);
    QCOMPARE(StoredPictureKind(bytes), std::optional(kind));
    const QString error = ErrorOf([&] { DecodeStoredPicture(bytes, kind); });
    // Only the frame of the message is fixed; the text after ": " comes from Qt's reader and
    // varies by format.
    QVERIFY2(error.startsWith("The stored ") && error.contains(" cannot be read: "), qPrintable(error));
}

void StoredPictureTest::absurdDeclaredSize_isRefusedBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureKind>("kind");
    QTest::addColumn<QString>("error");

    // The forged JPEG headers come from a small real picture, so the bytes after the size fields
    // still parse.
    const QByteArray jpeg = Encoded(Pattern(40, 30), "jpeg");
    QTest::newRow("JPEG of 60,000 x 60,000")
        << WithDeclaredJpegSize(jpeg, 60000, 60000) << PictureKind::Jpeg
        << "The stored JPEG image declares 60000 x 60000 pixels, more than a "
           "picture may have.";
    // Just over the limit: 5793 x 5793 x 4 bytes is more than 128 MiB.
    QTest::newRow("JPEG just over the limit")
        << WithDeclaredJpegSize(jpeg, 5793, 5793) << PictureKind::Jpeg
        << "The stored JPEG image declares 5793 x 5793 pixels, more than a "
           "picture may have.";

    // A bitmap header declaring 60,000 x 60,000: the reader itself finds too few
    // bytes for it and refuses without allocating.
    QByteArray bitmap = Encoded(Pattern(40, 30), "bmp");
    // In a BMP file the little-endian signed width sits at offset 18 and the height at offset 22,
    // after the 14-byte file header and the 4-byte info-header size.
    qToLittleEndian<qint32>(60000, bitmap.data() + 18);
    qToLittleEndian<qint32>(60000, bitmap.data() + 22);
    // The bitmap case is refused by the reader itself, so its message is the reader's message, not
    // the size message used for JPEG.
    QTest::newRow("bitmap of 60,000 x 60,000")
        << bitmap << PictureKind::Bitmap << "The stored bitmap cannot be read: Unable to read image data";
}

void StoredPictureTest::absurdDeclaredSize_isRefusedBeforeDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PictureKind, kind);
    QFETCH(QString, error);
    // The whole message is compared, so a wrong size in the text or a different refusal path
    // fails.
    QCOMPARE(ErrorOf([&] { DecodeStoredPicture(bytes, kind); }), error);
}

void StoredPictureTest::bitmapFileImage_readsBackPixelForPixel()
{
    // Seven pixels across gives an odd row width, so row padding in the written file gets
    // exercised.
    const QImage picture = Pattern(7, 5);
    const QByteArray file = BitmapFileImage(picture);
    QVERIFY(file.startsWith("BM"));
    // Bytes 2 to 5 of a BMP file header hold the total file size in little-endian order.
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 2),
             quint32(file.size())); // the file header's size
    QCOMPARE(StoredPictureKind(file), std::optional(PictureKind::Bitmap));
    // The decoded image is converted to the same RGB32 format as the original before the
    // pixel-for-pixel comparison.
    QCOMPARE(DecodeStoredPicture(file, PictureKind::Bitmap).convertToFormat(QImage::Format_RGB32), picture);
}

void StoredPictureTest::pictureFile_isReadUnchanged_upToTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("stored");

    QTest::newRow("small") << qint64(1000) << true;
    QTest::newRow("empty") << qint64(0) << true;
    // The limit is inclusive: a file of exactly PictureFileLimit bytes is still read.
    QTest::newRow("exactly 16 MiB") << PictureFileLimit << true;
    QTest::newRow("one byte more") << PictureFileLimit + 1 << false;
    // The multiplication happens in qint64, so it cannot overflow an int.
    QTest::newRow("100 MiB") << qint64(100) * 1024 * 1024 << false;
}

void StoredPictureTest::pictureFile_isReadUnchanged_upToTheLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, stored);
    QTemporaryDir dir;
    const QString name = dir.filePath("key.jpg");
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The literal is ten bytes long, and only the first min(size, 10) of them are written, so
        // the empty case writes nothing.
        QVERIFY(file.write("\xFF\xD8\xFF\xE0 start", qMin<qint64>(size, 10)) == qMin<qint64>(size, 10));
        QVERIFY(file.resize(size)); // the rest reads as noughts
    }
    QByteArray bytes;
    // On refusal, `bytes` keeps its empty value.
    const QString error = ErrorOf([&] { bytes = ReadPictureFile(name); });
    if (stored) {
        QCOMPARE(error, QString());
        QCOMPARE(bytes.size(), size);
        // `left(int(size))` trims the expected start to the file's length; with size 0 both sides
        // are empty.
        QCOMPARE(bytes.left(10), QByteArray("\xFF\xD8\xFF\xE0 start", 10).left(int(size)));
    } else {
        // The path in the message uses the platform's native separators.
        QCOMPARE(error,
                 QString("The file \"%1\" is larger than 16 MB, the most a picture may take; it is not "
                         "stored.")
                     .arg(QDir::toNativeSeparators(name)));
    }
}

void StoredPictureTest::pictureFile_thatCannotBeRead_isRefused()
{
    QTemporaryDir dir;
    // The fresh temporary directory does not hold this file, so the open fails.
    const QString name = dir.filePath("missing.jpg");
    const QString error = ErrorOf([&] { ReadPictureFile(name); });
    QVERIFY2(
        error.startsWith(QString("The file \"%1\" cannot be read: ").arg(QDir::toNativeSeparators(name))),
        qPrintable(error));
}

// A test main with no GUI application; these tests need only image decoding.
QTEST_GUILESS_MAIN(StoredPictureTest)
#include "tst_StoredPicture.moc"
