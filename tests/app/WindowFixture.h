#pragma once
// The main window built as the program builds it, in a program folder of its own,
// with every seam faked: manual time, a fixed clock, scripted prompts and port
// dialog, the in-memory serial link and recorded sounds.

#include "app/uEmulMain.h"
#include "db/FreshDatabase.h"
#include "fakes/FaultyFileWrites.h"
#include "fakes/FixedClock.h"
#include "fakes/FixedPortList.h"
#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"
#include "fakes/RecordingSoundPlayer.h"
#include "fakes/ScriptedPrompts.h"
#include "fakes/ScriptedSetupPrompt.h"

#include <QTemporaryDir>
#include <memory>

struct WindowFixture
{
    QTemporaryDir dir;
    ManualTiming timing;
    FixedClock clock;
    ScriptedPrompts prompts;
    InMemorySerialLink link;
    ScriptedSetupPrompt setup;
    RecordingSoundPlayer sound;
    FixedPortList ports;
    FaultyFileWrites writes;
    std::unique_ptr<TfmDOZEDIVMain> window;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Puts a fresh archive made from the schema where the program looks for it.
    void addDatabase()
    {
        const FreshDatabase fresh;
        PlaceArchive(dir.path(), fresh.Path());
    }

    // Builds the window; the port opens unless openError is set first.
    TfmDOZEDIVMain& create()
    {
        ProgramServices services{path("krv-b7"), &timing, &clock, &prompts, &link,
                                 &setup,         &sound,  &ports, &writes};
        window = std::make_unique<TfmDOZEDIVMain>(services);
        return *window;
    }
};
