// Program entry: one running copy, the application title, the main window and its
// three dialogs, then the window loop.

#include "ShutdownSignals.h"
#include "SingleInstance.h"
#include "uEmulMain.h"

#include "support/Clock.h"
#include "support/Timing.h"
#include "support/ui/MessageBoxPrompts.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SingleInstance instance(QCoreApplication::applicationDirPath(), "TfmDOZEDIVMain");
    if (instance.ActivateRunningInstance())
        return 0;

    QApplication::setApplicationName("KRV-B7");
    QApplication::setApplicationDisplayName("KRV-B7");
    ShutdownSignals shutdownSignals;

    SystemTiming timing;
    SystemClock clock;
    MessageBoxPrompts prompts;
    ProgramServices services{QCoreApplication::applicationFilePath(), &timing, &clock, &prompts};

    TfmDOZEDIVMain window(services);
    ShutdownSignals::Install();
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] { BringToFront(&window); });
    QObject::connect(&shutdownSignals, &ShutdownSignals::shutdownRequested, &window, [&window] { window.close(); });

    if (window.withdrawn()) {
        // Start-up could not reach the device: the window is never shown and the
        // program ends once the loop starts.
        QTimer::singleShot(0, &app, &QApplication::quit);
    } else {
        window.show();
    }
    const int result = QApplication::exec();
    window.Shutdown();
    return result;
}
