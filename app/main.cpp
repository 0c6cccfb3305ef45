// Program entry: one running copy, the application title, the main window and its
// three dialogs, then the window loop.

#include "app/GuardedApplication.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "app/uEmulMain.h"

#include "db/FileWrites.h"
#include "device/QtSerialLink.h"
#include "device/SerialSetupDialog.h"
#include "support/Clock.h"
#include "support/Timing.h"
#include "support/ui/MessageBoxPrompts.h"
#include "support/ui/QtSoundPlayer.h"

#include <QApplication>

namespace {

// The termination signals' handlers are in force before any library of the program
// runs its own start-up code, so a signal at any moment of start-up is kept for the
// event loop.
void InstallShutdownSignals(int, char**, char**)
{
    ShutdownSignals::InstallEarly();
}
[[gnu::used,
  gnu::section(".preinit_array")]] void (*const g_installShutdownSignals)(int, char**,
                                                                          char**) = &InstallShutdownSignals;

} // namespace

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    SingleInstance instance(QCoreApplication::applicationDirPath(), "TfmDOZEDIVMain");
    if (instance.ActivateRunningInstance())
        return 0;

    // The application's title. No display name is set: Qt would append it to every
    // window title.
    QApplication::setApplicationName("KRV-B7");
    ShutdownSignals shutdownSignals;

    SystemTiming timing;
    SystemClock clock;
    MessageBoxPrompts prompts;
    QtSerialLink link;
    SystemPortList ports;
    SystemFileWrites backupWrites;
    DialogSerialSetupPrompt setupPrompt(ports);
    QtSoundPlayer sound([] { QApplication::beep(); });
    ProgramServices services{QCoreApplication::applicationFilePath(),
                             &timing,
                             &clock,
                             &prompts,
                             &link,
                             &setupPrompt,
                             &sound,
                             &ports,
                             &backupWrites};

    // A termination signal ends the program at whatever moment it comes: no box waits
    // for an answer any more, the window closes as the operator's close would (once it
    // is shown), and every event loop running ends, those of open boxes and dialogs
    // included. Before the window exists, the window is then never shown.
    TfmDOZEDIVMain* window = nullptr;
    bool ending = false;
    QObject::connect(&shutdownSignals, &ShutdownSignals::shutdownRequested, &app, [&] {
        ending = true;
        prompts.SetEnding();
        setupPrompt.SetEnding();
        if (window && window->isVisible())
            window->close();
        QApplication::exit(0);
    });

    std::unique_ptr<TfmDOZEDIVMain> created;
    try {
        created = std::make_unique<TfmDOZEDIVMain>(services);
    } catch (const std::exception& e) {
        // A language file that lacks entries and cannot be written stops the program
        // before its window is shown.
        prompts.error(QString::fromStdString(e.what()));
        return ending ? 0 : 1;
    }
    window = created.get();
    app.setGuard(&window->guard());
    QObject::connect(&instance, &SingleInstance::activationRequested, window,
                     [window] { BringToFront(window); });

    // Start-up could not reach the device (the window is withdrawn) or the program was
    // asked to end meanwhile: the window is never shown and the loop is not entered.
    int result = 0;
    if (!window->withdrawn() && !ending)
        window->show();
    if (window->isVisible() && !ending)
        result = QApplication::exec();
    window->Shutdown();
    app.setGuard(nullptr);
    return ending ? 0 : result;
}
