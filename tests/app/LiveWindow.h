#pragma once
// The main window of the program on the real serial link to the device simulator, for
// end-to-end tests driven from inside the process: the operator clicks and types into
// the window while the simulator plays the device and the operator's hands on it, and
// both sides of the line can be awaited and compared.

#include "SimulatorProcess.h"
#include "app/uEmulMain.h"
#include "db/FreshDatabase.h"
#include "device/DeviceProtocol.h"
#include "device/QtSerialLink.h"
#include "support/IniFile.h"
#include "support/Timing.h"
#include "support/ui/Components.h"

#include "fakes/FixedClock.h"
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
        window = std::make_unique<TfmDOZEDIVMain>(
            ProgramServices{path("krv-b7"), &timing, &clock, &prompts, &link, &setup, &sound});
        window->show();
        return QTest::qWaitFor([this] { return heardBytes() == QStringList{"33", "33"}; }, 10000);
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
};
