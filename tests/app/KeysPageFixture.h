#pragma once
// The main window on a fresh archive, shown, with the device in read mode: the state
// an operator finds after start-up. Gives the device's side of the line (inject a
// piece, see what was sent since), the editor's boxes, the archive's rows as stored,
// and the sound cues played.

#include "WindowFixture.h"
#include "app/design/WindowDesign.h"
#include "db/ArchiveDatabase.h"
#include "device/DeviceProtocol.h"
#include "keys/KeyEditor.h"
#include "support/ui/Components.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

struct ArchiveRow
{
    QString keyCode;
    int madeKeys;
    int keyType;
    int enterMode;
    QString originalKey;
    QString c1;
};

struct KeysPageFixture : WindowFixture
{
    // Starts the program, lets the device acknowledge the read command and forgets
    // what start-up sent, played and asked.
    TfmDOZEDIVMain& start(bool autoWrite = false)
    {
        addDatabase();
        TfmDOZEDIVMain& w = create();
        w.show();
        check("cbAutoWrite")->setChecked(autoWrite);
        device(QByteArray("\x33"));
        forget();
        return w;
    }
    void forget()
    {
        link.writes.clear();
        sound.played.clear();
        prompts.asked.clear();
        timing.clearPauses();
    }

    void device(const QByteArray& piece) { link.inject(piece); }
    // The read-key frame the device sends for a key: AA, code, type byte, 55.
    void layKey(const QByteArray& code, quint8 type)
    {
        device(QByteArray("\xAA") + code + char(type) + QByteArray("\x55"));
    }
    QByteArray sent() const { return link.written(); }

    template <typename T> T* find(const QString& name) const
    {
        return Components::Require<T>(window.get(), name);
    }
    QCheckBox* check(const QString& name) const { return find<QCheckBox>(name); }
    QAbstractButton* button(const QString& name) const { return find<QAbstractButton>(name); }
    QString status() const { return find<QLabel>("lMess")->text(); }
    DeviceProtocol& protocol() const { return window->protocol(); }
    KeyEditor& editor() const { return window->editor(); }

    // Edit1..Edit8 as the operator sees them, joined by spaces.
    QString editorText() const
    {
        QStringList boxes;
        for (int n = 1; n <= 8; ++n)
            boxes << find<QLineEdit>(QString("Edit%1").arg(n))->text();
        return boxes.join(' ');
    }
    // Types a code into Edit2..Edit8 as the operator does in create mode.
    void typeCode(const QStringList& boxes)
    {
        for (int n = 2; n <= 8; ++n)
            find<QLineEdit>(QString("Edit%1").arg(n))->setText(boxes.at(n - 2));
    }

    // Every row of ARCH as committed, newest first.
    QList<ArchiveRow> rows() const
    {
        DataSetConfig config;
        config.selectSql =
            "SELECT KEYCODE, MAKED_KEYS, KEY_TYPE, ENTER_MODE, ORIGINALKEY, C1 FROM ARCH ORDER BY ID DESC";
        DataSet select(window->database().tr(), nullptr, config);
        select.Open();
        QList<ArchiveRow> result;
        for (select.First(); !select.Eof(); select.Next())
            result << ArchiveRow{select.FieldAt(0).AsString(),  select.FieldAt(1).AsInteger(),
                                 select.FieldAt(2).AsInteger(), select.FieldAt(3).AsInteger(),
                                 select.FieldAt(4).AsString(),  select.FieldAt(5).AsString()};
        return result;
    }

    // The cues played, by number: 0 read, 1 written, 2 erased, 3 refused.
    QList<int> cues() const
    {
        static const QStringList files{"read.wav", "write.wav", "erase.wav", "error.wav"};
        QList<int> result;
        for (const QString& path : sound.played)
            result << int(files.indexOf(QFileInfo(path).fileName()));
        return result;
    }
};
