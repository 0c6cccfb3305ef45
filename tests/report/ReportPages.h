#pragma once
// Reading prepared pages in tests: the texts of a page in the order they were laid
// out, and every page drawn to a PNG file when KRV_REPORT_PNG_DIR names a folder, so a
// person can look at what a template prints.

#include "report/PagePainter.h"
#include "report/PreparedReport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>

inline QStringList PageTexts(const PreparedReport& report, int page)
{
    QStringList texts;
    const PreparedPage& p = report.pages.at(size_t(page));
    for (const PreparedItem& item : p.items) {
        if (item.kind == ItemKind::Text && item.textLength > 0)
            texts << p.Text(item).toString();
    }
    return texts;
}

inline QStringList AllTexts(const PreparedReport& report)
{
    QStringList texts;
    for (int i = 0; i < report.PageCount(); ++i)
        texts << PageTexts(report, i);
    return texts;
}

// The texts of the rows of the data band whose left edge is at x (mm), in page order.
inline QStringList ColumnTexts(const PreparedReport& report, double x)
{
    QStringList texts;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedItem& item : page.items) {
            if (item.kind == ItemKind::Text && item.row >= 0 && qAbs(item.x - x) < 0.01)
                texts << page.Text(item).toString();
        }
    }
    return texts;
}

inline QImage RenderPage(const PreparedReport& report, int page, double dotsPerMm)
{
    const QSizeF size = report.pages.at(size_t(page)).size * dotsPerMm;
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, report, page, QRectF(QPointF(0, 0), size));
    return image;
}

inline void SnapshotPages(const PreparedReport& report, const QString& name, int maxPages = 2)
{
    const QString folder = qEnvironmentVariable("KRV_REPORT_PNG_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    for (int i = 0; i < qMin(maxPages, report.PageCount()); ++i)
        RenderPage(report, i, 150 / 25.4)
            .save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(i + 1)));
}

inline void SnapshotWidget(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("KRV_REPORT_PNG_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + ".png"));
}
