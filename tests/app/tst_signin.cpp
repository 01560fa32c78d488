// The start-up events and the sign-in flow of the main window: the greeting
// on a first start, the automatic sign-in of the last user against the
// stand-in web server, LogIn, the window side of the login dialog and the
// account slots of the Accounts and tray menus.
#include "signintest.h"

#include "QToolBoxEx.h"
#include "ZW2MainDlg.h"
#include "ZWConfigureMgr.h"
#include "ZWListWidget.h"
#include "ZWTrayIcon.h"
#include "zwforeign.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

using namespace signintest;

namespace {
// The texts below are compared whole with what the boxes show, markup included, so a change of
// wording in the program has to be made here too.
const char *const kWelcome =
    "<p align=left><font size=4><br><br><br>Thank you for using Zephrane Stashwell.<br><br>You may begin using "
    "stashwell to organize your addresses. In order to update maps and software, you must connect and register your "
    "Zephrane GPS device.";
const char *const kSignInNoInternet =
    "<p align=center><font size=4><br><br>Unable to log in. Please check your Internet connection and try again.";
const char *const kSignInRefusedText = "<p align=center><font size=4>No combination of this e-mail address and password "
                                 "exists.<br><br>Please check your user name and password and try again.";
// The catch-all of the sign-in: the tests expect it for a refusal whose message is not exactly
// kRefused, for HTTP status 500 and for a service address file that is not used.
const char *const kSignInBusy = "<p align=center><font size=4>Server is busy. Please try again.";

// The window gets a recording icon in place of a real tray icon. A caller that passes tray
// receives the same pointer to read its balloons; it does not own the icon and should use it only
// while the window lives.
std::unique_ptr<ZW2MainDlg> makeSignInWindow(ZWRecordingTrayIcon **tray = nullptr)
{
    auto *icon = new ZWRecordingTrayIcon;
    if (tray)
        *tray = icon;
    return std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), icon);
}

// The two start-up events, as the event loop delivers them.
void runStartUp(ZW2MainDlg *window)
{
    // Delivers just the events of one type already posted for this window, at once and without
    // running the event loop. The greeting goes first, then the automatic sign-in. If an event was
    // delivered earlier, the call for it does nothing.
    QCoreApplication::sendPostedEvents(window, FIRST_RUN_EVENT);
    QCoreApplication::sendPostedEvents(window, AUTO_LOGIN_EVENT);
}

// Turns the recorded trayShow signals into plain numbers, in the order they were sent, so that
// they compare with a QList<int> column. The first argument of the signal is the message type.
QList<int> kinds(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).value<eTrayMsgType>();
    return out;
}

// The tests meet three kinds of title: a single blank while no sign-in or Cancel has touched the
// menu, the user's name after a sign-in, and an empty title after the dialog's Cancel.
QString userMenuTitle(ZW2MainDlg *window)
{
    return window->userMenuBar()->findChild<QMenu *>(QStringLiteral("userMenu"))->title();
}

// The entry of user's submenu in the window's Accounts menu whose
// "originalText" is text; null when there is none.
QAction *accountEntry(ZW2MainDlg *window, const QString &user, const QString &text)
{
    // Entries without a submenu are passed over, since they belong to no user. The search goes by
    // the "originalText" property, so the text shown on the entry plays no part.
    for (QAction *entry : window->accountsMenu()->actions()) {
        if (!entry->menu() || entry->menu()->title() != user)
            continue;
        for (QAction *action : entry->menu()->actions())
            if (action->property("originalText").toString() == text)
                return action;
    }
    return nullptr;
}

// Makes user the last one signed in, as the next start-up reads it. With the file in place the
// greeting of a first start stays away too. A QVERIFY that fails in here leaves only this helper:
// the test is marked as failed, but its caller runs on.
void writeActiveLogin(const QString &user)
{
    QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(), "[General]\nactiveLogin=" + user.toUtf8() + "\n"));
}
} // namespace

// The tests follow one pattern: prepare users, files and the server's answer, create a Seen, build
// the window and deliver the two start-up events. Seen then holds the boxes and dialogs in order
// of appearance, which lets a test run without a user. The window has to come last, since the
// start-up reads the files prepared before it.
class SignInTest : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

    // Service at the stand-in; the probes at it too (online) or nowhere.
    void online(bool network)
    {
        // The service address stays good in both cases. With network false the probes alone fail,
        // so a login request that was sent regardless would still arrive and be counted.
        apptest::pointWeb(m_web.hostPort(), network ? m_web.hostPort() : apptest::nowhere());
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy can record an argument of type eTrayMsgType only if the type is known to Qt's
        // meta-type system, so this comes before the first spy on trayShow.
        qRegisterMetaType<eTrayMsgType>();
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }
    void init()
    {
        apptest::freshProgramFolder();
        QVERIFY(m_web.reset());
        for (const char *user : {"alice", "bob", "carol"})
            forgetUser(QLatin1String(user));
        apptest::mgr()->pActProfile = nullptr;
    }
    void cleanup()
    {
        // Cleared before the users are forgotten, so that the active pointer does not outlast the
        // profile it points to.
        apptest::mgr()->pActProfile = nullptr;
        for (const char *user : {"alice", "bob", "carol"})
            forgetUser(QLatin1String(user));
        // Takes off all stacked override cursors, also those left by a test that stopped early.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void welcomeOnlyWithoutProfilesFile_data()
    {
        QTest::addColumn<bool>("profilesFile");
        QTest::newRow("first start") << false;
        QTest::newRow("profiles file present") << true;
    }
    void welcomeOnlyWithoutProfilesFile()
    {
        QFETCH(bool, profilesFile);
        // What counts for the greeting is that the file exists. This content names no last user,
        // so the start-up ends with the login dialog in both rows.
        if (profilesFile)
            QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(), "[General]\nbubbleType=0\n"));
        Seen seen;
        auto window = makeSignInWindow();
        runStartUp(window.get());
        if (profilesFile) {
            QVERIFY(seen.boxes.isEmpty());
        } else {
            QCOMPARE(seen.boxes.size(), 1);
            QCOMPARE(seen.boxes.first().text, QLatin1String(kWelcome));
            QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::WELCOME_TYPE));
            QCOMPARE(seen.boxes.first().parent, window.get());
        }
        // Then the automatic sign-in: nobody was signed in, so the dialog.
        QCOMPARE(seen.dialogs.size(), 1);
        QCOMPARE(seen.dialogs.first().mode, 0);
    }

    void automaticSignIn_data()
    {
        // The rows stop at successive points of the sign-in. Without a usable last user, or with
        // automatic login off, the dialog comes at once. Without a network a box comes first,
        // still with no request. A refusal or a failing service costs one request, a box and the
        // dialog. Success shows a balloon and neither box nor dialog.
        QTest::addColumn<QString>("lastUser");
        QTest::addColumn<bool>("profile");
        QTest::addColumn<bool>("autoLogIn");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("reply"); // "ok", or the refusal's message; empty: none set
        QTest::addColumn<QString>("box");   // empty: none
        QTest::addColumn<bool>("boxOnWindow");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("preselected");
        QTest::addColumn<QList<int>>("balloons");
        QTest::addColumn<int>("requests");

        const QList<int> none;
        QTest::newRow("no last user") << "" << false << false << true << "" << "" << false << true << false << none << 0;
        QTest::newRow("default") << "default" << false << false << true << "" << "" << false << true << false << none << 0;
        QTest::newRow("no profile") << "bob" << false << false << true << "" << "" << false << true << false << none << 0;
        QTest::newRow("no automatic login") << "alice" << true << false << true << "" << "" << false << true << true
                                            << none << 0;
        // The server would accept this login, so the dead probes are all that stands in the way.
        // This box has the window as parent; those of the later rows have none.
        QTest::newRow("no network") << "alice" << true << true << false << "ok" << kSignInNoInternet << true << true << true
                                    << none << 0;
        QTest::newRow("refused") << "alice" << true << true << true << kRefused << kSignInRefusedText << false << true << true
                                 << none << 1;
        // This row and the next show that the refusal message is compared exactly: a change of
        // case or one blank at the end turns "no such combination" into "server is busy".
        QTest::newRow("refused, other case") << "alice" << true << true << true << "1001::login failed" << kSignInBusy
                                             << false << true << true << none << 1;
        QTest::newRow("refused, trailing blank") << "alice" << true << true << true << "1001::Login Failed " << kSignInBusy
                                                 << false << true << true << none << 1;
        QTest::newRow("service fails") << "alice" << true << true << true << "500" << kSignInBusy << false << true << true
                                       << none << 1;
        QTest::newRow("success") << "alice" << true << true << true << "ok" << "" << false << false << false
                                 << QList<int>{TRAY_LOGIN_SUCCESS} << 1;
    }
    void automaticSignIn()
    {
        QFETCH(QString, lastUser);
        QFETCH(bool, profile);
        QFETCH(bool, autoLogIn);
        QFETCH(bool, network);
        QFETCH(QString, reply);
        QFETCH(QString, box);
        QFETCH(bool, boxOnWindow);
        QFETCH(bool, dialog);
        QFETCH(bool, preselected);
        QFETCH(QList<int>, balloons);
        QFETCH(int, requests);

        // With carol there, the dialog has a user to show in each row. In the row "no last user"
        // an empty dialog would have an empty current entry, equal to the empty lastUser, and
        // would pass for a preselection.
        addUser(QStringLiteral("carol"));
        if (profile)
            addUser(lastUser, autoLogIn, QStringLiteral("pw 1"));
        // The file is written even without a last user, since a missing one would add the greeting
        // to the boxes compared below.
        if (lastUser.isEmpty())
            QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(), "[General]\nbubbleType=0\n")); // no greeting
        else
            writeActiveLogin(lastUser);
        online(network);
        if (reply == QLatin1String("ok")) {
            m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));
        } else if (reply == QLatin1String("500")) {
            // The body is the one for a successful login and only the HTTP status says 500, so the
            // row shows that the status outweighs the body.
            WebStandIn::Reply failed = loginReply(QStringLiteral("1"), QStringLiteral("x"));
            failed.status = 500;
            m_web.setRoute(kLogin, failed);
        } else if (!reply.isEmpty()) {
            m_web.setRoute(kLogin, loginReply(QStringLiteral("0"), reply));
        }

        Seen seen;
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = makeSignInWindow(&tray);
        // The spy has to be attached before the start-up events run, because a signal sent earlier
        // is lost to it.
        QSignalSpy shown(window.get(), &ZW2MainDlg::trayShow);
        runStartUp(window.get());

        // The column's background, until a selection draws it.
        if (balloons.isEmpty())
            QCOMPARE(window->deviceColumn()->styleSheet(), QStringLiteral("QListWidget {background-color:transparent;}"));
        QCOMPARE(seen.boxTexts(), box.isEmpty() ? QStringList() : QStringList{box});
        if (!box.isEmpty()) {
            QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::INFO_TYPE));
            QCOMPARE(seen.boxes.first().parent, boxOnWindow ? static_cast<QWidget *>(window.get()) : nullptr);
        }
        QCOMPARE(seen.dialogs.size(), dialog ? 1 : 0);
        if (dialog) {
            QCOMPARE(seen.dialogs.first().className, QStringLiteral("ZWLoginForm"));
            QCOMPARE(seen.dialogs.first().mode, 0);
            // Holds in both directions: alice must be the current entry after a failed attempt of
            // hers, while bob, who has no profile, and "default" must not be.
            QCOMPARE(seen.dialogs.first().current == lastUser, preselected);
            QVERIFY(!seen.dialogs.first().listed.contains(QStringLiteral("default")));
        }
        QCOMPARE(kinds(shown), balloons);
        // The count also shows that a failed sign-in is not tried a second time.
        QCOMPARE(requestsTo(m_web, kLogin), requests);
        // The password contains a blank, so this also checks that it survives the encoding of the
        // request.
        if (requests)
            QCOMPARE(lastField(m_web, kLogin, QStringLiteral("Password")), QStringLiteral("pw 1"));
        if (balloons.isEmpty()) {
            QVERIFY(tray->balloons.isEmpty());
            QCOMPARE(activeUser(), QStringLiteral("<none>")); // the dialog was left with Escape
        } else {
            QCOMPARE(activeUser(), lastUser);
            QCOMPARE(userMenuTitle(window.get()), lastUser);
            QCOMPARE(tray->balloons.size(), 1);
            QCOMPARE(tray->balloons.first().text, QStringLiteral("Login successful."));
            QVERIFY(window->toolBox()); // column rebuilt, a device selected
            // The fresh profile has no devices, so the rebuilt column has no current one.
            QCOMPARE(window->currentDeviceIndex(), -1);
        }
    }

    // The automatic sign-in with a service address file another user could
    // have planted or changed (theirs, open to others, a link, a FIFO),
    // naming their server: no request reaches it, the password goes
    // nowhere, a FIFO is never waited on, and the sign-in fails as one
    // without a server.
    void plantedServiceAddress_data()
    {
        // The second column is the start of the log entry, cut off after "(owner " because the
        // owner and mode that follow depend on the machine.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("logged");
        QTest::newRow("another user's") << "foreign" << "it belongs to another user (owner ";
        QTest::newRow("open to others") << "open" << "others may write it (owner ";
        QTest::newRow("a link") << "link" << "it is a symbolic link (owner ";
        QTest::newRow("a FIFO") << "fifo" << "it is a FIFO, a device or a socket (owner ";
    }
    void plantedServiceAddress()
    {
        QFETCH(QString, kind);
        QFETCH(QString, logged);
        addUser(QStringLiteral("alice"), true, QStringLiteral("pw 1"));
        writeActiveLogin(QStringLiteral("alice"));
        online(true);
        // The server would accept the login. If the address in the file were used, the request
        // count and the missing box would both give it away.
        m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));
        const QString file = apptest::programDir() + QStringLiteral("/webaddr.ini");
        const QByteArray theirs = m_web.hostPort().toUtf8() + "\n";
        QTemporaryDir elsewhere;
        // The remove has to succeed, which also proves that online() left a file at this path for
        // the planted one to replace.
        QVERIFY(QFile::remove(file));
        // Runs on each way out, including the return of a failed QVERIFY, so that neither the
        // replaced owner lookup nor the planted file reaches the next row. The path is captured by
        // value.
        const auto unplant = qScopeGuard([file] {
            zwOwnerSeam = nullptr;
            QFile::remove(file);
        });
        if (kind == QLatin1String("link")) {
            // The target is a plain file made by this same process, so being a link is what should
            // rule the address out.
            QVERIFY(zwWriteFile(elsewhere.filePath(QStringLiteral("webaddr.ini")), theirs));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("webaddr.ini")), file));
        } else if (kind == QLatin1String("fifo")) {
            // Nobody writes to this FIFO. Opening it for reading in the ordinary way would block,
            // and the test would hang rather than fail.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else {
            QVERIFY(zwWriteFile(file, theirs));
            // Qt's flags take one hex digit for each of owner, user, group and other: 0x6666 is
            // read and write for all of them, 0x6600 for the owner alone. The "foreign" file gets
            // the narrow mode too, so its owner is the only thing wrong with it.
            QVERIFY(QFile::setPermissions(file, kind == QLatin1String("open") ? QFileDevice::Permissions(0x6666)
                                                                              : QFileDevice::Permissions(0x6600)));
            if (kind == QLatin1String("foreign"))
                zwtest::giveToAnother(file);
        }
        Seen seen;
        auto window = makeSignInWindow();
        runStartUp(window.get());
        QCOMPARE(requestsTo(m_web, kLogin), 0);
        // The user sees the same text as for a failing service; the reason goes to the log alone.
        QCOMPARE(seen.boxTexts(), QStringList{QLatin1String(kSignInBusy)});
        // The program log names the file, what is wrong, its owner and mode.
        QVERIFY(apptest::logCount(QStringLiteral("[trust]Not using %1: %2").arg(file, logged)) >= 1);
    }

    // Validation of the current page's address book after an automatic
    // sign-in: only with the window shown, "AutoValidate" on and a page. The
    // book holds one validated row, so a validation that runs ends with its
    // "all validated" box.
    void automaticValidation_data()
    {
        // The four rows are all combinations of the two conditions, and validation is expected
        // only where both hold.
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("autoValidate");
        QTest::addColumn<bool>("validated");
        QTest::newRow("shown, on") << true << true << true;
        QTest::newRow("shown, off") << true << false << false;
        QTest::newRow("tray only, on") << false << true << false;
        QTest::newRow("tray only, off") << false << false << false;
    }
    void automaticValidation()
    {
        QFETCH(bool, visible);
        QFETCH(bool, autoValidate);
        QFETCH(bool, validated);
        addUser(QStringLiteral("alice"), true, QStringLiteral("pw"));
        writeActiveLogin(QStringLiteral("alice"));
        online(true);
        m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));
        apptest::mgr()->SetAutoValidate(autoValidate);
        // The address book has to be set up first, since the insert below needs its table. The
        // shell prints nothing when the insert works, hence the comparison with an empty result.
        QVERIFY(!ZWDBProxy::initAddresDBEX(QStringLiteral("alice_AB")).isValid());
        QCOMPARE(zwSqlite3(apptest::programDir() + QStringLiteral("/data/alice_AB.db"),
                           "insert into addressbooks(id, name, SN, needValidate) values(1, 'Home', '1', 0);"),
                 QByteArray());

        Seen seen;
        auto window = makeSignInWindow();
        if (visible) {
            window->show();
            // The wait runs the event loop, so the start-up events may already be delivered here,
            // with the window shown. runStartUp then finds nothing left to send. Seen exists
            // before the window, so the boxes are recorded either way.
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
        runStartUp(window.get());
        QCOMPARE(activeUser(), QStringLiteral("alice"));
        QStringList texts;
        for (const Box &box : std::as_const(seen.boxes))
            texts << box.text;
        // Searched as a part of the text, because the box may wrap the sentence in markup, and
        // counted on its own so that other boxes do not matter.
        QCOMPARE(texts.filter(QStringLiteral("All addresses have been validated.")).size(), validated ? 1 : 0);
    }

    void signingInAgainRebuildsNothing()
    {
        addUser(QStringLiteral("alice"));
        online(true);
        m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));
        Seen seen;
        auto window = makeSignInWindow();
        runStartUp(window.get()); // nobody signed in; the dialog left with Escape
        QString error;
        QVERIFY(window->LogIn(QStringLiteral("alice"), QStringLiteral("pw"), error, false));
        QCOMPARE(activeUser(), QStringLiteral("alice"));
        // A QPointer: pages built anew could take the old pages' address.
        const QPointer<QToolBoxEx> pages = window->toolBox();
        QVERIFY(pages);

        // Both spies start after the first sign-in, so they count the second one alone.
        QSignalSpy changes(window.get(), &ZW2MainDlg::LoginChange);
        QSignalSpy shown(window.get(), &ZW2MainDlg::trayShow);
        QVERIFY(window->LogIn(QStringLiteral("alice"), QStringLiteral("pw"), error, false));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(shown.count(), 0);
        // A QPointer turns null when its object is deleted, so this says that the old pages are
        // still alive, and the next line that the window still uses them.
        QVERIFY(pages);
        QCOMPARE(window->toolBox(), pages.data());
        // Nor were the pages thrown away and put back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pages);
        // One request for each of the two calls: signing in again rebuilds nothing but still asks
        // the server. The start-up sent none.
        QCOMPARE(requestsTo(m_web, kLogin), 2);

        // A failed sign-in says so and keeps the user.
        m_web.setRoute(kLogin, loginReply(QStringLiteral("0"), kRefused));
        // The refusal comes from the route set above, not from the password. LoginChange(false) is
        // sent, yet alice stays active, so a receiver must not read false as "signed out".
        QVERIFY(!window->LogIn(QStringLiteral("alice"), QStringLiteral("bad"), error, false));
        QCOMPARE(error, kRefused);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().toBool(), false);
        QCOMPARE(activeUser(), QStringLiteral("alice"));
    }

    void loginDialogOutcomes_data()
    {
        // Escape leaves the active user alone, and from a first start even leaves nobody active.
        // Cancel switches to "default". In the row "signed in, Escape" the title stays a blank
        // because the test sets alice active directly, which does not touch the menu.
        QTest::addColumn<QString>("before");  // active user before; empty: none
        QTest::addColumn<QString>("action");  // "escape", "cancel", "login"
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("balloons");
        QTest::addColumn<QList<bool>>("changes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("first start, Escape") << "" << "escape" << "<none>" << QList<int>() << QList<bool>() << " "
                                             << false;
        QTest::newRow("first start, Cancel") << "" << "cancel" << "default" << QList<int>{TRAY_NOBODY_SIGNED_IN}
                                             << QList<bool>{false} << "" << true;
        QTest::newRow("first start, Login") << "" << "login" << "alice" << QList<int>{TRAY_LOGIN_SUCCESS}
                                            << QList<bool>{true} << "alice" << true;
        QTest::newRow("signed in, Escape") << "alice" << "escape" << "alice" << QList<int>{TRAY_LOGIN_SUCCESS}
                                           << QList<bool>() << " " << false;
        QTest::newRow("signed in, Cancel") << "alice" << "cancel" << "default" << QList<int>{TRAY_NOBODY_SIGNED_IN}
                                           << QList<bool>{false} << "" << true;
        QTest::newRow("nobody, Escape") << "default" << "escape" << "default" << QList<int>() << QList<bool>() << " "
                                        << false;
        QTest::newRow("nobody, Login") << "default" << "login" << "alice" << QList<int>{TRAY_LOGIN_SUCCESS}
                                       << QList<bool>{true} << "alice" << true;
    }
    void loginDialogOutcomes()
    {
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(QString, after);
        QFETCH(QList<int>, balloons);
        QFETCH(QList<bool>, changes);
        QFETCH(QString, title);
        QFETCH(bool, rebuilt);

        addUser(QStringLiteral("alice"));
        online(true);
        m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));
        // Keeps the greeting away, so the login dialog is all that the start-up brings.
        QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(), "[General]\nbubbleType=0\n"));
        auto window = makeSignInWindow();
        runStartUp(window.get()); // answered by Escape
        // Set after the start-up, whose own dialog has then been dealt with. An empty before
        // leaves the active profile null, which is not the same as "default".
        if (!before.isEmpty())
            apptest::mgr()->SetActUser(before);
        QCOMPARE(activeUser(), before.isEmpty() ? QStringLiteral("<none>") : before);

        Seen seen;
        // Called in place of a user for the dialog opened below. What it returns counts as the
        // dialog's result, so the Escape branch both rejects the dialog and returns Rejected.
        seen.onDialog = [&](QDialog &dialog) {
            if (action == QLatin1String("cancel"))
                return click(dialog, "btnLogin_2");
            if (action == QLatin1String("login"))
                return logIn(dialog, QStringLiteral("alice"), QStringLiteral("pw"));
            dialog.reject();
            return int(QDialog::Rejected);
        };
        QSignalSpy shown(window.get(), &ZW2MainDlg::trayShow);
        QSignalSpy changed(window.get(), &ZW2MainDlg::LoginChange);
        // A rebuild puts new pages in place; held as a QPointer, the old
        // pages, once deleted, are never taken for new ones at their address.
        const QPointer<QToolBoxEx> pages = window->toolBox();
        window->ShowLoginDlg(QString(), 0);

        QCOMPARE(activeUser(), after);
        QCOMPARE(kinds(shown), balloons);
        QList<bool> changeValues;
        for (const QList<QVariant> &args : changed)
            changeValues << args.at(0).toBool();
        QCOMPARE(changeValues, changes);
        QCOMPARE(userMenuTitle(window.get()), title);
        // If the old pages were deleted, data() is null and differs from the new pages. With no
        // pages before or after, null equals null and counts as not rebuilt.
        QCOMPARE(window->toolBox() != pages.data(), rebuilt);
        QCOMPARE(ZWConfigureMgr::getInstance()->getValue(QStringLiteral("onLogin"), 2), QStringLiteral("false"));
    }

    void accountSlots_data()
    {
        // "bob/Log In" names a user's submenu and the entry in it; "add" and "tray" are special
        // cases handled below. The log-out of bob offers the first listed user, while the tray
        // slot preselects bob when he is the active one.
        QTest::addColumn<QString>("entry"); // the menu entry triggered
        QTest::addColumn<QString>("active");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("current"); // "<first>": the first listed user, as without a preselection
        QTest::newRow("Log In of bob") << "bob/Log In" << "alice" << 4 << "bob";
        QTest::newRow("Log Out of bob") << "bob/Log Out" << "bob" << 0 << "<first>";
        QTest::newRow("Add a New User Account") << "add" << "alice" << 1 << "<first>";
        QTest::newRow("tray, bob signed in") << "tray" << "bob" << 0 << "bob";
        QTest::newRow("tray, nobody signed in") << "tray" << "default" << 0 << "<first>";
    }
    void accountSlots()
    {
        QFETCH(QString, entry);
        QFETCH(QString, active);
        QFETCH(int, mode);
        QFETCH(QString, current);
        addUser(QStringLiteral("alice"));
        addUser(QStringLiteral("bob"));
        auto window = makeSignInWindow();
        runStartUp(window.get());
        apptest::mgr()->SetActUser(active);
        // Making a user active does not amount to a sign-in here, so the flag is set by hand. The
        // menu is rebuilt after that, because its entries depend on who is signed in and the
        // chosen one must be enabled.
        apptest::mgr()->pActProfile->bLogIn = active != QLatin1String("default");
        window->updateAccountsMenu();
        QAction *target = nullptr;
        if (entry.contains(QLatin1Char('/'))) {
            // Split at the slash: "bob/Log Out" gives the user "bob" and the entry "Log Out".
            target = accountEntry(window.get(), entry.section(QLatin1Char('/'), 0, 0), entry.section(QLatin1Char('/'), 1));
            QVERIFY(target);
            QVERIFY(target->isEnabled());
        }

        Seen seen;
        if (entry == QLatin1String("add"))
            window->findChild<QAction *>(QStringLiteral("addUserAct"))->trigger();
        else if (entry == QLatin1String("tray"))
            window->slotsLogOutFromTray();
        else
            target->trigger();

        QCOMPARE(seen.dialogs.size(), 1);
        QCOMPARE(seen.dialogs.first().mode, mode);
        const Dialog &dialog = seen.dialogs.first();
        // value(0) gives an empty string for an empty list, where at(0) would stop the program.
        QCOMPARE(dialog.current, current == QLatin1String("<first>") ? dialog.listed.value(0) : current);
        if (entry.endsWith(QLatin1String("Log Out"))) {
            // Signed out only by the dialog's Cancel; the file says so already.
            QCOMPARE(ZWConfigureMgr::getInstance()->getProfileValue(QStringLiteral("bob"), QStringLiteral("LogIn")),
                     QStringLiteral("false"));
            QCOMPARE(activeUser(), active);
        }
    }

    // Completes the "Log Out" row of accountSlots, where the dialog is left and the user stays
    // active. Here Cancel finishes the job.
    void logOutThenCancel()
    {
        addUser(QStringLiteral("alice"));
        auto window = makeSignInWindow();
        runStartUp(window.get());
        apptest::mgr()->SetActUser(QStringLiteral("alice"));
        apptest::mgr()->pActProfile->bLogIn = true;
        window->updateAccountsMenu();
        QAction *logOut = accountEntry(window.get(), QStringLiteral("alice"), QStringLiteral("Log Out"));
        QVERIFY(logOut);

        Seen seen;
        seen.onDialog = [](QDialog &dialog) { return click(dialog, "btnLogin_2"); };
        logOut->trigger();
        QCOMPARE(activeUser(), QStringLiteral("default"));
        // The change has to reach the stored last login as well as the active user, or the next
        // start would sign alice in again. Her own LogIn flag is checked both in memory and in the
        // file.
        QCOMPARE(apptest::mgr()->GetActiveLogin(), QStringLiteral("default"));
        QVERIFY(!apptest::mgr()->GetUserProfile(QStringLiteral("alice"))->bLogIn);
        QCOMPARE(ZWConfigureMgr::getInstance()->getProfileValue(QStringLiteral("alice"), QStringLiteral("LogIn")),
                 QStringLiteral("false"));
    }

    // Tray only: the window is hidden, and closing the boxes and the dialog
    // of the start-up leaves the event loop running.
    void closingBoxesNeverEndsTheProgram()
    {
        // The refused login makes the start-up show a box and then the dialog. Both are really
        // shown and closed here, each as the only visible window, which is when Qt may decide to
        // quit.
        addUser(QStringLiteral("alice"), true, QStringLiteral("pw"));
        writeActiveLogin(QStringLiteral("alice"));
        online(true);
        m_web.setRoute(kLogin, loginReply(QStringLiteral("0"), kRefused));
        // Qt's default, set explicitly because the test depends on it: without it no close could
        // end the loop and the test would pass for nothing.
        QApplication::setQuitOnLastWindowClosed(true);

        Seen seen;
        seen.onBox = [](ZWMessageBox &box) {
            box.show();
            box.close();
            return int(QDialog::Accepted);
        };
        seen.onDialog = [](QDialog &dialog) {
            dialog.show();
            dialog.close();
            // The start-up is done: the loop ends here unless a close ended it.
            QTimer::singleShot(0, [] { QCoreApplication::exit(-7); });
            return dialog.result();
        };
        auto window = makeSignInWindow();
        // Ends the loop with -8 after 60 seconds if the dialog does not appear. The results tell
        // the cases apart: -7 for a start-up that ran through, -8 for one that got stuck, and 0
        // for a quit caused by a closed window.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-8); });
        guard.start(60000);
        // runStartUp is not used here: the real event loop has to deliver the start-up events,
        // since the question is whether that loop survives.
        const int result = QApplication::exec();

        QCOMPARE(result, -7);
        QCOMPARE(seen.boxTexts(), QStringList{kSignInRefusedText});
        QVERIFY(!seen.boxes.first().parent); // a top-level box
        QCOMPARE(seen.dialogs.size(), 1);
        QVERIFY(!window->isVisible());
    }
};

ZW_TEST(SignInTest)
#include "tst_signin.moc"
