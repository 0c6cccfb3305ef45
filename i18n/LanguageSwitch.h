#pragma once
// The interface language choice of the Service page: rbLangClick gives the three
// language components of the window the file of the selected language (item 0
// "Russian.ini", item 1 "English.ini"), in the order window texts, menu, messages;
// each translates at once.

#include <QString>

class RadioGroup;
class TsmlLangRes;

class LanguageSwitch
{
public:
    LanguageSwitch(RadioGroup& rbLang, TsmlLangRes& form, TsmlLangRes& menu, TsmlLangRes& messages);

    // The language file of a selector item; empty for none.
    static QString FileNameOf(int itemIndex);

    // Every component takes the file even when an earlier one failed to write it, so
    // menu and messages still change language; the first failure (OperatorError
    // "Unable to write to <path>") is thrown once all three have run.
    void rbLangClick();

private:
    RadioGroup& m_rbLang;
    TsmlLangRes* m_components[3];
};
