#pragma once
// SIGTERM, SIGINT and SIGHUP close the main window as the operator's close does, so
// the shutdown order runs and the process ends normally. The handler only writes a
// byte to a pipe; the notification reaches the window on the event loop.
//
// The database client library installs handlers of its own for SIGINT and SIGTERM
// that shut its engine down; Install() is called again after the database is
// attached so that ours are the ones in force.

#include <QObject>

class QSocketNotifier;

class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // (Re)installs the handlers for the three signals.
    static void Install();

signals:
    void shutdownRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
