#pragma once
// TsmlMsgLangRes translates the message catalog it carries (MsgList): each line
// "StrN=text" takes the language file's entry under "StrN" when it is not empty and
// otherwise writes its text there. A change to the lines from outside starts a pass;
// the pass's own changes do not. Lines are never added or removed, so keys in the
// file that the catalog lacks change nothing.

#include "i18n/LangRes.h"
#include "i18n/MessageCatalog.h"

class TsmlMsgLangRes : public TsmlLangRes
{
    Q_OBJECT
public:
    // MsgList starts with the built-in catalog.
    TsmlMsgLangRes(QObject* owner, const QString& programDir);

    TsmlMsgList& MsgList() { return *m_list; }
    const TsmlMsgList& MsgList() const { return *m_list; }

protected:
    void Translate(LanguageFile& file) override;

private:
    TsmlMsgList* m_list;
    bool m_translating = false;
};
