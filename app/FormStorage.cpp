// The operator settings of section "Vars": window placement and eight stored values.

#include "app/FormStorage.h"

#include "i18n/LangRes.h"
#include "support/IniFile.h"
#include "support/ui/RadioGroup.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QWidget>

#include <optional>

namespace {

const QString Vars = QString::fromLatin1(FormStorage::Section);

// Window-system show states as the settings file keeps them.
constexpr int ShowNormal = 1;
constexpr int ShowMinimized = 2;
constexpr int ShowMaximized = 3;
// Placement flag: a minimised window comes back maximised.
constexpr int RestoreToMaximized = 2;

std::optional<QString> Read(const IniDocument& ini, const QString& key)
{
    if (!ini.hasKey(Vars, key))
        return std::nullopt;
    return ini.readString(Vars, key);
}

// "left,top,right,bottom"; a missing or unreadable number keeps that edge of current.
QRect ParseEdges(const QString& text, const QRect& current)
{
    int edges[4] = {current.left(), current.top(), current.x() + current.width(),
                    current.y() + current.height()};
    const QStringList numbers = text.split(u',');
    for (int i = 0; i < 4 && i < numbers.size(); ++i) {
        bool ok = false;
        const int value = numbers.at(i).trimmed().toInt(&ok);
        if (ok)
            edges[i] = value;
    }
    return QRect(QPoint(edges[0], edges[1]), QSize(edges[2] - edges[0], edges[3] - edges[1]));
}

bool OnSomeScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect))
            return true;
    }
    return false;
}

void RestoreChecked(const IniDocument& ini, const QString& key, QCheckBox* box)
{
    const std::optional<QString> value = Read(ini, key);
    if (!value)
        return;
    if (value->compare(u"True", Qt::CaseInsensitive) == 0)
        box->setChecked(true);
    else if (value->compare(u"False", Qt::CaseInsensitive) == 0)
        box->setChecked(false);
}

// The stored item of a group; unparsable counts as 0. An item the group does not
// have is ignored, so a group never ends up with nothing selected.
std::optional<int> StoredItem(const IniDocument& ini, const QString& key, const RadioGroup* group)
{
    if (!ini.hasKey(Vars, key))
        return std::nullopt;
    const int index = ini.readInteger(Vars, key, 0);
    if (index < 0 || index >= group->items().size())
        return std::nullopt;
    return index;
}

// A failure to write a language file while restoring does not stop start-up.
template <typename F> void Swallowing(F&& action)
{
    try {
        std::forward<F>(action)();
    } catch (const std::exception&) {
    }
}

void RestoreLangFileName(const IniDocument& ini, const QString& key, TsmlLangRes* component)
{
    const std::optional<QString> value = Read(ini, key);
    if (!value)
        return;
    // Only a bare file name: a stored path never leads out of the program folder.
    const QString name = BareLangFileName(value->trimmed());
    if (name.isEmpty())
        return;
    Swallowing([&] { component->setLangFileName(name); });
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

FormStorage::FormStorage(QWidget& window, StoredComponents components, QString settingsFile)
    : m_window(window), m_components(std::move(components)), m_settingsFile(std::move(settingsFile))
{
}

void FormStorage::Restore()
{
    if (m_restored)
        return;
    // Marked first: a section that asks for no restore is still saved at close, so it
    // holds the operator's settings again from the next run on.
    m_restored = true;
    // The file is read once for the whole restore.
    const IniDocument ini = IniFile(m_settingsFile).Read();
    if (ini.readInteger(Vars, QStringLiteral("FormVersion"), 0) < 0)
        return;
    RestorePlacement(ini);
    RestoreValues(ini);
}

void FormStorage::RestorePlacement(const IniDocument& ini)
{
    const int pixelsPerInch = m_window.logicalDpiY();
    const bool placed =
        ini.hasKey(Vars, QStringLiteral("MinMaxPos")) || ini.hasKey(Vars, QStringLiteral("NormPos"));
    // At another screen resolution the window stays centred at its design size.
    if (placed && ini.readInteger(Vars, QStringLiteral("PixelsPerInch"), pixelsPerInch) == pixelsPerInch) {
        const QRect rect = ParseEdges(ini.readString(Vars, QStringLiteral("NormPos")), m_window.geometry());
        // A rectangle left on a screen that is gone would hide the window.
        if (rect.isValid() && OnSomeScreen(rect))
            m_window.setGeometry(rect);
    }
    if (!ini.hasKey(Vars, QStringLiteral("ShowCmd")))
        return;
    Qt::WindowStates state = Qt::WindowNoState;
    switch (ini.readInteger(Vars, QStringLiteral("ShowCmd"), ShowNormal)) {
    case ShowMaximized:
        state = Qt::WindowMaximized;
        break;
    case ShowMinimized:
    case 6:
    case 7:
        state = Qt::WindowMinimized;
        if (ini.readInteger(Vars, QStringLiteral("Flags"), 0) & RestoreToMaximized)
            state |= Qt::WindowMaximized;
        break;
    default:
        break;
    }
    m_window.setWindowState(state);
}

void FormStorage::RestoreValues(const IniDocument& ini)
{
    const StoredComponents& c = m_components;
    RestoreChecked(ini, QStringLiteral("cbAutoWrite_Checked"), c.cbAutoWrite);
    RestoreChecked(ini, QStringLiteral("cbEraseBeforeWrite_Checked"), c.cbEraseBeforeWrite);
    if (const auto item = StoredItem(ini, QStringLiteral("rgCyfralType_ItemIndex"), c.rgCyfralType))
        c.rgCyfralType->setItemIndex(*item);
    if (const auto item = StoredItem(ini, QStringLiteral("rgMetacomType_ItemIndex"), c.rgMetacomType))
        c.rgMetacomType->setItemIndex(*item);
    RestoreLangFileName(ini, QStringLiteral("smlFormLangRes_LangFileName"), c.smlFormLangRes);
    RestoreLangFileName(ini, QStringLiteral("smlMenuLangRes_LangFileName"), c.smlMenuLangRes);
    RestoreLangFileName(ini, QStringLiteral("smlMsgLangRes_LangFileName"), c.smlMsgLangRes);
    const auto language = StoredItem(ini, QStringLiteral("rbLang_ItemIndex"), c.rbLang);
    if (language && *language != c.rbLang->itemIndex()) {
        // The click handler runs here rather than through the selector's signal, so
        // that its failure is swallowed like the others of the restore.
        {
            const QSignalBlocker quiet(c.rbLang);
            c.rbLang->setItemIndex(*language);
        }
        if (c.rbLangClick)
            Swallowing(c.rbLangClick);
    }
}

void FormStorage::SaveOnClose()
{
    Save(false);
}

void FormStorage::SaveOnDestroy()
{
    Save(true);
}

void FormStorage::Save(bool duringDestruction)
{
    if (!m_restored || m_saved)
        return;
    m_saved = true;

    const Qt::WindowStates state = m_window.windowState();
    int showCmd = ShowNormal;
    if (state & Qt::WindowMinimized)
        showCmd = ShowMinimized;
    else if (state & Qt::WindowMaximized)
        showCmd = ShowMaximized;
    const int flags = (state & Qt::WindowMinimized) && (state & Qt::WindowMaximized) ? RestoreToMaximized : 0;
    QRect normal = m_window.normalGeometry();
    if (!normal.isValid())
        normal = m_window.geometry();

    const StoredComponents& c = m_components;
    // Qt keeps no minimised or maximised positions; -1 is the window system's "none".
    const QList<std::pair<const char*, QString>> values{
        {"FormVersion", QStringLiteral("0")},
        {"Flags", QString::number(flags)},
        {"ShowCmd", QString::number(showCmd)},
        {"PixelsPerInch", QString::number(m_window.logicalDpiY())},
        {"MinMaxPos", QStringLiteral("-1,-1,-1,-1")},
        {"NormPos", QStringLiteral("%1,%2,%3,%4")
                        .arg(normal.x())
                        .arg(normal.y())
                        .arg(normal.x() + normal.width())
                        .arg(normal.y() + normal.height())},
        {"Visible", duringDestruction ? QStringLiteral("1") : QStringLiteral("0")},
        {"cbAutoWrite_Checked", BoolText(c.cbAutoWrite->isChecked())},
        {"cbEraseBeforeWrite_Checked", BoolText(c.cbEraseBeforeWrite->isChecked())},
        {"rgCyfralType_ItemIndex", QString::number(c.rgCyfralType->itemIndex())},
        {"rgMetacomType_ItemIndex", QString::number(c.rgMetacomType->itemIndex())},
        {"smlFormLangRes_LangFileName", c.smlFormLangRes->LangFileName()},
        {"smlMenuLangRes_LangFileName", c.smlMenuLangRes->LangFileName()},
        {"smlMsgLangRes_LangFileName", c.smlMsgLangRes->LangFileName()},
        {"rbLang_ItemIndex", QString::number(c.rbLang->itemIndex())},
    };
    // One replace of the file for the whole section.
    IniEdit ini{IniFile(m_settingsFile)};
    for (const auto& [key, value] : values)
        ini.writeString(Vars, QString::fromLatin1(key), value.trimmed());
    ini.Commit();
}
