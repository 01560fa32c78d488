// One instance per user, with the real ZwTray binary in processes: a second
// normal start shows the running window, a tray-only second start sends
// nothing, both end with 0; a name left by a killed instance is taken over;
// two starts at once leave one instance.
#include "apptest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <memory>

#include <signal.h>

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

void stop(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(20000)) {
        process->kill();
        process->waitForFinished();
    }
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
        stop(first.get());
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
        stop(next.get());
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
        stop(running);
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
        stop(first.get());
    }
};

ZW_TEST(InstanceTest)
#include "tst_instance.moc"
