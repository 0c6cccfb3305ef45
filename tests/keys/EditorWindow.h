#pragma once
// A shown, active top-level window holding the key editor's widgets and the Metakom
// and Cyfral groups, with the editor and the conversions wired to scripted prompts, a
// fixed clock, a recorded status line and a counted write action; the handlers the
// editor connects itself show their errors through the prompts. Message texts read
// "M<number>".

#include "keys/KeyConversions.h"
#include "keys/KeyEditor.h"
#include "support/ui/RadioGroup.h"

#include "support/HandlerGuard.h"

#include "fakes/FixedClock.h"
#include "fakes/RecordingFeedback.h"
#include "fakes/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

class EditorWindow
{
public:
    explicit EditorWindow(const QString& cyfralTablePath = CyfralCodeTableResource)
    {
        auto* layout = new QHBoxLayout(&window);
        for (int n = 1; n <= KeyCodeLength; ++n) {
            auto* box = new QLineEdit(&window);
            box->setObjectName(QString("Edit%1").arg(n));
            layout->addWidget(box);
            edits[n - 1] = box;
        }
        edits[0]->setReadOnly(true);
        edits[0]->setFocusPolicy(Qt::NoFocus);
        const QList<QWidget*> controls{bSave, bShowCRC, bPast4Bytes,   cbInc,       cbRnd,
                                       rg02,  rg04,     rgMetacomType, rgCyfralType};
        for (QWidget* w : controls)
            layout->addWidget(w);
        const QStringList metakom = {"Не инвертировать", "Инвертировать"};
        const QStringList cyfral = {"Cyfral-1", "Cyfral-2", "Cyfral-3"};
        for (RadioGroup* group : {rg02, rgMetacomType}) {
            group->setItems(metakom);
            group->setItemIndex(0);
        }
        for (RadioGroup* group : {rg04, rgCyfralType}) {
            group->setItems(cyfral);
            group->setItemIndex(0);
        }
        rg02->setEnabled(false);
        rg04->setEnabled(false);

        editor =
            std::make_unique<KeyEditor>(KeyEditor::Widgets{edits, bShowCRC, bPast4Bytes, cbInc, cbRnd},
                                        KeyEditor::Services{prompts, clock, feedback, guard, messageText});
        // The write button and the write action, as the mode display and the key
        // operations take the editor's requests.
        QObject::connect(editor.get(), &KeyEditor::codeActionsEnabled, &window, [this](bool enabled) {
            bSave->setEnabled(enabled);
            bShowCRC->setEnabled(enabled);
        });
        QObject::connect(editor.get(), &KeyEditor::writeRequested, &window, [this] {
            ++writesStarted;
            codeAtWrite = editor->ShownKeyCode();
        });
        conversions = std::make_unique<KeyConversions>(
            *editor, KeyConversions::Widgets{rg02, rg04, rgMetacomType, rgCyfralType}, guard,
            cyfralTablePath);

        window.show();
        QApplication::setActiveWindow(&window);
        ready = QTest::qWaitForWindowActive(&window);
    }

    QLineEdit* edit(int n) const { return edits[n - 1]; }
    // Texts of Edit1..Edit8 joined by spaces.
    QString boxes() const
    {
        QStringList texts;
        for (QLineEdit* box : edits)
            texts << box->text();
        return texts.join(' ');
    }
    // Number of the focused box, 0 when the focus is elsewhere.
    int focusedBox() const
    {
        for (int n = 1; n <= KeyCodeLength; ++n)
            if (QApplication::focusWidget() == edits[n - 1])
                return n;
        return 0;
    }
    // Types each character into whichever widget has the focus, as a keyboard would.
    void type(const QString& characters) const
    {
        for (QChar c : characters)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QWidget window;
    std::array<QLineEdit*, KeyCodeLength> edits{};
    QPushButton* bSave = new QPushButton("Записать", &window);
    QPushButton* bShowCRC = new QPushButton("Показать CRC", &window);
    QPushButton* bPast4Bytes = new QPushButton("вставить из буфера обмена", &window);
    QCheckBox* cbInc = new QCheckBox("Инкремент", &window);
    QCheckBox* cbRnd = new QCheckBox("Случайный код", &window);
    RadioGroup* rg02 = new RadioGroup(&window);
    RadioGroup* rg04 = new RadioGroup(&window);
    RadioGroup* rgMetacomType = new RadioGroup(&window);
    RadioGroup* rgCyfralType = new RadioGroup(&window);

    ScriptedPrompts prompts;
    FixedClock clock;
    RecordingFeedback feedback;
    std::function<QString(int)> messageText = [](int n) { return QString("M%1").arg(n); };
    HandlerGuard guard{prompts, messageText};
    int writesStarted = 0;
    QByteArray codeAtWrite;
    std::unique_ptr<KeyEditor> editor;
    std::unique_ptr<KeyConversions> conversions;
    bool ready = false;
};
