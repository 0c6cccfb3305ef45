#pragma once
// The serial link to the device (the main window's component `cp`): open and close
// the port with the current line settings, blocking writes, reads of the waiting
// bytes, and notifications on the user-interface thread. Production runs over
// QSerialPort (QtSerialLink); unit tests use an in-memory link.

#include "device/SerialSettings.h"

#include <QByteArray>
#include <QObject>

class SerialLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the port with the current settings; afterOpen() follows. Throws
    // OperatorError with the link's error text when the port cannot be opened; the
    // link then stays closed. Does nothing when already open.
    virtual void Open() = 0;
    // Closes the port; afterClose() follows. Does nothing when already closed.
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    // Sends the bytes and returns once they have gone out (at most 1000 ms plus
    // 100 ms per byte). Throws OperatorError with the link's error text when the port
    // is not open or the write fails or times out.
    virtual void Write(const QByteArray& bytes) = 0;
    // Up to count bytes already waiting, without waiting for more.
    virtual QByteArray Read(int count) = 0;

    // While input is held, received bytes wait in the link and rxChar() is not emitted;
    // releasing announces the bytes that came meanwhile. The window holds the device's
    // input until it is fully created and again from its shutdown on, so no unit hears
    // the device when it cannot act on what it hears (and nothing unhandled is
    // acknowledged). A link starts with its input not held.
    void HoldInput(bool held);
    bool InputHeld() const { return m_inputHeld; }

    const SerialSettings& Settings() const { return m_settings; }
    // Applies new settings as one change. While open, a new port name closes and
    // reopens the link (afterClose, afterOpen; nothing is sent; throws like Open when
    // the new port fails); other changes take effect at once.
    void ApplySettings(const SerialSettings& settings);

signals:
    // count (at least 1) bytes are waiting; delivered on the user-interface thread,
    // one notification at a time.
    void rxChar(int count);
    void afterOpen();
    void afterClose();

protected:
    // Applies the line settings to an open port; throws OperatorError on failure.
    virtual void ApplyLineSettings() = 0;
    // Input is no longer held: announce the bytes waiting, if any.
    virtual void AnnounceWaiting() = 0;

private:
    SerialSettings m_settings;
    bool m_inputHeld = false;
};
