// The simulator's help text.

#include "tools/krv-b7-sim/SimHelp.h"

namespace {

const char* const HelpText = R"(Simulates the KRV-B7 key duplicator on a pseudo-terminal.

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
  master good|bad|<16 hex digits>
        lay a key on the device as its master key (service mode only):
          good      the master key (after a deletion: the key that was it)
          bad       a key that is not the master key and cannot become one
          <code>    a key of this code
  masterkey <16 hex digits>|none
        store this master key in the device, or none (default
        01 23 45 67 89 AB CD EF)
  password [digits]
        store this password of 1 to 8 digits in the device; without digits
        the empty password (the default)
  split N          send the next frame of two bytes or more in N pieces,
                   50 ms apart
  raw <hex bytes>  send these bytes as they are
  replay           send 11 (ask the program to repeat its command)
  limit N | written N | erased N | counters W L E
                   set the write limit, the written counter, the erased
                   counter, or written, limit and erased (0..65535)
  help             log this text, each line after "HELP "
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
  C4            service mode; the counters frame AA W(2) L(2) E(2) 55: keys
                written, write limit, keys erased, each high byte first
                (300, 1000, 5: AA 01 2C 03 E8 00 05 55)
  ED            idle; no answer
  33, 00        the program's acknowledgement and empty replay; no answer
  85 pw(4) 55   password login: A8 56 when the four bytes carry the stored
                password, else E6
Management commands, answered E6 (and ignored) until the device has accepted
a password (A8 56) or its master key (A9 55):
  96 / 97       clear the written / erased counter; 33
  98 hi lo 55   set the write limit, high byte first (300: 98 01 2C 55;
                taken even below the written counter); 33
  99            start a master key change; 33
  C5            cancel a master key change; 33 (also when none waits)
  9A            delete the master key; 33
  FA pw(4) AF   store the new password; 33, or E6 when the four bytes
                carry no password (the old one stays)
Every command from 85 on also takes the device into service mode. A login
lasts until the device enters read, write, create or erase mode (AC, AA, AD,
AB); the counters request C4 and idle ED keep it, and so does a wrong password
or a wrong master key. Entering those modes also abandons a master key change.

Password bytes: up to 8 digits, two a byte in typing order, the first digit
of a pair in the high half, F in the halves after the last digit; the empty
password is FF FF FF FF, "1234" is 12 34 FF FF, "5" is 5F FF FF FF. Four bytes
with a half A to E, or a digit after an F half, carry no password.

A write waiting on "blank" is answered:
  empty D; erased C; written F, or C with erase before writing (56);
  nonblank G, or C with erase before writing; faulty H;
  E9 whatever the blank once the written counter has reached the limit, and
  back to read mode.
  D and C count one written key; the device stays in write mode with the
  same code, ready for the next blank.
An erase waiting on "blank" is answered:
  written or nonblank E (counts one erased key); empty or erased F; faulty H.
The master key laid in service mode: the stored one A9 55 (a login); any
other, or any after 9A (none stored), E4. While a change waits (after 99):
good or a code 44 ("D": that key is now the master key and the change is
over); bad E4 (the change goes on waiting).

Commands may arrive cut into pieces or several in one piece: a command is
known by its first byte and length (AA 10 bytes, 85 and FA 6, 98 4, the
others 1). A byte that starts no command is logged and skipped; a command
whose end byte is wrong is logged and skipped whole; a command left
unfinished for 500 ms is dropped. While no program has the port open, bytes
the device would send are dropped (logged as EVENT).)";

} // namespace

QString SimulatorHelp()
{
    return QString::fromUtf8(HelpText);
}
