#pragma once
// A prepared report: pages of positioned items in millimetres, independent of any
// screen or printer. Items are kept small, since a long archive makes millions of them:
// a text item's characters live in its page's one text buffer, its look in the
// report's table of distinct styles, a picture's image in the report's picture list.
//
// An item made for a row of a data band carries that row's number, so the rows can be
// exported (CSV) from the pages alone, also from a report loaded from a file.

#include "report/ReportStyle.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <vector>

enum class ItemKind : quint8
{
    Text,    // a text with its frame and background; a rectangle is a text without one
    Picture, // data: index into PreparedReport::pictures
    Line     // from the rectangle's top left to its bottom right corner (x2 = x + w)
};

struct PreparedItem
{
    float x = 0, y = 0, w = 0, h = 0; // mm from the page's top left corner
    qint32 style = 0;                 // index into PreparedReport::styles
    qint32 row = -1;                  // row of the data band, from 0; -1 for other bands
    quint32 textOffset = 0;           // Text: into PreparedPage::text
    quint32 textLength = 0;
    qint32 picture = -1; // Picture: index into PreparedReport::pictures
    ItemKind kind = ItemKind::Text;

    QRectF Rect() const { return {x, y, w, h}; }
};

struct PreparedPage
{
    QSizeF size; // mm
    std::vector<PreparedItem> items;
    QString text;

    QStringView Text(const PreparedItem& item) const
    {
        return QStringView(text).mid(item.textOffset, item.textLength);
    }
};

struct PreparedReport
{
    QString title;
    std::vector<ItemStyle> styles;
    std::vector<QImage> pictures;
    std::vector<PreparedPage> pages;

    int PageCount() const { return int(pages.size()); }
    bool IsEmpty() const { return pages.empty(); }
};
