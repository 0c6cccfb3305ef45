// Recording keys in ARCH and the archive list's context actions.

#include "archive/KeyArchive.h"

#include "archive/ArchiveMessages.h"
#include "db/DataSet.h"
#include "device/DeviceModes.h"
#include "device/DeviceProtocol.h"
#include "device/ModeDisplay.h"
#include "keys/KeyCode.h"
#include "keys/KeyConversions.h"
#include "keys/KeyEditor.h"
#include "support/Clock.h"
#include "support/OperatorError.h"
#include "support/OperatorFeedback.h"
#include "support/OperatorPrompts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace {

constexpr int EnterModeAuto = 1;
constexpr int EnterModeManual = 2;

QString ColumnName(int position)
{
    return QStringLiteral("C%1").arg(position);
}

} // namespace

KeyArchive::KeyArchive(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services))
{
    DataSet& t = m_s.t;
    connect(&t, &DataSet::currentRowChanged, this, &KeyArchive::ShowMakedKeysCount);
    connect(&t, &DataSet::rowChanged, this, &KeyArchive::ShowMakedKeysCount);
    connect(&t, &DataSet::afterOpen, this, &KeyArchive::ShowMakedKeysCount);
    connect(&t, &DataSet::afterClose, this, &KeyArchive::ShowMakedKeysCount);
    connect(m_w.gr, &QWidget::customContextMenuRequested, this, &KeyArchive::PopUpMenu);
}

void KeyArchive::RecordKeyInArchive(const QByteArray& code, const QByteArray& origCode, int type,
                                    bool isWrite)
{
    DataSet& t = m_s.t;
    // A comment the database refused must not stand in the way of a key: its error
    // has been shown, and the key comes first.
    if (t.IsEditing()) {
        try {
            t.Post();
        } catch (const OperatorError&) {
            t.Cancel();
        }
    }
    t.First();
    const QString keyText = CompactHexText(code);
    const bool sameAsFirst = !t.IsEmpty() && t.FieldByName("KEYCODE").AsString() == keyText;

    if (!isWrite) {
        if (sameAsFirst && t.FieldByName("MAKED_KEYS").AsInteger() == 0) {
            m_s.feedback.ShowStatusMessage(m_s.messageText(ArchiveMessages::AlreadyAdded));
            m_s.feedback.SoundCue(SoundCues::Refused);
            return;
        }
        t.Insert();
        t.FieldByName("ENTER_MODE").SetInteger(EnterModeAuto);
        t.FieldByName("MAKED_KEYS").SetInteger(0);
        t.FieldByName("KEY_TYPE").SetInteger(type);
    } else {
        m_s.modeDisplay.ShowMakedKeysPanel();
        if (sameAsFirst) {
            t.Edit();
            t.FieldByName("MAKED_KEYS").SetInteger(t.FieldByName("MAKED_KEYS").AsInteger() + 1);
        } else {
            const int keyType = m_s.editor.CurrentKeyType();
            t.Insert();
            t.FieldByName("MAKED_KEYS").SetInteger(1);
            // A Dallas code that no newest row holds counts as typed by hand; a
            // converted code always comes from a key the device read.
            t.FieldByName("ENTER_MODE")
                .SetInteger(keyType == KeyTypeDallas ? EnterModeManual : EnterModeAuto);
            t.FieldByName("KEY_TYPE").SetInteger(keyType);
        }
    }

    const QByteArray bytes = FullKeyCode(code);
    for (int position = 1; position <= KeyCodeLength; ++position)
        t.FieldByName(ColumnName(position)).SetString(BytesToHexText(bytes.mid(position - 1, 1)));
    if (t.State() == DataSetState::Insert)
        t.FieldByName("ORIGINALKEY").SetString(CompactHexText(origCode));
    t.FieldByName("DATETIME").SetDateTime(m_s.clock.now());

    try {
        t.Post();
    } catch (...) {
        // The row is not stored; leaving it half-posted would post it again with the
        // next key.
        t.Cancel();
        throw;
    }
    // A write has already sounded its own cue, which the operator should hear out.
    if (!isWrite)
        m_s.feedback.SoundCue(SoundCues::Stored);
}

bool KeyArchive::HasCurrentRow() const
{
    return m_s.t.IsOpen() && m_s.t.CurrentRow() >= 0;
}

void KeyArchive::N1Click()
{
    if (!HasCurrentRow())
        return;
    QStringList columns;
    for (int position = 1; position <= KeyCodeLength; ++position)
        columns << m_s.t.FieldByName(ColumnName(position)).AsString();
    QGuiApplication::clipboard()->setText(columns.join(' ').trimmed());
}

void KeyArchive::ppReadCurrentToBuffClick()
{
    if (m_s.protocol.PendingOperation() != DeviceModes::Read) {
        m_s.prompts.information(m_s.messageText(ArchiveMessages::ReadModeFirst));
        return;
    }
    // An empty list has nothing to load.
    if (!HasCurrentRow())
        return;
    // An odd digit count throws message 7 here, before anything changes.
    const QByteArray code = FullKeyCode(HexTextToBytes(m_s.t.FieldByName("KEYCODE").AsString()));
    const int type = m_s.t.FieldByName("KEY_TYPE").AsInteger();

    // The editor ends on the variant the loaded type calls for, with CurrentKeyType to
    // match, so a following write records the code it sends under the right type.
    m_s.conversions.ApplyLoadedKeyType(code, type);
    RecordKeyInArchive(code, code, type, false);
    m_s.feedback.ShowStatusMessage(m_s.messageText(ArchiveMessages::KeyAdded));
    m_s.modeDisplay.EnableWrite(true);
}

void KeyArchive::ShowMakedKeysCount()
{
    m_w.lMakedKeysCount->setText(
        HasCurrentRow() ? QString::number(m_s.t.FieldByName("MAKED_KEYS").AsInteger()) : QString());
}

void KeyArchive::PopUpMenu(const QPoint& position)
{
    // Both actions need a row; on an empty list they are offered greyed.
    const bool hasRow = HasCurrentRow();
    m_w.ppReadCurrentToBuff->setEnabled(hasRow);
    m_w.N1->setEnabled(hasRow);
    m_w.pm->popup(m_w.gr->viewport()->mapToGlobal(position));
}
