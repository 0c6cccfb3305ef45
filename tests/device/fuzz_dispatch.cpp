// Fuzz target of the receive dispatch: random pieces in random link states, with the
// clock moved on now and then. The dispatch must never crash, and what it keeps of
// the bytes must stay bounded.
//
// Input layout, consumed front to back: a state byte triple (requested mode,
// confirmed mode, service command), then repeated records of one control byte and
// a piece whose length the control byte gives (low 5 bits); control bit 5 moves
// the clock on by 100 ms, bit 6 switches to a new random state first, bit 7
// replays the piece twice.

#include "device/DeviceProtocol.h"

#include "fakes/InMemorySerialLink.h"
#include "fakes/ManualTiming.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const int ServiceCommands[] = {0, 133, 150, 151, 152, 153, 154, 250};

void EnterState(DeviceProtocol& protocol, const uint8_t* state)
{
    protocol.SetActiveMode(state[1] % 6);
    protocol.SetDeviceMode(state[0] % 7);
    protocol.SetServiceCommand(ServiceCommands[state[2] % 8]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    InMemorySerialLink link;
    ManualTiming timing;
    DeviceProtocol protocol(link, timing, [](int) { return QString(); });
    QObject::connect(&link, &SerialLink::rxChar, &protocol, &DeviceProtocol::cpRxChar);
    link.Open();
    EnterState(protocol, data);
    size_t at = 3;
    while (at < size) {
        const uint8_t control = data[at++];
        if ((control & 0x40) && at + 3 <= size) {
            EnterState(protocol, data + at);
            at += 3;
        }
        const size_t length = std::min<size_t>(control & 0x1F, size - at);
        const QByteArray piece(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;
        for (int i = 0; i < ((control & 0x80) ? 2 : 1); ++i)
            link.inject(piece);
        if (control & 0x20)
            timing.advance(100);
        if (protocol.RxBuffer().size() > DeviceProtocol::RxBufferLimit)
            std::abort();
    }
    return 0;
}
