#pragma once
// FormStorage, the main window's store of operator settings in section "Vars" of the
// settings file: the window's placement and eight values the operator chooses (the
// two write options, the two key-type preferences, the three language file names and
// the language choice). Restore runs once, at the first show; the save runs once, at
// close or else at destruction, and only after a restore.
//
// Restoring sets each value as the operator's control would, so its side effects
// happen: a language file name translates that component at once (window, menu,
// messages), and a changed language choice runs rbLangClick. A language file that
// cannot be written during the restore does not stop start-up: the failure is
// swallowed and the rest of that component's pass is skipped.
//
// Placement: "NormPos" is the window's normal rectangle (left, top, right, bottom),
// "ShowCmd" its state (1 normal, 2 minimised, 3 maximised), "Flags" 2 when a
// minimised window comes back maximised, "PixelsPerInch" the screen's logical
// resolution. The rectangle is taken back only at the same resolution and when it
// lies on a screen present now; otherwise the window keeps its centred design
// placement. "MinMaxPos" is kept for the file format; Qt has no such positions.

#include <QString>

#include <functional>

class QCheckBox;
class QWidget;
class IniDocument;
class RadioGroup;
class TsmlLangRes;

// The components whose values are stored, in stored order.
struct StoredComponents
{
    QCheckBox* cbAutoWrite = nullptr;
    QCheckBox* cbEraseBeforeWrite = nullptr;
    RadioGroup* rgCyfralType = nullptr;
    RadioGroup* rgMetacomType = nullptr;
    TsmlLangRes* smlFormLangRes = nullptr;
    TsmlLangRes* smlMenuLangRes = nullptr;
    TsmlLangRes* smlMsgLangRes = nullptr;
    RadioGroup* rbLang = nullptr;
    // The handler of rbLang; run by the restore when the stored choice differs.
    std::function<void()> rbLangClick;
};

class FormStorage
{
public:
    static constexpr const char* Section = "Vars";

    FormStorage(QWidget& window, StoredComponents components, QString settingsFile);

    bool restored() const { return m_restored; }
    bool saved() const { return m_saved; }

    // Once, before the window's first show handler. A stored FormVersion below 0
    // restores nothing.
    void Restore();

    // Both write the whole section once per run, and only after Restore; the first
    // one that runs wins. Throws OperatorError("Unable to write to <path>").
    void SaveOnClose();
    void SaveOnDestroy();

private:
    void RestorePlacement(const IniDocument& ini);
    void RestoreValues(const IniDocument& ini);
    void Save(bool duringDestruction);

    QWidget& m_window;
    StoredComponents m_components;
    QString m_settingsFile;
    bool m_restored = false;
    bool m_saved = false;
};
