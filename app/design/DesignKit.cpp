#include "app/design/DesignKit.h"

#include "support/ui/RadioGroup.h"

namespace DesignKit {

namespace {
template <typename W> W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}
} // namespace

QFrame* Panel(QWidget* parent, const QString& name)
{
    return Named(new QFrame(parent), name);
}

QLabel* Label(QWidget* parent, const QString& name, const QString& caption)
{
    return Named(new QLabel(caption, parent), name);
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption)
{
    return Named(new QPushButton(caption, parent), name);
}

QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

QGroupBox* GroupBox(QWidget* parent, const QString& name, const QString& caption)
{
    return Named(new QGroupBox(caption, parent), name);
}

RadioGroup* Radios(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                   int columns)
{
    auto* group = Named(new RadioGroup(parent), name);
    group->setTitle(caption);
    group->setColumns(columns);
    group->setItems(items);
    group->setItemIndex(0);
    return group;
}

QLineEdit* Edit(QWidget* parent, const QString& name)
{
    return Named(new QLineEdit(parent), name);
}

void SetBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

void SetColors(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QVBoxLayout* Column(QWidget* on, int spacing)
{
    auto* layout = new QVBoxLayout(on);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* Row(QWidget* on, int spacing)
{
    auto* layout = new QHBoxLayout(on);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace DesignKit
