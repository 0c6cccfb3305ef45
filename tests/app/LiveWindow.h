#pragma once
// The main window built as the program builds it, on the real serial link to the
// device simulator's pseudo-terminal and with real pauses, in a program folder of its
// own with a fresh archive; and the helpers that read what the simulator logged.
// Whole-program tests drive it as the operator does: steps of the hands on the device
// (simulator commands) and clicks in the window, each awaited on its own.

#include "SimulatorProcess.h"
#include "app/uEmulMain.h"
#include "db/FreshDatabase.h"
#include "device/DeviceProtocol.h"
#include "device/QtSerialLink.h"
#include "keys/KeyCode.h"
#include "support/IniFile.h"
#include "support/Timing.h"
#include "support/ui/Components.h"

#include "fakes/FaultyFileWrites.h"
#include "fakes/FixedClock.h"
#include "fakes/FixedPortList.h"
#include "fakes/RecordingSoundPlayer.h"
#include "fakes/ScriptedPrompts.h"
#include "fakes/ScriptedSetupPrompt.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The device answers at once, but no hand lays the next key or blank that fast:
// without this pause the device's next bytes could reach the program in one piece
// with its previous answer, and a piece is read by its first byte alone.
constexpr int OperatorPauseMs = 400;

// Takes in what the simulator has logged meanwhile, waiting a moment for it.
inline void Pull(SimulatorProcess& sim)
{
    sim.waitForLine(QString(), 10, sim.lineCount());
}

// Everything the program sent since log line `from`, as one hex text however the
// line cut it into pieces.
inline QString SentSince(SimulatorProcess& sim, int from)
{
    Pull(sim);
    QStringList bytes;
    for (int i = from; i < sim.lineCount(); ++i) {
        if (sim.lines().at(i).startsWith(QLatin1String("RX ")))
            bytes << sim.lines().at(i).mid(3);
    }
    return bytes.join(' ');
}

// Waits, running the event loop, until the program has sent as much as `expected`
// since log line `from`, and returns what it sent for comparison.
inline QString AwaitSent(SimulatorProcess& sim, int from, const QString& expected, int timeoutMs = 8000)
{
    QString sent;
    // A time-out shows in the caller's comparison of what was sent.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            sent = SentSince(sim, from);
            return sent.size() >= expected.size();
        },
        timeoutMs));
    return sent;
}

// One archive row as the checks compare it: KEYCODE, MAKED_KEYS, KEY_TYPE, ENTER_MODE.
inline QString Row(const QString& keyCode, int madeKeys, int keyType, int enterMode)
{
    return QString("%1 made %2 type %3 mode %4").arg(keyCode).arg(madeKeys).arg(keyType).arg(enterMode);
}
inline QString Row(const QByteArray& code, int madeKeys, int keyType, int enterMode)
{
    return Row(CompactHexText(code), madeKeys, keyType, enterMode);
}

// Every row of the archive in a closed database file, newest first, as Row() writes
// it; a row whose ORIGINALKEY differs from its code says so.
inline QStringList ArchiveRows(const QString& path)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Transaction tr(db);
    DataSetConfig config;
    config.selectSql =
        "SELECT KEYCODE, MAKED_KEYS, KEY_TYPE, ENTER_MODE, ORIGINALKEY FROM ARCH ORDER BY ID DESC";
    DataSet rows(tr, nullptr, config);
    rows.Open();
    QStringList result;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString keyCode = rows.FieldAt(0).AsString();
        QString row = Row(keyCode, rows.FieldAt(1).AsInteger(), rows.FieldAt(2).AsInteger(),
                          rows.FieldAt(3).AsInteger());
        if (rows.FieldAt(4).AsString() != keyCode)
            row += " original " + rows.FieldAt(4).AsString();
        result << row;
    }
    return result;
}

// A key the device refuses to write or erase: what lies on it, the device's result
// byte, and the status line the operator then reads.
struct Refusal
{
    const char* blank;
    const char* result;
    const char* message;
};

// The main window built as the program builds it, on the real serial link to the
// simulator's pseudo-terminal and with real pauses, in a program folder of its own
// with a fresh archive. Only the clock, the operator's boxes and port dialog and the
// sound are stand-ins. Operator steps mark the simulator's log and the window's
// traffic log, so each step's exchange can be awaited on its own.
struct LiveWindow
{
    QTemporaryDir dir;
    SimulatorProcess sim;
    SystemTiming timing;
    FixedClock clock;
    ScriptedPrompts prompts;
    QtSerialLink link;
    ScriptedSetupPrompt setup;
    RecordingSoundPlayer sound;
    FixedPortList ports;
    FaultyFileWrites writes;
    std::unique_ptr<TfmDOZEDIVMain> window;
    int lineMark = 0;
    int heardMark = 0;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Lays out the folder (the simulator's port, no automatic write after a read, a
    // fresh archive), shows the window and waits until the device has acknowledged
    // both read commands of start-up: the greeting and the first show's read action.
    bool start()
    {
        if (!dir.isValid() || !sim.start())
            return false;
        IniFile settings(path("krv-b7.ini"));
        settings.writeString("cp", "Port", sim.slavePath());
        settings.writeString("Vars", "cbAutoWrite_Checked", "False");
        const FreshDatabase fresh;
        PlaceArchive(dir.path(), fresh.Path());
        window = std::make_unique<TfmDOZEDIVMain>(ProgramServices{path("krv-b7"), &timing, &clock, &prompts,
                                                                  &link, &setup, &sound, &ports, &writes});
        window->show();
        return QTest::qWaitFor([this] { return heardBytes() == QStringList{"33", "33"}; }, 10000);
    }

    // Closes the window (the program's shutdown order) and reads the archive file.
    QStringList closeAndReadArchive()
    {
        window.reset();
        return ArchiveRows(path("data/archive.gdb"));
    }

    template <typename T> T* find(const QString& name) const
    {
        return Components::Require<T>(window.get(), name);
    }
    QString status() const { return find<QLabel>("lMess")->text(); }
    // The sounds played so far, by file name.
    QStringList sounds() const
    {
        QStringList names;
        for (const QString& played : sound.played)
            names << QFileInfo(played).fileName();
        return names;
    }
    QString lastSound() const { return sounds().value(sounds().size() - 1); }
    int pendingOperation() const { return window->protocol().PendingOperation(); }

    // What the program received, byte by byte, as its traffic log shows it.
    QStringList heardBytes() const
    {
        return find<QPlainTextEdit>("mmTer")->toPlainText().split(QRegularExpression("\\s+"),
                                                                  Qt::SkipEmptyParts);
    }

    void mark()
    {
        Pull(sim);
        lineMark = sim.lineCount();
        heardMark = int(heardBytes().size());
    }
    // One step of the operator's hands on the device; the simulator's reply.
    QString device(const QString& command)
    {
        mark();
        return sim.command(command);
    }
    // One click of the operator's on a button or check box of the window.
    void click(const QString& name)
    {
        mark();
        QTest::mouseClick(find<QWidget>(name), Qt::LeftButton);
    }
    // What the program sent since the last step, once it is as long as expected.
    QString sent(const QString& expected) { return AwaitSent(sim, lineMark, expected); }
    // What the program received since the last step, once it is as long as expected;
    // by then the program has handled it.
    QString heard(const QString& expected)
    {
        const qsizetype count = expected.split(' ', Qt::SkipEmptyParts).size();
        QStringList bytes;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                bytes = heardBytes().mid(heardMark);
                return bytes.size() >= count;
            },
            8000));
        return bytes.join(' ');
    }
    // Lays a key the device refuses; what the operator then gets: the result byte
    // as the program received it, the status line and the sound, joined.
    QString layRefused(const Refusal& refusal)
    {
        if (device(QString("blank ") + refusal.blank) != "OK")
            return "not laid";
        return QStringList{heard(refusal.result), status(), lastSound()}.join(" | ");
    }
    static QString reported(const Refusal& refusal)
    {
        return QStringList{refusal.result, refusal.message, "error.wav"}.join(" | ");
    }
};
