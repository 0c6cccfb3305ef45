#pragma once
// What the receive dispatch hands over to the device operations: the actions it
// repeats (the device's replay request, page switches) and the replies it has
// recognised. Each method defaults to doing nothing, so a unit overrides only its own
// share; the main window passes one object that forwards to the key operations and
// the service units.
//
// The dispatch empties RxBuffer before it calls a frame reaction, and it sends the
// acknowledgement of the counters frame itself. Every other acknowledgement (after a
// read-key frame, a write or erase success, an accepted master key) is the
// reaction's own Write.

#include <QByteArray>

class DeviceReactions
{
public:
    virtual ~DeviceReactions() = default;

    // Actions, run exactly as if their button had been pressed.
    virtual void bReadClick() {}
    virtual void bSaveClick() {}
    virtual void bCreateClick() {}
    virtual void bDelClick() {}
    virtual void bReloadDeviceCountClick() {}

    // A complete read-key frame while read mode is confirmed: the eight code bytes
    // in KeyCode order and the device's type byte (1 Dallas, 2 Metakom, 4 Cyfral).
    virtual void ReadKeyFrame(const QByteArray& /*code*/, quint8 /*deviceType*/) {}
    // 0xE9 answering the write command: the write limit is used up.
    virtual void WriteLimitReached() {}
    // "C", "D", "F", "G", "H" or 0xE9 while write mode is confirmed.
    virtual void WriteResult(quint8 /*result*/) {}
    // "E", "F" or "H" while erase mode is requested and confirmed.
    virtual void EraseResult(quint8 /*result*/) {}
    // Any piece while service mode is confirmed and a service command (133, 150, 151,
    // 152, 153, 154, 250) is pending; the reaction decides whether it matches.
    virtual void ServiceReply(int /*serviceCommand*/, const QByteArray& /*piece*/) {}
    // The eight bytes of a counters frame; the dispatch then sends 0x33.
    virtual void ShowDeviceCounters(const QByteArray& /*frame*/) {}
    // 0xA9 0x55 in service mode.
    virtual void MasterKeyAccepted() {}
    // 0xE4 alone in service mode.
    virtual void MasterKeyRefused() {}
};
