// Start-up in the test process: the tray-only switch, the application's
// preparation, the splash, and which closing windows end the event loop.
#include "apptest.h"
#include "signintest.h"

#include "ZW2MainDlg.h"
#include "ZWMessageBox.h"
#include "ZWTrayIcon.h"
#include "ZwTrayMain.h"
#include "zwTrust.h"
#include "zwforeign.h"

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
    // The action is queued rather than called here, because a quit or exit that comes before
    // exec() has started does nothing. From the queue it runs inside the loop, so a window closed
    // in it can really end that loop.
    QTimer::singleShot(0, action);
    // The guard is local, so it dies when the function returns and cannot end a loop that a later
    // call starts. Its code -7 stands apart from the 0 that exec() returns after quit().
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-7); });
    guard.start(guardMs);
    return QApplication::exec();
}
} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row of one. A
// function whose name ends in _data only supplies the rows for the function of the same name.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { apptest::freshProgramFolder(); }
    // This runs after a failed check too, so a test that turned the flag off and returned early
    // does not change when the next test's loop ends.
    void cleanup() { QApplication::setQuitOnLastWindowClosed(true); }

    // The switch counts only as the element right after the program name, and only in this exact
    // spelling: other case, a trailing blank or a later position all give false.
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
        // An empty list has no element after the program name, nor the name itself, so the
        // function has to check the size before it reads.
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
        // Each entry is one "NAME=value" string, which desktopCheck() splits at the first equals
        // sign.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("runs");
        QTest::newRow("nothing") << QStringList{} << QStringList{"ZwTray"} << false;
        QTest::newRow("X display") << QStringList{"DISPLAY=:1"} << QStringList{"ZwTray"} << true;
        // A variable that is set but empty counts as no display.
        QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << QStringList{"ZwTray"} << false;
        QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{"ZwTray"} << true;
        // A platform asked for by name narrows the check to that one, so a display of the other
        // kind does not help.
        QTest::newRow("xcb asked, Wayland there")
            << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << QStringList{"ZwTray"} << false;
        QTest::newRow("wayland asked, X there")
            << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1"} << QStringList{"ZwTray"} << false;
        // The list is separated by semicolons and one usable entry is enough: wayland has no
        // display here, but xcb finds DISPLAY.
        QTest::newRow("fallback list") << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"} << QStringList{"ZwTray"}
                                       << true;
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"ZwTray"} << true;
        // What follows the colon is options for the platform plugin. The name is still xcb, which
        // needs a DISPLAY, and none is set.
        QTest::newRow("xcb with options") << QStringList{"QT_QPA_PLATFORM=xcb:nograb"} << QStringList{"ZwTray"}
                                          << false;
        QTest::newRow("-platform offscreen") << QStringList{} << QStringList{"ZwTray", "-platform", "offscreen"} << true;
        // The command line outranks the environment: offscreen alone would run, but xcb is asked
        // for and has no display.
        QTest::newRow("-platform xcb over offscreen")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{"ZwTray", "-platform", "xcb"} << false;
        // With nothing after -platform there is no name to take, so the answer is that of the row
        // without variables.
        QTest::newRow("-platform without a name") << QStringList{} << QStringList{"ZwTray", "-platform"} << false;
    }
    void desktopCheck()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, runs);
        // This environment starts empty and copies nothing from the test process, whose own
        // display or platform setting would otherwise decide the result.
        QProcessEnvironment env;
        // The first section is the name and everything after the first equals sign is the value,
        // so "DISPLAY=:1" becomes DISPLAY and ":1", while "DISPLAY=" is inserted with an empty
        // value.
        for (const QString &pair : environment)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        // An empty string means that the desktop can be used; otherwise the result is the text for
        // the user.
        const QString fault = missingDesktop(env, arguments);
        QCOMPARE(fault.isEmpty(), runs);
        if (!runs) {
            QVERIFY(fault.contains(QLatin1String("graphical desktop")));
            // The message has to stay on one line, since startWithoutDisplay() counts the lines
            // that the program prints.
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
        // All three have to go. A platform of offscreen inherited from the test run, for one,
        // would pass the desktop check and the program would start instead of refusing.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        QProcess tray;
        tray.setProcessEnvironment(env);
        tray.start(zwtest::path("ZW_TRAY_BINARY"), QStringList{});
        // A false result covers a program that could not be started as well as one still running
        // after a minute.
        QVERIFY(tray.waitForFinished(60000));
        // The kind of exit is checked before the code, because an abort counts as a crash and the
        // exit code means something only after a normal exit.
        QCOMPARE(tray.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tray.exitCode(), 1);
        // Empty parts are skipped because the newline that ends the message would otherwise yield
        // a second, empty line.
        const QStringList lines = QString::fromLocal8Bit(tray.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QLatin1String("needs a graphical desktop")), qPrintable(lines.first()));
    }

    // Each refusal names what is wrong and the file or folder, with the
    // system's reason where it gave one; one of the trust rule (zwTrust)
    // names the entry's owner and mode too.
    void refusalTexts_data()
    {
        using Fault = zwSingleInstance::Fault;
        // Both enums travel as plain ints, a type that test columns can hold without registration;
        // refusalTexts() casts the fault back.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("trust");
        QTest::addColumn<QString>("says");
        // The last two columns say whether the system's reason, and whether the owner and mode,
        // must appear in the text. False means that they must be absent.
        QTest::addColumn<bool>("withReason");
        QTest::addColumn<bool>("withOwner");
        // Only the rows for an untrusted program folder carry a trust fault; the others pass this
        // value.
        const int none = int(zwTrustFault::None);
        QTest::newRow("link") << int(Fault::LockLink) << none << "is a symbolic link" << false << false;
        QTest::newRow("folder") << int(Fault::LockFolder) << none << "is a folder" << false << false;
        QTest::newRow("not regular") << int(Fault::LockNotRegular) << none << "is not a plain file" << false << false;
        QTest::newRow("other owner") << int(Fault::LockOtherOwner) << none << "belongs to another user" << false << false;
        QTest::newRow("hard link") << int(Fault::LockHardLinked) << none << "more than one name" << false << false;
        QTest::newRow("not writable") << int(Fault::LockNotWritable) << none << "cannot be opened for writing" << true
                                      << false;
        QTest::newRow("runtime folder") << int(Fault::RuntimeFolder) << none << "no runtime folder" << true << false;
        QTest::newRow("runtime folder a link") << int(Fault::RuntimeLink) << none << "runtime folder" << false << false;
        QTest::newRow("runtime folder another user's") << int(Fault::RuntimeOtherOwner) << none
                                                       << "belongs to another user" << false << false;
        QTest::newRow("socket") << int(Fault::Socket) << none << "its socket" << true << false;
        // A refusal without a named fault gets the wording of a lock file that cannot be written,
        // with the reason.
        QTest::newRow("none named") << int(Fault::None) << none << "cannot be opened for writing" << true << false;
        const int untrusted = int(Fault::ProgramFolderUntrusted);
        QTest::newRow("program folder others may write")
            << untrusted << int(zwTrustFault::OpenToOthers) << "others may write" << false << true;
        QTest::newRow("another user's settings") << untrusted << int(zwTrustFault::OtherOwner)
                                                 << "belongs to another user" << false << true;
        QTest::newRow("a link in data") << untrusted << int(zwTrustFault::Link) << "is a symbolic link" << false << true;
        QTest::newRow("a FIFO in data") << untrusted << int(zwTrustFault::NotRegular) << "is a FIFO" << false
                                        << true;
        QTest::newRow("data a file") << untrusted << int(zwTrustFault::NotFolder) << "is no folder" << false << true;
        // Among the trust faults this is the one row that expects the system's reason instead of
        // the owner and mode.
        QTest::newRow("cannot be looked at") << untrusted << int(zwTrustFault::Unreadable) << "cannot be looked at"
                                             << true << false;
    }
    void refusalTexts()
    {
        QFETCH(int, fault);
        QFETCH(int, trust);
        QFETCH(QString, says);
        QFETCH(bool, withReason);
        QFETCH(bool, withOwner);
        // Every field is filled for every row, so the text has to choose by the fault what it
        // shows. A reason or owner printed in the wrong case makes the comparisons below fail.
        zwSingleInstance::Refusal refusal;
        refusal.fault = zwSingleInstance::Fault(fault);
        refusal.path = QStringLiteral("/p/ZwTray.lock");
        refusal.reason = QStringLiteral("Permission denied");
        refusal.mode = QStringLiteral("0775");
        refusal.owner = QStringLiteral("mallory");
        refusal.trust = trust;
        const QString text = startRefusal(refusal);
        QVERIFY2(text.startsWith(QLatin1String("ZwTray cannot start: ")) && text.contains(says)
                     && text.contains(refusal.path),
                 qPrintable(text));
        QCOMPARE(text.contains(refusal.reason), withReason);
        QCOMPARE(text.contains(QLatin1String("(owner mallory, mode 0775)")), withOwner);
        // A percent sign left in the text would mean a placeholder such as %1 that was never
        // filled in.
        QVERIFY(!text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('\n')));
    }

    void preparation()
    {
        const QString dir = apptest::programDir();
        QDir().mkpath(dir + QStringLiteral("/Plugins")); // a missing folder is not added
        // The picture's address is relative on purpose: with a program folder of /p, "./band.png"
        // has to come out as "/p/skins/band.png".
        QVERIFY(zwWriteFile(dir + QStringLiteral("/skins/stylesheet.css"),
                            "QLabel#x { background: url(./band.png); }"));
        // Put back whatever happens below, so no later test runs under them.
        const auto restore = qScopeGuard([dir, sheet = qApp->styleSheet(), font = QApplication::font(),
                                          paths = QCoreApplication::libraryPaths()] {
            QFile::remove(dir + QStringLiteral("/skins/stylesheet.css"));
            // These values were copied when the guard was created, before prepareApplication()
            // ran, so the earlier state returns even if a failed check leaves the function early.
            qApp->setStyleSheet(sheet);
            QApplication::setFont(font);
            QCoreApplication::setLibraryPaths(paths);
        });
        // Turned off first, so that finding it on afterwards proves that prepareApplication() set
        // it.
        QApplication::setQuitOnLastWindowClosed(false);

        prepareApplication(*qApp);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel#x { background: url(%1/skins/band.png); }").arg(dir));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Arial"));
        // The whole strategy value is compared, so one flag missing or one too many fails.
        QCOMPARE(int(QApplication::font().styleStrategy()), 0x00A0);
        QVERIFY(!QApplication::font().italic());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QVERIFY(QCoreApplication::libraryPaths().contains(dir + QStringLiteral("/Plugins")));

        // The sheet from the first call is still set on the application. The second call finds no
        // file and must clear it, not leave the old one in force.
        QFile::remove(dir + QStringLiteral("/skins/stylesheet.css"));
        prepareApplication(*qApp);
        QCOMPARE(qApp->styleSheet(), QString());
    }

    // The style sheet, or a picture it names in skins/, another user could
    // have put there or changed, or a FIFO as the sheet: no style sheet at
    // all, never waited on; a Plugins folder another user may write is
    // not made one of Qt's library paths.
    void refusedSkinsAndPlugins_data()
    {
        // The path is relative to the program folder. The change is "foreign" for another owner,
        // "open" for write permission to all, or "fifo" for a pipe in place of the file.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("change");
        QTest::newRow("the sheet another user's") << "skins/stylesheet.css" << "foreign";
        QTest::newRow("the sheet open to others") << "skins/stylesheet.css" << "open";
        QTest::newRow("the sheet a FIFO") << "skins/stylesheet.css" << "fifo";
        QTest::newRow("a picture another user's") << "skins/band.png" << "foreign";
        QTest::newRow("skins open to all") << "skins" << "open";
        // Here the sheet and its picture stay untouched, so the style sheet must still load and
        // only the library path must be missing.
        QTest::newRow("Plugins open to all") << "Plugins" << "open";
    }
    void refusedSkinsAndPlugins()
    {
        QFETCH(QString, entry);
        QFETCH(QString, change);
        const QString dir = apptest::programDir();
        const QString path = dir + QLatin1Char('/') + entry;
        // The folder exists in every row, so if it is missing from the library paths, that is
        // because it was refused.
        QDir().mkpath(dir + QStringLiteral("/Plugins"));
        QVERIFY(zwWriteFile(dir + QStringLiteral("/skins/stylesheet.css"), "QLabel#x { background: url(./band.png); }"));
        QVERIFY(zwWriteFile(dir + QStringLiteral("/skins/band.png"), "png"));
        const auto restore = qScopeGuard([dir, sheet = qApp->styleSheet(), font = QApplication::font(),
                                          paths = QCoreApplication::libraryPaths()] {
            // This variable outlives the test, so a value left in it would reach the tests that
            // follow.
            zwOwnerSeam = nullptr;
            QFile::remove(dir + QStringLiteral("/skins/stylesheet.css"));
            QFile::remove(dir + QStringLiteral("/skins/band.png"));
            // These permissions hold one hex digit each for owner, current user, group and others,
            // so 0x7755 is mode 0755. It undoes the "open" rows, which leave a folder writable by
            // everyone.
            QFile::setPermissions(dir + QStringLiteral("/skins"), QFileDevice::Permissions(0x7755));
            QFile::setPermissions(dir + QStringLiteral("/Plugins"), QFileDevice::Permissions(0x7755));
            qApp->setStyleSheet(sheet);
            QApplication::setFont(font);
            QCoreApplication::setLibraryPaths(paths);
        });
        if (change == QLatin1String("fifo")) {
            // The plain file written above has to go first, because mkfifo() fails on a path that
            // already exists. Opening a pipe for reading normally waits for a writer, so code that
            // simply opened the sheet would hang here.
            QVERIFY(QFile::remove(path));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (change == QLatin1String("open")) {
            // A folder also gets the execute bits, without which its entries could not be reached;
            // a file gets read and write only.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(QFileInfo(path).isDir() ? 0x7777 : 0x6666)));
        } else {
            zwtest::giveToAnother(path);
        }
        QApplication::setQuitOnLastWindowClosed(false);
        // Starting from an empty list means that Plugins can only be in it if this call of
        // prepareApplication() added it.
        QCoreApplication::setLibraryPaths({});
        prepareApplication(*qApp);
        const bool plugins = entry == QLatin1String("Plugins");
        // For "skins/band.png" the sheet must be empty and Plugins present; for "Plugins" it is
        // the other way round. Each refusal leaves the other part working.
        QCOMPARE(qApp->styleSheet().isEmpty(), !plugins);
        QCOMPARE(QCoreApplication::libraryPaths().contains(dir + QStringLiteral("/Plugins")), !plugins);
    }

    void splash()
    {
        // The splash has no parent to delete it, as the last check confirms, so the caller has to
        // own it.
        std::unique_ptr<QLabel> label(makeSplash());
        // The number is the two flags together, 0x800 for frameless and 0x40000 for staying on
        // top, so both must be set.
        QCOMPARE(int(label->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)), 0x40800);
        QVERIFY(label->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!label->pixmap().isNull());
        QVERIFY(!label->parentWidget());
    }

    void whatEndsTheLoop_data()
    {
        // The text picks the branch in whatEndsTheLoop(); "box" and "box shown" share the last one
        // and differ only in whether the main window is visible.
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
        // Both are declared outside the action so that they live until the loop has ended. The
        // rows then test the closing of a window and not its destruction.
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
                // No other window is visible at this point, so the loop goes on only if the splash
                // does not count as the last window.
                splash->close();
            } else {
                if (what == QLatin1String("box shown"))
                    window.show();
                box = std::make_unique<ZWMessageBox>(nullptr, QStringLiteral("<p align=center><font size=4>Hi"), 0);
                // Without this, Qt could take the box for the last window closed and end the loop
                // while the main window is hidden.
                box->setAttribute(Qt::WA_QuitOnClose, false);
                box->show();
                box->close();
            }
        });
        // A result of -7 means that the loop was still running when the guard fired. A row that
        // ends the loop must give another value, and a row that does not must give exactly this
        // one.
        QCOMPARE(result == -7, !ends);
        window.hide();
    }

    // A database found damaged at start, in the program folder or in a
    // profile: the main window tells it once, with the file's path, and the
    // program goes on; with none damaged it tells nothing.
    void damagedDatabaseBox_data()
    {
        // The path is relative to the program folder; an empty one means that nothing is damaged.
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
            // Without a file, path is just the program folder with a slash after it, so there is
            // nothing to remove.
            if (!file.isEmpty())
                QFile::remove(path);
            QDir(apptest::programDir() + QStringLiteral("/profiles/damaged")).removeRecursively();
            // Checked again once the files are gone, so that the damage found here is not still on
            // record for later tests.
            apptest::mgr()->checkLocalDatabases();
        });
        if (!file.isEmpty()) {
            QDir().mkpath(QFileInfo(path).path());
            // The content begins like an SQLite file but goes on with filler, so it cannot be read
            // as a database.
            QVERIFY(zwWriteFile(path, "SQLite format 3" + QByteArray(4096, '\x5a')));
        }
        // The check has to come before the window is made, because the window reports what was
        // found.
        apptest::mgr()->checkLocalDatabases();

        QStringList shown;
        // The function takes the place of a user: it notes the text and answers at once, so no box
        // waits for a click.
        ZWDialogBoxRunner::set([&](ZWMessageBox &box) {
            shown << signintest::boxText(box);
            return int(QDialog::Accepted);
        });
        auto window = std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
        // The first-run and automatic sign-in events are dropped before the loop turns, so that
        // what they start cannot add boxes to the count.
        QCoreApplication::removePostedEvents(window.get(), FIRST_RUN_EVENT);
        QCoreApplication::removePostedEvents(window.get(), AUTO_LOGIN_EVENT);
        // A marker after the box's turn: the loop has run past it.
        bool turned = false;
        QTimer::singleShot(0, window.get(), [&] { turned = true; });
        // Waiting for the marker gives the "none" row its meaning: without a turn of the loop, the
        // list would be empty whether or not a box was due.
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
        // Counted again after the window is shown, since showing it must not tell the damage a
        // second time.
        QCOMPARE(shown.size(), 1);
    }
};

ZW_TEST(StartupTest)
#include "tst_startup.moc"
