// launchZW, copied into folders of its own: it starts exactly the ZwTray of
// its folder with "-Lite" in that folder, ignores its arguments, ends with 0
// whatever happens, and a tray-only start leaves a running instance alone.
#include "launchertest.h"
#include "zwtest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

namespace {

using launchertest::install;
using launchertest::launch;
using launchertest::readAll;

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && (file.close(), true)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();

private slots:
    void initTestCase()
    {
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Only the stand-in instances' lock lives there.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere"))));
        m_env.insert(QStringLiteral("ZW_PROGRAM_DIR"), m_dir.filePath(QStringLiteral("elsewhere")));
    }

    void startsItsOwnZwTray_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("plain") << "zw" << QStringList();
        QTest::newRow("blanks") << "Program Files/Zephrane Stashwell" << QStringList();
        QTest::newRow("arguments ignored") << "with args" << QStringList{"-Lite", "--show", "x y"};
        QTest::newRow("shell characters") << "a'b \"c\" $d `e` ;f" << QStringList{"; touch pwned"};
    }
    void startsItsOwnZwTray()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, args);
        const QString dir = m_dir.filePath(folder);
        const QString launcher = dir + QStringLiteral("/launchZW");
        QVERIFY(install(zwtest::path("ZW_LAUNCHER"), launcher));
        // The stand-in records its working folder and arguments, then renames
        // the record into place so the test never reads half of it.
        const QString record = m_dir.filePath(QStringLiteral("record.txt"));
        QFile::remove(record);
        m_env.insert(QStringLiteral("ZW_RECORD"), record);
        QVERIFY(writeScript(dir + QStringLiteral("/ZwTray"),
                            "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$0\" \"$#\" \"$@\" > \"$ZW_RECORD.tmp\"\n"
                            "mv \"$ZW_RECORD.tmp\" \"$ZW_RECORD\"\n"));
        // A ZwTray elsewhere (the working folder of the caller) is never taken.
        QVERIFY(writeScript(m_dir.filePath(QStringLiteral("ZwTray")), "#!/bin/sh\necho wrong > \"$ZW_RECORD\"\n"));

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(launch(launcher, args, m_env), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QCOMPARE(QString::fromUtf8(readAll(record)), dir + QLatin1Char('\n') + dir + QStringLiteral("/ZwTray\n1\n-Lite\n"));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/pwned")));
    }

    // The launcher does not wait for what it started.
    void doesNotWait()
    {
        const QString dir = m_dir.filePath(QStringLiteral("slow"));
        QVERIFY(install(zwtest::path("ZW_LAUNCHER"), dir + QStringLiteral("/launchZW")));
        const QString pidFile = dir + QStringLiteral("/pid");
        QVERIFY(writeScript(dir + QStringLiteral("/ZwTray"), "#!/bin/sh\necho $$ > pid.tmp && mv pid.tmp pid\nexec sleep 20\n"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(launch(dir + QStringLiteral("/launchZW"), {}, m_env), 0);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        // The stand-in is still running; end it by its id.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 10000);
        const pid_t pid = pid_t(readAll(pidFile).trimmed().toLong());
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, 0), 0);
        ::kill(pid, SIGTERM);
    }

    void endsWithZeroWhenZwTrayCannotStart_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("missing") << 0;
        QTest::newRow("not executable") << 1;
        QTest::newRow("a folder") << 2;
    }
    void endsWithZeroWhenZwTrayCannotStart()
    {
        QFETCH(int, kind);
        const QString dir = m_dir.filePath(QStringLiteral("broken %1").arg(kind));
        QVERIFY(install(zwtest::path("ZW_LAUNCHER"), dir + QStringLiteral("/launchZW")));
        if (kind == 1) {
            QFile file(dir + QStringLiteral("/ZwTray"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == 2) {
            QVERIFY(QDir().mkpath(dir + QStringLiteral("/ZwTray")));
        }
        QCOMPARE(launch(dir + QStringLiteral("/launchZW"), {QStringLiteral("x")}, m_env), 0);
    }

    // With an instance running, the tray-only start it makes finds it and
    // ends without asking it for anything.
    void trayOnlyStartLeavesRunningInstanceAlone()
    {
        const QString dir = m_dir.filePath(QStringLiteral("installed tray"));
        QVERIFY(install(zwtest::path("ZW_LAUNCHER"), dir + QStringLiteral("/launchZW")));
        QVERIFY(install(zwtest::path("ZW_INSTANCE_HELPER"), dir + QStringLiteral("/ZwTray")));
        const QString log = m_dir.filePath(QStringLiteral("instances.log"));
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("ZW_INSTANCE_LOG"), log);

        QProcess running;
        running.setProcessEnvironment(env);
        running.start(dir + QStringLiteral("/ZwTray"));
        QVERIFY(running.waitForReadyRead(10000));
        QCOMPARE(running.readLine().trimmed(), QByteArray("first"));

        QCOMPARE(launch(dir + QStringLiteral("/launchZW"), {}, env), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(readAll(log).contains(" none\n"), readAll(log).constData(), 10000);
        const QList<QByteArray> lines = readAll(log).split('\n');
        QCOMPARE(lines.size(), 4); // first, second, none, and the end
        QVERIFY(lines.at(1).endsWith(" second"));
        // A start that does ask, answered after anything the launcher's start
        // could have sent: the only message the running one gets.
        QCOMPARE(launch(dir + QStringLiteral("/ZwTray"), {}, env), 0);
        QTRY_VERIFY_WITH_TIMEOUT(readAll(log).contains(" message "), 10000);

        running.closeWriteChannel();
        QVERIFY(running.waitForFinished(30000));
        QCOMPARE(running.exitCode(), 0);
        QCOMPARE(running.readAll(), QByteArray("message 1033\n")); // the launcher's start asked for nothing
    }
};

ZW_TEST(TestLauncher)
#include "tst_launcher.moc"
