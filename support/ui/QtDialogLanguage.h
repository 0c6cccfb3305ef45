#pragma once
// The language of Qt's own texts in the program's boxes and dialogs (the Yes, No and
// Cancel buttons, the file dialogs' labels): Russian while the interface is Russian,
// Qt's English otherwise. Qt's Russian translation comes with the system's Qt; when it
// is missing the texts stay English.

#include <QTranslator>

class QtDialogLanguage
{
public:
    QtDialogLanguage() = default;
    QtDialogLanguage(const QtDialogLanguage&) = delete;
    QtDialogLanguage& operator=(const QtDialogLanguage&) = delete;
    ~QtDialogLanguage();

    // Follows the interface language selector: item 0 Russian, any other English.
    void Select(int languageItem);

private:
    QTranslator m_russian;
    bool m_installed = false;
};
