// Drawing prepared pages.

#include "report/PagePainter.h"

#include <QPageSize>
#include <QPainter>

#include <optional>

#include <vector>

// Draws one prepared page by mapping its millimetre coordinates onto target. PaintPage scales the
// painter once, then draws each item in page order with the style it indexes, so later items cover
// earlier ones. PageLayoutFor gives the page layout a printer or PDF writer needs for a page of
// the same size. The painter's state is saved on entry and restored at the end, so the caller's
// pen, font and transform come back unchanged.
void PaintPage(QPainter& painter, const PreparedReport& report, int pageIndex, const QRectF& target)
{
    // An index outside the report, or a page with no size, draws nothing and leaves the painter
    // untouched.
    if (pageIndex < 0 || pageIndex >= report.PageCount())
        return;
    const PreparedPage& page = report.pages[size_t(pageIndex)];
    if (page.size.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // IntersectClip keeps any clip the caller already set, so nothing drawn here spills outside
    // either region.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    // One scale maps the page's report units onto target, so every item below is drawn in mm *
    // ReportUnitsPerMm. For example, a 210 mm wide page in a 420-pixel target maps each millimetre
    // to 2 pixels.
    painter.scale(target.width() / (page.size.width() * ReportUnitsPerMm),
                  target.height() / (page.size.height() * ReportUnitsPerMm));

    // Fonts are built lazily, at most once per style, because a page holds many text items that
    // share few styles.
    std::vector<std::optional<QFont>> fonts(report.styles.size());
    const auto mm = [](float v) { return double(v) * ReportUnitsPerMm; };
    for (const PreparedItem& item : page.items) {
        // Items whose style index is outside the report's table are skipped instead of drawn.
        if (item.style < 0 || size_t(item.style) >= report.styles.size())
            continue;
        const ItemStyle& style = report.styles[size_t(item.style)];
        const QRectF rect(mm(item.x), mm(item.y), mm(item.w), mm(item.h));
        QPen pen(style.lineColour, style.lineWidth * ReportUnitsPerMm);
        pen.setCapStyle(Qt::SquareCap);
        switch (item.kind) {
        case ItemKind::Line:
            painter.setPen(pen);
            // The line runs from (x, y) to (x + w, y + h), and w or h may be negative, so a line
            // can point in any direction.
            painter.drawLine(rect.topLeft(), rect.topLeft() + QPointF(rect.width(), rect.height()));
            break;
        case ItemKind::Picture:
            if (item.picture >= 0 && size_t(item.picture) < report.pictures.size())
                painter.drawImage(rect, report.pictures[size_t(item.picture)]);
            break;
        case ItemKind::Text: {
            // The background is filled first, then the text, then the frame, so the frame lines
            // lie on top of both.
            if (style.background.isValid())
                painter.fillRect(rect, style.background);
            // A text item with no characters, a plain rectangle, still gets its background and
            // frame.
            if (item.textLength > 0) {
                auto& font = fonts[size_t(item.style)];
                if (!font)
                    font = ReportFont(style);
                painter.setFont(*font);
                painter.setPen(style.colour);
                const QRectF inner =
                    rect.adjusted(TextInsetX * ReportUnitsPerMm, TextInsetY * ReportUnitsPerMm,
                                  -TextInsetX * ReportUnitsPerMm, -TextInsetY * ReportUnitsPerMm);
                painter.drawText(inner, ReportTextFlags(style), page.Text(item).toString());
            }
            // The frame is drawn only when the style has frame bits and a positive line width.
            if (style.frame && style.lineWidth > 0) {
                painter.setPen(pen);
                if (style.frame & ItemStyle::FrameLeft)
                    painter.drawLine(rect.topLeft(), rect.bottomLeft());
                if (style.frame & ItemStyle::FrameTop)
                    painter.drawLine(rect.topLeft(), rect.topRight());
                if (style.frame & ItemStyle::FrameRight)
                    painter.drawLine(rect.topRight(), rect.bottomRight());
                if (style.frame & ItemStyle::FrameBottom)
                    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            }
            break;
        }
        }
    }
    painter.restore();
}

// A size of 297 × 210 is treated as landscape and looked up as 210 × 297. FuzzyMatch lets a
// near-standard size snap to the standard paper, and the orientation restores the width and
// height.
QPageLayout PageLayoutFor(const QSizeF& sizeMm)
{
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    const QPageSize pageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}
