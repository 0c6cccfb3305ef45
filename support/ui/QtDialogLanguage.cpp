#include "support/ui/QtDialogLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtDialogLanguage::~QtDialogLanguage()
{
    Select(-1);
}

void QtDialogLanguage::Select(int languageItem)
{
    const bool russian = languageItem == 0;
    if (russian == m_installed)
        return;
    if (!russian) {
        QCoreApplication::removeTranslator(&m_russian);
        m_installed = false;
        return;
    }
    if (m_russian.isEmpty() &&
        !m_russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    m_installed = QCoreApplication::installTranslator(&m_russian);
}
