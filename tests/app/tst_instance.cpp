// One instance per user, with the real ZwTray binary in processes: a second
// normal start shows the running window, a tray-only second start sends
// nothing, both end with 0; a name left by a killed instance is taken over;
// two starts at once leave one instance; a long runtime folder path works.
// What another user could plant at the lock's name refuses the start with
// a box (answered by the zwboxwatch plug-in) and a line on standard error.
// The lock and the logs are the user's alone.
#include "apptest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char *const kShown = "[ZW2MainDlg][winEvent]show desktop UI";
const char *const kAgain = "[ZW2MainDlg][winEvent]Another Stashwell is running";
const char *const kReady = "[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is 1";

std::unique_ptr<QProcess> start(const apptest::ProgramFolders &folders, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(folders.environment());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(zwtest::path("ZW_TRAY_BINARY"), arguments);
    process->waitForStarted();
    return process;
}

// Runs one start to its end; its exit code, or -1 when it did not end.
int runToEnd(const apptest::ProgramFolders &folders, const QStringList &arguments)
{
    auto process = start(folders, arguments);
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return -1;
    }
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
}

bool waitForLog(const apptest::ProgramFolders &folders, const char *line, int count, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&] { return apptest::logCount(QLatin1String(line), folders.program) >= count; }, timeoutMs);
}

int modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}
} // namespace

class InstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStarts()
    {
        apptest::ProgramFolders folders;
        auto first = start(folders, {QStringLiteral("-Lite")});
        QVERIFY(waitForLog(folders, kReady, 1));

        // Tray-only second start: nothing reaches the first.
        QCOMPARE(runToEnd(folders, {QStringLiteral("-Lite")}), 0);
        // Normal second start: the hidden window is shown.
        QCOMPARE(runToEnd(folders, {}), 0);
        QVERIFY(waitForLog(folders, kShown, 1));
        QCOMPARE(apptest::logCount(QLatin1String(kAgain), folders.program), 0);
        // Again, now that it is visible: brought to the front.
        QCOMPARE(runToEnd(folders, {QStringLiteral("-x"), QStringLiteral("-Lite")}), 0);
        QVERIFY(waitForLog(folders, kAgain, 1));
        QCOMPARE(apptest::logCount(QLatin1String(kShown), folders.program), 2);
        QCOMPARE(runToEnd(folders, {QStringLiteral("-Lite")}), 0);
        // A normal start after it, answered after anything the tray-only
        // start could have sent: one more show, no other.
        QCOMPARE(runToEnd(folders, {}), 0);
        QVERIFY(waitForLog(folders, kAgain, 2));
        QCOMPARE(apptest::logCount(QLatin1String(kShown), folders.program), 3);
        QCOMPARE(apptest::logCount(QLatin1String(kAgain), folders.program), 2);

        QCOMPARE(first->state(), QProcess::Running);
        apptest::stop(first.get());
        // One main window was built in all: the second starts built none.
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is"),
                                   folders.program), 1);
        QCOMPARE(apptest::logCount(QStringLiteral("[main]"), folders.program) >= 5, true);
    }

    void killedInstanceIsTakenOver()
    {
        apptest::ProgramFolders folders;
        auto first = start(folders, {QStringLiteral("-Lite")});
        QVERIFY(waitForLog(folders, kReady, 1));
        ::kill(pid_t(first->processId()), SIGKILL);
        first->waitForFinished();
        QVERIFY(QFileInfo::exists(folders.runtime + QLatin1Char('/') + QStringLiteral("SingleInstanceIdentify%1").arg(getuid())));

        auto next = start(folders, {QStringLiteral("-Lite")});
        QVERIFY(waitForLog(folders, kReady, 2));
        QCOMPARE(next->state(), QProcess::Running);
        QCOMPARE(runToEnd(folders, {}), 0);
        QVERIFY(waitForLog(folders, kShown, 1));
        apptest::stop(next.get());
    }

    void twoStartsAtOnce()
    {
        apptest::ProgramFolders folders;
        auto a = start(folders, {QStringLiteral("-Lite")});
        auto b = start(folders, {QStringLiteral("-Lite")});
        // One of them ends with 0 at once, the other runs on.
        QElapsedTimer clock;
        clock.start();
        while (a->state() != QProcess::NotRunning && b->state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            a->waitForFinished(50);
            b->waitForFinished(50);
        }
        QProcess *ended = a->state() == QProcess::NotRunning ? a.get() : b.get();
        QProcess *running = ended == a.get() ? b.get() : a.get();
        QCOMPARE(ended->state(), QProcess::NotRunning);
        QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended->exitCode(), 0);
        QVERIFY(waitForLog(folders, kReady, 1));
        // The one running holds the instance: a normal start shows its window.
        QCOMPARE(runToEnd(folders, {}), 0);
        QVERIFY(waitForLog(folders, kShown, 1));
        QCOMPARE(running->state(), QProcess::Running);
        QCOMPARE(apptest::logCount(QLatin1String(kReady), folders.program), 1);
        apptest::stop(running);
    }

    // Planted at the lock's name (by another user in a shared program
    // folder, or left unwritable): the start ends with 1, says what is wrong
    // with which file in a box and on standard error, and builds nothing.
    void plantedLockRefusesTheStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("language");
        QTest::newRow("link") << "link" << "is a symbolic link" << "";
        QTest::newRow("folder") << "folder" << "is a folder" << "";
        QTest::newRow("FIFO") << "fifo" << "is not a plain file" << "";
        QTest::newRow("read-only, a read lock held") << "readonly" << "cannot be opened for writing" << "";
        QTest::newRow("another user's") << "foreign" << "belongs to another user" << "";
        QTest::newRow("in French") << "folder" << "est un dossier" << "fr-CA";
    }
    void plantedLockRefusesTheStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QFETCH(QString, language);
        if (kind == QLatin1String("foreign") && geteuid() != 0)
            QSKIP("only root can give a file to another user; tst_platform_qt plays it through the owner seam");
        apptest::ProgramFolders folders;
        const QString lock = folders.program + QStringLiteral("/ZwTray.lock");
        const QByteArray path = QFile::encodeName(lock);
        const QString victim = folders.program + QStringLiteral("/victim.txt");
        QVERIFY(zwWriteFile(victim, "victim's"));
        int held = -1;
        const auto closeHeld = qScopeGuard([&held] {
            if (held >= 0)
                ::close(held);
        });
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(victim, lock));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lock));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0666), 0);
        } else {
            QVERIFY(zwWriteFile(lock, QFile::encodeName(folders.runtime) + "/elsewhere\n"));
            QVERIFY(QFile::setPermissions(lock, kind == QLatin1String("readonly") ? QFileDevice::ReadOwner
                                                                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            if (kind == QLatin1String("foreign"))
                QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
            held = ::open(path.constData(), O_RDONLY);
            QVERIFY(held >= 0);
            QCOMPARE(::flock(held, LOCK_SH), 0);
        }
        if (!language.isEmpty()) {
            QVERIFY(apptest::installTranslations(folders.program));
            QVERIFY(zwWriteFile(folders.program + QStringLiteral("/data/zw2.conf"),
                                "[General]\nLanguage=" + language.toLatin1() + "\n"));
        }
        const QString result = folders.program + QStringLiteral("/../box.txt");

        QProcess tray;
        tray.setProcessEnvironment(apptest::boxWatched(folders.environment(), result));
        tray.start(zwtest::path("ZW_TRAY_BINARY"), QStringList{});
        QVERIFY(tray.waitForFinished(60000));
        QCOMPARE(tray.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tray.exitCode(), 1);
        QStringList told;
        for (const QString &line : QString::fromLocal8Bit(tray.readAllStandardError()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("ZwTray")))
                told << line;
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(lock) && told.first().contains(says), qPrintable(told.first()));
        const QString title = language.isEmpty() ? QStringLiteral("Zephrane Stashwell") : QStringLiteral("Stashwell Zephrane");
        QCOMPARE(QString::fromUtf8(zwReadFile(result)), title + QLatin1Char('\t') + told.first() + QLatin1Char('\n'));
        QCOMPARE(apptest::logCount(QLatin1String(kReady), folders.program), 0);
        QVERIFY(!QFileInfo::exists(folders.runtime + QStringLiteral("/SingleInstanceIdentify%1").arg(getuid())));
        QCOMPARE(zwReadFile(victim), QByteArray("victim's"));
        if (kind == QLatin1String("fifo")) {
            struct stat status {};
            QVERIFY(::lstat(path.constData(), &status) == 0 && S_ISFIFO(status.st_mode));
        }
    }

    // A runtime folder path longer than a socket address holds: the
    // instance listens there all the same and a second start reaches it.
    void longRuntimeFolder()
    {
        apptest::ProgramFolders folders;
        const QString runtime = folders.runtime + QLatin1Char('/') + QString(110, QLatin1Char('r'));
        QVERIFY(runtime.size() > 110);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QProcessEnvironment env = folders.environment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(zwtest::path("ZW_TRAY_BINARY"), {QStringLiteral("-Lite")});
        QVERIFY(waitForLog(folders, kReady, 1));
        QVERIFY(QFileInfo::exists(runtime + QStringLiteral("/SingleInstanceIdentify%1").arg(getuid())));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(zwtest::path("ZW_TRAY_BINARY"), QStringList{});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(waitForLog(folders, kShown, 1));
        apptest::stop(&first);
    }

    // The lock and the logs in the program folder are the user's alone,
    // logs an earlier version left readable included; the data folder is
    // 0700.
    void filesAreTheUsersAlone()
    {
        apptest::ProgramFolders folders;
        for (const char *log : {"/Stashwell.log", "/zepPND.log"}) {
            QVERIFY(zwWriteFile(folders.program + QLatin1String(log), "earlier\r\n"));
            QVERIFY(QFile::setPermissions(folders.program + QLatin1String(log),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther));
        }
        auto first = start(folders, {QStringLiteral("-Lite")});
        QVERIFY(waitForLog(folders, kReady, 1));
        for (const char *file : {"/ZwTray.lock", "/Stashwell.log", "/zepPND.log"})
            QCOMPARE(modeOf(folders.program + QLatin1String(file)), 0600);
        QVERIFY(zwReadFile(folders.program + QStringLiteral("/zepPND.log")).size() > 9);
        QCOMPARE(modeOf(folders.program + QStringLiteral("/data")), 0700);
        apptest::stop(first.get());
    }

    void socketIsPrivate()
    {
        apptest::ProgramFolders folders;
        auto first = start(folders, {QStringLiteral("-Lite")});
        QVERIFY(waitForLog(folders, kReady, 1));
        const QString socket = folders.runtime + QStringLiteral("/SingleInstanceIdentify%1").arg(getuid());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(socket).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(int(st.st_mode & 077), 0);
        QCOMPARE(st.st_uid, getuid());
        apptest::stop(first.get());
    }
};

ZW_TEST(InstanceTest)
#include "tst_instance.moc"
