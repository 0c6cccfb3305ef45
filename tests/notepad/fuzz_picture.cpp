// Fuzz target for the picture path: random bytes stored in the PICTURE field of the
// reference's row reach the picture control as they would from the database (the
// field changes, the control loads the picture), and the control is painted into a
// small image, stretched and at natural size. Unreadable bytes must end as an error
// for the error box, never as a crash, and no picture may take more memory than the
// readers' limit allows (the fuzzer's -rss_limit_mb catches one that does).

#include "db/ArchiveDatabase.h"
#include "db/CreateDatabase.h"
#include "notepad/uDBImages.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct Rig
{
    Rig()
    {
        const QString path = dir.filePath(QStringLiteral("archive.gdb"));
        CreateDatabaseFromSchema(path);
        database.Open(path);
        DataSet& t = database.tPicture();
        t.Append();
        t.FieldByName(QStringLiteral("PICNAME")).SetString(QStringLiteral("fuzz"));
        t.Post();
        image.setObjectName(QStringLiteral("pDBImage1"));
        image.resize(64, 48);
        image.SetDataSource(&t);
        image.SetDataField(QStringLiteral("PICTURE"));
    }

    QTemporaryDir dir;
    ArchiveDatabase database;
    TpDBImage image;
};

Rig* rig = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The decoders' warnings about corrupt data would only slow the run down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static Rig instance;
    rig = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DataSet& t = rig->database.tPicture();
    // Each input starts from the stored row (no picture), so it is judged alone.
    t.Cancel();
    t.Edit();
    t.FieldByName(QStringLiteral("PICTURE"))
        .SetBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    TpDBImage& image = rig->image;
    const QImage& picture = image.Picture();
    if (!picture.isNull() && qint64(picture.sizeInBytes()) > qint64(PictureMemoryLimitMiB) * 1024 * 1024)
        __builtin_trap(); // a picture beyond the limit was decoded

    QImage target(image.size(), QImage::Format_RGB32);
    for (const bool stretch : {true, false}) {
        image.SetStretch(stretch);
        image.render(&target);
    }
    return 0;
}
