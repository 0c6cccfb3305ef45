// Translation of a window: font, own caption, then its components in design order.

#include "i18n/FormLangRes.h"

#include "i18n/ComponentTexts.h"
#include "i18n/LanguageFile.h"

#include "support/ui/Components.h"

#include <QFontInfo>
#include <QWidget>

namespace {

// Larger sizes make the window unusable; such an entry is treated as missing.
constexpr int MaxPointSize = 200;

bool UsablePointSize(int size)
{
    return size > 0 && size <= MaxPointSize;
}

int PointSizeOf(const QFont& font)
{
    return font.pointSize() > 0 ? font.pointSize() : qRound(QFontInfo(font).pointSizeF());
}

// A component of a dialog or window kept inside this one belongs to that window.
bool BelongsToOtherForm(const QObject* component, const QObject* form)
{
    for (const QObject* o = component; o && o != form; o = o->parent()) {
        if (ComponentTexts::IsForm(o))
            return true;
    }
    return false;
}

} // namespace

TsmlFormLangRes::TsmlFormLangRes(QObject* owner, const QString& programDir) : TsmlLangRes(owner, programDir)
{
}

void TsmlFormLangRes::setIncludeListViewItems(bool include)
{
    m_includeListViewItems = include;
    ApplyLanguage();
}

void TsmlFormLangRes::setIncludeTreeViewItems(bool include)
{
    m_includeTreeViewItems = include;
    ApplyLanguage();
}

void TsmlFormLangRes::Translate(LanguageFile& file)
{
    QWidget* form = Form();
    TranslateFont(file);
    TranslateComponent(file, form, form->objectName());
    for (QObject* component : Components::InDesignOrder(form)) {
        if (component != form && !BelongsToOtherForm(component, form))
            TranslateComponent(file, component, component->objectName());
    }
}

void TsmlFormLangRes::TranslateFont(LanguageFile& file)
{
    QWidget* form = Form();
    const QString name = form->objectName();
    QFont font = form->font();
    if (const auto face = ReadOrSeed(file, name + QStringLiteral("_FontName"), font.family())) {
        font.setFamily(*face);
        form->setFont(font);
    }
    // 0, a text that is not a number, or an unusable size counts as missing.
    const QString sizeKey = name + QStringLiteral("_FontSize");
    const int size = file.document().readInteger(file.section(), sizeKey, 0);
    if (!UsablePointSize(size)) {
        file.Seed(sizeKey, QString::number(PointSizeOf(font)));
    } else if (file.Applying()) {
        font.setPointSize(size);
        form->setFont(font);
    }
}

void TsmlFormLangRes::TranslateComponent(LanguageFile& file, QObject* component, const QString& name)
{
    for (const QString& property : m_stringProperties) {
        const std::optional<QString> text = ComponentTexts::Text(component, property);
        if (!text)
            continue;
        if (const auto replacement = ReadOrSeed(file, name + u'_' + property, *text))
            ComponentTexts::SetText(component, property, *replacement);
    }
    for (const QString& property : m_stringsProperties) {
        const std::optional<QStringList> lines = ComponentTexts::Lines(component, property);
        if (!lines)
            continue;
        for (int n = 0; n < lines->size(); ++n) {
            const QString key = QStringLiteral("%1_%2[%3]").arg(name, property).arg(n);
            if (const auto replacement = ReadOrSeed(file, key, lines->at(n)))
                ComponentTexts::SetLine(component, property, n, *replacement);
        }
    }
}
