// The single-instance lock: in one process for the message rules and what
// another user could plant or hold (played through the owner and peer
// seams where only root could make the real thing), and with real
// processes (zwinstance_helper) for a second start, a name left by a killed
// owner, two starts at once and a long runtime folder.
#include "zwtest.h"

#include "zwOwner.h"
#include "zwforeign.h"
#include "zwtestfiles.h"
#include "zwSingleInstance.h"
#include "zwTrust.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Outcome = zwSingleInstance::Outcome;
using Fault = zwSingleInstance::Fault;

// A helper process with its standard input kept open (closing it ends a
// first instance).
struct Helper
{
    QProcess process;

    explicit Helper(const QProcessEnvironment &env, const QStringList &args = {})
    {
        process.setProcessEnvironment(env);
        process.start(zwtest::path("ZW_INSTANCE_HELPER"), args);
    }
    ~Helper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }
    // The next line of output, or empty after `ms` without one.
    QByteArray line(int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!process.canReadLine() && !deadline.hasExpired()) {
            if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                break;
        }
        return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
    }
    QByteArray finish()
    {
        process.waitForFinished(10000);
        return process.readAllStandardOutput();
    }
};

// The file the owner seam gives to another user (by its inode).
ino_t g_foreign = 0;
uid_t foreignOwner(const struct stat &status, uid_t owner)
{
    return g_foreign != 0 && status.st_ino == g_foreign ? owner + 1 : owner;
}
uid_t foreignPeer(int, uid_t peer)
{
    return peer + 1;
}

ino_t inodeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

int modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

void makePrivate(const QString &folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString userName()
{
    const passwd *user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

// Something an unknown process might listen on: counts who connects.
struct Listener
{
    QLocalServer server;
    int connections = 0;

    // Connections before a marker of the test's own; -1 when the marker is
    // not taken. The listener takes them in order and closes each it
    // takes: once the marker's is closed, any earlier one was counted.
    int before()
    {
        QLocalSocket marker;
        marker.connectToServer(server.fullServerName());
        if (!marker.waitForConnected(2000)
            || !QTest::qWaitFor([&] { return marker.state() == QLocalSocket::UnconnectedState; }, 5000))
            return -1;
        return connections - 1;
    }

    explicit Listener(const QString &path)
    {
        QLocalServer::removeServer(path);
        server.listen(path);
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket *socket = server.nextPendingConnection()) {
                ++connections;
                socket->deleteLater();
            }
        });
    }
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QTemporaryDir m_program;
    QByteArray m_savedRuntime;
    QByteArray m_savedProgram;
    QProcessEnvironment m_env;

    // The environment of a start from another desktop login: its own
    // private runtime folder, over `program`.
    static QProcessEnvironment login(const QProcessEnvironment &base, const QString &runtime, const QString &program)
    {
        QProcessEnvironment env = base;
        makePrivate(runtime);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("ZW_PROGRAM_DIR"), program);
        return env;
    }

    QString lockPath() const { return m_program.filePath(QStringLiteral("ZwTray.lock")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        makePrivate(m_runtime.path());
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        m_savedProgram = qgetenv("ZW_PROGRAM_DIR");
        QVERIFY(m_program.isValid());
        qputenv("ZW_PROGRAM_DIR", QFile::encodeName(m_program.path()));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_env.insert(QStringLiteral("ZW_PROGRAM_DIR"), m_program.path());
    }
    void cleanupTestCase()
    {
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        qputenv("ZW_PROGRAM_DIR", m_savedProgram);
    }
    void cleanup()
    {
        zwOwnerSeam = nullptr;
        zwPeerSeam = nullptr;
        g_foreign = 0;
        // Whatever a test planted at the lock's name goes.
        QFile::remove(lockPath());
        QDir(lockPath()).removeRecursively();
    }

    // Starts from two logins (each with its own runtime folder): over one
    // program folder the second hands over to the first, whose window it
    // asks for; over two program folders each runs. A runtime folder path
    // longer than a socket address holds works as any other.
    void otherLogin_data()
    {
        QTest::addColumn<bool>("sameProgram");
        QTest::addColumn<int>("runtimeLength");
        QTest::newRow("same program folder") << true << 0;
        QTest::newRow("another program folder") << false << 0;
        QTest::newRow("runtime folders of 120 characters") << true << 120;
    }
    void otherLogin()
    {
        QFETCH(bool, sameProgram);
        QFETCH(int, runtimeLength);
        QTemporaryDir root;
        QTemporaryDir otherProgram;
        QString runtimeA = root.filePath(QStringLiteral("a"));
        QString runtimeB = root.filePath(QStringLiteral("b"));
        if (runtimeLength > 0) {
            runtimeA += QString(runtimeLength - runtimeA.size(), QLatin1Char('x'));
            runtimeB += QString(runtimeLength - runtimeB.size(), QLatin1Char('y'));
        }
        QVERIFY(QDir().mkpath(runtimeA) && QDir().mkpath(runtimeB));
        QVERIFY(runtimeA.size() >= runtimeLength);
        Helper first(login(m_env, runtimeA, m_program.path()));
        QCOMPARE(first.line(), QByteArray("first"));
        QVERIFY(QFileInfo(runtimeA + QLatin1Char('/') + zwSingleInstance::lockName()).exists());
        Helper second(login(m_env, runtimeB, sameProgram ? m_program.path() : otherProgram.path()));
        if (sameProgram) {
            QCOMPARE(second.finish(), QByteArray("second\nsent\n"));
            QCOMPARE(first.line(), QByteArray("message 1033"));
            // And a start of the first login finds its own server.
            Helper again(login(m_env, runtimeA, m_program.path()));
            QCOMPARE(again.finish(), QByteArray("second\nsent\n"));
            QCOMPARE(first.line(), QByteArray("message 1033"));
        } else {
            QCOMPARE(second.line(), QByteArray("first"));
        }
    }

    // The socket and the lock are the user's alone, and both go at release.
    void nameAndPlace()
    {
        QCOMPARE(zwSingleInstance::lockName(), QStringLiteral("SingleInstanceIdentify%1").arg(geteuid()));
        QCOMPARE(zwSingleInstance::serverPath(), m_runtime.path() + QLatin1Char('/') + zwSingleInstance::lockName());

        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Owner);
        struct stat st;
        QCOMPARE(lstat(QFile::encodeName(zwSingleInstance::serverPath()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(int(st.st_mode & 077), 0);
        QCOMPARE(modeOf(lockPath()), 0600);
        QCOMPARE(zwReadFile(lockPath()), QFile::encodeName(zwSingleInstance::serverPath()) + '\n');
        lock.release();
        QVERIFY(!QFile::exists(zwSingleInstance::serverPath()));
        QCOMPARE(zwReadFile(lockPath()), QByteArray());
    }

    // A runtime folder another user could enter, made or linked is never
    // used: the start runs with the private temporary folder instead. Qt's
    // own fallback without XDG_RUNTIME_DIR ($TMPDIR/runtime-<user>, under
    // /tmp without TMPDIR) is one such folder another user can make first.
    void runtimeFolderNotPrivate_data()
    {
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("kind");
        QTest::newRow("XDG_RUNTIME_DIR open to all") << true << "open";
        QTest::newRow("XDG_RUNTIME_DIR another user's") << true << "foreign";
        QTest::newRow("XDG_RUNTIME_DIR a link to another user's") << true << "link";
        QTest::newRow("no XDG_RUNTIME_DIR, Qt's folder made by another user") << false << "foreign";
        QTest::newRow("no XDG_RUNTIME_DIR, Qt's folder a link") << false << "link";
    }
    void runtimeFolderNotPrivate()
    {
        QFETCH(bool, session);
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        const QString planted = session ? elsewhere.filePath(QStringLiteral("runtime"))
                                        : QDir::tempPath() + QStringLiteral("/runtime-") + userName();
        const QString theirs = elsewhere.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkpath(theirs));
        const auto unplant = qScopeGuard([planted] {
            QFile::remove(planted);
            QDir(planted).removeRecursively();
        });
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(theirs, planted));
            zwtest::giveToAnother(theirs);
        } else {
            QVERIFY(QDir().mkpath(planted));
            QVERIFY(QFile::setPermissions(planted, QFileDevice::Permissions(0x7777)));
            if (kind == QLatin1String("foreign"))
                zwtest::giveToAnother(planted);
        }
        if (session)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(planted));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([this] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())); });

        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Owner);
        const QString folder = QFileInfo(zwSingleInstance::serverPath()).path();
        QCOMPARE(folder, QDir::tempPath() + QStringLiteral("/Stashwell"));
        QCOMPARE(modeOf(folder), 0700);
        QVERIFY(QFileInfo(zwSingleInstance::serverPath()).exists());
        QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        if (kind != QLatin1String("link"))
            QCOMPARE(QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // A second start of this login finds the first there.
        zwSingleInstance second;
        QCOMPARE(second.acquire(), Outcome::Running);
    }

    // No runtime folder but the private temporary one, whose name another
    // user took first (their folder, a link): the start runs all the same,
    // with the socket in the user's own folder beside it, whose name no one
    // could know; a second start of this login finds it there.
    void privateFolderNameTaken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another user's") << "foreign";
        QTest::newRow("a link") << "link";
    }
    void privateFolderNameTaken()
    {
        QFETCH(QString, kind);
        QTemporaryDir temp;
        const QString name = temp.filePath(QStringLiteral("Stashwell"));
        const QString theirs = temp.filePath(QStringLiteral("theirs"));
        if (kind == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(theirs));
            QVERIFY(QFile::link(theirs, name));
        } else {
            QVERIFY(QDir().mkpath(name));
            QVERIFY(QFile::setPermissions(name, QFileDevice::Permissions(0x7777)));
            zwtest::giveToAnother(name);
        }
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([this, savedTemp] {
            qputenv("TMPDIR", savedTemp);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        });
        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Owner);
        const QString folder = QFileInfo(zwSingleInstance::serverPath()).path();
        QVERIFY2(folder.startsWith(name + QLatin1Char('-')) && folder.size() == name.size() + 7, qPrintable(folder));
        QCOMPARE(modeOf(folder), 0700);
        QVERIFY(QFileInfo(zwSingleInstance::serverPath()).exists());
        const QString planted = kind == QLatin1String("link") ? theirs : name;
        QCOMPARE(QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        zwSingleInstance second;
        QCOMPARE(second.acquire(), Outcome::Running);
    }

    // A program folder another user may write or owns, or a file or
    // folder in what the program writes there (data/, profiles/) that
    // another user owns or may write, or that is a link, a FIFO or no
    // folder: the start is refused, naming the entry, its owner and its
    // mode, before any lock is made there, and nothing there is changed.
    void untrustedProgramFolder_data()
    {
        QTest::addColumn<QString>("entry"); // relative to the program folder; "" the folder itself
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("trust");
        QTest::addColumn<QString>("mode");
        const int open = int(zwTrustFault::OpenToOthers);
        QTest::newRow("the folder shared with a group (0775)") << "" << "0775" << open << "0775";
        QTest::newRow("the folder open to all, sticky (1777)") << "" << "1777" << open << "1777";
        QTest::newRow("the folder another user's") << "" << "foreign" << int(zwTrustFault::OtherOwner) << "0700";
        QTest::newRow("data/ open to all") << "data" << "0777" << open << "0777";
        QTest::newRow("data/zw2.conf another user's") << "data/zw2.conf" << "foreign" << int(zwTrustFault::OtherOwner)
                                                    << "0600";
        QTest::newRow("data/zw2.conf open to all") << "data/zw2.conf" << "0666" << open << "0666";
        QTest::newRow("data/ a link") << "data" << "link" << int(zwTrustFault::Link) << "";
        QTest::newRow("data/ a file") << "data" << "file" << int(zwTrustFault::NotFolder) << "0600";
        QTest::newRow("a profile's settings a FIFO") << "profiles/alice/conf.conf" << "fifo"
                                                     << int(zwTrustFault::NotRegular) << "0600";
        QTest::newRow("a profile folder another user's") << "profiles/alice" << "foreign"
                                                         << int(zwTrustFault::OtherOwner) << "0700";
    }
    void untrustedProgramFolder()
    {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        QFETCH(int, trust);
        QFETCH(QString, mode);
        QTemporaryDir elsewhere;
        QTemporaryDir program;
        makePrivate(program.path());
        const QString path = entry.isEmpty() ? program.path() : program.filePath(entry);
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("profiles/alice"))));
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("data"))));
        QVERIFY(zwWriteFile(program.filePath(QStringLiteral("data/device.db")), "db"));
        const bool file = entry.contains(QLatin1Char('.'));
        if (kind == QLatin1String("link") || kind == QLatin1String("file")) {
            QVERIFY(QDir(path).removeRecursively());
            QVERIFY(kind == QLatin1String("link") ? QFile::link(elsewhere.path(), path) : zwWriteFile(path, "x"));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (file) {
            QVERIFY(zwWriteFile(path, "[General]\nLanguage=fr-CA\n"));
        }
        if (kind != QLatin1String("link"))
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode.toUInt(nullptr, 8))), 0);
        if (kind == QLatin1String("foreign"))
            zwtest::giveToAnother(path);
        qputenv("ZW_PROGRAM_DIR", QFile::encodeName(program.path()));
        const auto restore = qScopeGuard([this] { qputenv("ZW_PROGRAM_DIR", QFile::encodeName(m_program.path())); });

        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Refused);
        QCOMPARE(lock.refusal().fault, Fault::ProgramFolderUntrusted);
        QCOMPARE(lock.refusal().path, path);
        QCOMPARE(lock.refusal().trust, trust);
        if (!mode.isEmpty())
            QCOMPARE(lock.refusal().mode, mode);
        QVERIFY(!lock.refusal().owner.isEmpty());
        QVERIFY(!QFile::exists(program.filePath(QStringLiteral("ZwTray.lock"))));
        if (!mode.isEmpty())
            QCOMPARE(modeOf(path), int(mode.toUInt(nullptr, 8)));
    }

    // A program folder only the user may write keeps to the lock file: a
    // lock another process holds on the folder itself (anyone who may read
    // it could take one) does not stop the start.
    void folderLockIgnoredWhereOnlyTheUserWrites()
    {
        QVERIFY(QFile::setPermissions(m_program.path(), QFileDevice::Permissions(0x7755)));
        const int folder = ::open(QFile::encodeName(m_program.path()).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(folder >= 0);
        const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
        QCOMPARE(::flock(folder, LOCK_EX), 0);
        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Owner);
    }

    // Something that is not a socket holds the server's name: the start is
    // refused with the socket's path, never taken for a running one.
    void socketCannotBeMade()
    {
        const QString name = m_runtime.filePath(zwSingleInstance::lockName());
        QVERIFY(QDir().mkpath(name));
        const auto remove = qScopeGuard([name] { QDir(name).removeRecursively(); });
        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Refused);
        QCOMPARE(lock.refusal().fault, Fault::Socket);
        QCOMPARE(lock.refusal().path, name);
        QVERIFY(!lock.refusal().reason.isEmpty());
        QVERIFY(QFileInfo(name).isDir());
    }

    // What another user could plant at the lock's name, or a file that
    // cannot be opened for writing, refuses the start: nothing it names is
    // asked, nothing runs unguarded, the plant stays as it was.
    void plantedLock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fault");
        QTest::newRow("another user's file") << "foreign" << int(Fault::LockOtherOwner);
        QTest::newRow("link to a file") << "link" << int(Fault::LockLink);
        QTest::newRow("dangling link") << "dangling" << int(Fault::LockLink);
        QTest::newRow("folder") << "folder" << int(Fault::LockFolder);
        QTest::newRow("FIFO") << "fifo" << int(Fault::LockNotRegular);
        QTest::newRow("socket") << "socket" << int(Fault::LockNotRegular);
        QTest::newRow("hard link") << "hardlink" << int(Fault::LockHardLinked);
        QTest::newRow("read-only, a read lock held") << "readonly" << int(Fault::LockNotWritable);
    }
    void plantedLock()
    {
        QFETCH(QString, kind);
        QFETCH(int, fault);
        QTemporaryDir elsewhere;
        makePrivate(elsewhere.path());
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        QVERIFY(zwWriteFile(victim, "victim's"));
        // A live server the plant names: never to be asked.
        Listener named(elsewhere.filePath(QStringLiteral("s")));
        QVERIFY(named.server.isListening());
        const QByteArray record = QFile::encodeName(named.server.fullServerName()) + '\n';
        const QByteArray path = QFile::encodeName(lockPath());
        int held = -1;
        const auto closeHeld = qScopeGuard([&held] {
            if (held >= 0)
                ::close(held);
        });
        if (kind == QLatin1String("foreign")) {
            QVERIFY(zwWriteFile(lockPath(), record));
            QVERIFY(QFile::setPermissions(lockPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            g_foreign = inodeOf(lockPath());
            zwOwnerSeam = foreignOwner;
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(victim, lockPath()));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("none")), lockPath()));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lockPath()));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        } else if (kind == QLatin1String("socket")) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(path.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            ::close(fd);
        } else if (kind == QLatin1String("hardlink")) {
            QCOMPARE(::link(QFile::encodeName(victim).constData(), path.constData()), 0);
        } else {
            QVERIFY(zwWriteFile(lockPath(), record));
            QVERIFY(QFile::setPermissions(lockPath(), QFileDevice::ReadOwner));
            held = ::open(path.constData(), O_RDONLY);
            QVERIFY(held >= 0);
            QCOMPARE(::flock(held, LOCK_SH), 0);
        }
        const int before = modeOf(lockPath());

        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Refused);
        QCOMPARE(int(lock.refusal().fault), fault);
        QCOMPARE(lock.refusal().path, lockPath());
        QVERIFY(!lock.isOwner());
        QVERIFY(!QFile::exists(zwSingleInstance::serverPath()));
        QCOMPARE(named.before(), 0);
        QCOMPARE(zwReadFile(victim), QByteArray("victim's"));
        QCOMPARE(modeOf(lockPath()), before);
    }

    // A lock file an earlier version left readable to all, on which another
    // user holds a read lock: a new file (0600) takes its place, and the
    // start runs.
    void sharedLockReplaced()
    {
        QVERIFY(zwWriteFile(lockPath(), "/nowhere/s\n"));
        QVERIFY(QFile::setPermissions(lockPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const ino_t old = inodeOf(lockPath());
        const int held = ::open(QFile::encodeName(lockPath()).constData(), O_RDONLY);
        QVERIFY(held >= 0);
        const auto closeHeld = qScopeGuard([held] { ::close(held); });
        QCOMPARE(::flock(held, LOCK_SH), 0);

        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Owner);
        QVERIFY(inodeOf(lockPath()) != old);
        QCOMPARE(modeOf(lockPath()), 0600);
        QCOMPARE(zwReadFile(lockPath()), QFile::encodeName(zwSingleInstance::serverPath()) + '\n');
    }

    // The lock held by one of this user's processes names a server in a
    // folder others may enter, or a socket of another user: it is not asked.
    void recordedServerNotTrusted_data()
    {
        QTest::addColumn<bool>("sharedFolder");
        QTest::newRow("folder open to all") << true;
        QTest::newRow("another user's socket") << false;
    }
    void recordedServerNotTrusted()
    {
        QFETCH(bool, sharedFolder);
        QTemporaryDir folder;
        if (sharedFolder)
            QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner | QFileDevice::WriteOther
                                                             | QFileDevice::ExeOther));
        else
            makePrivate(folder.path());
        Listener named(folder.filePath(QStringLiteral("s")));
        QVERIFY(named.server.isListening());
        if (!sharedFolder) {
            g_foreign = inodeOf(named.server.fullServerName());
            zwOwnerSeam = foreignOwner;
        }
        QVERIFY(zwWriteFile(lockPath(), QFile::encodeName(named.server.fullServerName()) + '\n'));
        QVERIFY(QFile::setPermissions(lockPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const int held = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR);
        const auto closeHeld = qScopeGuard([held] { ::close(held); });
        QCOMPARE(::flock(held, LOCK_EX), 0);

        zwSingleInstance lock;
        QCOMPARE(lock.acquire(), Outcome::Running);
        QVERIFY(!lock.handOver(zwSingleInstance::ShowMainWindowMsg, 500));
        QCOMPARE(named.before(), 0);
    }

    void inProcessMessages()
    {
        zwSingleInstance first;
        QCOMPARE(first.acquire(), Outcome::Owner);
        QVERIFY(first.isOwner());
        zwSingleInstance second;
        QCOMPARE(second.acquire(), Outcome::Running);
        QVERIFY(!second.isOwner());

        QSignalSpy spy(&first, &zwSingleInstance::messageReceived);
        // A probe (tray-only second start) sends nothing.
        QVERIFY(second.handOver(0));
        QVERIFY(second.handOver(zwSingleInstance::ShowMainWindowMsg));
        QVERIFY(spy.wait(5000));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 0x409);

        // Anything but the show message is passed over.
        QLocalSocket stranger;
        stranger.connectToServer(zwSingleInstance::serverPath());
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write("7\nhello\n" + QByteArray(100, 'x'));
        QVERIFY(stranger.waitForBytesWritten(2000));
        // Dropped for the long line, after its short ones were read.
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(spy.count(), 1);

        first.release();
        QVERIFY(!second.handOver(zwSingleInstance::ShowMainWindowMsg, 500));
        QCOMPARE(second.acquire(), Outcome::Owner);
    }

    // A process of another user at either end is not heard: a start does
    // not hand over to it, the running one does not take its message.
    void peerOfAnotherUser()
    {
        zwSingleInstance first;
        QCOMPARE(first.acquire(), Outcome::Owner);
        QSignalSpy spy(&first, &zwSingleInstance::messageReceived);
        zwPeerSeam = foreignPeer;
        zwSingleInstance second;
        // Its own server does not answer as the user's; the program folder's
        // lock is held all the same.
        QCOMPARE(second.acquire(), Outcome::Running);
        QVERIFY(!second.handOver(zwSingleInstance::ShowMainWindowMsg, 500));

        QLocalSocket stranger;
        stranger.connectToServer(zwSingleInstance::serverPath());
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write("1033\n");
        QVERIFY(stranger.waitForBytesWritten(2000));
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(spy.count(), 0);

        zwPeerSeam = nullptr;
        QVERIFY(second.handOver(zwSingleInstance::ShowMainWindowMsg));
        QVERIFY(spy.wait(5000));
    }

    void secondStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("messages");
        QTest::newRow("normal") << QStringList() << QByteArray("second\nsent\n") << 1;
        QTest::newRow("tray-only") << QStringList{QStringLiteral("-Lite")} << QByteArray("second\nnone\n") << 0;
    }
    void secondStart()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answer);
        QFETCH(int, messages);

        Helper first(m_env);
        QCOMPARE(first.line(), QByteArray("first"));
        Helper second(m_env, args);
        QCOMPARE(second.finish(), answer);
        QCOMPARE(second.process.exitCode(), 0);

        // A normal start afterwards is always heard; lines before it came
        // from the start under test.
        Helper marker(m_env);
        QCOMPARE(marker.finish(), QByteArray("second\nsent\n"));
        for (int i = 0; i < messages; ++i)
            QCOMPARE(first.line(), QByteArray("message 1033"));
        QCOMPARE(first.line(), QByteArray("message 1033"));
        QCOMPARE(first.line(300), QByteArray());
    }

    void killedOwnerIsTakenOver()
    {
        Helper first(m_env);
        QCOMPARE(first.line(), QByteArray("first"));
        first.process.kill();
        QVERIFY(first.process.waitForFinished(5000));
        QVERIFY(QFile::exists(zwSingleInstance::serverPath()));

        Helper next(m_env);
        QCOMPARE(next.line(), QByteArray("first"));
        Helper after(m_env);
        QCOMPARE(after.finish(), QByteArray("second\nsent\n"));
        QCOMPARE(next.line(), QByteArray("message 1033"));
    }

    // A refused start ends with 1 and names the fault and the file.
    void refusedStartEnds()
    {
        QVERIFY(QDir().mkpath(lockPath()));
        Helper refused(m_env);
        QCOMPARE(refused.finish(),
                 "refused " + QByteArray::number(int(Fault::LockFolder)) + ' ' + QFile::encodeName(lockPath()) + '\n');
        QCOMPARE(refused.process.exitCode(), 1);
    }

    void twoStartsAtOnce()
    {
        for (int round = 0; round < 4; ++round) {
            Helper a(m_env);
            Helper b(m_env);
            const QByteArray la = a.line();
            const QByteArray lb = b.line();
            QVERIFY2((la == "first" && lb == "second") || (la == "second" && lb == "first"),
                     (la + " / " + lb).constData());
            Helper &owner = la == "first" ? a : b;
            Helper &other = la == "first" ? b : a;
            QCOMPARE(other.finish(), QByteArray("sent\n"));
            QCOMPARE(owner.line(), QByteArray("message 1033"));
        }
    }
};

ZW_TEST(TestSingleInstance)
#include "tst_singleinstance.moc"
