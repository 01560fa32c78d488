// Start-up in the test process: the tray-only switch, the application's
// preparation, the splash, and which closing windows end the event loop.
#include "apptest.h"
#include "signintest.h"

#include "ZW2MainDlg.h"
#include "ZWMessageBox.h"
#include "ZWTrayIcon.h"
#include "ZwTrayMain.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <memory>

namespace {
// Runs the application's event loop until something quits it, or until
// the guard runs out; returns what exec returned (-7 for the guard).
int runLoop(const std::function<void()> &action, int guardMs = 1500)
{
    QTimer::singleShot(0, action);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-7); });
    guard.start(guardMs);
    return QApplication::exec();
}
} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { apptest::freshProgramFolder(); }
    void cleanup() { QApplication::setQuitOnLastWindowClosed(true); }

    void trayOnlySwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("trayOnly");
        QTest::newRow("no argument") << QStringList{"ZwTray"} << false;
        QTest::newRow("-Lite") << QStringList{"ZwTray", "-Lite"} << true;
        QTest::newRow("-Lite and more") << QStringList{"ZwTray", "-Lite", "x"} << true;
        QTest::newRow("-lite") << QStringList{"ZwTray", "-lite"} << false;
        QTest::newRow("-LITE") << QStringList{"ZwTray", "-LITE"} << false;
        QTest::newRow("-Lite second") << QStringList{"ZwTray", "-x", "-Lite"} << false;
        QTest::newRow("-Lite with a blank") << QStringList{"ZwTray", "-Lite "} << false;
        QTest::newRow("empty") << QStringList{} << false;
    }
    void trayOnlySwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, trayOnly);
        QCOMPARE(isTrayOnlyStart(arguments), trayOnly);
    }

    // Whether the window system Qt would pick can run, before Qt is asked.
    void desktopCheck_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("runs");
        QTest::newRow("nothing") << QStringList{} << QStringList{"ZwTray"} << false;
        QTest::newRow("X display") << QStringList{"DISPLAY=:1"} << QStringList{"ZwTray"} << true;
        QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << QStringList{"ZwTray"} << false;
        QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{"ZwTray"} << true;
        QTest::newRow("xcb asked, Wayland there")
            << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << QStringList{"ZwTray"} << false;
        QTest::newRow("wayland asked, X there")
            << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1"} << QStringList{"ZwTray"} << false;
        QTest::newRow("fallback list") << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"} << QStringList{"ZwTray"}
                                       << true;
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"ZwTray"} << true;
        QTest::newRow("xcb with options") << QStringList{"QT_QPA_PLATFORM=xcb:nograb"} << QStringList{"ZwTray"}
                                          << false;
        QTest::newRow("-platform offscreen") << QStringList{} << QStringList{"ZwTray", "-platform", "offscreen"} << true;
        QTest::newRow("-platform xcb over offscreen")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"ZwTray", "-platform", "xcb"} << false;
        QTest::newRow("-platform without a name") << QStringList{} << QStringList{"ZwTray", "-platform"} << false;
    }
    void desktopCheck()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, runs);
        QProcessEnvironment env;
        for (const QString &pair : environment)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        const QString fault = missingDesktop(env, arguments);
        QCOMPARE(fault.isEmpty(), runs);
        if (!runs) {
            QVERIFY(fault.contains(QLatin1String("graphical desktop")));
            QVERIFY(!fault.contains(QLatin1Char('\n')));
        }
    }

    // The real program without a display: one line on standard error and an
    // error exit, not Qt's abort.
    void startWithoutDisplay()
    {
        apptest::ProgramFolders folders;
        // As a user's folder: no trace switch, so no trace on the terminal.
        QVERIFY(QFile::remove(folders.program + QStringLiteral("/msg.ini")));
        QProcessEnvironment env = folders.environment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        QProcess tray;
        tray.setProcessEnvironment(env);
        tray.start(zwtest::path("ZW_TRAY_BINARY"), QStringList{});
        QVERIFY(tray.waitForFinished(60000));
        QCOMPARE(tray.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tray.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(tray.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QLatin1String("needs a graphical desktop")), qPrintable(lines.first()));
    }

    // Each refusal names what is wrong and the file or folder, with the
    // system's reason where it gave one.
    void refusalTexts_data()
    {
        using Fault = zwSingleInstance::Fault;
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("withReason");
        QTest::newRow("link") << int(Fault::LockLink) << "is a symbolic link" << false;
        QTest::newRow("folder") << int(Fault::LockFolder) << "is a folder" << false;
        QTest::newRow("not regular") << int(Fault::LockNotRegular) << "is not a plain file" << false;
        QTest::newRow("other owner") << int(Fault::LockOtherOwner) << "belongs to another user" << false;
        QTest::newRow("hard link") << int(Fault::LockHardLinked) << "more than one name" << false;
        QTest::newRow("not writable") << int(Fault::LockNotWritable) << "cannot be opened for writing" << true;
        QTest::newRow("runtime folder") << int(Fault::RuntimeFolder) << "no runtime folder" << true;
        QTest::newRow("runtime folder a link") << int(Fault::RuntimeLink) << "runtime folder" << false;
        QTest::newRow("runtime folder another user's") << int(Fault::RuntimeOtherOwner) << "belongs to another user"
                                                       << false;
        QTest::newRow("socket") << int(Fault::Socket) << "its socket" << true;
        QTest::newRow("shared program folder") << int(Fault::ProgramFolderShared) << "(mode 0775)" << true;
        QTest::newRow("none named") << int(Fault::None) << "cannot be opened for writing" << true;
    }
    void refusalTexts()
    {
        QFETCH(int, fault);
        QFETCH(QString, says);
        QFETCH(bool, withReason);
        const zwSingleInstance::Refusal refusal{zwSingleInstance::Fault(fault), QStringLiteral("/p/ZwTray.lock"),
                                                QStringLiteral("Permission denied"), QStringLiteral("0775")};
        const QString text = startRefusal(refusal);
        QVERIFY2(text.startsWith(QLatin1String("ZwTray cannot start: ")) && text.contains(says)
                     && text.contains(refusal.path),
                 qPrintable(text));
        QCOMPARE(text.contains(refusal.reason), withReason);
        QVERIFY(!text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('\n')));
    }

    void preparation()
    {
        const QString dir = apptest::programDir();
        QDir().mkpath(dir + QStringLiteral("/Plugins")); // a missing folder is not added
        QVERIFY(zwWriteFile(dir + QStringLiteral("/skins/stylesheet.css"),
                            "QLabel#x { background: url(./band.png); }"));
        // Put back whatever happens below, so no later test runs under them.
        const auto restore = qScopeGuard([dir, sheet = qApp->styleSheet(), font = QApplication::font(),
                                          paths = QCoreApplication::libraryPaths()] {
            QFile::remove(dir + QStringLiteral("/skins/stylesheet.css"));
            qApp->setStyleSheet(sheet);
            QApplication::setFont(font);
            QCoreApplication::setLibraryPaths(paths);
        });
        QApplication::setQuitOnLastWindowClosed(false);

        prepareApplication(*qApp);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel#x { background: url(%1/skins/band.png); }").arg(dir));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Arial"));
        QCOMPARE(int(QApplication::font().styleStrategy()), 0x00A0);
        QVERIFY(!QApplication::font().italic());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QVERIFY(QCoreApplication::libraryPaths().contains(dir + QStringLiteral("/Plugins")));

        QFile::remove(dir + QStringLiteral("/skins/stylesheet.css"));
        prepareApplication(*qApp);
        QCOMPARE(qApp->styleSheet(), QString());
    }

    void splash()
    {
        std::unique_ptr<QLabel> label(makeSplash());
        QCOMPARE(int(label->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)), 0x40800);
        QVERIFY(label->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!label->pixmap().isNull());
        QVERIFY(!label->parentWidget());
    }

    void whatEndsTheLoop_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("ends");
        QTest::newRow("close() of the shown window") << "close" << true;
        QTest::newRow("title bar's close button") << "hide" << false;
        QTest::newRow("splash closed, window hidden") << "splash" << false;
        QTest::newRow("box closed, window hidden") << "box" << false;
        QTest::newRow("box closed, window shown") << "box shown" << false;
    }
    void whatEndsTheLoop()
    {
        QFETCH(QString, what);
        QFETCH(bool, ends);
        QApplication::setQuitOnLastWindowClosed(true);
        ZW2MainDlg window(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
        std::unique_ptr<QLabel> splash;
        std::unique_ptr<ZWMessageBox> box;

        const int result = runLoop([&] {
            if (what == QLatin1String("close")) {
                window.show();
                window.close();
            } else if (what == QLatin1String("hide")) {
                window.show();
                window.hide();
            } else if (what == QLatin1String("splash")) {
                splash.reset(makeSplash());
                splash->show();
                splash->close();
            } else {
                if (what == QLatin1String("box shown"))
                    window.show();
                box = std::make_unique<ZWMessageBox>(nullptr, QStringLiteral("<p align=center><font size=4>Hi"), 0);
                box->setAttribute(Qt::WA_QuitOnClose, false);
                box->show();
                box->close();
            }
        });
        QCOMPARE(result == -7, !ends);
        window.hide();
    }

    // A database found damaged at start, in the program folder or in a
    // profile: the main window tells it once, with the file's path, and the
    // program goes on; with none damaged it tells nothing.
    void damagedDatabaseBox_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << "";
        QTest::newRow("program folder") << "data/spare.db";
        QTest::newRow("profile") << "profiles/damaged/AccountSN.db";
    }
    void damagedDatabaseBox()
    {
        QFETCH(QString, file);
        const QString path = apptest::programDir() + QLatin1Char('/') + file;
        auto restore = qScopeGuard([&] {
            if (!file.isEmpty())
                QFile::remove(path);
            QDir(apptest::programDir() + QStringLiteral("/profiles/damaged")).removeRecursively();
            apptest::mgr()->checkLocalDatabases();
        });
        if (!file.isEmpty()) {
            QDir().mkpath(QFileInfo(path).path());
            QVERIFY(zwWriteFile(path, "SQLite format 3" + QByteArray(4096, '\x5a')));
        }
        apptest::mgr()->checkLocalDatabases();

        QStringList shown;
        ZWDialogBoxRunner::set([&](ZWMessageBox &box) {
            shown << signintest::boxText(box);
            return int(QDialog::Accepted);
        });
        auto window = std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
        QCoreApplication::removePostedEvents(window.get(), FIRST_RUN_EVENT);
        QCoreApplication::removePostedEvents(window.get(), AUTO_LOGIN_EVENT);
        // A marker after the box's turn: the loop has run past it.
        bool turned = false;
        QTimer::singleShot(0, window.get(), [&] { turned = true; });
        QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
        if (file.isEmpty()) {
            QCOMPARE(shown, QStringList());
            return;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).contains(QLatin1String("These local databases cannot be read")), qPrintable(shown.at(0)));
        QVERIFY2(shown.at(0).contains(path), qPrintable(shown.at(0)));
        // Still running: the window works on.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(shown.size(), 1);
    }
};

ZW_TEST(StartupTest)
#include "tst_startup.moc"
