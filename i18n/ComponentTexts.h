#pragma once
// Which texts a component of a window publishes to the translation pass, by the
// property names language files use:
// - "Caption": the title of a window (IsForm), the tab text of a page of a page control, the
//   text of a label, push button, check box or radio button, the title of a group box
//   (radio groups and the receipt preview included);
// - "Items": the lines of a radio group;
// - "Tabs": the tab texts of a stand-alone tab bar.
// A page control itself, panels, edit boxes, grids, lamps and the navigator's tool
// buttons publish nothing. Property names match regardless of letter case.

#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace ComponentTexts {

// A window or dialog of its own (a pop-up menu or tool tip is not).
bool IsForm(const QObject* object);

// The text of the property, or nothing when the component does not publish it.
std::optional<QString> Text(QObject* component, const QString& property);
void SetText(QObject* component, const QString& property, const QString& text);

// The lines of the list property, or nothing when the component does not publish it.
std::optional<QStringList> Lines(QObject* component, const QString& property);
// Replaces line n; a line beyond the list is ignored.
void SetLine(QObject* component, const QString& property, int n, const QString& text);

} // namespace ComponentTexts
