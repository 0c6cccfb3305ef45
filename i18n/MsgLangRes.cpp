// Translation of the message catalog, line by line.

#include "i18n/MsgLangRes.h"

#include "i18n/LanguageFile.h"

#include <QScopedValueRollback>

TsmlMsgLangRes::TsmlMsgLangRes(QObject* owner, const QString& programDir)
    : TsmlLangRes(owner, programDir), m_list(new TsmlMsgList(this))
{
    connect(m_list, &TsmlMsgList::changed, this, [this] {
        if (!m_translating)
            ApplyLanguage();
    });
}

void TsmlMsgLangRes::Translate(LanguageFile& file)
{
    const QScopedValueRollback translating(m_translating, true);
    for (int i = 0; i < m_list->count(); ++i) {
        if (const auto text = ReadOrSeed(file, m_list->nameAt(i), m_list->textAt(i)))
            m_list->setTextAt(i, *text);
    }
}
