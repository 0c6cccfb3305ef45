#pragma once
// The Metakom and Cyfral choices of the Keys page (rg02, rg04) and the preferences of
// the Service page (rgMetacomType, rgCyfralType): which representation of a Metakom or
// Cyfral code the key editor shows, and with it CurrentKeyType. Owns CyfralSourceCode,
// the Cyfral key as read, from which every Cyfral variant is computed so switching
// back and forth never drifts.
//
// Wiring: the main window passes the editor, the four groups of its pages (their
// items set by the design: rg02 and rgMetacomType "Не инвертировать",
// "Инвертировать"; rg04 and rgCyfralType "Cyfral-1", "Cyfral-2", "Cyfral-3") and its
// handler guard. The constructor connects itemIndexChanged of rg02 and rg04 to
// rg02Click and rg04Click through the guard.
// The read path calls ApplyReadKeyType, the archive load ApplyLoadedKeyType, and the
// read action and the mode display DisableKeyTypeGroups.
//
// Whenever one of these returns, the editor shows the variant its group shows and
// CurrentKeyType is that variant's type. A Cyfral-2 lookup that fails (the table
// cannot be read) throws OperatorError and leaves the editor, the group and the type
// at the variant shown before.

#include <QByteArray>
#include <QObject>
#include <QString>

#include "keys/CyfralCodeTable.h"

class HandlerGuard;
class KeyEditor;
class RadioGroup;

class KeyConversions : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        RadioGroup* rg02;
        RadioGroup* rg04;
        RadioGroup* rgMetacomType;
        RadioGroup* rgCyfralType;
    };

    // cyfralTablePath is the table resource; tests point it elsewhere.
    KeyConversions(KeyEditor& editor, const Widgets& widgets, HandlerGuard& guard,
                   QString cyfralTablePath = CyfralCodeTableResource, QObject* parent = nullptr);

    // A key just read, with the device's type byte: 1 shows it as a Dallas key; 2 and 4
    // select the preferred Metakom or Cyfral item, show the key in that variant and
    // enable the group (the variant is shown whether or not the selection changed);
    // any other type byte disables both groups and changes nothing else.
    void ApplyReadKeyType(const QByteArray& code, int typeByte);
    // A row loaded from the archive with its KEY_TYPE. Types 1, 2 and 4 are codes as
    // read and go through ApplyReadKeyType. Types 3, 5 and 6 were stored already
    // converted, without the code as read, so they are shown as stored with
    // CurrentKeyType set to the type and both groups disabled (converting them again
    // would make codes no key ever had). Other values show the code and keep
    // CurrentKeyType. The code is shown in every case: the caller need not show it again
    // (showing the row's code after this would undo a conversion of types 2 and 4).
    void ApplyLoadedKeyType(const QByteArray& code, int keyType);

    // A change of rg02: reverses positions 4..7 of the editor's code.
    void rg02Click();
    // A change of rg04: shows that variant of CyfralSourceCode.
    // Both run only while their group is enabled, that is while the editor holds a key
    // of their family as read or loaded; a disabled group's selection changes nothing.
    void rg04Click();
    // Disables rg02 and rg04 (read action, every mode change).
    void DisableKeyTypeGroups();

    const QByteArray& CyfralSourceCode() const { return m_cyfralSourceCode; }

private:
    void showMetakom(const QByteArray& code, int index);
    void showCyfral(int index);
    void selectQuietly(RadioGroup* group, int index);

    KeyEditor& m_editor;
    Widgets m_widgets;
    QString m_cyfralTablePath;
    QByteArray m_cyfralSourceCode;
    int m_metakomIndex = 0; // variants the editor shows
    int m_cyfralIndex = 0;
    bool m_selecting = false; // selection set by this unit: no click action
};
