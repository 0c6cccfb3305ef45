// The language component base: owner rule, language file path, Active.

#include "i18n/LangRes.h"

#include "i18n/ComponentTexts.h"
#include "i18n/LanguageFile.h"

#include "support/OperatorError.h"

#include <QWidget>

#include <algorithm>

namespace {

QObject* RequireForm(QObject* owner)
{
    if (!ComponentTexts::IsForm(owner))
        throw OperatorError(QStringLiteral("Owner must be a form!"));
    return owner;
}

QString WithTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

} // namespace

QString BareLangFileName(const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString bare = name.mid(cut + 1);
    if (bare == u"." || bare == u"..")
        return {};
    return bare;
}

TsmlLangRes::TsmlLangRes(QObject* owner, const QString& programDir)
    : QObject(RequireForm(owner)), m_programDir(WithTrailingSeparator(programDir))
{
}

QWidget* TsmlLangRes::Form() const
{
    return static_cast<QWidget*>(parent());
}

void TsmlLangRes::setActive(bool active)
{
    m_active = active;
    if (active)
        ApplyLanguage();
}

QString TsmlLangRes::LangFileName() const
{
    return BareLangFileName(m_path);
}

void TsmlLangRes::setLangFileName(const QString& name)
{
    m_path = m_programDir + BareLangFileName(name);
    ApplyLanguage();
}

void TsmlLangRes::ApplyLanguage()
{
    if (!m_active)
        return;
    // The file is read once: a first run finds the entries it lacks, they are written
    // with one replace, and a second run takes the texts.
    LanguageFile file(IniFile(m_path), Form()->objectName());
    Translate(file);
    file.StartApplying();
    Translate(file);
    emit translated();
}
