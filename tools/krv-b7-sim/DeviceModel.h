#pragma once
// The simulated device: its mode, lifetime counters, write limit, password and master
// key, and its answer to every command of the program and to every key laid on it.
// No I/O: each call returns the bytes the device sends and the changes worth logging.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class SimMode
{
    Idle,
    Read,
    Write,
    Create,
    Erase,
    Service
};
// "idle", "read", "write", "create", "erase", "service".
QString SimModeName(SimMode mode);

// The key families the device tells apart in a read-key frame.
enum class DeviceFamily
{
    Dallas,
    Metakom,
    Cyfral
};

// What lies on the device when a write or an erase is waiting.
enum class BlankKind
{
    Empty,    // a new blank that holds nothing
    Written,  // a key that already holds the code being written
    NonBlank, // a re-writable key that holds another code
    Faulty,   // a key the device can neither write nor erase
    Erased,   // a re-writable key erased before
};

struct DeviceCounters
{
    quint16 written = 0;
    quint16 limit = 0;
    quint16 erased = 0;

    bool operator==(const DeviceCounters&) const = default;
};

// The outcome of one event on the device.
struct Reaction
{
    QByteArray reply;   // bytes the device sends; empty for none
    QStringList events; // changes of state, one log line each
    QString refusal;    // why an operator action cannot be done now; empty when done
};

// The device's answer to a wrong password: one byte, as a refused master key is.
constexpr quint8 WrongPasswordReply = 0xE6;
constexpr quint16 DefaultWriteLimit = 65535;

class DeviceModel
{
public:
    explicit DeviceModel(quint16 limit = DefaultWriteLimit);

    // A whole, well-formed command from the program (see CommandStream).
    Reaction receive(const QByteArray& command);

    // The operator's hands on the device.
    Reaction layKey(DeviceFamily family, const QByteArray& code);
    Reaction layBlank(BlankKind blank);
    Reaction layMasterKey(bool good);

    Reaction setCounters(const DeviceCounters& counters);

    SimMode mode() const { return mode_; }
    DeviceCounters counters() const { return counters_; }
    // Once the written counter reaches the limit the device refuses to write.
    bool limitUsedUp() const { return counters_.written >= counters_.limit; }

private:
    void enterMode(SimMode mode, Reaction& reaction);
    Reaction takeWriteCommand(const QByteArray& command);
    Reaction takePassword(const QByteArray& command);
    Reaction writeOnto(BlankKind blank);
    Reaction eraseFrom(BlankKind blank);
    QByteArray countersFrame() const;

    SimMode mode_ = SimMode::Idle;
    DeviceCounters counters_;
    QByteArray password_;
    bool masterKeyStored_ = true;
    bool masterKeyChangePending_ = false;
    QByteArray codeToWrite_;
    bool eraseBeforeWrite_ = false;
};
