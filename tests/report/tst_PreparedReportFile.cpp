// The saved prepared-report file: a report with every kind of item, style and a picture
// comes back the same and draws the same; damaged, cut, extended and hostile files are
// refused with a message saying so, without allocating what their counts claim.

#include "ReportPages.h"

#include "report/PreparedReportFile.h"
#include "support/OperatorError.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Gives every kind of data a place: a default style and one with every field set, one picture, and
// a portrait and a landscape page. Each page has a text, a line and a picture item.
PreparedReport Sample()
{
    PreparedReport report;
    report.title = "Справочник цифралов";
    ItemStyle plain;
    ItemStyle fancy;
    fancy.family = "DejaVu Serif";
    fancy.sizePt = 13.5;
    fancy.bold = fancy.italic = fancy.underline = fancy.wrap = true;
    fancy.colour = QColor(10, 20, 30);
    fancy.alignment = Qt::AlignRight | Qt::AlignVCenter;
    fancy.frame = ItemStyle::FrameLeft | ItemStyle::FrameBottom;
    fancy.lineWidth = 0.7;
    fancy.lineColour = Qt::red;
    fancy.background = QColor(250, 240, 200);
    report.styles = {plain, fancy};
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(QColor(20, 120, 60));
    report.pictures.push_back(picture);
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        page.size = p == 0 ? QSizeF(210, 297) : QSizeF(297, 210);
        page.text = QString("Ключ %1 — описание").arg(p + 1);
        PreparedItem text;
        text.x = 10.5f;
        text.y = 20;
        text.w = 100;
        text.h = 12.25f;
        // Index 1 is the fancy style, so drawing it checks that every style field survives.
        text.style = 1;
        text.row = p;
        // The text item covers the page's whole text from its default offset.
        text.textLength = quint32(page.text.size());
        PreparedItem line;
        line.kind = ItemKind::Line;
        line.x = 10;
        line.y = 40;
        line.w = 150;
        // The line's negative height must survive as it is.
        line.h = -5;
        PreparedItem image;
        image.kind = ItemKind::Picture;
        image.x = 20;
        image.y = 50;
        image.w = 40;
        image.h = 20;
        // Index 0 of report.pictures.
        image.picture = 0;
        page.items = {text, line, image};
        report.pages.push_back(page);
    }
    return report;
}

// A file around a payload, with a correct length and checksum.
QByteArray File(const QByteArray& payload)
{
    // The layout is the first line, the payload length as 8 little-endian bytes, the payload's
    // SHA-256 and then the payload. An empty payload gives a 48-byte file. This lets rows get past
    // the header checks and reach the payload reader.
    QByteArray file("KRVFRP1\n");
    char length[8];
    qToLittleEndian(quint64(payload.size()), length);
    file.append(length, 8);
    file += QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    return file + payload;
}

QByteArray U32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray F64(double v)
{
    quint64 bits;
    // Copies the double's bit pattern into an integer so it can be written in little-endian order.
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    return QByteArray(b, 8);
}

// A payload of no title, no style, no picture and one A4 page with the given items.
QByteArray OnePage(const QByteArray& items, quint32 count, const QByteArray& styles = U32(0))
{
    // In the order this helper writes them: title length, styles, picture count, page count of
    // one, width 210 and height 297, empty page text, item count, then the item bytes.
    return U32(0) + styles + U32(0) + U32(1) + F64(210) + F64(297) + U32(0) + U32(count) + items;
}

} // namespace

class TestPreparedReportFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_keepsEverything()
    {
        const PreparedReport report = Sample();
        QTemporaryDir dir;
        PreparedReportFile::Save(report, dir.filePath("r.frp"));
        const PreparedReport loaded = PreparedReportFile::Load(dir.filePath("r.frp"));
        QCOMPARE(loaded.title, report.title);
        QVERIFY(loaded.styles == report.styles);
        QCOMPARE(loaded.pictures.size(), size_t(1));
        // Compared in the sample's format, so a different stored image format does not fail an
        // equal picture.
        QCOMPARE(loaded.pictures[0].convertToFormat(QImage::Format_ARGB32), report.pictures[0]);
        QCOMPARE(loaded.pages.size(), report.pages.size());
        for (size_t p = 0; p < report.pages.size(); ++p) {
            QCOMPARE(loaded.pages[p].size, report.pages[p].size);
            QCOMPARE(loaded.pages[p].text, report.pages[p].text);
            QCOMPARE(loaded.pages[p].items.size(), report.pages[p].items.size());
            for (size_t i = 0; i < report.pages[p].items.size(); ++i) {
                const PreparedItem& a = loaded.pages[p].items[i];
                const PreparedItem& b = report.pages[p].items[i];
                QVERIFY(a.kind == b.kind && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
                        a.style == b.style && a.row == b.row && a.textOffset == b.textOffset &&
                        a.textLength == b.textLength && a.picture == b.picture);
            }
            // Drawing both reports the same way must give identical images, which also checks the
            // styles and the picture in use.
            QCOMPARE(RenderPage(loaded, int(p), 2), RenderPage(report, int(p), 2));
        }
    }

    void damagedFiles_areRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        const QByteArray good = PreparedReportFile::Serialize(Sample());
        QByteArray flipped = good;
        // The length and first line stay right, so only the checksum can refuse this file.
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
        QTest::newRow("not ours") << QByteArray("%PDF-1.4 ...........................................")
                                  << "это не сохранённый отчёт";
        QTest::newRow("empty") << QByteArray() << "это не сохранённый отчёт";
        QTest::newRow("cut short") << good.left(good.size() - 10) << "файл оборван или дописан";
        QTest::newRow("extended") << good + "x"
                                  << "файл оборван или дописан";
        QTest::newRow("a changed byte") << flipped << "контрольная сумма не сходится";
        // The payload ends right after a style count of 0xFFFFFFFF, so the count must be refused
        // against the bytes left, not allocated.
        QTest::newRow("a count past the file") << File(U32(0) + U32(0xFFFFFFFFu)) << "неверное число: стилей";
        QTest::newRow("a text past the file") << File(U32(0x7FFFFFFFu)) << "неверная длина текста";
        QTest::newRow("items past the file")
            << File(OnePage(QByteArray(), 1000000)) << "неверное число: объектов";
        // Item fields as these rows write them: a kind byte, 16 zero bytes of position and size,
        // style, row, text offset, text length and picture. With no styles defined, style 0 does
        // not exist.
        QByteArray item = QByteArray(1, char(0)) + QByteArray(16, char(0)) + U32(0) + U32(quint32(-1)) +
                          U32(0) + U32(0) + U32(quint32(-1));
        QTest::newRow("a style that is not there") << File(OnePage(item, 1)) << "неверная ссылка на стиль";
        // A single style, so style 0 is valid and the next two rows fail only on their text or
        // picture reference.
        QByteArray style = U32(1) + U32(1) + QByteArray("A\0", 2) + F64(10) + QByteArray(1, 0) + U32(0) +
                           U32(0) + QByteArray(1, 0) + F64(0.2) + U32(0) + QByteArray(1, 0) + U32(0);
        // Offset 5 and length 1 point past the page's empty text.
        QByteArray badText = QByteArray(1, char(0)) + QByteArray(16, char(0)) + U32(0) + U32(quint32(-1)) +
                             U32(5) + U32(1) + U32(quint32(-1));
        QTest::newRow("text past the page's text")
            << File(OnePage(badText, 1, style)) << "неверная ссылка на текст";
        // Kind 1 refers to picture 0 while the report has no pictures.
        QByteArray badPicture = QByteArray(1, char(1)) + QByteArray(16, char(0)) + U32(0) + U32(quint32(-1)) +
                                U32(0) + U32(0) + U32(0);
        QTest::newRow("a picture that is not there")
            << File(OnePage(badPicture, 1, style)) << "неверная ссылка на картинку";
        // One picture of 8 bytes that do not decode, followed by a page count of zero.
        QByteArray huge = U32(0) + U32(0) + U32(1) + U32(8) + QByteArray("\x89PNG\r\n\x1A\n");
        QTest::newRow("a picture that does not decode") << File(huge + U32(0)) << "неверная картинка";
        // An empty report followed by two extra bytes.
        QTest::newRow("trailing data")
            << File(U32(0) + U32(0) + U32(0) + U32(0) + "zz") << "лишние данные в конце";
    }
    void damagedFiles_areRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        try {
            PreparedReportFile::Deserialize(file);
            QFAIL("the file was read");
        } catch (const OperatorError& e) {
            // Only the start of the message must match; the full text is printed when it does not.
            QVERIFY2(e.text().startsWith(error), qPrintable(e.text()));
        }
    }

    void theFuzzersSeedFiles_read()
    {
        // The fuzzers' seed files must stay readable, so a change to the format shows up here
        // first.
        const QString seeds = qEnvironmentVariable("KRV_SOURCE_DIR") + "/tests/report/fuzz-seeds/prepared/";
        QVERIFY(PreparedReportFile::Load(seeds + "empty.frp").IsEmpty());
        const PreparedReport receipt = PreparedReportFile::Load(seeds + "receipt.frp");
        QCOMPARE(receipt.title, QStringLiteral("Товарный чек"));
        QCOMPARE(PageTexts(receipt, 0), QStringList({"Товарный чек № 0007", "Домофонный ключ"}));
    }

    // Load wraps the reader's message with the file's name. A file with the right first line but
    // nothing valid after it still counts as not a saved report.
    void load_namesTheFileInItsMessage()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("чек.frp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("KRVFRP1\nrubbish");
        file.close();
        try {
            PreparedReportFile::Load(file.fileName());
            QFAIL("the file was read");
        } catch (const OperatorError& e) {
            QCOMPARE(e.text(),
                     QStringLiteral("Файл «чек.frp» повреждён или не является сохранённым отчётом: это не "
                                    "сохранённый отчёт."));
        }
    }
};

// A full application is needed, as the round trip draws pages.
QTEST_MAIN(TestPreparedReportFile)
#include "tst_PreparedReportFile.moc"
