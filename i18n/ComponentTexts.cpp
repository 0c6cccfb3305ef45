// The captions and text lists each kind of Qt widget publishes to translation.

#include "i18n/ComponentTexts.h"

#include "support/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

bool Is(const QString& property, const char* name)
{
    return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A page of a page control lives in the control's internal stack.
std::pair<QTabWidget*, int> PageOf(QObject* component)
{
    auto* page = qobject_cast<QWidget*>(component);
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return {nullptr, -1};
    const int index = tabs->indexOf(page);
    return {index < 0 ? nullptr : tabs, index};
}

// Tool buttons are the navigator's own parts, not captioned controls.
QAbstractButton* CaptionedButton(QObject* component)
{
    auto* button = qobject_cast<QAbstractButton*>(component);
    return button && !qobject_cast<QToolButton*>(component) ? button : nullptr;
}

} // namespace

namespace ComponentTexts {

bool IsForm(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() &&
           (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

std::optional<QString> Text(QObject* component, const QString& property)
{
    if (!Is(property, "Caption"))
        return std::nullopt;
    if (IsForm(component))
        return static_cast<QWidget*>(component)->windowTitle();
    if (auto [tabs, index] = PageOf(component); tabs)
        return tabs->tabText(index);
    if (auto* label = qobject_cast<QLabel*>(component))
        return label->text();
    if (QAbstractButton* button = CaptionedButton(component))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(component))
        return group->title();
    return std::nullopt;
}

void SetText(QObject* component, const QString& property, const QString& text)
{
    if (!Is(property, "Caption"))
        return;
    if (IsForm(component))
        static_cast<QWidget*>(component)->setWindowTitle(text);
    else if (auto [tabs, index] = PageOf(component); tabs)
        tabs->setTabText(index, text);
    else if (auto* label = qobject_cast<QLabel*>(component))
        label->setText(text);
    else if (QAbstractButton* button = CaptionedButton(component))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(component))
        group->setTitle(text);
}

std::optional<QStringList> Lines(QObject* component, const QString& property)
{
    if (Is(property, "Items")) {
        if (auto* group = qobject_cast<RadioGroup*>(component))
            return group->items();
    } else if (Is(property, "Tabs")) {
        if (auto* bar = qobject_cast<QTabBar*>(component)) {
            QStringList tabs;
            for (int i = 0; i < bar->count(); ++i)
                tabs << bar->tabText(i);
            return tabs;
        }
    }
    return std::nullopt;
}

void SetLine(QObject* component, const QString& property, int n, const QString& text)
{
    if (Is(property, "Items")) {
        if (auto* group = qobject_cast<RadioGroup*>(component))
            group->setItem(n, text);
    } else if (Is(property, "Tabs")) {
        if (auto* bar = qobject_cast<QTabBar*>(component); bar && n >= 0 && n < bar->count())
            bar->setTabText(n, text);
    }
}

} // namespace ComponentTexts
