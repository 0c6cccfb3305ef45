#include "app/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace {

const QByteArray ActivateRequest = "activate\n";
const QByteArray ActivateReply = "ok\n";

QString UserName()
{
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return user.isEmpty() ? QStringLiteral("user") : user;
}

} // namespace

SingleInstance::SingleInstance(const QString& programDir, const QString& className)
{
    const QByteArray folder = QDir(programDir).canonicalPath().toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
    m_name = QStringLiteral("krv-b7-%1-%2-%3").arg(UserName(), className, hash);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::ActivateRunningInstance()
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_name + ".lock"));
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (m_lock->tryLock(0)) {
            Listen();
            return false;
        }
        // Another copy holds the lock: it may still be starting its server.
        if (AskRunningCopy())
            return true;
        QThread::msleep(100);
    }
    // The holder neither answers nor lets go; a copy that runs but never listens
    // cannot be brought forward, so this one ends rather than run twice.
    return true;
}

bool SingleInstance::AskRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    socket.write(ActivateRequest);
    if (!socket.waitForBytesWritten(1000))
        return false;
    // The reply tells the running copy took the request; an early close counts too.
    socket.waitForReadyRead(2000);
    return true;
}

void SingleInstance::Listen()
{
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->readAll().contains("activate"))
                    return;
                client->write(ActivateReply);
                client->flush();
                emit activationRequested();
            });
        }
    });
}

void BringToFront(QWidget* mainWindow)
{
    if (!mainWindow)
        return;
    if (mainWindow->isMinimized())
        mainWindow->showNormal();
    QWidget* target = QApplication::activeModalWidget();
    if (!target || !target->isVisible() || !target->isEnabled())
        target = mainWindow;
    target->raise();
    target->activateWindow();
}
