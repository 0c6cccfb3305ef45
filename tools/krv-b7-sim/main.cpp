// krv-b7-sim: a stand-in for the KRV-B7 key duplicator on a pseudo-terminal, driven
// by commands on standard input or, with --window, by buttons.

#include "tools/krv-b7-sim/PortLink.h"
#include "tools/krv-b7-sim/PtyPort.h"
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

namespace {

const char* const Description = R"(Simulates the KRV-B7 key duplicator on a pseudo-terminal.

On start it prints "PTY <slave path>" as its first line; open that path as the
serial port (any speed). Then it logs one line per exchange: "RX <hex>" for each
piece received from the program, "TX <hex>" for each piece sent, "EVENT <text>"
for changes of state. Hex is upper-case pairs separated by one space.

Commands on standard input, one per line, keywords in any case, each answered
"OK" or "ERR <reason>" (empty lines are ignored):
  key dallas|metakom|cyfral <16 hex digits>
        lay a key; in read mode the device sends AA, the 8 bytes, the type
        byte (1 Dallas, 2 Metakom, 4 Cyfral), 55. Refused in other modes.
  blank empty|written|nonblank|faulty|erased
        lay a key on a waiting write or erase (refused in other modes):
          empty     a new blank
          written   a key that already holds the code being written
          nonblank  a re-writable key holding another code
          faulty    a key that can be neither written nor erased
          erased    a re-writable key erased before
  master good|bad  lay the master key (service mode only)
  split N          send the next frame of two bytes or more in N pieces,
                   50 ms apart
  raw <hex bytes>  send these bytes as they are
  replay           send 11 (ask the program to repeat its command)
  limit N | written N | counters W L E
                   set the write limit, the written counter, or written,
                   limit and erased (0..65535)
  hangup           close the pseudo-terminal as an unplugged cable would,
                   then exit 0
  quit             exit 0; also at the end of standard input (not with
                   --window, where closing the window quits)

The device's answers to the program:
  AC            read mode; 33, or 49 ("I") once the write limit is used up
  AD            create mode; 33
  AB            erase mode; 33
  AA code 55|56 write mode with this code (56: erase before writing); 33, or
                E9 and back to read mode once the write limit is used up
  C4            service mode; the counters frame AA W(2) L(2) E(2) 55, each
                number high byte first
  ED            idle; no answer
  33, 00        the program's acknowledgement and empty replay; no answer
  85 pw(4) 55   A8 56 when the four bytes match the password, else E6
                (default password FF FF FF FF, i.e. empty)
  FA pw(4) AF   stores the new password; 33
  96 / 97       clear the written / erased counter; 33
  98 hi lo 55   sets the write limit (not checked against the counter); 33
  99            starts a master key change; 33
  C5            cancels a master key change; 33
  9A            deletes the master key; 33
The service commands 85 to 9A also take the device into service mode; the
device does not check that a login came first. Leaving service mode abandons
a master key change.

A write waiting on "blank" is answered:
  empty D; erased C; written F, or C with erase before writing (56);
  nonblank G, or C with erase before writing; faulty H;
  E9 whatever the blank once the written counter has reached the limit, and
  back to read mode.
  D and C count one written key; the device stays in write mode with the
  same code, ready for the next blank.
An erase waiting on "blank" is answered:
  written or nonblank E (counts one erased key); empty or erased F; faulty H.
The master key in service mode: good A9 55, bad E4; after 9A (no master key
stored) E4 for either. While a change is waiting (99): good 44 ("D", the new
master key is stored), bad E4 (the change goes on waiting).

Commands may arrive cut into pieces or several in one piece: a command is
known by its first byte and length (AA 10 bytes, 85 and FA 6, 98 4, the
others 1). A byte that starts no command is logged and skipped; a command
whose end byte is wrong is logged and skipped whole; a command left
unfinished for 500 ms is dropped. While no program has the port open, bytes
the device would send are dropped (logged as EVENT).)";

} // namespace

int main(int argc, char* argv[])
{
    bool withWindow = false;
    for (int i = 1; i < argc; ++i)
        withWindow = withWindow || std::strcmp(argv[i], "--window") == 0;
    std::unique_ptr<QCoreApplication> app = withWindow ? std::make_unique<QApplication>(argc, argv)
                                                       : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("krv-b7-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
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
