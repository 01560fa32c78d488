// The single-instance lock: in one process for the message rules, and with
// real processes (zwinstance_helper) for a second start, a name left by a
// killed owner and two starts at once.
#include "zwtest.h"

#include "zwSingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    static QProcessEnvironment login(const QProcessEnvironment &base, const QTemporaryDir &runtime,
                                     const QString &program)
    {
        QProcessEnvironment env = base;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("ZW_PROGRAM_DIR"), program);
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner));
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

    // Starts from two logins (each with its own runtime folder): over one
    // program folder the second hands over to the first, whose window it
    // asks for; over two program folders each runs.
    void otherLogin_data()
    {
        QTest::addColumn<bool>("sameProgram");
        QTest::newRow("same program folder") << true;
        QTest::newRow("another program folder") << false;
    }
    void otherLogin()
    {
        QFETCH(bool, sameProgram);
        QTemporaryDir runtimeA;
        QTemporaryDir runtimeB;
        QTemporaryDir otherProgram;
        Helper first(login(m_env, runtimeA, m_program.path()));
        QCOMPARE(first.line(), QByteArray("first"));
        Helper second(login(m_env, runtimeB, sameProgram ? m_program.path() : otherProgram.path()));
        if (sameProgram) {
            QCOMPARE(second.finish(), QByteArray("second\nsent\n"));
            QCOMPARE(first.line(), QByteArray("message 1033"));
        } else {
            QCOMPARE(second.line(), QByteArray("first"));
        }
    }

    void nameAndPlace()
    {
        QCOMPARE(zwSingleInstance::lockName(), QStringLiteral("SingleInstanceIdentify%1").arg(geteuid()));
        QCOMPARE(zwSingleInstance::serverPath(), m_runtime.path() + QLatin1Char('/') + zwSingleInstance::lockName());

        zwSingleInstance lock;
        QVERIFY(lock.acquire());
        struct stat st;
        QCOMPARE(lstat(QFile::encodeName(zwSingleInstance::serverPath()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(int(st.st_mode & 077), 0);
        lock.release();
        QVERIFY(!QFile::exists(zwSingleInstance::serverPath()));
    }

    // Given a runtime folder others can enter, the lock never lives in a
    // shared folder (Qt repairs or replaces the folder, or no lock is taken).
    void neverInSharedFolder()
    {
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFile::permissions(shared.path()) | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther | QFileDevice::WriteOther));
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
        const QString path = zwSingleInstance::serverPath();
        zwSingleInstance lock;
        const bool taken = lock.acquire();
        qputenv("XDG_RUNTIME_DIR", saved);
        QCOMPARE(taken, !path.isEmpty());
        if (taken) {
            struct stat st;
            QCOMPARE(lstat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st), 0);
            QCOMPARE(st.st_uid, geteuid());
            QCOMPARE(int(st.st_mode & 077), 0);
        }
    }

    void inProcessMessages()
    {
        zwSingleInstance first;
        QVERIFY(first.acquire());
        QVERIFY(first.isOwner());
        zwSingleInstance second;
        QVERIFY(!second.acquire());
        QVERIFY(!second.isOwner());

        QSignalSpy spy(&first, &zwSingleInstance::messageReceived);
        // A probe (tray-only second start) sends nothing.
        QVERIFY(zwSingleInstance::notifyRunning(0));
        QVERIFY(zwSingleInstance::notifyRunning(zwSingleInstance::ShowMainWindowMsg));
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
        QVERIFY(!zwSingleInstance::notifyRunning(zwSingleInstance::ShowMainWindowMsg, 500));
        QVERIFY(second.acquire());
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
