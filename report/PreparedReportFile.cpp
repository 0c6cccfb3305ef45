// Saving and loading prepared reports in our own checked binary format.

#include "report/PreparedReportFile.h"

#include "support/ImageLimits.h"
#include "support/OperatorError.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Converts a PreparedReport to and from a little-endian binary file. The file is a header (mark,
// payload length, SHA-256 of the payload) followed by the payload: the title, the styles, the
// pictures as PNG, then the pages with their text buffers and items. Serialize builds the payload
// with Writer and then prefixes the header. Deserialize checks the header and digest, then reads
// through Reader, which throws OperatorError on any shortfall, out-of-range value or dangling
// index, and requires the payload to end exactly. Save and Load add the file input and output;
// Load rewraps errors with the file name.
const QByteArray Mark("KRVFRP1\n");
// The header is 8 bytes of mark, then 8 bytes of payload length at offset 8, then the 32-byte
// digest at offset 16.
constexpr int HeaderSize = 8 + 8 + 32;
constexpr quint32 MaxStyles = 100000;
constexpr quint32 MaxPictures = 100000;
constexpr quint32 MaxPages = 100000;
constexpr quint64 MaxItems = 20000000;
constexpr int MaxPictureSide = 8192;
constexpr double MaxMm = 10000;
// Each item is 37 bytes: a kind byte, four floats and five 32-bit integers, in the order of
// Serialize's item loop.
constexpr int ItemBytes = 1 + 4 * 4 + 4 * 5;

// Writer appends fixed-width little-endian fields to one buffer. Floats are stored as their bit
// patterns, so they read back exactly.
class Writer
{
public:
    void U8(quint8 v) { m_out.append(char(v)); }
    void U32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void I32(qint32 v) { U32(quint32(v)); }
    void U64(quint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_out.append(b, 8);
    }
    void F32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void F64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        U64(bits);
    }
    void Bytes(const QByteArray& bytes)
    {
        U32(quint32(bytes.size()));
        m_out.append(bytes);
    }
    // Stores the count of UTF-16 code units and then each unit, so surrogate pairs go out as two
    // units; Reader::Text reverses this.
    void Text(QStringView text)
    {
        U32(quint32(text.size()));
        for (const QChar c : text) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            m_out.append(b, 2);
        }
    }
    // An invalid colour is written as 0.
    void Colour(const QColor& c) { U32(c.isValid() ? c.rgba() : 0u); }
    QByteArray& Out() { return m_out; }

private:
    QByteArray m_out;
};

// Reader decodes the same layout from a view. Every read passes through Take, so a short payload
// throws instead of reading past its end.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_in(bytes) {}

    [[noreturn]] static void Fail(const QString& what) { throw OperatorError(what); }

    qsizetype Left() const { return m_in.size() - m_pos; }
    const char* Take(qsizetype n)
    {
        if (n < 0 || n > Left())
            Fail(QStringLiteral("файл оборван"));
        const char* p = m_in.data() + m_pos;
        m_pos += n;
        return p;
    }
    quint8 U8() { return quint8(*Take(1)); }
    quint32 U32() { return qFromLittleEndian<quint32>(Take(4)); }
    qint32 I32() { return qint32(U32()); }
    quint64 U64() { return qFromLittleEndian<quint64>(Take(8)); }
    float F32()
    {
        const quint32 bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double F64()
    {
        const quint64 bits = U64();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // A count of elements of at least minBytes each, bounded by what is left and by max.
    quint32 Count(quint64 max, int minBytes, const char* what)
    {
        const quint32 n = U32();
        if (n > max || quint64(n) * quint64(minBytes) > quint64(Left()))
            Fail(QStringLiteral("неверное число: %1").arg(QString::fromUtf8(what)));
        return n;
    }
    QByteArray Bytes()
    {
        const quint32 n = U32();
        return QByteArray(Take(qsizetype(n)), qsizetype(n));
    }
    QString Text(quint32 max = 0xFFFFFFFFu)
    {
        const quint32 n = U32();
        // The length is checked in 64 bits before Take, so doubling it cannot wrap.
        if (n > max || quint64(n) * 2 > quint64(Left()))
            Fail(QStringLiteral("неверная длина текста"));
        const char* p = Take(qsizetype(n) * 2);
        QString text(qsizetype(n), Qt::Uninitialized);
        for (quint32 i = 0; i < n; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
        return text;
    }
    QColor Colour()
    {
        const quint32 v = U32();
        return QColor::fromRgba(v);
    }
    // Values default to the range -MaxMm to MaxMm; page sizes pass a low of 1, so every page is at
    // least 1 mm on each side.
    double Mm(double low = -MaxMm)
    {
        const double v = F64();
        if (!std::isfinite(v) || v < low || v > MaxMm)
            Fail(QStringLiteral("размер вне пределов"));
        return v;
    }
    bool AtEnd() const { return m_pos == m_in.size(); }

private:
    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

// The size is read from the PNG header before decoding, so an oversized picture is rejected
// without decoding its pixels. Failures go through Reader::Fail and are reported like any other
// corruption.
QImage ReadPng(const QByteArray& png)
{
    QByteArray data = png;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(ImageAllocationLimitMiB);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        Reader::Fail(QStringLiteral("неверная картинка"));
    QImage image;
    if (!reader.read(&image))
        Reader::Fail(QStringLiteral("неверная картинка"));
    return image;
}

// Pictures are always stored as PNG, the only format ReadPng accepts.
QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// isfinite rejects NaN and infinities before the range comparison.
bool FiniteIn(float v, double low, double high)
{
    return std::isfinite(v) && v >= low && v <= high;
}

} // namespace

namespace PreparedReportFile {

QByteArray Serialize(const PreparedReport& report)
{
    Writer w;
    w.Text(report.title);
    w.U32(quint32(report.styles.size()));
    for (const ItemStyle& s : report.styles) {
        w.Text(s.family);
        w.F64(s.sizePt);
        // The flag bits are bold 1, italic 2, underline 4 and wrap 8; bold with wrap gives 9.
        // Deserialize unpacks them in the same order.
        w.U8(quint8(s.bold | s.italic << 1 | s.underline << 2 | s.wrap << 3));
        w.Colour(s.colour);
        w.I32(s.alignment);
        w.U8(s.frame);
        w.F64(s.lineWidth);
        w.Colour(s.lineColour);
        // A presence byte comes before the background colour, because the 0 stored for an invalid
        // colour would read back as a valid transparent one.
        w.U8(s.background.isValid());
        w.Colour(s.background);
    }
    w.U32(quint32(report.pictures.size()));
    for (const QImage& image : report.pictures)
        w.Bytes(Png(image));
    w.U32(quint32(report.pages.size()));
    for (const PreparedPage& page : report.pages) {
        w.F64(page.size.width());
        w.F64(page.size.height());
        w.Text(page.text);
        w.U32(quint32(page.items.size()));
        for (const PreparedItem& item : page.items) {
            w.U8(quint8(item.kind));
            w.F32(item.x);
            w.F32(item.y);
            w.F32(item.w);
            w.F32(item.h);
            w.I32(item.style);
            w.I32(item.row);
            w.U32(item.textOffset);
            w.U32(item.textLength);
            w.I32(item.picture);
        }
    }
    // The payload is finished first so that its length and digest can go into the header ahead of
    // it.
    const QByteArray payload = std::move(w.Out());
    Writer head;
    head.Out() = Mark;
    head.U64(quint64(payload.size()));
    head.Out() += QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    return head.Out() + payload;
}

PreparedReport Deserialize(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize || !bytes.startsWith(Mark))
        Reader::Fail(QStringLiteral("это не сохранённый отчёт"));
    const quint64 length = qFromLittleEndian<quint64>(bytes.constData() + 8);
    // An exact match rejects both a truncated file and one with bytes appended.
    if (length != quint64(bytes.size() - HeaderSize))
        Reader::Fail(QStringLiteral("файл оборван или дописан"));
    const QByteArrayView payload = QByteArrayView(bytes).sliced(HeaderSize);
    // The digest covers the whole payload and is checked before any parsing, so a changed byte
    // fails here with one message.
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != bytes.mid(16, 32))
        Reader::Fail(QStringLiteral("контрольная сумма не сходится"));

    Reader r(payload);
    PreparedReport report;
    report.title = r.Text(4096);
    // At least 39 bytes per style, the size of a style whose family name is empty.
    const quint32 styles = r.Count(MaxStyles, 4 + 8 + 1 + 4 + 4 + 1 + 8 + 4 + 1 + 4, "стилей");
    report.styles.reserve(styles);
    for (quint32 i = 0; i < styles; ++i) {
        ItemStyle s;
        s.family = r.Text(256);
        s.sizePt = r.F64();
        if (!std::isfinite(s.sizePt) || s.sizePt < 1 || s.sizePt > 200)
            Reader::Fail(QStringLiteral("неверный размер шрифта"));
        const quint8 flags = r.U8();
        s.bold = flags & 1;
        s.italic = flags & 2;
        s.underline = flags & 4;
        s.wrap = flags & 8;
        s.colour = r.Colour();
        // Alignment is masked to Qt's alignment bits and the frame to FrameAll, so unknown bits
        // never reach the painter.
        s.alignment = r.I32() & int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
        s.frame = r.U8() & ItemStyle::FrameAll;
        s.lineWidth = r.F64();
        if (!std::isfinite(s.lineWidth) || s.lineWidth < 0 || s.lineWidth > 20)
            Reader::Fail(QStringLiteral("неверная толщина линии"));
        s.lineColour = r.Colour();
        const bool hasBackground = r.U8();
        const QColor background = r.Colour();
        s.background = hasBackground ? background : QColor();
        report.styles.push_back(s);
    }
    // Each picture needs at least its 4-byte length.
    const quint32 pictures = r.Count(MaxPictures, 4, "картинок");
    report.pictures.reserve(pictures);
    for (quint32 i = 0; i < pictures; ++i)
        report.pictures.push_back(ReadPng(r.Bytes()));
    // At least 24 bytes per page: two doubles, the text length and the item count.
    const quint32 pages = r.Count(MaxPages, 8 + 8 + 4 + 4, "страниц");
    report.pages.reserve(pages);
    // The running total bounds the whole report to MaxItems, not just each page.
    quint64 totalItems = 0;
    for (quint32 p = 0; p < pages; ++p) {
        PreparedPage page;
        const double width = r.Mm(1);
        const double height = r.Mm(1);
        page.size = QSizeF(width, height);
        page.text = r.Text();
        const quint32 items = r.Count(MaxItems, ItemBytes, "объектов");
        totalItems += items;
        if (totalItems > MaxItems)
            Reader::Fail(QStringLiteral("слишком много объектов"));
        page.items.reserve(items);
        for (quint32 i = 0; i < items; ++i) {
            PreparedItem item;
            const quint8 kind = r.U8();
            if (kind > quint8(ItemKind::Line))
                Reader::Fail(QStringLiteral("неизвестный вид объекта"));
            item.kind = ItemKind(kind);
            item.x = r.F32();
            item.y = r.F32();
            item.w = r.F32();
            item.h = r.F32();
            item.style = r.I32();
            item.row = r.I32();
            item.textOffset = r.U32();
            item.textLength = r.U32();
            item.picture = r.I32();
            // Only a Line may have a negative w or h, since it runs from (x, y) to (x + w, y + h);
            // other items need a non-negative size.
            const bool lineOrBox = item.kind == ItemKind::Line;
            if (!FiniteIn(item.x, -MaxMm, MaxMm) || !FiniteIn(item.y, -MaxMm, MaxMm) ||
                !FiniteIn(item.w, lineOrBox ? -MaxMm : 0, MaxMm) ||
                !FiniteIn(item.h, lineOrBox ? -MaxMm : 0, MaxMm))
                Reader::Fail(QStringLiteral("объект вне страницы"));
            // The style index is checked against the number of styles read, so every item refers
            // to an existing style.
            if (item.style < 0 || quint32(item.style) >= styles)
                Reader::Fail(QStringLiteral("неверная ссылка на стиль"));
            if (item.row < -1)
                Reader::Fail(QStringLiteral("неверный номер строки"));
            // The sum is taken in 64 bits: offset 0xFFFFFFFF plus length 2 would wrap to 1 in 32
            // bits and pass.
            if (quint64(item.textOffset) + item.textLength > quint64(page.text.size()))
                Reader::Fail(QStringLiteral("неверная ссылка на текст"));
            // A Picture item must name a loaded picture, and every other kind must hold -1.
            if (item.kind == ItemKind::Picture ? (item.picture < 0 || quint32(item.picture) >= pictures)
                                               : item.picture != -1)
                Reader::Fail(QStringLiteral("неверная ссылка на картинку"));
            page.items.push_back(item);
        }
        report.pages.push_back(std::move(page));
    }
    // Bytes left over after the last page are treated as corruption.
    if (!r.AtEnd())
        Reader::Fail(QStringLiteral("лишние данные в конце"));
    return report;
}

void Save(const PreparedReport& report, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file intact.
    QSaveFile file(path);
    const QByteArray bytes = Serialize(report);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw OperatorError(QStringLiteral("Не удалось записать %1: %2").arg(path, file.errorString()));
}

PreparedReport Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OperatorError(QStringLiteral("Не удалось открыть %1: %2").arg(path, file.errorString()));
    const QString name = QFileInfo(path).fileName();
    try {
        // The size is checked before reading, and the read takes at most MaxFileSize + 1 bytes.
        if (file.size() > MaxFileSize)
            Reader::Fail(QStringLiteral("файл слишком велик"));
        return Deserialize(file.read(MaxFileSize + 1));
    } catch (const OperatorError& e) {
        throw OperatorError(QStringLiteral("Файл «%1» повреждён или не является сохранённым отчётом: %2.")
                                .arg(name, e.text()));
    }
}

} // namespace PreparedReportFile
