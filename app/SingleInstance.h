#pragma once
// One running copy per user and program folder. The first copy listens on a local
// socket named after the user and the folder; a second copy connects, asks it to
// come to the front and ends. A lock file beside the socket decides who is first,
// so two copies started together cannot both believe they are alone.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key: the program folder (its canonical path); className names the window class.
    SingleInstance(const QString& programDir, const QString& className);
    ~SingleInstance() override;

    // True when another copy runs and was asked to come to the front: the caller
    // ends at once. Otherwise this copy is the running one and starts listening.
    bool ActivateRunningInstance();

    QString serverName() const { return m_name; }

signals:
    // A later copy asked this one to come to the front.
    void activationRequested();

private:
    bool AskRunningCopy() const;
    void Listen();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

// Brings the program's front-most window forward: an open modal dialog when there is
// one, else the main window, restored when minimised.
void BringToFront(class QWidget* mainWindow);
