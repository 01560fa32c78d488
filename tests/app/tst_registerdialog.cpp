// The register-device dialog: its form and title bar, the name field and
// its OK button, and the registration offline for "default" and at the
// stand-in web server for a signed-in user, read back with the sqlite3
// shell.
#include "signintest.h"

#include "ZWTitleBar.h"

#include <QHBoxLayout>
#include <memory>

using namespace signintest;

namespace {
// atTheService compares these two texts with the box's text character by character, so markup,
// line breaks and the blank at the join of the two literals must stay as the dialog writes them.
const char *const kSuccess = "<p align=center><font size=4><br><br><br>Registration Successful.";
const char *const kFailure = "<p align=center><font size=4><br><br><br>Registration Unsuccessful.<br>Please check "
                             "your Internet<br>connection and try again.";

// The model also becomes sName, which is why form() expects "Roadster R500" both in the window
// title and as the name offered in the field. A test that needs the two to differ sets sName after
// the call, as okFollowsTheName does.
ZWUserProfile::DEVINFO unit(const QString &sn = QStringLiteral("0783REG00001"),
                            const QString &model = QStringLiteral("Roadster R500"))
{
    ZWUserProfile::DEVINFO dev = apptest::device(sn, 783, model, true);
    dev.sName = model; // as the connected list names a unit
    dev.sSwVersion = QStringLiteral("5.10");
    return dev;
}

// quote() makes the stored text unambiguous: three blanks read '   ', Jo's reads 'Jo''s', and a
// NULL would read NULL. A serial without a row prints nothing, so an empty result means that the
// unit was not stored.
QByteArray storedName(const QString &user, const QString &sn)
{
    return zwSqlite3(apptest::programDir() + QStringLiteral("/profiles/") + user + QStringLiteral("/AccountSN.db"),
                     "select quote(name) from serial where sn = '" + sn.toLatin1() + "';");
}
} // namespace

// One web server serves the whole class. Qt Test runs init and cleanup around each data row as
// well as each plain test, so a row sees neither the requests nor the users of the row before it.
class RegisterDialogTest : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

private slots:
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    void init()
    {
        apptest::freshProgramFolder();
        QVERIFY(m_web.reset());
        // "default" is cleared as well as alice: offlineForDefault registers the same unit once
        // per row and expects exactly one device in that profile afterwards.
        forgetUser(QStringLiteral("alice"));
        forgetUser(QStringLiteral("default"));
    }
    void cleanup()
    {
        forgetUser(QStringLiteral("alice"));
        forgetUser(QStringLiteral("default"));
        // Override cursors form a stack and one restore takes off one entry. The loop empties it,
        // so a test that stopped halfway under a wait cursor does not pass that cursor on.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void form()
    {
        // The parent is declared before the dialog so that it is destroyed after it. The other way
        // round, the window would delete a child that lives on the stack.
        QWidget window;
        ZWRegisterPNDForm dialog(QStringLiteral("alice"), unit(), &window);
        QCOMPARE(dialog.size(), QSize(550, 200));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.frameStyle(), int(ZWDialogBase::SmallFrame));
        // With this attribute on, closing the dialog as the last visible window could end the
        // application.
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.windowIcon().isNull());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Register Roadster R500"));
        // The title bar, first in the title row, without window buttons.
        ZWTitleBar *bar = dialog.titleBar();
        QCOMPARE(bar->height(), 42);
        QCOMPARE(dialog.findChild<QHBoxLayout *>(QStringLiteral("titleLayout"))->itemAt(0)->widget(), bar);
        // isHidden() is true for a child that was hidden explicitly. The dialog has not been shown
        // yet, so isVisible() would be false for all the buttons and prove nothing.
        for (QPushButton *b : bar->findChildren<QPushButton *>())
            QVERIFY2(b->isHidden(), qPrintable(b->objectName()));
        QVERIFY(child<QPushButton>(dialog, "btnCancel")->isHidden());
        QCOMPARE(child<QPushButton>(dialog, "btnRegister")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QLabel>(dialog, "label_3")->text(), QStringLiteral("What would you like to name this device?"));
        auto *name = child<QLineEdit>(dialog, "nameLineEdit");
        QCOMPARE(name->text(), QStringLiteral("Roadster R500"));
        QCOMPARE(name->maxLength(), 40);

        // Escape leaves it with Rejected.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Rejected is 0, which is also the result of a fresh dialog. Starting from -1 shows that
        // Escape really set it.
        dialog.setResult(-1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A model name from the unit shows as it is in the title.
    void modelShownAsPlainText()
    {
        // A QLabel left at automatic format would take "<b>x" for rich text and show a bold x.
        // text() returns the same string under either format, so the check of textFormat() is the
        // one that decides.
        ZWRegisterPNDForm dialog(QStringLiteral("alice"), unit(QStringLiteral("0783REG00001"), QStringLiteral("<b>x")),
                                 nullptr);
        auto *title = dialog.titleBar()->findChild<QLabel *>(QStringLiteral("title"));
        QCOMPARE(title->text(), QStringLiteral("Register <b>x"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
    }

    void fortyCharacters()
    {
        ZWRegisterPNDForm dialog(QStringLiteral("alice"), unit(), nullptr);
        auto *name = child<QLineEdit>(dialog, "nameLineEdit");
        // The offered name would otherwise use up part of the 40 characters.
        name->clear();
        // Of 45 key presses the last five must be dropped by the field's maximum length.
        QTest::keyClicks(name, QString(45, QLatin1Char('n')));
        QCOMPARE(name->text(), QString(40, QLatin1Char('n')));
    }

    void okFollowsTheName_data()
    {
        // The button follows whether the field is empty, not whether the name makes sense: a
        // single blank is enough to enable it. The style strings are compared as text, including
        // the blank at the end of "color: white ".
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("typed"); // "<clear>": emptied
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("style");
        QTest::newRow("offered name") << "Roadster R500" << "" << true << "color:rgb(100, 100, 100)";
        QTest::newRow("nothing offered") << "" << "" << false << "color: white ";
        QTest::newRow("cleared") << "Roadster R500" << "<clear>" << false << "color: white ";
        QTest::newRow("cleared, one letter") << "Roadster R500" << "<clear>a" << true << "color:rgb(100, 100, 100)";
        QTest::newRow("blanks") << "" << " " << true << "color:rgb(100, 100, 100)";
    }
    void okFollowsTheName()
    {
        QFETCH(QString, offered);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QFETCH(QString, style);
        ZWUserProfile::DEVINFO dev = unit();
        dev.sName = offered;
        ZWRegisterPNDForm dialog(QStringLiteral("alice"), dev, nullptr);
        auto *name = child<QLineEdit>(dialog, "nameLineEdit");
        if (typed.startsWith(QLatin1String("<clear>"))) {
            // Select and Delete go through the field's key handling, as a user's edit does. The
            // seven characters of the "<clear>" marker are then cut off, so "<clear>a" types "a"
            // and "<clear>" alone types nothing.
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Delete);
            typed = typed.mid(7);
        }
        QTest::keyClicks(name, typed);
        auto *ok = child<QPushButton>(dialog, "btnRegister");
        QCOMPARE(ok->isEnabled(), enabled);
        QCOMPARE(ok->styleSheet(), style);
    }

    // "default": stored as typed, no web call, no message.
    void offlineForDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("a name") << "Car" << QByteArray("'Car'");
        QTest::newRow("blanks only") << "   " << QByteArray("'   '");
        QTest::newRow("blanks around") << " My car " << QByteArray("' My car '");
        QTest::newRow("quote") << "Jo's" << QByteArray("'Jo''s'");
    }
    void offlineForDefault()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        apptest::pointWeb(m_web.hostPort(), m_web.hostPort());
        apptest::mgr()->SetActUser(QStringLiteral("default"));
        Seen seen;
        QWidget window;
        ZWRegisterPNDForm dialog(QStringLiteral("default"), unit(), &window);
        auto *field = child<QLineEdit>(dialog, "nameLineEdit");
        field->clear();
        QTest::keyClicks(field, name);
        QCOMPARE(click(dialog, "btnRegister"), int(QDialog::Accepted));
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(requestsTo(m_web, kRegister), 0);
        // The name is expected with its blanks, both in the database and in the profile in memory:
        // " My car " keeps one on either side. The new unit also becomes the profile's sActSn.
        QCOMPARE(storedName(QStringLiteral("default"), QStringLiteral("0783REG00001")), stored);
        const ZWUserProfile *profile = apptest::mgr()->GetUserProfile(QStringLiteral("default"));
        QCOMPARE(profile->vDevices.size(), 1);
        QCOMPARE(profile->vDevices.first().sName, name);
        QCOMPARE(profile->sActSn, QStringLiteral("0783REG00001"));
        QVERIFY(child<QPushButton>(dialog, "btnRegister")->isEnabled()); // enabled again after the call
    }

    void atTheService_data()
    {
        // The rows tie storage to the service's answer: a refusal and an unreachable service end
        // alike, with the failure text, Rejected and no stored row.
        QTest::addColumn<QString>("status"); // the service's status; empty: service unreachable
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("registered") << "SUCCESS" << int(QDialog::Accepted) << kSuccess << QByteArray("'Car'");
        QTest::newRow("refused") << "FAILED" << int(QDialog::Rejected) << kFailure << QByteArray();
        QTest::newRow("unreachable") << "" << int(QDialog::Rejected) << kFailure << QByteArray();
    }
    void atTheService()
    {
        QFETCH(QString, status);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(QByteArray, stored);
        ZWUserProfile *alice = addUser(QStringLiteral("alice"));
        alice->sToken = QStringLiteral("UT");
        // An empty status sends the service address nowhere while the second address, the one the
        // probes use, still answers. The failure then comes from the service itself and not from a
        // missing network.
        apptest::pointWeb(status.isEmpty() ? apptest::nowhere() : m_web.hostPort(), m_web.hostPort());
        m_web.setRoute(kRegister, registerReply(status));

        Seen seen;
        // No window has an opacity of -1, so the comparison with 1.0 also fails if the box
        // callback did not run.
        double opacity = -1;
        QWidget window;
        auto dialog = std::make_unique<ZWRegisterPNDForm>(QStringLiteral("alice"), unit(), &window);
        // The opacity is read while the box is up. After the click the dialog is finished, and its
        // opacity would no longer tell whether it stayed in sight behind the box.
        seen.onBox = [&](ZWMessageBox &) {
            opacity = dialog->windowOpacity();
            return int(QDialog::Accepted);
        };
        child<QLineEdit>(*dialog, "nameLineEdit")->setText(QStringLiteral("Car"));
        QCOMPARE(click(*dialog, "btnRegister"), result);

        QCOMPARE(seen.boxTexts(), QStringList{message});
        QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::NOTICE_TYPE));
        // Over the dialog, which stays in sight behind it.
        QCOMPARE(seen.boxes.first().parent, dialog.get());
        QCOMPARE(opacity, 1.0);
        QCOMPARE(requestsTo(m_web, kRegister), status.isEmpty() ? 0 : 1);
        if (!status.isEmpty()) {
            QCOMPARE(lastField(m_web, kRegister, QStringLiteral("SN")), QStringLiteral("0783REG00001"));
        }
        // Without success neither the database nor the profile in memory may know the unit:
        // storedName gives an empty result and vDevices stays empty.
        QCOMPARE(storedName(QStringLiteral("alice"), QStringLiteral("0783REG00001")), stored);
        QCOMPARE(alice->vDevices.size(), stored.isEmpty() ? 0 : 1);
    }
};

ZW_TEST(RegisterDialogTest)
#include "tst_registerdialog.moc"
