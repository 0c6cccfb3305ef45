// krv-b7-sim: a stand-in for the KRV-B7 key duplicator on a pseudo-terminal, driven
// by commands on standard input or, with --window, by buttons.

#include "tools/krv-b7-sim/PortLink.h"
#include "tools/krv-b7-sim/PtyPort.h"
#include "tools/krv-b7-sim/SimHelp.h"
#include "tools/krv-b7-sim/SimWindow.h"
#include "tools/krv-b7-sim/Simulator.h"
#include "tools/krv-b7-sim/StdinReader.h"
#include "tools/krv-b7-sim/TrafficLog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    bool withWindow = false;
    for (int i = 1; i < argc; ++i)
        withWindow = withWindow || std::strcmp(argv[i], "--window") == 0;
    std::unique_ptr<QCoreApplication> app = withWindow ? std::make_unique<QApplication>(argc, argv)
                                                       : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("krv-b7-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(SimulatorHelp());
    parser.addHelpOption();
    const QCommandLineOption windowOption(QStringLiteral("window"),
                                          QStringLiteral("Show a window with buttons."));
    const QCommandLineOption limitOption(QStringLiteral("limit"),
                                         QStringLiteral("Write limit at start, 0..65535 (default 65535)."),
                                         QStringLiteral("N"));
    const QCommandLineOption linkOption(
        QStringLiteral("link"), QStringLiteral("Also make PATH a symbolic link to the pseudo-terminal."),
        QStringLiteral("PATH"));
    parser.addOptions({windowOption, limitOption, linkOption});
    parser.process(*app);

    quint16 limit = DefaultWriteLimit;
    if (parser.isSet(limitOption)) {
        bool ok = false;
        const uint value = parser.value(limitOption).toUInt(&ok);
        if (!ok || value > 65535) {
            std::fprintf(stderr, "krv-b7-sim: --limit takes a number from 0 to 65535\n");
            return 2;
        }
        limit = quint16(value);
    }

    PtyPort port;
    QString error;
    if (!port.open(&error)) {
        std::fprintf(stderr, "krv-b7-sim: cannot open a pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    PortLink link;
    if (parser.isSet(linkOption) && !link.create(parser.value(linkOption), port.slavePath(), &error)) {
        std::fprintf(stderr, "krv-b7-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("PTY %s\n", qPrintable(port.slavePath()));
    std::fflush(stdout);

    TrafficLog log(stdout);
    Simulator simulator(port, log, limit);
    StdinReader input;
    QObject::connect(&input, &StdinReader::lineRead, &simulator, &Simulator::execute);
    QObject::connect(&simulator, &Simulator::finished, &input, [&input] {
        input.stop();
        QCoreApplication::quit();
    });
    if (!withWindow)
        QObject::connect(&input, &StdinReader::endOfInput, &simulator, [] { QCoreApplication::quit(); });

    std::unique_ptr<SimWindow> window;
    if (withWindow) {
        window = std::make_unique<SimWindow>(simulator, log, port.slavePath());
        window->show();
    }
    return app->exec();
}
