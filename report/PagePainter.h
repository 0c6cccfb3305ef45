#pragma once
// Draws one prepared page on any QPainter: the preview's screen, a printer, a PDF
// writer, an image. The page fills target (in the painter's coordinates); everything on
// it scales with the target, so the same routine serves every resolution and zoom.
// The paper itself (white, shadow) is the caller's.

#include "report/PreparedReport.h"

#include <QPageLayout>
#include <QRectF>

class QPainter;

void PaintPage(QPainter& painter, const PreparedReport& report, int page, const QRectF& target);

// The page layout a printer or PDF writer takes for a page of this size: a standard
// paper where the size is one (A4, A5, ...), landscape when wider than tall, no margins.
QPageLayout PageLayoutFor(const QSizeF& sizeMm);
