#pragma once
// TsmlFormLangRes translates its window: the window's font, then the window's own
// texts, then those of every component of the window in design order (parents before
// children). For each component it takes the text properties named in
// StringProperties, then the list properties named in StringsProperties line by line;
// a name the component does not publish is skipped for it.
//
// Keys: Form_FontName, Form_FontSize, Name_Property, Name_Property[N].

#include "i18n/LangRes.h"

#include <QStringList>

class TsmlFormLangRes : public TsmlLangRes
{
    Q_OBJECT
public:
    TsmlFormLangRes(QObject* owner, const QString& programDir);

    const QStringList& StringProperties() const { return m_stringProperties; }
    void setStringProperties(const QStringList& names) { m_stringProperties = names; }
    const QStringList& StringsProperties() const { return m_stringsProperties; }
    void setStringsProperties(const QStringList& names) { m_stringsProperties = names; }

    // The window carries no list or tree views, so these only start a pass.
    bool IncludeListViewItems() const { return m_includeListViewItems; }
    void setIncludeListViewItems(bool include);
    bool IncludeTreeViewItems() const { return m_includeTreeViewItems; }
    void setIncludeTreeViewItems(bool include);

protected:
    void Translate(LanguageFile& file) override;

private:
    void TranslateFont(LanguageFile& file);
    void TranslateComponent(LanguageFile& file, QObject* component, const QString& name);

    QStringList m_stringProperties{QStringLiteral("Caption")};
    QStringList m_stringsProperties{QStringLiteral("Tabs"), QStringLiteral("Items")};
    bool m_includeListViewItems = false;
    bool m_includeTreeViewItems = false;
};
