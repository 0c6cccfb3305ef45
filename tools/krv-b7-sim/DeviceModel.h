#pragma once
// The simulated device: its mode, lifetime counters, write limit, password and master
// key, and its answer to every command of the program and to every key laid on it.
// No I/O: each call returns the bytes the device sends and the changes worth logging.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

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

constexpr quint16 DefaultWriteLimit = 65535;
constexpr int MaxPasswordDigits = 8;

// The code of the master key the device holds until the operator stores another.
QByteArray DefaultMasterKey();

// The digits carried by the four password bytes: two a byte in typing order, the first
// of a pair in the high half, 0xF in the halves after the last digit (four 0xFF bytes
// for no digits). nullopt for anything else: a half of 0xA to 0xE, a digit after a
// 0xF half, or not four bytes.
std::optional<QString> PasswordDigits(const QByteArray& bytes);

class DeviceModel
{
public:
    explicit DeviceModel(quint16 limit = DefaultWriteLimit);

    // A whole, well-formed command from the program (see CommandStream). The management
    // commands (clears, limit, master key change, cancel and deletion, password change)
    // are refused with Protocol::AccessRefused until the device has accepted a password
    // or its master key; the login lasts until the device enters read, write, create or
    // erase mode.
    Reaction receive(const QByteArray& command);

    // The operator's hands on the device.
    Reaction layKey(DeviceFamily family, const QByteArray& code);
    Reaction layBlank(BlankKind blank);
    // good: the master key the device knows (or knew, before a deletion); bad: a key
    // that is not the master key and cannot become one.
    Reaction layMasterKey(bool good);
    // A key of this code (8 bytes) laid as a master key.
    Reaction layMasterKeyCode(const QByteArray& code);

    // The device's memory, set from outside as a service engineer would.
    Reaction setCounters(const DeviceCounters& counters);
    // digits: 0 to MaxPasswordDigits decimal digits, none for the empty password.
    Reaction setPassword(const QString& digits);
    // code: 8 bytes, or empty for no master key stored.
    Reaction setMasterKey(const QByteArray& code);

    SimMode mode() const { return mode_; }
    DeviceCounters counters() const { return counters_; }
    // Once the written counter reaches the limit the device refuses to write.
    bool limitUsedUp() const { return counters_.written >= counters_.limit; }
    QString password() const { return password_; }
    // The master key's code; it stays known after a deletion, as the key itself stays
    // in the operator's hand.
    QByteArray masterKey() const { return masterKey_; }
    bool masterKeyStored() const { return masterKeyStored_; }
    // A password or the master key has been accepted since the device last entered
    // read, write, create or erase mode.
    bool loggedIn() const { return loggedIn_; }
    bool masterKeyChangePending() const { return masterKeyChangePending_; }

private:
    void enterMode(SimMode mode, Reaction& reaction);
    void takeWriteCommand(const QByteArray& command, Reaction& reaction);
    void takePassword(const QByteArray& command, Reaction& reaction);
    void manage(const QByteArray& command, Reaction& reaction);
    void changePassword(const QByteArray& command, Reaction& reaction);
    Reaction layAsMasterKey(const std::optional<QByteArray>& code);
    Reaction writeOnto(BlankKind blank);
    Reaction eraseFrom(BlankKind blank);
    QByteArray countersFrame() const;

    SimMode mode_ = SimMode::Idle;
    DeviceCounters counters_;
    QString password_;
    QByteArray masterKey_;
    bool masterKeyStored_ = true;
    bool loggedIn_ = false;
    bool masterKeyChangePending_ = false;
    QByteArray codeToWrite_;
    bool eraseBeforeWrite_ = false;
};
