// Translation of the captions of a menu's items.

#include "i18n/MenuLangRes.h"

#include "i18n/LanguageFile.h"

#include <QAction>

namespace {

void TranslateItems(LanguageFile& file, const QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        // Separators and unnamed items have no key of their own.
        if (item->isSeparator() || item->objectName().isEmpty())
            continue;
        if (const auto caption =
                ReadOrSeed(file, item->objectName() + QStringLiteral("_Caption"), item->text()))
            item->setText(*caption);
        if (const QMenu* sub = item->menu())
            TranslateItems(file, *sub);
    }
}

} // namespace

TsmlMenuLangRes::TsmlMenuLangRes(QObject* owner, const QString& programDir) : TsmlLangRes(owner, programDir)
{
}

void TsmlMenuLangRes::setMenu(QMenu* menu)
{
    m_menu = menu;
    ApplyLanguage();
}

void TsmlMenuLangRes::Translate(LanguageFile& file)
{
    if (m_menu)
        TranslateItems(file, *m_menu);
}
