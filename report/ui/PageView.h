#pragma once
// The scrolling view of a prepared report's pages, stacked top to bottom. It paints
// only the pages that meet the viewport, so a report of thousands of pages opens and
// scrolls as fast as one of one page; PaintedPages counts the pages it has painted, for
// tests and benchmarks that check this.
//
// Zoom is a factor of the paper's real size on screen (1.0 is 100 %), or follows the
// viewport: the page's width, or the whole page. Ctrl with the mouse wheel zooms; the
// keys PgUp and PgDn go a page back and on. Find looks for a text in the page texts,
// case-insensitively, from after the last match, highlights the match and brings it
// into view.

#include "report/PreparedReport.h"

#include <QAbstractScrollArea>

#include <memory>
#include <vector>

class PageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode
    {
        PageWidth,
        WholePage,
        Factor
    };

    explicit PageView(QWidget* parent = nullptr);

    void SetReport(std::shared_ptr<const PreparedReport> report);
    const std::shared_ptr<const PreparedReport>& Report() const { return m_report; }
    int PageCount() const { return m_report ? m_report->PageCount() : 0; }

    void SetZoomMode(ZoomMode mode);
    void SetZoom(double factor); // switches to ZoomMode::Factor; kept within 10 % .. 800 %
    void ZoomIn();
    void ZoomOut();
    ZoomMode Mode() const { return m_mode; }
    double Zoom() const { return m_zoom; }

    int CurrentPage() const { return m_currentPage; } // from 0; -1 without pages
    void GoToPage(int page);

    // true when a match was found (and highlighted); the search wraps round once.
    bool FindNext(const QString& text);
    void ClearMatch();
    bool HasMatch() const { return m_matchPage >= 0; }
    int MatchPage() const { return m_matchPage; }
    QRectF MatchRect() const; // in viewport pixels

    QRectF PageRect(int page) const; // in viewport pixels
    qint64 PaintedPages() const { return m_paintedPages; }

    static constexpr double MinZoom = 0.1;
    static constexpr double MaxZoom = 8.0;

signals:
    void currentPageChanged(int page);
    void zoomChanged(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double PixelsPerMm() const;
    void Relayout();
    void UpdateCurrentPage();
    void EnsureVisible(const QRectF& rect);

    std::shared_ptr<const PreparedReport> m_report;
    ZoomMode m_mode = ZoomMode::PageWidth;
    double m_zoom = 1.0;
    std::vector<double> m_tops; // page tops in document pixels
    double m_documentWidth = 0;
    double m_documentHeight = 0;
    int m_currentPage = -1;
    int m_matchPage = -1;
    int m_matchItem = -1;
    qint64 m_paintedPages = 0;
};
