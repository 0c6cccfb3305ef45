#pragma once
// TsmlMenuLangRes translates the captions of one menu's items, depth first (an item,
// then its sub-items), under the keys ItemName_Caption. Setting Menu starts a pass;
// the reference clears itself when the menu is destroyed.

#include "i18n/LangRes.h"

#include <QMenu>
#include <QPointer>

class TsmlMenuLangRes : public TsmlLangRes
{
    Q_OBJECT
public:
    TsmlMenuLangRes(QObject* owner, const QString& programDir);

    QMenu* Menu() const { return m_menu; }
    void setMenu(QMenu* menu);

protected:
    void Translate(LanguageFile& file) override;

private:
    QPointer<QMenu> m_menu;
};
