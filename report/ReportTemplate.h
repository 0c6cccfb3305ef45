#pragma once
// A report template as read from a ".frf" file: the page, the bands in the order they
// are printed, the objects of each band placed in millimetres from the band's top left
// corner (and the page's left margin), and the dictionary of variables with their
// default expressions. report/TEMPLATES.md describes the file.

#include "report/Expression.h"
#include "report/ReportStyle.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>
#include <vector>

struct PageSetup
{
    QSizeF paper{210, 297}; // mm, portrait as the paper size names it
    bool landscape = false;
    QMarginsF margins{15, 10, 10, 10}; // mm: left, top, right, bottom

    QSizeF Size() const { return landscape ? paper.transposed() : paper; }
};

enum class BandKind
{
    Title,      // once, at the top of the first page
    PageHeader, // at the top of every page (under the title on the first)
    Data,       // once for each row of its source
    Summary,    // once, after the last row
    PageFooter  // at the bottom of every page
};

enum class ObjectKind
{
    Text,
    Picture,
    Line,
    Rectangle
};

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect; // mm; for a line, from topLeft to bottomRight (which may lie above or left)
    ItemStyle style;
    ReportText text;        // Text
    QString field;          // Picture: the field holding the picture's bytes
    bool keepAspect = true; // Picture
};

struct ReportBand
{
    BandKind kind = BandKind::Data;
    double height = 0; // mm
    bool grow = false; // grows to fit its wrapped texts
    QString source;    // Data: the name of its data source
    std::vector<ReportObject> objects;
};

struct ReportTemplate
{
    PageSetup page;
    std::vector<ReportBand> bands;
    std::vector<std::pair<QString, QString>> variables; // name, default expression
};
