#pragma once
// The device end of a pseudo-terminal: the program opens the slave side as its serial
// port, the simulator reads and writes the master side. The line is raw, so every
// byte (0x11, 0x0D, ...) passes unchanged.
//
// While no program has the slave open the master reports hang-up, so the port is not
// watched for reading then (that would spin); a 50 ms check notices when the program
// opens it again. Bytes sent while nobody has the port open are dropped, as they would
// be on an unplugged cable, instead of waiting in the pseudo-terminal for the next
// opener. hangUp() closes the master, which the program sees as the device vanishing.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

class PtyPort : public QObject
{
    Q_OBJECT
public:
    explicit PtyPort(QObject* parent = nullptr);
    ~PtyPort() override;

    // Creates the pseudo-terminal; on failure returns false and sets error.
    bool open(QString* error);
    QString slavePath() const { return slavePath_; }
    bool isOpen() const { return master_ >= 0; }
    // True while a program has the slave side open.
    bool peerConnected();

    // Sends bytes to the program; false when nobody has the port open (bytes dropped).
    bool write(const QByteArray& bytes);
    // Closes the pseudo-terminal for good.
    void hangUp();

    static constexpr int PeerCheckIntervalMs = 50;

signals:
    void received(const QByteArray& piece);
    void peerOpened();
    void peerClosed();

private:
    void readAvailable();
    void flushOutput();
    void setPeerConnected(bool connected);

    int master_ = -1;
    QString slavePath_;
    bool peerConnected_ = false;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QTimer peerCheck_;
    QByteArray output_; // bytes the pseudo-terminal could not take yet
};
