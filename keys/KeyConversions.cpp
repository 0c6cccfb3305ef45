// The Metakom and Cyfral choices and how a read or loaded key is shown.
#include "keys/KeyConversions.h"

#include "keys/KeyEditor.h"
#include "keys/KeyVariants.h"
#include "support/HandlerGuard.h"
#include "support/ui/RadioGroup.h"

#include <QScopedValueRollback>

namespace {
// The preference's index, or the first item when it selects nothing.
int PreferredIndex(const RadioGroup* preference, int count)
{
    const int index = preference->itemIndex();
    return index >= 0 && index < count ? index : 0;
}
} // namespace

KeyConversions::KeyConversions(KeyEditor& editor, const Widgets& widgets, HandlerGuard& guard,
                               QString cyfralTablePath, QObject* parent)
    : QObject(parent), m_editor(editor), m_widgets(widgets), m_cyfralTablePath(std::move(cyfralTablePath))
{
    connect(m_widgets.rg02, &RadioGroup::itemIndexChanged, this, guard.Guarded([this] { rg02Click(); }));
    connect(m_widgets.rg04, &RadioGroup::itemIndexChanged, this, guard.Guarded([this] { rg04Click(); }));
}

void KeyConversions::ApplyReadKeyType(const QByteArray& code, int typeByte)
{
    DisableKeyTypeGroups();
    switch (typeByte) {
    case KeyTypeDallas:
        m_editor.SetCurrentKeyType(KeyTypeDallas);
        m_editor.ShowKeyCode(code);
        break;
    case KeyTypeMetakom1: {
        const int preferred = PreferredIndex(m_widgets.rgMetacomType, MetakomVariantCount);
        showMetakom(MetakomVariant(code, preferred), preferred);
        m_widgets.rg02->setEnabled(true);
        break;
    }
    case KeyTypeCyfral1:
        m_cyfralSourceCode = FullKeyCode(code);
        m_widgets.rg04->setEnabled(true);
        try {
            showCyfral(PreferredIndex(m_widgets.rgCyfralType, CyfralVariantCount));
        } catch (...) {
            showCyfral(Cyfral1); // the key as read, which needs no table
            throw;
        }
        break;
    default:
        break;
    }
}

void KeyConversions::ApplyLoadedKeyType(const QByteArray& code, int keyType)
{
    if (keyType == KeyTypeDallas || keyType == KeyTypeMetakom1 || keyType == KeyTypeCyfral1) {
        ApplyReadKeyType(code, keyType);
        return;
    }
    DisableKeyTypeGroups();
    if (keyType == KeyTypeMetakom2 || keyType == KeyTypeCyfral2 || keyType == KeyTypeCyfral3)
        m_editor.SetCurrentKeyType(keyType);
    m_editor.ShowKeyCode(code);
}

void KeyConversions::rg02Click()
{
    const int index = m_widgets.rg02->itemIndex();
    if (m_selecting || !m_widgets.rg02->isEnabled() || index < 0 || index >= MetakomVariantCount ||
        index == m_metakomIndex)
        return;
    QByteArray code;
    try {
        code = m_editor.TakeEditorCode();
    } catch (...) {
        selectQuietly(m_widgets.rg02, m_metakomIndex);
        throw;
    }
    showMetakom(ReverseMetakomBytes(code), index);
}

void KeyConversions::rg04Click()
{
    const int index = m_widgets.rg04->itemIndex();
    if (m_selecting || !m_widgets.rg04->isEnabled() || index < 0 || index >= CyfralVariantCount)
        return;
    try {
        showCyfral(index);
    } catch (...) {
        selectQuietly(m_widgets.rg04, m_cyfralIndex);
        throw;
    }
}

void KeyConversions::DisableKeyTypeGroups()
{
    m_widgets.rg02->setEnabled(false);
    m_widgets.rg04->setEnabled(false);
}

// Shows code, which is already in the variant of index.
void KeyConversions::showMetakom(const QByteArray& code, int index)
{
    selectQuietly(m_widgets.rg02, index);
    m_metakomIndex = index;
    m_editor.SetCurrentKeyType(KeyTypeMetakom1 + index);
    m_editor.ShowKeyCode(code);
}

// Computes the variant first, so a failed table lookup changes nothing.
void KeyConversions::showCyfral(int index)
{
    const QByteArray shown = CyfralVariant(m_cyfralSourceCode, index, [this](quint8 hi, quint8 lo) {
        return CyfralTableLookup(hi, lo, m_cyfralTablePath);
    });
    selectQuietly(m_widgets.rg04, index);
    m_cyfralIndex = index;
    m_editor.SetCurrentKeyType(KeyTypeCyfral1 + index);
    m_editor.ShowKeyCode(shown);
}

void KeyConversions::selectQuietly(RadioGroup* group, int index)
{
    QScopedValueRollback selecting(m_selecting, true);
    group->setItemIndex(index);
}
