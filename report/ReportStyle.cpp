// Fonts of report texts in the shared unit of a hundredth of a millimetre.

#include "report/ReportStyle.h"

QFont ReportFont(const ItemStyle& style)
{
    QFont font(style.family);
    // Points to hundredths of a millimetre: 1 pt = 25.4 / 72 mm.
    font.setPixelSize(qMax(1, qRound(style.sizePt * 25.4 / 72.0 * ReportUnitsPerMm)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // Unhinted outlines scale linearly, so a text measured here fits at any zoom.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int ReportTextFlags(const ItemStyle& style)
{
    return style.alignment | (style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}
