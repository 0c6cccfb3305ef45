// The design-order walk and the lookup of a component by name.

#include "support/ui/Components.h"

#include <QTabWidget>

#include <stdexcept>

namespace Components {

namespace {

void CollectInDesignOrder(QObject* object, QList<QObject*>& out)
{
    if (!object->objectName().isEmpty())
        out << object;
    if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        // The pages live in the page control's internal stack, whose child order is
        // not the tab order.
        for (int i = 0; i < tabs->count(); ++i)
            CollectInDesignOrder(tabs->widget(i), out);
        return;
    }
    for (QObject* child : object->children())
        CollectInDesignOrder(child, out);
}

} // namespace

QList<QObject*> InDesignOrder(QObject* root)
{
    QList<QObject*> out;
    CollectInDesignOrder(root, out);
    return out;
}

QObject* RequireObject(const QObject* root, const QString& name, const char* className)
{
    const QList<QObject*> found = root->findChildren<QObject*>(name);
    for (QObject* object : found)
        if (object->inherits(className))
            return object;
    throw std::logic_error(QString("the design has no %1 named %2").arg(className, name).toStdString());
}

} // namespace Components
