// What another user could plant, with the real ZwTray binary: a program
// folder others may write, a planted data/ or settings file, a FIFO as the
// log switch, a Qt plug-in in the program's plug-in folders or beside the
// executable, the USB device library, a config folder another user owns. The start is refused with
// a box (answered by zwboxwatch) and a line naming the file, its owner and
// its mode, or the file is left alone and the program runs; a planted
// plug-in is proven not loaded by the marker it would write (zwplanted),
// and loaded where nothing is wrong with it. Another user is real (nobody)
// where the test runs as root, as CI does; elsewhere those cases skip
// (tst_platform and tst_platform_qt play them through the owner seam).
#include "apptest.h"

#include <QProcess>
#include <QScopeGuard>

#include <functional>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char *const kReady = "[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is 1";

void giveAway(const QString &path)
{
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
}

void setMode(const QString &path, const QString &octal)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(octal.toUInt(nullptr, 8))), 0);
}

// The lines a start wrote to standard error.
QStringList errorLines(QProcess &process)
{
    return QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList matching(const QStringList &lines, const QString &start)
{
    QStringList out;
    for (const QString &line : lines)
        if (line.startsWith(start))
            out << line;
    return out;
}

// The single-instance socket of a start that came up (the log may be off).
QString socketOf(const apptest::ProgramFolders &folders)
{
    return folders.runtime + QStringLiteral("/SingleInstanceIdentify%1").arg(::getuid());
}

// Puts the marking library (zwplanted) at `library` as `change` says: the
// user's own ("own"), another user's ("foreign"), a link to the user's own
// copy at `copy` ("link"), or the user's own with that mode (octal).
void plantLibrary(const QString &library, const QString &copy, const QString &change)
{
    QFile::remove(library);
    QVERIFY(QFile::copy(zwtest::path("ZW_PLANTED_PLUGIN"), change == QLatin1String("link") ? copy : library));
    if (change == QLatin1String("link"))
        QVERIFY(QFile::link(copy, library));
    else if (change == QLatin1String("foreign"))
        giveAway(library);
    else if (change != QLatin1String("own"))
        setMode(library, change);
}

// A tray-only start of the real binary over `env`, ended when `until`
// holds, or left to end by itself without one (a minute at most); what it
// wrote to standard error.
struct TrayRun
{
    bool reached = false;
    int exitCode = -1;
    QStringList errors;

    TrayRun(const QProcessEnvironment &env, const std::function<bool()> &until, const QString &binary = QString())
    {
        QProcess tray;
        tray.setProcessEnvironment(env);
        tray.start(binary.isEmpty() ? zwtest::path("ZW_TRAY_BINARY") : binary, {QStringLiteral("-Lite")});
        reached = until ? QTest::qWaitFor(until, 60000) : tray.waitForFinished(60000);
        if (!until && reached && tray.exitStatus() == QProcess::NormalExit)
            exitCode = tray.exitCode();
        apptest::stop(&tray);
        errors = errorLines(tray);
    }
};

bool ready(const apptest::ProgramFolders &folders)
{
    return apptest::logCount(QLatin1String(kReady), folders.program) == 1;
}
} // namespace

class TrustTest : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

    // Runs a start to its end over `folders` with its boxes answered (what
    // they said goes to `box`); false when it did not end.
    bool runRefused(const apptest::ProgramFolders &folders, QProcess &tray, const QString &box)
    {
        tray.setProcessEnvironment(apptest::boxWatched(folders.environment(), box));
        tray.start(zwtest::path("ZW_TRAY_BINARY"), QStringList{});
        return tray.waitForFinished(60000);
    }

private slots:
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    void init() { QVERIFY(m_web.reset()); }

    // A program folder others may write, or what the program writes in it
    // (data/, profiles/) planted or open to others: the start ends with 1
    // before it reads or writes anything there, with the one line naming
    // the entry, its owner and its mode in a box and on standard error. A
    // service address planted beside is never asked; nothing of the
    // victim's is written there.
    void refusedStart_data()
    {
        QTest::addColumn<QString>("entry"); // "" the program folder itself
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("says");
        QTest::newRow("the folder shared with a group, a webaddr.ini planted")
            << "" << "0775" << "others may write %1 (owner %2, mode 0775)";
        QTest::newRow("the folder open to all, sticky, a webaddr.ini planted")
            << "" << "1777" << "others may write %1 (owner %2, mode 1777)";
        QTest::newRow("a data/ planted, open to all, with its own zw2.conf")
            << "data" << "0777" << "others may write %1 (owner %2, mode 0777)";
        QTest::newRow("zw2.conf open to others") << "data/zw2.conf" << "0666" << "others may write %1 (owner %2, mode 0666)";
        QTest::newRow("another user's zw2.conf") << "data/zw2.conf" << "foreign"
                                                 << "%1 belongs to another user (owner nobody, mode 0644)";
        QTest::newRow("another user's data/") << "data" << "foreign" << "%1 belongs to another user (owner nobody, mode 0755)";
        QTest::newRow("a profile's settings a link") << "profiles/alice/conf.conf" << "link" << "%1 is a symbolic link";
    }
    void refusedStart()
    {
        QFETCH(QString, entry);
        QFETCH(QString, change);
        QFETCH(QString, says);
        if (change == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("only root can give a file to another user; tst_platform_qt plays it through the owner seam");
        apptest::ProgramFolders folders;
        const QString path = entry.isEmpty() ? folders.program : folders.program + QLatin1Char('/') + entry;
        // What the other user planted: a service address of theirs, and
        // settings that would start what they download.
        const QByteArray theirs = m_web.hostPort().toUtf8() + "\n";
        QVERIFY(zwWriteFile(folders.program + QStringLiteral("/webaddr.ini"), theirs));
        const QByteArray settings = "[General]\nStartDownloadedSetup=true\nAllowPackagePrograms=true\n"
                                    "[WebService]\nServiceHost=" + m_web.hostPort().toUtf8() + "\n";
        QVERIFY(zwWriteFile(folders.program + QStringLiteral("/data/zw2.conf"), settings));
        QVERIFY(QDir().mkpath(folders.program + QStringLiteral("/profiles/alice")));
        QTemporaryDir elsewhere;
        if (change == QLatin1String("link")) {
            QVERIFY(zwWriteFile(elsewhere.filePath(QStringLiteral("conf.conf")), "[General]\nAutoLogIn=true\n"));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("conf.conf")), path));
        } else if (change == QLatin1String("foreign")) {
            giveAway(path);
        } else {
            setMode(path, change);
        }
        const QString box = elsewhere.filePath(QStringLiteral("box.txt"));

        QProcess tray;
        QVERIFY(runRefused(folders, tray, box));
        QCOMPARE(tray.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tray.exitCode(), 1);
        const QStringList told = matching(errorLines(tray), QStringLiteral("ZwTray cannot start"));
        QCOMPARE(told.size(), 1);
        const QString owner = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        const QString expected = QStringLiteral("ZwTray cannot start: ") + says.arg(path, owner);
        QVERIFY2(told.first().startsWith(expected), qPrintable(told.first() + QStringLiteral("\n") + expected));
        QCOMPARE(QString::fromUtf8(zwReadFile(box)), QStringLiteral("Zephrane Stashwell\t") + told.first() + QLatin1Char('\n'));
        // Nothing read there was acted on, nothing written there.
        QVERIFY(m_web.requests().isEmpty());
        QCOMPARE(zwReadFile(folders.program + QStringLiteral("/webaddr.ini")), theirs);
        if (change != QLatin1String("link"))
            QCOMPARE(zwReadFile(folders.program + QStringLiteral("/data/zw2.conf")), settings);
        for (const char *written : {"/data/device.db", "/ZwTray.lock", "/zepPND.log"})
            QVERIFY2(!QFileInfo::exists(folders.program + QLatin1String(written)), written);
        // Nor is the log, in a folder others may write.
        if (entry.isEmpty())
            QVERIFY(!QFileInfo::exists(folders.program + QStringLiteral("/Stashwell.log")));
        QVERIFY(!QFileInfo::exists(socketOf(folders)));
    }

    // A FIFO as the log switch (or another user's switch) leaves the log
    // off: the start runs, never waits on it, and says so on standard
    // error.
    void logSwitchRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("says");
        QTest::newRow("a FIFO") << "fifo" << "it is a FIFO, a device or a socket";
        QTest::newRow("another user's") << "foreign" << "it belongs to another user (owner nobody";
    }
    void logSwitchRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, says);
        if (change == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        apptest::ProgramFolders folders;
        const QString msg = folders.program + QStringLiteral("/msg.ini");
        if (change == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(msg));
            QCOMPARE(::mkfifo(QFile::encodeName(msg).constData(), 0600), 0);
        } else {
            giveAway(msg);
        }
        const TrayRun run(folders.environment(), [&folders] { return QFileInfo::exists(socketOf(folders)); });
        QVERIFY(run.reached);
        const QStringList told = matching(run.errors, QStringLiteral("Not using ") + msg);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(says), qPrintable(told.first()));
        QVERIFY(!QFileInfo::exists(folders.program + QStringLiteral("/Stashwell.log")));
    }

    // A Qt plug-in planted in the program's plug-in folder, or in a folder
    // of $QT_PLUGIN_PATH (an image format plug-in for "png", which the
    // splash reads): loaded only where nothing is wrong with it and its
    // folders, as its marker shows, and refused with a line otherwise; the
    // program runs either way.
    void plantedQtPlugin_data()
    {
        QTest::addColumn<QString>("where");  // "Plugins" or "QT_PLUGIN_PATH"
        QTest::addColumn<QString>("change"); // to the library, or "folder" to its imageformats folder
        QTest::addColumn<bool>("loaded");
        for (const char *where : {"Plugins", "QT_PLUGIN_PATH"}) {
            const auto row = [where](const char *name) { return QStringLiteral("%1, %2").arg(QLatin1String(where), QLatin1String(name)); };
            QTest::newRow(qPrintable(row("the user's own: loaded"))) << where << "own" << true;
            QTest::newRow(qPrintable(row("another user's"))) << where << "foreign" << false;
            QTest::newRow(qPrintable(row("open to others"))) << where << "0777" << false;
            QTest::newRow(qPrintable(row("its folder open to others"))) << where << "folder" << false;
            QTest::newRow(qPrintable(row("a link to the user's own"))) << where << "link" << false;
        }
    }
    void plantedQtPlugin()
    {
        QFETCH(QString, where);
        QFETCH(QString, change);
        QFETCH(bool, loaded);
        if (change == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("only root can give a file to another user; tst_platform plays it through the owner seam");
        apptest::ProgramFolders folders;
        QTemporaryDir elsewhere;
        const bool inProgram = where == QLatin1String("Plugins");
        const QString plugins = inProgram ? folders.program + QStringLiteral("/Plugins") : elsewhere.filePath(QStringLiteral("qt"));
        const QString formats = plugins + QStringLiteral("/imageformats");
        QVERIFY(QDir().mkpath(formats));
        if (!inProgram)
            setMode(elsewhere.path(), QStringLiteral("0755"));
        plantLibrary(formats + QStringLiteral("/libzwplanted.so"), elsewhere.filePath(QStringLiteral("libzwplanted.so")),
                     change == QLatin1String("folder") ? QStringLiteral("own") : change);
        if (change == QLatin1String("folder"))
            setMode(formats, QStringLiteral("0777"));
        const QString marker = elsewhere.filePath(QStringLiteral("marker"));
        QProcessEnvironment env = folders.environment();
        env.insert(QStringLiteral("ZW_PLANTED_MARKER"), marker);
        if (!inProgram)
            env.insert(QStringLiteral("QT_PLUGIN_PATH"), plugins);
        const TrayRun run(env, [&folders] { return ready(folders); });
        QVERIFY(run.reached);
        QCOMPARE(QFileInfo::exists(marker), loaded);
        QCOMPARE(matching(run.errors, QStringLiteral("Not using %1").arg(plugins)).size(), loaded ? 0 : 1);
    }

    // The USB device library, loaded from the program folder at each scan
    // (one runs at start), replaced by one that marks its loading: loaded
    // only where nothing is wrong with it, refused with a line otherwise.
    void plantedDeviceLibrary_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("the user's own: loaded") << "own" << true;
        QTest::newRow("another user's") << "foreign" << false;
        QTest::newRow("open to others") << "0666" << false;
        QTest::newRow("a link to the user's own") << "link" << false;
    }
    void plantedDeviceLibrary()
    {
        QFETCH(QString, change);
        QFETCH(bool, loaded);
        if (change == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        apptest::ProgramFolders folders;
        QTemporaryDir elsewhere;
        const QString library = folders.program + QStringLiteral("/libplugscout.so");
        plantLibrary(library, elsewhere.filePath(QStringLiteral("libplugscout.so")), change);
        const QString marker = elsewhere.filePath(QStringLiteral("marker"));
        QProcessEnvironment env = folders.environment();
        env.insert(QStringLiteral("ZW_PLANTED_MARKER"), marker);
        // Up, and the scan made: loaded, or refused in the log.
        const TrayRun run(env, [&] {
            return ready(folders)
                   && (loaded ? QFileInfo::exists(marker)
                              : apptest::logCount(QStringLiteral("[trust]Not using ") + library, folders.program) == 1);
        });
        QVERIFY(run.reached);
        QCOMPARE(QFileInfo::exists(marker), loaded);
        QCOMPARE(matching(run.errors, QStringLiteral("Not using ") + library).size(), loaded ? 0 : 1);
    }

    // Qt loads plug-ins from the folder of the executable itself while the
    // application object is made: a start from a folder others may write
    // ends with 1 before that, and the plug-in planted there is never
    // loaded; from a folder of the user's alone it would be.
    void executableFolder_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("starts");
        QTest::newRow("the user's alone: its plug-ins are Qt's") << "0755" << true;
        QTest::newRow("open to all") << "0777" << false;
    }
    void executableFolder()
    {
        QFETCH(QString, mode);
        QFETCH(bool, starts);
        apptest::ProgramFolders folders;
        QTemporaryDir install;
        const QString formats = install.filePath(QStringLiteral("imageformats"));
        QVERIFY(QDir().mkpath(formats));
        QVERIFY(QFile::copy(zwtest::path("ZW_PLANTED_PLUGIN"), formats + QStringLiteral("/libzwplanted.so")));
        const QString binary = install.filePath(QStringLiteral("ZwTray"));
        QVERIFY(QFile::copy(zwtest::path("ZW_TRAY_BINARY"), binary));
        setMode(install.path(), mode);
        const QString marker = folders.program + QStringLiteral("/../marker");

        QProcessEnvironment env = folders.environment();
        env.insert(QStringLiteral("ZW_PLANTED_MARKER"), marker);
        const TrayRun run(env, starts ? std::function<bool()>([&folders] { return ready(folders); }) : nullptr, binary);
        QVERIFY(run.reached);
        QCOMPARE(QFileInfo::exists(marker), starts);
        if (starts)
            return;
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(matching(run.errors, QStringLiteral("ZwTray cannot start from %1").arg(install.path())).size(), 1);
        QCOMPARE(matching(run.errors, QStringLiteral("Not using %1").arg(install.path())).size(), 1);
        QCOMPARE(apptest::logCount(QLatin1String(kReady), folders.program), 0);
    }

    // The autostart entry (written at start when it is on) goes only into a
    // config folder of the user's alone: into one another user owns or may
    // write, whose Exec= line would run at the next log-on, nothing is
    // written, and the folder is named.
    void autostartFolder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        QTest::newRow("the user's own") << "own" << true;
        QTest::newRow("open to all") << "0777" << false;
        QTest::newRow("another user's") << "foreign" << false;
        QTest::newRow("its autostart folder another user's") << "autostart" << false;
    }
    void autostartFolder()
    {
        QFETCH(QString, change);
        QFETCH(bool, written);
        if ((change == QLatin1String("foreign") || change == QLatin1String("autostart")) && ::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        apptest::ProgramFolders folders;
        const QString config = folders.environment().value(QStringLiteral("XDG_CONFIG_HOME"));
        QVERIFY(zwWriteFile(folders.program + QStringLiteral("/data/zw2.conf"),
                            zwReadFile(folders.program + QStringLiteral("/data/zw2.conf")) + "[General]\nRunStartUp=true\n"));
        if (change == QLatin1String("autostart")) {
            QVERIFY(QDir().mkpath(config + QStringLiteral("/autostart")));
            giveAway(config + QStringLiteral("/autostart"));
        } else if (change == QLatin1String("foreign")) {
            giveAway(config);
        } else if (change != QLatin1String("own")) {
            setMode(config, change);
        }
        const TrayRun run(folders.environment(), [&folders] { return ready(folders); });
        QVERIFY(run.reached);
        QCOMPARE(QFileInfo::exists(config + QStringLiteral("/autostart/ZwTray.desktop")), written);
        QCOMPARE(matching(run.errors, QStringLiteral("Not using %1/autostart/ZwTray.desktop").arg(config)).size(),
                 written ? 0 : 1);
    }
};

ZW_TEST(TrustTest)
#include "tst_trust.moc"
