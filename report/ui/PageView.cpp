// The page view of the preview.

#include "report/ui/PageView.h"

#include "report/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Also used as the margin between the viewport's top and a page scrolled to by GoToPage.
constexpr int Gap = 12; // pixels around and between pages
constexpr double ZoomStep = 1.25;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("Страницы отчёта"));
}

void PageView::SetReport(std::shared_ptr<const PreparedReport> report)
{
    m_report = std::move(report);
    m_matchPage = m_matchItem = -1;
    m_currentPage = -1;
    Relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateCurrentPage();
    viewport()->update();
}

// At 96 dpi and zoom 1 this is about 3.78 pixels per millimetre, so an A4 width of 210 mm spans
// about 794 pixels. Only the horizontal DPI is used, for both directions.
double PageView::PixelsPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom;
}

void PageView::SetZoomMode(ZoomMode mode)
{
    m_mode = mode;
    Relayout();
}

// The vertical position is kept as a fraction of the document height. Value 1000 of 4000 gives
// 0.25, which becomes 2000 once doubling the zoom makes the height 8000. Switching to Factor mode
// stops later resizes from changing the zoom. Because m_zoom is set before Relayout, Relayout does
// not emit zoomChanged a second time.
void PageView::SetZoom(double factor)
{
    m_mode = ZoomMode::Factor;
    const double top = verticalScrollBar()->maximum() > 0
                           ? double(verticalScrollBar()->value()) / std::max(1.0, m_documentHeight)
                           : 0;
    m_zoom = std::clamp(factor, MinZoom, MaxZoom);
    Relayout();
    verticalScrollBar()->setValue(int(top * m_documentHeight));
    emit zoomChanged(m_zoom);
}

// One step multiplies by 1.25 (1.0, then 1.25, then 1.5625), and SetZoom clamps the result.
void PageView::ZoomIn()
{
    SetZoom(m_zoom * ZoomStep);
}

void PageView::ZoomOut()
{
    SetZoom(m_zoom / ZoomStep);
}

// Recomputes the zoom in the fit modes, then each page's top in document pixels, the document size
// and the scroll ranges. Called on every change to the report, zoom or viewport size.
void PageView::Relayout()
{
    m_tops.clear();
    m_documentWidth = m_documentHeight = 0;
    if (!m_report || m_report->IsEmpty()) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    // The widest and tallest page decide a zoom that follows the viewport.
    double widest = 0;
    double tallest = 0;
    for (const PreparedPage& page : m_report->pages) {
        widest = std::max(widest, page.size.width());
        tallest = std::max(tallest, page.size.height());
    }
    const double mmPixels = logicalDpiX() / 25.4;
    const QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    const double before = m_zoom;
    // Worked example: a room 770 pixels wide, 210 mm pages and 96 dpi give 770 / 793.7 ≈ 0.97. In
    // Factor mode, or when there is no room, the zoom is left unchanged.
    if (m_mode == ZoomMode::PageWidth && room.width() > 0)
        m_zoom = std::clamp(room.width() / (widest * mmPixels), MinZoom, MaxZoom);
    else if (m_mode == ZoomMode::WholePage && room.width() > 0 && room.height() > 0)
        m_zoom =
            std::clamp(std::min(room.width() / (widest * mmPixels), room.height() / (tallest * mmPixels)),
                       MinZoom, MaxZoom);
    const double scale = PixelsPerMm();
    // Pages are stacked vertically with a Gap above the first and after each page.
    double y = Gap;
    m_tops.reserve(m_report->pages.size());
    for (const PreparedPage& page : m_report->pages) {
        m_tops.push_back(y);
        y += page.size.height() * scale + Gap;
    }
    m_documentHeight = y;
    m_documentWidth = widest * scale + 2 * Gap;
    // The scroll range is the document size minus the viewport, never below 0.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_documentWidth)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_documentHeight)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 20));
    viewport()->update();
    // Only a fit mode can change the zoom here, so only that change is announced.
    if (std::abs(before - m_zoom) > 1e-9)
        emit zoomChanged(m_zoom);
}

// Returns the page's rectangle in viewport coordinates. A page narrower than the viewport is
// centred; a wider one starts at Gap and moves with the horizontal scroll bar.
QRectF PageView::PageRect(int page) const
{
    if (!m_report || page < 0 || page >= m_report->PageCount() || size_t(page) >= m_tops.size())
        return {};
    const QSizeF size = m_report->pages[size_t(page)].size * PixelsPerMm();
    const double left = std::max(double(Gap), (viewport()->width() - size.width()) / 2);
    return QRectF(left - horizontalScrollBar()->value(), m_tops[size_t(page)] - verticalScrollBar()->value(),
                  size.width(), size.height());
}

void PageView::paintEvent(QPaintEvent* event)
{
    if (!m_report || m_tops.empty())
        return;
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const double top = verticalScrollBar()->value() + exposed.top();
    const double bottom = verticalScrollBar()->value() + exposed.bottom();
    // The first page whose bottom is below the exposed top, by bisection.
    auto first = std::upper_bound(m_tops.begin(), m_tops.end(), top) - m_tops.begin() - 1;
    for (qsizetype page = std::max<qsizetype>(0, first); page < qsizetype(m_tops.size()); ++page) {
        // The tops increase with each page, so the loop stops at the first page that starts below
        // the exposed area.
        if (m_tops[size_t(page)] > bottom)
            break;
        const QRectF rect = PageRect(int(page));
        if (!rect.intersects(exposed))
            continue;
        // A translucent shadow offset by 3 pixels, drawn before the white page covers most of it.
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(rect, Qt::white);
        PaintPage(painter, *m_report, int(page), rect);
        ++m_paintedPages;
        // The highlight is drawn after the page content, so it overlays the matched text.
        if (page == m_matchPage)
            painter.fillRect(MatchRect(), QColor(255, 200, 0, 110));
    }
}

// The fit modes and the scroll ranges depend on the viewport size, so the layout is redone before
// the current page is recomputed.
void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
    UpdateCurrentPage();
}

void PageView::wheelEvent(QWheelEvent* event)
{
    // Each event zooms by exactly one step, whatever the size of the delta. A zero vertical delta
    // is accepted without zooming.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            ZoomIn();
        else if (event->angleDelta().y() < 0)
            ZoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    UpdateCurrentPage();
}

// The current page is the last page whose top lies at or above a point one third down the
// viewport, in document coordinates. A change is announced only when the page differs.
void PageView::UpdateCurrentPage()
{
    int page = -1;
    if (!m_tops.empty()) {
        // The page under the upper third of the viewport.
        const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
        page = int(std::upper_bound(m_tops.begin(), m_tops.end(), y) - m_tops.begin()) - 1;
        page = std::clamp(page, 0, int(m_tops.size()) - 1);
    }
    if (page != m_currentPage) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

void PageView::GoToPage(int page)
{
    if (m_tops.empty())
        return;
    page = std::clamp(page, 0, int(m_tops.size()) - 1);
    // Puts the page's top Gap pixels below the viewport's top; the scroll bar clamps the value to
    // its range.
    verticalScrollBar()->setValue(int(m_tops[size_t(page)]) - Gap);
    // At the end of the document the last pages cannot reach the top; say which was asked.
    if (m_currentPage != page) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

QRectF PageView::MatchRect() const
{
    if (!m_report || m_matchPage < 0)
        return {};
    // m_matchItem is set together with m_matchPage in FindNext, so it indexes a valid item
    // whenever m_matchPage is 0 or more.
    const PreparedItem& item = m_report->pages[size_t(m_matchPage)].items[size_t(m_matchItem)];
    const QRectF page = PageRect(m_matchPage);
    const double scale = PixelsPerMm();
    return QRectF(page.left() + item.x * scale, page.top() + item.y * scale, item.w * scale, item.h * scale);
}

void PageView::ClearMatch()
{
    m_matchPage = m_matchItem = -1;
    viewport()->update();
}

// The search starts just after the last match, or at the current page. It runs pages + 1 times, so
// the starting page is scanned again from item 0. For example, with 3 pages and a last match at
// page 1, item 4, it scans page 1 from item 5, then pages 2 and 0, then page 1 from item 0, which
// can find the same match again.
bool PageView::FindNext(const QString& text)
{
    if (!m_report || m_report->IsEmpty() || text.isEmpty())
        return false;
    const int pages = m_report->PageCount();
    int page = m_matchPage >= 0 ? m_matchPage : std::max(0, m_currentPage);
    int item = m_matchPage >= 0 ? m_matchItem + 1 : 0;
    // Every item once, from after the last match round to it again.
    for (int visited = 0; visited <= pages; ++visited) {
        const PreparedPage& p = m_report->pages[size_t(page)];
        for (; item < int(p.items.size()); ++item) {
            const PreparedItem& candidate = p.items[size_t(item)];
            if (candidate.kind == ItemKind::Text && p.Text(candidate).contains(text, Qt::CaseInsensitive)) {
                m_matchPage = page;
                m_matchItem = item;
                EnsureVisible(MatchRect());
                viewport()->update();
                return true;
            }
        }
        // Wraps from the last page back to the first.
        page = (page + 1) % pages;
        item = 0;
    }
    // A miss clears any earlier highlight.
    ClearMatch();
    return false;
}

// Scrolls only along an axis where the rectangle sticks out of the view, centring it on that axis;
// a rectangle larger than the view is centred too.
void PageView::EnsureVisible(const QRectF& rect)
{
    const QRect view = viewport()->rect();
    if (rect.top() < view.top() || rect.bottom() > view.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                      int(rect.center().y() - view.center().y()));
    if (rect.left() < view.left() || rect.right() > view.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        int(rect.center().x() - view.center().x()));
}
