// The login dialog: its form and modes, the profiles it lists, the sign-in
// attempt against the stand-in web server with each failure message, the
// message box over the invisible dialog, Cancel and Escape, the links and
// the "onLogin" setting.
#include "signintest.h"

#include "ZWConfigureMgr.h"
#include "ZWWebAddr.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QMouseEvent>
#include <memory>

using namespace signintest;

namespace {
// The tests compare these texts whole, markup included, so a change to the dialog's wording or to
// its HTML makes the rows of failures() fail.
const char *const kMissing = "<p align=center><font size=4>One or more of the required fields are missing.";
const char *const kNoInternet =
    "<p align=center><font size=4><br><br>Unable to log in. Please check your Internet connection and try again.";
const char *const kRefusedText = "<p align=center><font size=4>No combination of this e-mail address and password "
                                 "exists.<br><br>Please check your user name and password and try again.";
// Stands for more than a busy server: failures() also expects it for status 500 and for a refusal
// whose text is empty or differs from the known one.
const char *const kBusy = "<p align=center><font size=4>Server is busy. Please try again.";

// Network tests the facade ran so far (its trace in the program folder).
int networkTests()
{
    // A running total over the whole log. The number means nothing by itself, so a test takes a
    // count before the click and compares it with one taken after.
    return zwReadFile(apptest::programDir() + QStringLiteral("/zepPND.log")).count("http.isConnectedToNetwork(");
}

QString onLogin()
{
    // Asked anew at each call and not kept, because the value changes when a dialog is built and
    // again when it is destroyed.
    return ZWConfigureMgr::getInstance()->getValue(QStringLiteral("onLogin"), 2);
}

// Records what the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, "open", through the meta-object. It therefore has
    // to stay a slot of a Q_OBJECT class and take a single QUrl.
    void open(const QUrl &url) { opened << url; }
};
} // namespace

class LoginDialogTest : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

    void online(bool network)
    {
        apptest::pointWeb(m_web.hostPort(), network ? m_web.hostPort() : apptest::nowhere());
    }

private slots:
    // When this check fails, Qt Test skips the test functions, so they do not run against a server
    // that is not there.
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    void init()
    {
        // The manager outlives a single test, so a fresh folder alone is not enough: the users and
        // the active profile have to be cleared too.
        apptest::freshProgramFolder();
        QVERIFY(m_web.reset());
        for (const char *user : {"alice", "bob", "newbie@example.com"})
            forgetUser(QLatin1String(user));
        apptest::mgr()->pActProfile = nullptr;
    }
    void cleanup()
    {
        // Cleared before the users are forgotten, so that the manager has no active user while
        // their profiles go.
        apptest::mgr()->pActProfile = nullptr;
        // The same names as in init(). A test that signs in as somebody else has to add that name
        // to both lists.
        for (const char *user : {"alice", "bob", "newbie@example.com"})
            forgetUser(QLatin1String(user));
        apptest::mgr()->ChangeLanguage(0);
        // Override cursors form a stack, and each call takes one off, hence the loop. Since
        // cleanup() also runs after a failed check, a links() row that stops between the move and
        // the leave does not pass its hand cursor on.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void form()
    {
        ZWLoginForm dialog(nullptr, QString(), 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("login to Zephrane"));
        QCOMPARE(dialog.size(), QSize(560, 440));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.frameStyle(), int(ZWDialogBase::LargeFrame));
        // With this attribute off, closing the dialog as the last visible window does not end the
        // program.
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(dialog.isModal());
        QVERIFY(child<QComboBox>(dialog, "comboEmail")->isEditable());
        QCOMPARE(child<QLineEdit>(dialog, "edtPassword")->echoMode(), QLineEdit::Password);
        // A check box shows "&&" as one ampersand, while a single "&" would mark a shortcut
        // letter. text() returns the stored form, hence the doubled sign here.
        QCOMPARE(child<QCheckBox>(dialog, "chkRememberPass")->text(), QStringLiteral("Remember Password &&"));
        QCOMPARE(child<QLabel>(dialog, "label_6")->text(), QStringLiteral("       Automatically Log In"));
        QCOMPARE(child<QPushButton>(dialog, "btnLogin")->text(), QStringLiteral("Login"));
        QCOMPARE(child<QPushButton>(dialog, "btnLogin_2")->text(), QStringLiteral("Cancel"));
        // isHidden() and not !isVisible(): the dialog is not shown in this test, so isVisible()
        // would be false for all its children. isHidden() tells which were hidden on purpose.
        QVERIFY(child<QLabel>(dialog, "lblCreateProfile_2")->isHidden());
        QVERIFY(child<QLabel>(dialog, "label_5")->isHidden());
        QCOMPARE(child<QLabel>(dialog, "lblForgetPassword")->textFormat(), Qt::RichText);
        QVERIFY(child<QLabel>(dialog, "lblForgetPassword")->text().contains(QStringLiteral("Forgot your password?")));
        QVERIFY(child<QLabel>(dialog, "lblCreateProfile")->text().contains(QStringLiteral("Create your account")));
        QCOMPARE(child<QLabel>(dialog, "label_2")->buddy(), child<QComboBox>(dialog, "comboEmail"));
        QCOMPARE(dialog.findChild<QGridLayout *>(QStringLiteral("gridLayout"))->contentsMargins(),
                 QMargins(96, 20, 85, 0));
    }

    // The French catalogue has the form's texts (context "loginForm") and
    // the dialog's own (context "ZWLoginForm").
    void french()
    {
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        qApp->installTranslator(ZWCtrlMgr::appTranslator());
        // The language changes before the dialog is built, so this checks the texts set at
        // construction and not the re-translation of an open dialog. cleanup() switches back to
        // language 0.
        apptest::mgr()->ChangeLanguage(1);
        ZWLoginForm dialog(nullptr, QString(), 0);
        QCOMPARE(child<QLabel>(dialog, "label")->text(), QStringLiteral("Connexion"));
        QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QStringLiteral("Adresse courriel"));
        QCOMPARE(child<QPushButton>(dialog, "btnLogin_2")->text(), QStringLiteral("Annuler"));
    }

    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("cancelResult");
        // In mode 0 Cancel ends with Accepted, the same result as a successful sign-in, so a
        // caller in that mode cannot tell the two apart by the result alone.
        QTest::newRow("0 general") << 0 << "Log In" << int(QDialog::Accepted);
        QTest::newRow("1 new user") << 1 << "Log into your Zephrane User Account to add it to Stashwell."
                                    << int(QDialog::Rejected);
        QTest::newRow("4 known user") << 4 << "Log In" << int(QDialog::Rejected);
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, heading);
        QFETCH(int, cancelResult);
        ZWUserProfile *alice = addUser(QStringLiteral("alice"));
        ZWUserProfile *bob = addUser(QStringLiteral("bob"));
        apptest::mgr()->SetActUser(QStringLiteral("alice"));
        alice->bLogIn = true;
        // Bob is signed in without being the active user. That way mode 0 has to sign out
        // everybody to pass, not just the active one.
        bob->bLogIn = true;

        {
            // The inner block destroys the dialog before the profiles are examined, so the checks
            // see the state that remains after it.
            ZWLoginForm dialog(nullptr, QString(), mode);
            QCOMPARE(child<QLabel>(dialog, "label")->text(), heading);
            QCOMPARE(click(dialog, "btnLogin_2"), cancelResult);
        }
        if (mode == 0) {
            // Everybody signed out, "default" active.
            for (const ZWUserProfile *p : apptest::mgr()->vProfiles)
                QVERIFY2(!p->bLogIn, qPrintable(p->sUser));
            QCOMPARE(activeUser(), QStringLiteral("default"));
            QCOMPARE(apptest::mgr()->GetActiveLogin(), QStringLiteral("default"));
        } else {
            // Outside mode 0, Cancel must leave the sign-ins and the active user as they were.
            QVERIFY(alice->bLogIn);
            QVERIFY(bob->bLogIn);
            QCOMPARE(activeUser(), QStringLiteral("alice"));
            QCOMPARE(apptest::mgr()->GetActiveLogin(), QStringLiteral("alice"));
        }
    }

    void escapeRejects_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("byClose");
        for (int mode : {0, 1, 4}) {
            QTest::addRow("Escape, mode %d", mode) << mode << false;
            QTest::addRow("window closed, mode %d", mode) << mode << true;
        }
    }
    void escapeRejects()
    {
        QFETCH(int, mode);
        QFETCH(bool, byClose);
        ZWUserProfile *alice = addUser(QStringLiteral("alice"));
        apptest::mgr()->SetActUser(QStringLiteral("alice"));
        alice->bLogIn = true;
        ZWLoginForm dialog(nullptr, QString(), mode);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Rejected is 0, which is also the result a QDialog starts with. Without the -1 the check
        // below would pass even if the key or the closing did nothing.
        dialog.setResult(-1);
        if (byClose)
            dialog.close();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // Holds for mode 0 as well: unlike the Cancel button there, Escape and closing the window
        // sign nobody out.
        QVERIFY(alice->bLogIn);
        QCOMPARE(activeUser(), QStringLiteral("alice"));
    }

    void listing_data()
    {
        QTest::addColumn<QString>("preselect");
        QTest::addColumn<QString>("current"); // "<first>": the first listed user
        QTest::newRow("listed user") << "bob" << "bob";
        // The preselected name has to match in letter case too. "BOB" is treated like an unknown
        // user, and the first listed one becomes current.
        QTest::newRow("other letter case") << "BOB" << "<first>";
        QTest::newRow("not listed") << "ghost" << "<first>";
        QTest::newRow("default") << "default" << "<first>";
        QTest::newRow("none") << "" << "<first>";
    }
    void listing()
    {
        QFETCH(QString, preselect);
        QFETCH(QString, current);
        addUser(QStringLiteral("alice"));
        addUser(QStringLiteral("bob"));
        apptest::mgr()->SetActUser(QStringLiteral("default")); // active, and still not listed

        ZWLoginForm dialog(nullptr, preselect, 0);
        auto *combo = child<QComboBox>(dialog, "comboEmail");
        QStringList expected;
        // Built from the manager's own list and not written out, so the combo box has to follow
        // that list's order, with "default" left out.
        for (const ZWUserProfile *p : apptest::mgr()->vProfiles)
            if (p->sUser != QLatin1String("default"))
                expected << p->sUser;
        QStringList listed;
        for (int i = 0; i < combo->count(); ++i)
            listed << combo->itemText(i);
        QCOMPARE(listed, expected);
        // Two empty lists would compare equal above. This check rules that out and also makes
        // expected.first() below valid.
        QVERIFY(listed.contains(QStringLiteral("bob")));
        QCOMPARE(combo->currentText(), current == QLatin1String("<first>") ? expected.first() : current);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("reply"); // the refusal's message; "500": a failing service
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("tested");   // the network was tested
        QTest::addColumn<int>("requests");
        // The last two columns tell how far an attempt gets. A missing field stops it before the
        // network test, a failed network test stops it before the request, and otherwise exactly
        // one request is sent, without a second try.
        QTest::newRow("no user") << "" << "pw" << true << "" << kMissing << false << 0;
        QTest::newRow("no password") << "alice" << "" << true << "" << kMissing << false << 0;
        QTest::newRow("neither") << "" << "" << true << "" << kMissing << false << 0;
        QTest::newRow("no internet") << "alice" << "pw" << false << "" << kNoInternet << true << 0;
        QTest::newRow("refused") << "alice" << "pw" << true << kRefused << kRefusedText << true << 1;
        // The refusal is recognised by its exact text: other capitals, or one leading blank as in
        // the next row, lead to the "busy" message.
        QTest::newRow("refused, other case") << "alice" << "pw" << true << "1001::LOGIN FAILED" << kBusy << true << 1;
        QTest::newRow("refused, blanks") << "alice" << "pw" << true << " 1001::Login Failed" << kBusy << true << 1;
        QTest::newRow("refused, no text") << "alice" << "pw" << true << "" << kBusy << true << 1;
        QTest::newRow("service fails") << "alice" << "pw" << true << "500" << kBusy << true << 1;
    }
    void failures()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, network);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(bool, tested);
        QFETCH(int, requests);
        addUser(QStringLiteral("alice"));
        online(network);
        WebStandIn::Reply answer = loginReply(QStringLiteral("0"), reply);
        if (reply == QLatin1String("500")) {
            // The failing service sends the body of an accepted sign-in, so just the status 500
            // can make this attempt fail.
            answer = loginReply(QStringLiteral("1"), QStringLiteral("x"));
            answer.status = 500;
        }
        m_web.setRoute(kLogin, answer);

        Seen seen;
        ZWLoginForm dialog(nullptr, QString(), 0);
        // Taken after the dialog is built, so that a network test made during construction would
        // not be counted for the click.
        const int tests = networkTests();
        child<QComboBox>(dialog, "comboEmail")->setEditText(user);
        child<QLineEdit>(dialog, "edtPassword")->setText(password);
        QCOMPARE(click(dialog, "btnLogin"), -1); // still open

        // Comparing the whole list also proves that one box appeared, not two, and makes first()
        // on the next line valid.
        QCOMPARE(seen.boxTexts(), QStringList{message});
        const Box &box = seen.boxes.first();
        QCOMPARE(box.type, int(ZWMessageBox::INFO_TYPE));
        QCOMPARE(box.parent, &dialog);
        QCOMPARE(box.parentOpacity, 1.0); // the dialog stays in sight behind its box
        // Both buttons were disabled from the network test on.
        QCOMPARE(box.buttonsEnabled, !tested);
        QCOMPARE(dialog.windowOpacity(), 1.0);
        // The box saw the buttons disabled if the network was tested. Once it is closed they must
        // work again, and both inputs must be kept, so that the user can correct them and retry.
        QVERIFY(child<QPushButton>(dialog, "btnLogin")->isEnabled());
        QVERIFY(child<QPushButton>(dialog, "btnLogin_2")->isEnabled());
        QCOMPARE(child<QComboBox>(dialog, "comboEmail")->currentText(), user);
        QCOMPARE(child<QLineEdit>(dialog, "edtPassword")->text(), password);
        QCOMPARE(networkTests() > tests, tested);
        QCOMPARE(requestsTo(m_web, kLogin), requests);
        QCOMPARE(activeUser(), QStringLiteral("<none>"));
        QVERIFY(!apptest::mgr()->GetUserProfile(QStringLiteral("alice"))->bLogIn);
    }

    void success_data()
    {
        QTest::addColumn<int>("remember");
        QTest::addColumn<QString>("autoLogIn");
        QTest::newRow("unchecked") << int(Qt::Unchecked) << "false";
        QTest::newRow("checked") << int(Qt::Checked) << "true";
        // Anything but unchecked counts as "remember": the partly checked box stores "true" as
        // well.
        QTest::newRow("partly checked") << int(Qt::PartiallyChecked) << "true";
    }
    void success()
    {
        QFETCH(int, remember);
        QFETCH(QString, autoLogIn);
        addUser(QStringLiteral("alice"));
        addUser(QStringLiteral("bob"));
        online(true);
        m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));

        Seen seen;
        // Alice has a profile too, so "bob" in the Username field shows that the selected user is
        // sent and not simply the one there is.
        ZWLoginForm dialog(nullptr, QStringLiteral("bob"), 0);
        child<QLineEdit>(dialog, "edtPassword")->setText(QStringLiteral("pw 2"));
        auto *check = child<QCheckBox>(dialog, "chkRememberPass");
        check->setTristate(true);
        check->setCheckState(Qt::CheckState(remember));
        QCOMPARE(click(dialog, "btnLogin"), int(QDialog::Accepted));
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(lastField(m_web, kLogin, QStringLiteral("Username")), QStringLiteral("bob"));
        QCOMPARE(activeUser(), QStringLiteral("bob"));
        QVERIFY(apptest::mgr()->pActProfile->bLogIn);
        QCOMPARE(ZWConfigureMgr::getInstance()->getProfileValue(QStringLiteral("bob"), QStringLiteral("AutoLogIn")),
                 autoLogIn);
        // Done: the buttons stay disabled.
        QVERIFY(!child<QPushButton>(dialog, "btnLogin")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "btnLogin_2")->isEnabled());
    }

    // A user typed into the combo box signs in like a listed one and gets
    // a profile.
    void newUserTyped()
    {
        online(true);
        m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));
        // No addUser() here: the profile and its folder checked below have to come from the
        // sign-in itself. The folder bears the user name unchanged, "@" included.
        ZWLoginForm dialog(nullptr, QString(), 1);
        QCOMPARE(logIn(dialog, QStringLiteral("newbie@example.com"), QStringLiteral("pw")), int(QDialog::Accepted));
        QCOMPARE(activeUser(), QStringLiteral("newbie@example.com"));
        QVERIFY(apptest::mgr()->GetUserProfile(QStringLiteral("newbie@example.com")));
        QVERIFY(QFileInfo(apptest::programDir() + QStringLiteral("/profiles/newbie@example.com/AccountSN.db")).isFile());
    }

    void onLoginWhileTheDialogExists()
    {
        online(true);
        m_web.setRoute(kLogin, loginReply(QStringLiteral("1"), QStringLiteral("Welcome")));
        // Before the first dialog the setting reads as empty, not as "false". The second round of
        // the loop then starts from the "false" left by the first.
        QCOMPARE(onLogin(), QString());
        for (const QString &end : {QStringLiteral("escape"), QStringLiteral("login")}) {
            {
                ZWLoginForm dialog(nullptr, QString(), 0);
                QCOMPARE(onLogin(), QStringLiteral("true"));
                if (end == QLatin1String("login"))
                    QCOMPARE(logIn(dialog, QStringLiteral("alice"), QStringLiteral("pw")), int(QDialog::Accepted));
                else
                    dialog.reject();
                // Still "true" although the dialog has ended: the setting follows the life of the
                // object and not its result. Just the destruction at the end of the block turns it
                // to "false".
                QCOMPARE(onLogin(), QStringLiteral("true"));
            }
            QCOMPARE(onLogin(), QStringLiteral("false"));
        }
    }

    void links_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("button");
        // The first pair spells out its type so that the type of the list can be deduced; the
        // second is then converted to it.
        for (const auto &[label, key] : {std::pair<const char *, const char *>{"lblForgetPassword", "ForgetPassword"},
                                         {"lblCreateProfile", "CreateAccount"}}) {
            QTest::addRow("%s, left", label) << label << key << int(Qt::LeftButton);
            QTest::addRow("%s, right", label) << label << key << int(Qt::RightButton);
            QTest::addRow("%s, middle", label) << label << key << int(Qt::MiddleButton);
        }
    }
    void links()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        QFETCH(int, button);
        UrlRecorder recorder;
        // Registered for both schemes, so that a link of either kind reaches the recorder and not
        // the desktop's browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        {
            ZWLoginForm dialog(nullptr, QString(), 0);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto *link = dialog.findChild<QLabel *>(label);
            QTest::mousePress(link, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
            QTest::mouseRelease(link, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));

            // The pointing hand while the mouse is over the label.
            QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), link->mapToGlobal(QPointF(6, 6)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            // Sent twice on purpose. Override cursors stack up, so if the second move pushed
            // another hand, the single leave event below would not bring the cursor back.
            QApplication::sendEvent(link, &move);
            QApplication::sendEvent(link, &move);
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
            QVERIFY(!QGuiApplication::overrideCursor());
        }
        // The handlers refer to the local recorder, so they are unregistered before it goes out of
        // scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl(GetWebAddr(key))});
        // Without this, a key that has no address would pass: an empty URL opened would equal the
        // empty URL expected.
        QVERIFY(!GetWebAddr(key).isEmpty());
    }
};

// The classes with Q_OBJECT are declared in this source file and not in a header, which is why the
// moc output has to be included below.
ZW_TEST(LoginDialogTest)
#include "tst_logindialog.moc"
