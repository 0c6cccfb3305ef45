// Cost of the picture control on the Cyfral reference, against decoding the same
// bytes with Qt's reader alone, measured in the same loop so that drift of the shared
// machine falls on both alike.
//
// MoveThroughPictures: the reference holds 100 rows of JPEG photographs of about 1 MiB
// each (2048 x 1536) in a real archive database. Each iteration moves the data set to
// the next row (the control drops its picture, reads the field, tells the kind, checks
// the declared size, decodes) and paints the control stretched into its 425 x 410
// client area, as the page shows it. "ratio" is that cost per row against a bare
// QImageReader decode of the same row's bytes (goal at most 1.2); the two run in
// alternating order, so neither always finds the bytes warm in the cache.
// "heap_growth_kib" is what the heap grew between the end of the first pass over the
// rows and the end of the run: a control that kept something per row would show here.
//
// MoveThroughBrokenPictures: 100 rows of unreadable pictures (JPEG images cut inside
// their headers, headers declaring 60,000 x 60,000 pixels, garbled bitmaps, fields too
// short to tell). "errors_per_row" should be 1 and "heap_growth_kib" about 0; the time
// of an iteration is the cost of a row, which stays small: a bad picture is refused,
// not decoded at length.

#include "db/ArchiveDatabase.h"
#include "db/CreateDatabase.h"
#include "notepad/uDBImages.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rows = 100;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

QByteArray Jpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A photograph-like picture: gradients with fine noise, which a JPEG encoder cannot
// squeeze much, as it cannot squeeze a real photograph.
QImage Photograph(quint32 seed)
{
    constexpr int Width = 2048;
    constexpr int Height = 1536;
    QImage image(Width, Height, QImage::Format_RGB32);
    quint32 state = seed * 2654435761u + 1; // xorshift: fast, and the same pictures in every run
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 25) - 12;
            line[x] = qRgb(qBound(0, x * 255 / Width + noise, 255), qBound(0, y * 255 / Height + noise, 255),
                           qBound(0, (x + y) * 255 / (Width + Height) - noise, 255));
        }
    }
    return image;
}

// 100 different photographs of at least 1 MiB each: the quality is raised until the
// first one reaches 1 MiB, and the rest are made at that quality.
QList<QByteArray> Photographs()
{
    QList<QByteArray> pictures;
    int quality = 85;
    pictures << Jpeg(Photograph(1), quality);
    while (pictures.first().size() < 1024 * 1024 && quality < 100)
        pictures.first() = Jpeg(Photograph(1), ++quality);
    for (int i = 1; i < Rows; ++i)
        pictures << Jpeg(Photograph(quint32(i + 1)), quality);
    return pictures;
}

QList<QByteArray> BrokenPictures()
{
    const QByteArray small = Jpeg(Photograph(1).scaled(64, 48), 80);
    QByteArray huge = small;
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2), 2);
    qToBigEndian<quint16>(60000, huge.data() + frame + 5);
    qToBigEndian<quint16>(60000, huge.data() + frame + 7);
    const QByteArray kinds[] = {small.left(40), huge, QByteArray("BM") + QByteArray(4096, '\x7F'),
                                QByteArray("\0\0\x01\0\x01", 5)};
    QList<QByteArray> pictures;
    for (int i = 0; i < Rows; ++i)
        pictures << kinds[i % 4];
    return pictures;
}

// A fresh archive whose reference holds the pictures, opened as at start-up, with the
// control bound to it as the Cyfral page binds it.
struct Reference
{
    explicit Reference(const QList<QByteArray>& pictures)
    {
        const QString path = dir.filePath("archive.gdb");
        CreateDatabaseFromSchema(path);
        database.Open(path);
        DataSet& t = database.tPicture();
        for (const QByteArray& bytes : pictures) {
            t.Append();
            t.FieldByName("PICTURE").SetBytes(bytes);
            t.Post();
        }
        t.Reopen();
        image.resize(425, 410);
        image.SetBorderStyle(TpDBImage::Border::None);
        image.SetStretch(true);
        QObject::connect(&image, &TpDBImage::failed, [this] { ++errors; });
        image.SetDataSource(&t);
        image.SetDataField("PICTURE");
    }

    // The next row, round and round.
    void Move()
    {
        DataSet& t = database.tPicture();
        if (t.CurrentRow() + 1 >= t.LoadedCount())
            t.First();
        else
            t.Next();
    }

    QTemporaryDir dir;
    ArchiveDatabase database;
    TpDBImage image;
    int errors = 0;
};

QImage DecodeAlone(const QByteArray& bytes)
{
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

void MoveThroughPictures(benchmark::State& state)
{
    const QList<QByteArray> pictures = Photographs();
    qint64 total = 0;
    for (const QByteArray& bytes : pictures)
        total += bytes.size();
    Reference reference(pictures);
    DataSet& t = reference.database.tPicture();
    QImage target(reference.image.size(), QImage::Format_RGB32);

    double bare = 0;
    double control = 0;
    int64_t moves = 0;
    size_t heapAfterFirstPass = 0;
    bool shownRight = true;
    for (auto _ : state) {
        const int next = (t.CurrentRow() + 1) % Rows;
        const bool bareFirst = moves % 2 == 0;
        Clock::time_point t0;
        Clock::time_point t1;
        Clock::time_point t2;
        Clock::time_point t3;
        QImage alone;
        if (bareFirst) {
            t0 = Clock::now();
            alone = DecodeAlone(pictures[next]);
            t1 = Clock::now();
        }
        t2 = Clock::now();
        reference.Move();
        reference.image.render(&target);
        t3 = Clock::now();
        if (!bareFirst) {
            t0 = Clock::now();
            alone = DecodeAlone(pictures[next]);
            t1 = Clock::now();
        }
        bare += Seconds(t0, t1);
        control += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t2, t3));
        shownRight = shownRight && reference.image.Picture().size() == alone.size() && !alone.isNull();
        if (++moves == Rows)
            heapAfterFirstPass = HeapInUse();
    }
    if (!shownRight || reference.errors != 0)
        state.SkipWithError("the control did not show the pictures it was moved to");
    state.counters["bare_ms"] = bare / double(moves) * 1e3;
    state.counters["control_ms"] = control / double(moves) * 1e3;
    state.counters["ratio"] = control / bare;
    state.counters["picture_kib"] = double(total) / Rows / 1024.0;
    if (moves > Rows)
        state.counters["heap_growth_kib"] = (double(HeapInUse()) - double(heapAfterFirstPass)) / 1024.0;
}
BENCHMARK(MoveThroughPictures)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(10.0);

void MoveThroughBrokenPictures(benchmark::State& state)
{
    // The decoders' complaints about each broken picture are not what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Reference reference(BrokenPictures());
    QImage target(reference.image.size(), QImage::Format_RGB32);
    reference.errors = 0;
    int64_t moves = 0;
    size_t heapAfterFirstPass = 0;
    for (auto _ : state) {
        reference.Move();
        reference.image.render(&target);
        if (++moves == Rows)
            heapAfterFirstPass = HeapInUse();
    }
    qInstallMessageHandler(nullptr);
    if (reference.image.PictureLoaded())
        state.SkipWithError("a broken picture was shown");
    state.counters["errors_per_row"] = double(reference.errors) / double(moves);
    if (moves > Rows)
        state.counters["heap_growth_kib"] = (double(HeapInUse()) - double(heapAfterFirstPass)) / 1024.0;
}
BENCHMARK(MoveThroughBrokenPictures)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace
