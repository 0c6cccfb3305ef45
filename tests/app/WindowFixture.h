#pragma once
// The main window built as the program builds it, in a program folder of its own,
// with every seam faked: manual time, a fixed clock, scripted prompts and port
// dialog, the in-memory serial link and recorded sounds.

#include "app/uEmulMain.h"
#include "device/SerialSetupDialog.h"
#include "fakes/FixedClock.h"
#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"
#include "fakes/RecordingSoundPlayer.h"
#include "fakes/ScriptedPrompts.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

// The operator's answer to the port settings dialog; Cancel unless one is set.
class ScriptedSetupPrompt : public SerialSetupPrompt
{
public:
    std::optional<SerialSettings> ShowSetupDialog(const SerialSettings& current) override
    {
        shown << current;
        return answer;
    }
    QList<SerialSettings> shown;
    std::optional<SerialSettings> answer;
};

struct WindowFixture
{
    QTemporaryDir dir;
    ManualTiming timing;
    FixedClock clock;
    ScriptedPrompts prompts;
    InMemorySerialLink link;
    ScriptedSetupPrompt setup;
    RecordingSoundPlayer sound;
    std::unique_ptr<TfmDOZEDIVMain> window;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Builds the window; the port opens unless openError is set first.
    TfmDOZEDIVMain& create()
    {
        ProgramServices services{path("krv-b7"), &timing, &clock, &prompts, &link, &setup, &sound};
        window = std::make_unique<TfmDOZEDIVMain>(services);
        return *window;
    }
};
