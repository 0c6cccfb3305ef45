#pragma once
// Small helpers the window design is written with. Every component is created with
// its parent and its object name at once, so the object tree holds the components in
// design order (parents before children) - the order in which the translation pass
// walks them and in which a new language file receives their texts.

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

class RadioGroup;

namespace DesignKit {

QFrame* Panel(QWidget* parent, const QString& name);
QLabel* Label(QWidget* parent, const QString& name, const QString& caption);
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption);
QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption);
QGroupBox* GroupBox(QWidget* parent, const QString& name, const QString& caption);
RadioGroup* Radios(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                   int columns = 1);
QLineEdit* Edit(QWidget* parent, const QString& name);

void SetBold(QWidget* widget, bool bold = true);
void SetColors(QWidget* widget, const QColor& text, const QColor& background);

// A layout on a widget with no margins of its own beyond a small spacing.
QVBoxLayout* Column(QWidget* on, int spacing = 4);
QHBoxLayout* Row(QWidget* on, int spacing = 4);

} // namespace DesignKit
