#pragma once
// How a text, frame or line of a report looks: font, colours, alignment and frame lines.
// The template gives one per object; a prepared report keeps each distinct one once.
// ReportFont builds the font in the unit the painter and the preparer share: one
// hundredth of a millimetre per pixel, so layout is the same on every device.

#include <QColor>
#include <QFont>
#include <QString>

struct ItemStyle
{
    enum FrameLine : quint8
    {
        FrameLeft = 1,
        FrameTop = 2,
        FrameRight = 4,
        FrameBottom = 8,
        FrameAll = 15
    };

    QString family = QStringLiteral("DejaVu Sans");
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;
    int alignment = Qt::AlignLeft | Qt::AlignTop; // Qt::Alignment bits
    bool wrap = false;
    quint8 frame = 0;       // FrameLine bits
    double lineWidth = 0.2; // mm, frame lines and line objects
    QColor lineColour = Qt::black;
    QColor background; // invalid: none

    bool operator==(const ItemStyle&) const = default;
};

// Units of the painter's and preparer's coordinate system per millimetre.
constexpr double ReportUnitsPerMm = 100.0;
// Room between a text and its frame, in millimetres.
constexpr double TextInsetX = 0.6;
constexpr double TextInsetY = 0.3;

QFont ReportFont(const ItemStyle& style);
int ReportTextFlags(const ItemStyle& style);
