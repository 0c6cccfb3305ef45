#pragma once
// The named components of a window: the walk in design order that the translation
// pass and a new language file follow, and the lookup of one component by its name.
// Object names are part of the language and settings files; the window wires its units
// through typed handles, so lookups by name are for those files and for tests.

#include <QList>
#include <QObject>
#include <QString>

namespace Components {

// Every named component below root (root first), in design order: depth first,
// parents before children, the pages of a page control in tab order. Internal
// objects of Qt's widgets (no object name) are passed over but their named
// descendants are not.
QList<QObject*> InDesignOrder(QObject* root);

// The component of the given name and class below root; throws std::logic_error
// when there is none, so a misspelt name fails at once instead of later.
QObject* RequireObject(const QObject* root, const QString& name, const char* className);
template <typename T> T* Require(const QObject* root, const QString& name)
{
    return static_cast<T*>(RequireObject(root, name, T::staticMetaObject.className()));
}

} // namespace Components
