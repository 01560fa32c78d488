// Single-instance lock over a local server in the private runtime folder
// and a lock file in the program folder, which must pass the trust rule.
#include "zwSingleInstance.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>

#include "zwFolderHandle.h"
#include "zwLocalSocket.h"
#include "zwOwnFile.h"
#include "zwOwner.h"
#include "zwPrivateFolder.h"
#include "zwPrivateTemp.h"
#include "zwProgramDir.h"
#include "zwTrust.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kProbeTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 10000;
constexpr int kBacklog = 50;
constexpr int kRecordLimit = 4096;

// A message is one line of text: the number in decimal.
QByteArray encode(int message)
{
    return QByteArray::number(message) + '\n';
}

zwSingleInstance::Fault lockFault(zwOwnFileFault fault)
{
    using Fault = zwSingleInstance::Fault;
    switch (fault) {
    case zwOwnFileFault::Link:
        return Fault::LockLink;
    case zwOwnFileFault::Folder:
        return Fault::LockFolder;
    case zwOwnFileFault::NotRegular:
        return Fault::LockNotRegular;
    case zwOwnFileFault::OtherOwner:
        return Fault::LockOtherOwner;
    case zwOwnFileFault::HardLinked:
        return Fault::LockHardLinked;
    case zwOwnFileFault::NotWritable:
    case zwOwnFileFault::None:
        break;
    }
    return Fault::LockNotWritable;
}

// Holds the runtime folder (see the header) in `held`; true with its path
// without links in `path`, for the socket's name and the lock's record.
// False with the name refused in `path`, the fault and errno set.
bool holdRuntimeFolder(zwFolderHandle &held, QString &path, zwSingleInstance::Fault &fault)
{
    // The session's folder: links on its way are followed once, here.
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    path = session.startsWith(QLatin1Char('/')) ? QFileInfo(session).canonicalFilePath() : QString();
    if (!path.isEmpty() && zwHoldPrivateFolder(held, QFile::encodeName(path).constData()))
        return true;
    if (zwHoldPrivateTemp(held)) {
        path = QFileInfo(QFile::decodeName(held.path().c_str())).canonicalFilePath();
        return !path.isEmpty();
    }
    const int error = errno;
    path = QFile::decodeName(zwPrivateTempName().c_str());
    struct stat status {};
    const bool there = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
    using Fault = zwSingleInstance::Fault;
    fault = !there                            ? Fault::RuntimeFolder
            : S_ISLNK(status.st_mode)         ? Fault::RuntimeLink
            : !zwIsOwnUser(zwOwnerOf(status)) ? Fault::RuntimeOtherOwner
                                              : Fault::RuntimeFolder;
    errno = error;
    return false;
}

// True when a live instance of this user accepts a connection on `name` in
// the held `folder` (and takes `message` unless it is 0).
bool answers(const zwFolderHandle &folder, const QString &name, int message, int timeoutMs)
{
    const int fd = zwConnectLocal(folder, QFile::encodeName(name).constData(), timeoutMs);
    if (fd < 0)
        return false;
    QLocalSocket socket;
    if (!socket.setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        zwFolderHandle::closeFile(fd);
        return false;
    }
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

// The server path the lock's owner wrote into it, read from the lock held
// open: never by name, which could lead to something else by now.
QString recordedServer(int fd)
{
    QByteArray text(kRecordLimit, Qt::Uninitialized);
    const long read = zwReadStart(fd, text.data(), size_t(text.size()));
    text.truncate(read > 0 ? qsizetype(read) : 0);
    const QString path = QFile::decodeName(text.trimmed());
    return path.startsWith(QLatin1Char('/')) ? path : QString();
}

void recordServer(int fd, const QString &server)
{
    const QByteArray text = server.isEmpty() ? QByteArray() : QFile::encodeName(server) + '\n';
    (void)zwRewriteFile(fd, text.constData(), size_t(text.size()));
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
    zwFolderHandle held;
    QString runtime;
    Fault fault = Fault::None;
    return holdRuntimeFolder(held, runtime, fault) ? runtime + QLatin1Char('/') + lockName() : QString();
}

QString zwSingleInstance::programLockPath()
{
    return QFile::decodeName(zwProgramDir().c_str()) + QStringLiteral("/ZwTray.lock");
}

bool zwSingleInstance::isOwner() const
{
    return m_server && m_server->isListening();
}

zwSingleInstance::Outcome zwSingleInstance::refuse(Fault fault, const QString &path, int error)
{
    m_refusal = Refusal();
    m_refusal.fault = fault;
    m_refusal.path = path;
    m_refusal.reason = error ? qt_error_string(error) : QString();
    m_runtime.reset();
    return Outcome::Refused;
}

zwSingleInstance::Outcome zwSingleInstance::trustProgramFolder()
{
    // The folder itself, then what the program writes below it: a profile
    // folder holds its own files, so two levels and one for good measure.
    // What is missing passes: a folder that cannot be there has no lock
    // file either, and that refusal is the lock file's to tell.
    const std::string folder = zwProgramDir();
    zwTrustRefusal why;
    const auto passes = [&folder, &why](const std::string &at, int depth) {
        return zwTrustedTree(folder, at, depth, why) || why.fault == zwTrustFault::Missing;
    };
    if (passes(folder, 0) && passes(folder + "/data", 3) && passes(folder + "/profiles", 3))
        return Outcome::Owner;
    zwReportUntrusted(why);
    refuse(Fault::ProgramFolderUntrusted, QFile::decodeName(why.path.c_str()),
           why.fault == zwTrustFault::Unreadable ? why.error : 0);
    m_refusal.trust = int(why.fault);
    if (why.fault != zwTrustFault::Unreadable) {
        m_refusal.mode = QString::asprintf("%04o", why.mode);
        m_refusal.owner = QString::fromStdString(zwOwnerName(why.owner));
    }
    return Outcome::Refused;
}

zwSingleInstance::Outcome zwSingleInstance::acquire()
{
    if (isOwner())
        return Outcome::Owner;
    m_refusal = Refusal();
    m_recorded.clear();
    m_runtime = std::make_unique<zwFolderHandle>();
    QString runtime;
    Fault runtimeFault = Fault::None;
    if (!holdRuntimeFolder(*m_runtime, runtime, runtimeFault))
        return refuse(runtimeFault, runtime, errno);
    const QString name = lockName();
    const QString socketPath = runtime + QLatin1Char('/') + name;

    // Only one start of this login at a time looks at the name and takes
    // it. The lock file is reached through the folder held, by a handle of
    // its own that outlives it (a refusal lets the runtime folder go).
    zwFolderHandle lockFolder;
    if (!lockFolder.openBelow(*m_runtime, "", false))
        return refuse(Fault::RuntimeFolder, runtime, errno);
    QLockFile lock(QFile::decodeName(lockFolder.entryPath(QFile::encodeName(name + QStringLiteral(".lock"))).c_str()));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockTimeoutMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            return Outcome::Running;
        return refuse(Fault::RuntimeFolder, socketPath + QStringLiteral(".lock"), EACCES);
    }
    if (answers(*m_runtime, name, 0, kProbeTimeoutMs))
        return Outcome::Running;

    // One program folder, one instance, whichever login started it. Taken
    // under this login's lock, and the server recorded before that lock
    // goes, so a start beside it here finds the server answering.
    if (trustProgramFolder() == Outcome::Refused)
        return Outcome::Refused;
    const QString lockPath = programLockPath();
    zwLockState state = zwLockState::Refused;
    zwOwnFileFault fault = zwOwnFileFault::None;
    const int programLock = zwLockOwnFile(QFile::encodeName(lockPath).constData(), state, fault);
    const int lockError = errno;
    if (state == zwLockState::Refused)
        return refuse(lockFault(fault), lockPath, fault == zwOwnFileFault::NotWritable ? lockError : 0);
    if (state == zwLockState::Held) {
        m_recorded = recordedServer(programLock);
        zwFolderHandle::closeFile(programLock);
        return Outcome::Running;
    }
    auto unlock = qScopeGuard([programLock] { zwFolderHandle::closeFile(programLock); });

    // Nobody answers: a socket left under the name belongs to a dead owner.
    const QByteArray entry = QFile::encodeName(name);
    zwRemoveLocal(*m_runtime, entry.constData());
    const int listening = zwListenLocal(*m_runtime, entry.constData(), kBacklog);
    if (listening < 0)
        return refuse(Fault::Socket, socketPath, errno);
    auto *server = new QLocalServer(this);
    if (!server->listen(qintptr(listening))) {
        delete server;
        zwFolderHandle::closeFile(listening);
        return refuse(Fault::Socket, socketPath, EINVAL);
    }
    connect(server, &QLocalServer::newConnection, this, &zwSingleInstance::onNewConnection);
    m_server = server;
    recordServer(programLock, socketPath);
    unlock.dismiss();
    m_programLock = programLock;
    return Outcome::Owner;
}

void zwSingleInstance::release()
{
    if (m_server) {
        // Closed while the runtime folder is held: the server removes its
        // socket through the folder's descriptor.
        m_server->close();
        delete m_server;
        m_server = nullptr;
        if (m_programLock >= 0) {
            recordServer(m_programLock, QString());
            zwFolderHandle::closeFile(m_programLock);
        }
        m_programLock = -1;
    }
    m_runtime.reset();
}

bool zwSingleInstance::handOver(int message, int timeoutMs)
{
    if (m_runtime && m_runtime->isOpen() && answers(*m_runtime, lockName(), message, timeoutMs))
        return true;
    if (m_recorded.isEmpty())
        return false;
    // Another login's server: in a folder of this user's alone as well.
    const QFileInfo recorded(m_recorded);
    zwFolderHandle folder;
    return zwHoldPrivateFolder(folder, QFile::encodeName(recorded.path()).constData())
           && answers(folder, recorded.fileName(), message, timeoutMs);
}

void zwSingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only this user's own processes are heard.
        if (!zwPeerIsOwnUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
