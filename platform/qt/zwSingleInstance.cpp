// Single-instance lock over a local server in the private runtime folder.
#include "zwSingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kProbeTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 10000;

// A message is one line of text: the number in decimal.
QByteArray encode(int message)
{
    return QByteArray::number(message) + '\n';
}

bool isPrivateFolder(const QString &dir)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(dir);
    if (lstat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// True when a live instance accepts a connection on `path`.
bool answers(const QString &path, int message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (message != 0) {
        socket.write(encode(message));
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace

zwSingleInstance::zwSingleInstance(QObject *parent) : QObject(parent) {}

zwSingleInstance::~zwSingleInstance()
{
    release();
}

QString zwSingleInstance::lockName()
{
    return QStringLiteral("SingleInstanceIdentify") + QString::number(geteuid());
}

QString zwSingleInstance::serverPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !isPrivateFolder(runtime))
        return QString();
    return runtime + QLatin1Char('/') + lockName();
}

bool zwSingleInstance::isOwner() const
{
    return m_server && m_server->isListening();
}

bool zwSingleInstance::acquire()
{
    if (isOwner())
        return true;
    const QString path = serverPath();
    if (path.isEmpty())
        return false;

    // Only one start at a time looks at the name and takes it.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockTimeoutMs))
        return false;

    if (answers(path, 0, kProbeTimeoutMs))
        return false;
    // Nobody answers: whatever is left under the name belongs to a dead owner.
    QLocalServer::removeServer(path);

    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &zwSingleInstance::onNewConnection);
    m_server = server;
    return true;
}

void zwSingleInstance::release()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool zwSingleInstance::notifyRunning(int message, int timeoutMs)
{
    const QString path = serverPath();
    return !path.isEmpty() && answers(path, message, timeoutMs);
}

void zwSingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            while (socket->canReadLine()) {
                bool ok = false;
                const int message = socket->readLine(32).trimmed().toInt(&ok);
                if (ok && message == ShowMainWindowMsg)
                    emit messageReceived(message);
            }
            // A peer that sends no line end within a short message is not ours.
            if (socket->bytesAvailable() > 32)
                socket->abort();
        });
    }
}
