// PDF and CSV output of prepared reports.

#include "report/ReportExport.h"

#include "report/PagePainter.h"
#include "support/OperatorError.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Quotes a field only when it holds a semicolon, a double quote or a line break, or when it starts
// or ends with white space, and doubles any inner quotes: a"b becomes "a""b". Plain text and the
// empty string pass unchanged.
QString CsvField(QStringView text)
{
    const bool quote = text.contains(u';') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text.toString();
    QString out = text.toString();
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
// file as it was. A write that returns fewer bytes than it was given counts as a failure.
void Save(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw OperatorError(QStringLiteral("Не удалось записать %1: %2").arg(path, file.errorString()));
}

} // namespace

namespace ReportExport {

// Only text items with a row number of zero or more become cells, that is, texts placed by a data
// band. Headers, footers, frames and lines carry row -1 and are skipped. Items are grouped by
// consecutive equal row numbers, and a group is not closed at a page's end, so a row cut across
// two pages still makes one line.
QByteArray Csv(const PreparedReport& report)
{
    QByteArray out("\xEF\xBB\xBF");
    struct Cell
    {
        const PreparedPage* page;
        const PreparedItem* item;
    };
    std::vector<Cell> row;
    int rowNumber = -1;
    auto flush = [&] {
        if (row.empty())
            return;
        // Left to right, and line by line where a row has more than one line of texts.
        std::stable_sort(row.begin(), row.end(), [](const Cell& a, const Cell& b) {
            // Tops are compared after rounding to tenths, so texts whose tops round alike share a
            // line and are ordered by x. Tops of 12.34 and 12.36 round to 123 and 124 and land on
            // separate lines. stable_sort keeps the placement order for equal keys.
            const long ya = std::lround(a.item->y * 10);
            const long yb = std::lround(b.item->y * 10);
            return ya != yb ? ya < yb : a.item->x < b.item->x;
        });
        QString line;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                line += u';';
            line += CsvField(row[i].page->Text(*row[i].item));
        }
        out += line.toUtf8() + "\r\n";
        row.clear();
    };
    for (const PreparedPage& page : report.pages) {
        for (const PreparedItem& item : page.items) {
            if (item.kind != ItemKind::Text || item.row < 0)
                continue;
            if (item.row != rowNumber)
                flush();
            rowNumber = item.row;
            row.push_back({&page, &item});
        }
    }
    flush();
    return out;
}

void WriteCsv(const PreparedReport& report, const QString& path)
{
    Save(path, Csv(report));
}

void WritePdf(const PreparedReport& report, const QString& path)
{
    // An empty report is refused before the file is opened, so no file is made.
    if (report.IsEmpty())
        throw OperatorError(QStringLiteral("В отчёте нет страниц"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw OperatorError(QStringLiteral("Не удалось записать %1: %2").arg(path, file.errorString()));
    {
        // The writer and painter live in their own block, so both are gone before commit. If
        // painting throws, the uncommitted QSaveFile leaves the target untouched.
        QPdfWriter writer(&file);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("KRV-B7"));
        writer.setResolution(600);
        writer.setPageLayout(PageLayoutFor(report.pages.front().size));
        QPainter painter;
        if (!painter.begin(&writer))
            throw OperatorError(QStringLiteral("Не удалось начать PDF %1").arg(path));
        for (int i = 0; i < report.PageCount(); ++i) {
            const QSizeF size = report.pages[size_t(i)].size;
            // Each page after the first takes its own size before newPage, so pages of different
            // sizes keep them.
            if (i > 0) {
                writer.setPageLayout(PageLayoutFor(size));
                writer.newPage();
            }
            // At 600 dots per inch a millimetre is about 23.62 dots, so a page 210 mm wide is
            // painted about 4961 dots wide.
            const double dotsPerMm = writer.resolution() / 25.4;
            PaintPage(painter, report, i, QRectF(0, 0, size.width() * dotsPerMm, size.height() * dotsPerMm));
        }
        painter.end();
    }
    if (!file.commit())
        throw OperatorError(QStringLiteral("Не удалось записать %1: %2").arg(path, file.errorString()));
}

} // namespace ReportExport
