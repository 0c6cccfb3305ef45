#pragma once
// The main window's design with its three language components, built the way the
// program builds it: the design texts are in place (title "KRV-B7", font "MS Sans
// Serif" 8), the components take "Russian.ini" and translate while the window is
// built (the window texts as Active, IncludeListViewItems and IncludeTreeViewItems
// take their design values, the menu when it is attached, the catalog when it comes
// into force), and only then does start-up add the version to the title. The
// constructor throws what those passes throw.

#include "app/design/WindowDesign.h"
#include "i18n/FormLangRes.h"
#include "i18n/LanguageSwitch.h"
#include "i18n/MenuLangRes.h"
#include "i18n/MsgLangRes.h"
#include "support/ui/Components.h"
#include "support/ui/RadioGroup.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>

#include <memory>

struct TranslatedWindow
{
    explicit TranslatedWindow(const QString& programDir)
    {
        window.setObjectName(QStringLiteral("fmDOZEDIVMain"));
        window.setWindowTitle(QStringLiteral("KRV-B7"));
        window.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        window.resize(744, 610);
        WindowDesign::BuildMainWindow(&window);
        pm = Components::Require<QMenu>(&window, QStringLiteral("pm"));
        rbLang = Components::Require<RadioGroup>(&window, QStringLiteral("rbLang"));

        form = new TsmlFormLangRes(&window, programDir);
        form->setObjectName(QStringLiteral("smlFormLangRes"));
        form->setLangFileName(QStringLiteral("Russian.ini"));
        form->setActive(true);
        form->setIncludeListViewItems(true);
        form->setIncludeTreeViewItems(true);

        menu = new TsmlMenuLangRes(&window, programDir);
        menu->setObjectName(QStringLiteral("smlMenuLangRes"));
        menu->setLangFileName(QStringLiteral("Russian.ini"));
        menu->setActive(true);
        menu->setMenu(pm);

        messages = new TsmlMsgLangRes(&window, programDir);
        messages->setObjectName(QStringLiteral("smlMsgLangRes"));
        messages->setLangFileName(QStringLiteral("Russian.ini"));
        messages->setActive(true);

        languageSwitch = std::make_unique<LanguageSwitch>(*rbLang, *form, *menu, *messages);
        window.setWindowTitle(window.windowTitle() + QStringLiteral(" v.2.0"));
    }

    template <typename T> T* get(const char* name) { return Components::Require<T>(&window, name); }

    // Selects a language on the Service page as the operator does.
    void selectLanguage(int item)
    {
        rbLang->setItemIndex(item);
        languageSwitch->rbLangClick();
    }

    QMainWindow window;
    QMenu* pm = nullptr;
    RadioGroup* rbLang = nullptr;
    TsmlFormLangRes* form = nullptr;
    TsmlMenuLangRes* menu = nullptr;
    TsmlMsgLangRes* messages = nullptr;
    std::unique_ptr<LanguageSwitch> languageSwitch;
};
