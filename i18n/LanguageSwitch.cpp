// rbLangClick: the language choice handed to the three language components.

#include "i18n/LanguageSwitch.h"

#include "i18n/LangRes.h"

#include "support/ui/RadioGroup.h"

#include <exception>

LanguageSwitch::LanguageSwitch(RadioGroup& rbLang, TsmlLangRes& form, TsmlLangRes& menu,
                               TsmlLangRes& messages)
    : m_rbLang(rbLang), m_components{&form, &menu, &messages}
{
}

QString LanguageSwitch::FileNameOf(int itemIndex)
{
    switch (itemIndex) {
    case 0:
        return QStringLiteral("Russian.ini");
    case 1:
        return QStringLiteral("English.ini");
    default:
        return {};
    }
}

void LanguageSwitch::rbLangClick()
{
    const QString name = FileNameOf(m_rbLang.itemIndex());
    if (name.isEmpty())
        return;
    std::exception_ptr firstFailure;
    for (TsmlLangRes* component : m_components) {
        try {
            component->setLangFileName(name);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}
