// Program entry: one running copy, the application title, the main window and its
// three dialogs, then the window loop.

#include "app/GuardedApplication.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "app/uEmulMain.h"

#include "device/QtSerialLink.h"
#include "device/SerialSetupDialog.h"
#include "support/Clock.h"
#include "support/Timing.h"
#include "support/ui/MessageBoxPrompts.h"
#include "support/ui/QtSoundPlayer.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    SingleInstance instance(QCoreApplication::applicationDirPath(), "TfmDOZEDIVMain");
    if (instance.ActivateRunningInstance())
        return 0;

    QApplication::setApplicationName("KRV-B7");
    QApplication::setApplicationDisplayName("KRV-B7");
    ShutdownSignals shutdownSignals;

    SystemTiming timing;
    SystemClock clock;
    MessageBoxPrompts prompts;
    QtSerialLink link;
    DialogSerialSetupPrompt setupPrompt;
    QtSoundPlayer sound([] { QApplication::beep(); });
    ProgramServices services{
        QCoreApplication::applicationFilePath(), &timing, &clock, &prompts, &link, &setupPrompt, &sound};

    std::unique_ptr<TfmDOZEDIVMain> created;
    try {
        created = std::make_unique<TfmDOZEDIVMain>(services);
    } catch (const std::exception& e) {
        // A language file that lacks entries and cannot be written stops the program
        // before its window is shown.
        prompts.error(QString::fromStdString(e.what()));
        return 1;
    }
    TfmDOZEDIVMain& window = *created;
    app.setGuard(&window.guard());
    ShutdownSignals::Install();
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     [&window] { BringToFront(&window); });
    QObject::connect(&shutdownSignals, &ShutdownSignals::shutdownRequested, &window, [&window] {
        // A termination signal closes the window as the operator would; an open box
        // or dialog is closed first so that nothing holds the close up.
        for (int i = 0; i < 16 && QApplication::activeModalWidget(); ++i)
            QApplication::activeModalWidget()->close();
        window.close();
        QApplication::quit();
    });

    if (window.withdrawn()) {
        // Start-up could not reach the device: the window is never shown and the
        // program ends once the loop starts.
        QTimer::singleShot(0, &app, &QApplication::quit);
    } else {
        window.show();
    }
    const int result = QApplication::exec();
    window.Shutdown();
    app.setGuard(nullptr);
    return result;
}
