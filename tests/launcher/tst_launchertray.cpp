// launchZW with the real ZwTray installed beside it in a folder with blanks,
// on an X display (the CTest entry tst_launcher_tray runs it under
// xvfb-run): the tray-only start it makes runs ZwTray from that folder with
// "-Lite" and maps no window, whether or not ZwTray already runs; with one
// running, the new start ends and leaves the running one hidden.
#include "launchertest.h"
#include "zwtest.h"
#include "zwtestfiles.h"
#include "zwxwininfo.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace {
const char *const kReady = "[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is 1";
const char *const kTrayOnly = "[main]execute ZW Lite";
const char *const kTitle = "Zephrane Stashwell";

// Ids of the live processes running program (an ended one has no program).
QList<pid_t> processesOf(const QString &program)
{
    QList<pid_t> ids;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && QFileInfo(QStringLiteral("/proc/") + entry + QStringLiteral("/exe")).symLinkTarget() == program)
            ids << pid;
    }
    return ids;
}
} // namespace

class LauncherTrayTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dir; // the installation
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();

    QString tray() const { return m_dir + QStringLiteral("/ZwTray"); }
    int logCount(const char *line) const
    {
        return int(zwReadFile(m_dir + QStringLiteral("/Stashwell.log")).count(line));
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (tst_launcher_tray runs it under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            QSKIP("xwininfo is not installed (x11-utils, tools/deps.sh)");
        const QString root = QDir(m_root.path()).canonicalPath();
        m_dir = root + QStringLiteral("/Program Files/Zephrane Stashwell");
        QVERIFY(launchertest::install(zwtest::path("ZW_LAUNCHER"), m_dir + QStringLiteral("/launchZW")));
        QVERIFY(launchertest::install(zwtest::path("ZW_TRAY_BINARY"), tray()));
        QVERIFY(QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), m_dir + QStringLiteral("/libplugscout.so")));
        QVERIFY(zwWriteFile(m_dir + QStringLiteral("/msg.ini"), "[DEBUG]\nLOG_LEVEL=2\n"));

        // As at log-on: no program folder but ZwTray's own, the user's
        // folders (temporary here), a private runtime folder.
        m_env.remove(QStringLiteral("ZW_PROGRAM_DIR"));
        m_env.remove(QStringLiteral("ZW_DEVICE_ROOTS"));
        m_env.remove(QStringLiteral("ZW_TEST_CLASS"));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char *name : {"config", "data", "runtime"})
            QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name)));
        QVERIFY(QFile::setPermissions(root + QStringLiteral("/runtime"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        QCOMPARE(zwWindowMapState(QLatin1String(kTitle)), QString()); // no other ZwTray on this display
    }

    // Ends what a failed test left running: only the ZwTray of this folder.
    void cleanup()
    {
        for (const pid_t pid : processesOf(tray()))
            ::kill(pid, SIGKILL);
    }

    void trayOnlyStartShowsNothing()
    {
        // Not running yet: the launcher's start comes up in the tray, from
        // its folder, its window made but never mapped.
        QCOMPARE(launchertest::launch(m_dir + QStringLiteral("/launchZW"), {QStringLiteral("--show")}, m_env), 0);
        QTRY_COMPARE_WITH_TIMEOUT(logCount(kReady), 1, 60000); // the log lies in its own folder
        const QList<pid_t> running = processesOf(tray());
        QCOMPARE(running.size(), 1);
        const pid_t pid = running.first();
        const QString proc = QStringLiteral("/proc/%1").arg(pid);
        QCOMPARE(zwReadFile(proc + QStringLiteral("/cmdline")), tray().toUtf8() + QByteArray("\0-Lite\0", 7));
        QCOMPARE(QFileInfo(proc + QStringLiteral("/cwd")).symLinkTarget(), m_dir);
        QCOMPARE(logCount(kTrayOnly), 1);
        QTRY_COMPARE_WITH_TIMEOUT(zwWindowMapState(QLatin1String(kTitle)), QStringLiteral("IsUnMapped"), 20000);

        // Running: the next start finds it, ends, and asks it for nothing.
        QCOMPARE(launchertest::launch(m_dir + QStringLiteral("/launchZW"), {}, m_env), 0);
        QTRY_COMPARE_WITH_TIMEOUT(logCount(kTrayOnly), 2, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(processesOf(tray()), running, 60000);
        QCOMPARE(zwWindowMapState(QLatin1String(kTitle)), QStringLiteral("IsUnMapped"));
        // A normal start of the program itself asks for the window: answered
        // after anything the launcher's start could have sent, it finds the
        // window still hidden and is the only request.
        QProcess normal;
        normal.setProcessEnvironment(m_env);
        normal.start(tray(), {});
        QVERIFY(normal.waitForFinished(60000));
        QCOMPARE(normal.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(logCount("[ZW2MainDlg][winEvent]show desktop UI"), 1, 60000);
        QCOMPARE(logCount("[ZW2MainDlg][winEvent]"), 1);
        QCOMPARE(logCount(kReady), 1);

        QCOMPARE(::kill(pid, SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(processesOf(tray()).isEmpty(), 20000);
    }
};

ZW_TEST(LauncherTrayTest)
#include "tst_launchertray.moc"
