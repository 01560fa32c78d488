// Single-instance lock over a local server in the private runtime folder.
#include "zwSingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include "zwProgramDir.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

// The server path the program folder's owner wrote into its lock file.
QString recordedServer()
{
    QFile file(zwSingleInstance::programLockPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QFile::decodeName(file.read(4096).trimmed());
}

// Takes the program folder's lock: its descriptor, or -1 with errno
// EWOULDBLOCK when another process holds it, or -1 with another errno when
// there is no lock file to be had (a missing or read-only program folder:
// then only the runtime folder's guard applies).
int takeProgramLock()
{
    const QByteArray path = QFile::encodeName(zwSingleInstance::programLockPath());
    // Readable by all: another login of a shared program folder must be
    // able to take the lock to learn that it is held.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int saved = errno == EINTR ? EWOULDBLOCK : errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

void recordServer(int fd, const QString &server)
{
    const QByteArray text = QFile::encodeName(server) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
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

QString zwSingleInstance::programLockPath()
{
    return QFile::decodeName(zwProgramDir().c_str()) + QStringLiteral("/ZwTray.lock");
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
    // One program folder, one instance, whichever login started it. Taken
    // under this login's lock, and the server recorded before that lock
    // goes, so a start beside it here finds the server answering.
    const int programLock = takeProgramLock();
    if (programLock < 0 && errno == EWOULDBLOCK)
        return false;
    auto unlock = qScopeGuard([programLock] {
        if (programLock >= 0)
            ::close(programLock);
    });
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
    if (programLock >= 0)
        recordServer(programLock, server->fullServerName());
    unlock.dismiss();
    m_programLock = programLock;
    return true;
}

void zwSingleInstance::release()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
    if (m_programLock >= 0) {
        recordServer(m_programLock, QString());
        ::close(m_programLock);
    }
    m_programLock = -1;
}

bool zwSingleInstance::notifyRunning(int message, int timeoutMs)
{
    const QString path = serverPath();
    if (!path.isEmpty() && answers(path, message, timeoutMs))
        return true;
    const QString recorded = recordedServer();
    return !recorded.isEmpty() && recorded != path && answers(recorded, message, timeoutMs);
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
