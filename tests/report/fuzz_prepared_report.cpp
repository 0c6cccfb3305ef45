// Fuzz target for saved prepared reports: random bytes are read both as a whole file and
// as the payload of a file with a correct length and checksum (so the fuzzer reaches
// past the checksum); a report that reads is written again and must read back the same,
// and its first page is drawn. Anything but OperatorError is a failure.

#include "report/PagePainter.h"
#include "report/PreparedReportFile.h"
#include "support/OperatorError.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

void Check(const QByteArray& file)
{
    try {
        const PreparedReport report = PreparedReportFile::Deserialize(file);
        const PreparedReport again = PreparedReportFile::Deserialize(PreparedReportFile::Serialize(report));
        if (again.PageCount() != report.PageCount() || again.styles.size() != report.styles.size())
            __builtin_trap(); // the round trip changed the report
        if (!report.IsEmpty() && report.pages.front().items.size() < 200) {
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            PaintPage(painter, report, 0, QRectF(0, 0, 64, 64));
        }
    } catch (const OperatorError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts for drawing texts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(bytes);
    QByteArray file("KRVFRP1\n");
    char length[8];
    qToLittleEndian(quint64(bytes.size()), length);
    file.append(length, 8);
    file += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    Check(file + bytes);
    return 0;
}
