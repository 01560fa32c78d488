// The main window's update triggers against the stand-in web server: the
// manual check from the menus and tray (the slot), the pages (through the
// main-window interface) and a balloon click, the quiet check, the balloons
// of a check's flags, the update jobs of one device, and the path of a
// connected device without a map, which stops the periodic update thread
// for its checks and leaves it running again.
#include "signintest.h"

#include "ctrlweb.h"
#include "zwconfigparser.h"
#include "zwmonitorhold.h"

#include "DevMonitorThread.h"
#include "UpdateMonitorThread.h"
#include "ZW2MainDlg.h"
#include "ZWCheckDlg.h"
#include "ZWTrayIcon.h"
#include "ZWUpdateDlg.h"
#include "ZWUpdatingDlg.h"

#include <QDateTime>
#include <QPointer>
#include <memory>

// Lets a Reply travel in a QVariant, which addColumn and QFETCH need for the reply columns of
// noMap. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(WebStandIn::Reply)

namespace {
using Reply = WebStandIn::Reply;
using ctrlweb::kContentAvailable;
using ctrlweb::kPurchase;
using ctrlweb::kSoftware;
using ctrlweb::kWebContent;

// The signed-in user of the tests. Rows for "nobody signed in" use the name "default" instead, and
// init and cleanup forget both, so what one row stores for a user does not reach the next.
const QString kUser = QStringLiteral("tester");
// The same serial is used for the registered record and for the connected one, because the path
// for a device without a map looks the unit up by its serial.
const QString kUnit = QStringLiteral("0783AAAA0001");
// These texts are compared whole, markup included, so a change of the wording in the program has
// to be repeated here.
const char *const kCheckNoInternet = "<p align=center><font size=4><br><br>Unable to Check for updates. Please check your "
                                "Internet connection and try again.";
const char *const kInstalling = "<p align=center><font size=4>Installing maps. Please wait for installation to "
                                "finish before unplugging your device.<br><br>";
const char *const kSoftwareFirst = "<p align=center><font size=4>In order to update maps for your device, an update "
                                   "is required. Please make sure the battery of your device is charged before "
                                   "proceeding and do not disconnect during the update.<br><br>";
const char *const kCheckBusy = "<p align=center><font size=4>Server is busy. Please try again.";
const char *const kNoFreeMaps = "<p align=center><font size=4>There are no free maps available for download.<br><br>";

// Builds the main window around a recording tray icon. The icon is handed back through tray for
// tests that read balloons or click them; they use it only while the window is in scope.
std::unique_ptr<ZW2MainDlg> makeTriggersWindow(ZWRecordingTrayIcon **tray = nullptr)
{
    auto *icon = new ZWRecordingTrayIcon;
    if (tray)
        *tray = icon;
    auto window = std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), icon);
    // The start-up events belong to the sign-in tests; a dialog's event
    // loop here would deliver them.
    QCoreApplication::removePostedEvents(window.get(), FIRST_RUN_EVENT);
    return window;
}

// user made the active profile as a sign-in leaves it, with the token the
// checks send.
struct SignedIn : apptest::ActiveProfile
{
    // The base class is built first and makes the profile active; the body then adds the token and
    // the login flag. Both are set for "default" too, so the rows with that name show that the
    // name alone makes the program treat the user as not signed in.
    SignedIn(const QString &user, const QVector<ZWUserProfile::DEVINFO> &devices) : ActiveProfile(user, devices)
    {
        profile().sToken = QStringLiteral("UT-token");
        profile().bLogIn = true;
    }
};

// The registered record of the unit as a registration leaves it.
ZWUserProfile::DEVINFO registered(const QString &mapVersion = QString())
{
    // An empty mapVersion, the default, stands for a device without a map: that is what lets
    // doUpdateWhilePNDnotFoundMap go on to its checks. With "2013.20" the same call ends at once.
    ZWUserProfile::DEVINFO dev = apptest::device(kUnit, 783, QStringLiteral("Roadster R500"), true);
    dev.sSwVersion = QStringLiteral("5.10");
    dev.sMapVersion = mapVersion;
    dev.sPndToken = QStringLiteral("PT-") + kUnit;
    return dev;
}

// The unit in the list of connected devices, as the device monitor reads it.
ZWUserProfile::DEVINFO connectedUnit(const QString &mapVersion = QString())
{
    // Starting from the registered record keeps serial, model and versions equal in both lists.
    // Only the name, which becomes the model, and the token, which is emptied, differ.
    ZWUserProfile::DEVINFO dev = registered(mapVersion);
    dev.sName = dev.sModel;
    dev.sPndToken.clear();
    return dev;
}

Reply failing()
{
    // The body is a well-formed "no update" answer, so it is the status 500 alone that makes the
    // check fail. With the same body and no status set, nothing() is a successful answer.
    Reply r = ctrlweb::soap(ctrlweb::noUpdateDoc());
    r.status = 500;
    return r;
}

Reply offer(const QString &key, const QString &free = QStringLiteral("True"))
{
    // The key is what tells offers apart: a job that carries "SW-A" or "MAP-A" shows which route's
    // reply it was made from. The free flag is passed as text, "True" or "False", and decides
    // whether a map leads to a job.
    return ctrlweb::soap(ctrlweb::updateDoc(QStringLiteral("5"), QStringLiteral("20"), key,
                                            QStringLiteral("North America 2014"), free));
}

Reply nothing()
{
    return ctrlweb::soap(ctrlweb::noUpdateDoc());
}

QString settingOf(const QString &key)
{
    return zwReadWithConfigParser(apptest::mgr()->appSettingsPath(), QStringLiteral("General"), key);
}

// What a run of the update progress dialog was handed.
struct Job
{
    // The values are copied out of the dialog's update list, so they can still be compared after
    // the dialog has been closed.
    int status = 0;
    int type = 0;
    QString key;
    QString desc;
    QString sn;
};

// The jobs an update progress dialog was handed; none for another dialog.
QList<Job> jobsOf(QDialog &dialog)
{
    // The cast gives null for a dialog of another class, and the list then stays empty instead of
    // failing.
    QList<Job> jobs;
    if (auto *updating = qobject_cast<ZWUpdatingDlg *>(&dialog))
        for (const UPDATEINFO &u : updating->updates())
            jobs << Job{u.nStatus, u.type, u.sDLKey, u.sDesc, u.sSn};
    return jobs;
}

// The messages the program log gained since line `from` (without time and
// line end) that contain one of `needles`.
QStringList messagesSince(int from, const QStringList &needles)
{
    // Pass the logSize() taken just before the step under test as from. Lines come back in log
    // order, so callers can compare sequence as well as content.
    QStringList out;
    for (QString line : apptest::logLines().mid(from)) {
        // The log lines can end in a carriage return, which would make an exact comparison fail.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Cuts off what stands before the first bracket: a time followed by
        // "[ZWCheckDlg][~ZWCheckDlg]end" becomes "[ZWCheckDlg][~ZWCheckDlg]end". In a line without
        // a bracket indexOf gives -1, and mid then returns the line whole.
        line = line.mid(line.indexOf(QLatin1Char('[')));
        for (const QString &needle : needles) {
            if (line.contains(needle)) {
                out << line;
                // A line that contains several needles is listed once.
                break;
            }
        }
    }
    return out;
}

int logSize()
{
    // The count of lines so far is also the index of the next line, which is why it serves as the
    // starting point for messagesSince.
    return int(apptest::logLines().size());
}

QStringList boxTypesAndTexts(const signintest::Seen &seen)
{
    // Joins type and text into one string, such as "23:" followed by the markup, so a single list
    // comparison covers number, order, kind and text of the boxes. The type prefix also lets noMap
    // filter out boxes of one kind.
    QStringList out;
    for (const signintest::Box &box : seen.boxes)
        out << QStringLiteral("%1:%2").arg(box.type).arg(box.text);
    return out;
}
} // namespace

class UpdateTriggersTest : public QObject
{
    Q_OBJECT

    WebStandIn m_web;
    // The update list the checking dialog opens, through the update
    // dialogs' own seam: recorded and closed.
    QStringList m_lists;

    // Service and probes at the stand-in (online) or the probes nowhere.
    void online(bool network)
    {
        apptest::pointWeb(m_web.hostPort(), network ? m_web.hostPort() : apptest::nowhere());
    }
    // A check dialog's replies for one device: software, a map, and nothing
    // newer of this program.
    void serveChecks()
    {
        // The replies of a list are handed out in order: the first software request gets the
        // offer, the second, for this program itself, gets none. That is why a complete check
        // counts two requests on this route.
        m_web.setRoute(kSoftware, QList<Reply>{offer(QStringLiteral("SW-A")), nothing()});
        m_web.setRoute(kPurchase, offer(QStringLiteral("MAP-A")));
        m_web.setRoute(kWebContent, ctrlweb::soap(ctrlweb::webContentDoc({})));
        m_web.setRoute(kContentAvailable, ctrlweb::soap(ctrlweb::contentAvailableDoc(
                                              QString(), QStringLiteral("True"), QStringLiteral("Owned"))));
    }
    int requests(const QString &path) { return signintest::requestsTo(m_web, path); }

private slots:
    void initTestCase()
    {
        // Registers the type by name at run time, without which Qt cannot carry its values through
        // a queued connection.
        qRegisterMetaType<eTrayMsgType>();
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
        // Threads started here never check on their own.
        apptest::mgr()->setUpdateDelays(3600000, 3600000, 3600000);
    }
    void cleanupTestCase()
    {
        // The thread is stopped before the delays change, so no running thread sees the shorter
        // values set next.
        apptest::mgr()->exitUpdateThread();
        apptest::mgr()->setUpdateDelays(1000, 240000, 20000);
    }
    void init()
    {
        // The later steps write to and read from the program's settings, so the folder is renewed
        // before them.
        apptest::freshProgramFolder();
        QVERIFY(m_web.reset());
        // "default" is included because the rows without a signed-in user make a profile of that
        // name active.
        for (const QString &user : {kUser, QStringLiteral("default")})
            signintest::forgetUser(user);
        // Nobody is active at the start of a row; a test that needs a user builds a SignedIn. The
        // manual check's row with an empty user relies on this null.
        apptest::mgr()->pActProfile = nullptr;
        apptest::mgr()->SetDevList({});
        apptest::mgr()->exitUpdateThread();
        // A flag left over from an earlier row would make the next check be refused as already
        // running.
        apptest::mgr()->bManualCheck = false;
        QSettings(apptest::mgr()->appSettingsPath(), QSettings::IniFormat).remove(QStringLiteral("UpdateTime"));
        m_lists.clear();
        // The update list is opened through this runner and not through the hook of
        // signintest::Seen. It therefore shows up in m_lists, while the checking dialog shows up
        // among the seen dialogs. Returning Rejected closes the list without starting an update.
        ZWDialogBoxRunner::setDialogRunner([this](QDialog &dialog) {
            m_lists << QLatin1String(dialog.metaObject()->className());
            return int(QDialog::Rejected);
        });
    }
    void cleanup()
    {
        // The runner's lambda holds this test object, so it is taken out again after the row.
        ZWDialogBoxRunner::setDialogRunner({});
        apptest::mgr()->SetDevList({});
        apptest::mgr()->pActProfile = nullptr;
        apptest::mgr()->bManualCheck = false;
        // A check or the path for a missing map leaves a periodic thread running; it is ended here
        // so that it does not log or work during the next row.
        apptest::mgr()->exitUpdateThread();
        for (const QString &user : {kUser, QStringLiteral("default")})
            signintest::forgetUser(user);
    }

    // ---- the manual check with the update list

    void manualCheck_data()
    {
        // For a balloon, the number after the space is the recorded kind that is written to the
        // profiles file before the click.
        QTest::addColumn<QString>("entry"); // slot, page, "balloon <recorded kind>"
        QTest::addColumn<QString>("user");  // empty: nobody active
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("running"); // a check started here is still open
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("box");    // empty: none
        QTest::addColumn<bool>("checked");   // the stand-in was asked, the list opened
        // Only the checking dialog is expected in this column. The update list it opens goes
        // through the other runner and is covered by the last column.
        QTest::newRow("menu or tray, online") << "slot" << kUser << true << false << QStringList{"ZWCheckDlg"} << ""
                                              << true;
        QTest::newRow("page, online") << "page" << kUser << true << false << QStringList{"ZWCheckDlg"} << "" << true;
        // Kinds 1 and 4 lead to the same check as the menus; the rows for 0 and 7 below show that
        // a click on those balloons starts nothing.
        QTest::newRow("software balloon, online")
            << "balloon 1" << kUser << true << false << QStringList{"ZWCheckDlg"} << "" << true;
        QTest::newRow("map balloon, online")
            << "balloon 4" << kUser << true << false << QStringList{"ZWCheckDlg"} << "" << true;
        QTest::newRow("up-to-date balloon") << "balloon 0" << kUser << true << false << QStringList{} << "" << false;
        QTest::newRow("login balloon") << "balloon 7" << kUser << true << false << QStringList{} << "" << false;
        // A failed probe ends the manual check with a notice before the checking dialog opens,
        // whereas the quiet check further down goes ahead under the same conditions.
        QTest::newRow("offline") << "slot" << kUser << false << false << QStringList{} << kCheckNoInternet << false;
        QTest::newRow("page, offline") << "page" << kUser << false << false << QStringList{} << kCheckNoInternet << false;
        // The login dialog takes the place of the check. The test declines it, so no request
        // follows and no update time is stored.
        QTest::newRow("nobody signed in") << "slot" << "default" << true << false << QStringList{"ZWLoginForm"} << ""
                                          << false;
        QTest::newRow("balloon, nobody signed in")
            << "balloon 1" << "default" << true << false << QStringList{"ZWLoginForm"} << "" << false;
        QTest::newRow("nobody active") << "slot" << "" << true << false << QStringList{"ZWLoginForm"} << "" << false;
        // A refused request shows nothing to the user; the only trace is one more "updating..."
        // line in the log.
        QTest::newRow("a check running") << "slot" << kUser << true << true << QStringList{} << "" << false;
        QTest::newRow("page, a check running") << "page" << kUser << true << true << QStringList{} << "" << false;
    }
    // Runs one of the three entries and compares everything a check leaves behind: dialogs, boxes,
    // the running flag, the web requests, the stored time and the balloon.
    void manualCheck()
    {
        QFETCH(QString, entry);
        QFETCH(QString, user);
        QFETCH(bool, network);
        QFETCH(bool, running);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, box);
        QFETCH(bool, checked);

        online(network);
        serveChecks();
        std::unique_ptr<SignedIn> active;
        // With an empty user no SignedIn is built, and the active profile stays the null pointer
        // that init set.
        if (!user.isEmpty())
            active = std::make_unique<SignedIn>(user, QVector<ZWUserProfile::DEVINFO>{registered()});
        // Setting the flag by hand stands in for an open check, so the refusal can be tested
        // without a second dialog.
        apptest::mgr()->bManualCheck = running;
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = makeTriggersWindow(&tray);

        signintest::Seen seen;
        bool flagWhileOpen = false;
        QWidget *dialogParent = nullptr;
        seen.onDialog = [&](QDialog &dialog) {
            if (qobject_cast<ZWCheckDlg *>(&dialog)) {
                flagWhileOpen = apptest::mgr()->bManualCheck;
                dialogParent = dialog.parentWidget();
                return dialog.exec(); // the real checks, then the list
            }
            dialog.reject();
            return int(QDialog::Rejected);
        };
        // The count is taken before the call and the expected growth added later, so lines already
        // in the log do not matter.
        const int refused = apptest::logCount(QStringLiteral("[ZW2MainDlg][slotsManualCheckUpdate]updating..."));
        // The stored time has whole seconds only. If the check starts at 12:00:05.700 and stores
        // 12:00:05, the stored value lies before the start; one second off the lower limit, here
        // 12:00:04.700, keeps the comparison true.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        if (entry == QLatin1String("slot")) {
            window->slotsManualCheckUpdate();
        } else if (entry == QLatin1String("page")) {
            // The call goes through the interface pointer, as the pages make it, so it is the
            // window's implementation of that interface that runs.
            ZWMainDlgInterface *owner = window.get();
            owner->slotsManualCheckCurUpdate(registered());
        } else {
            // "balloon 4" gives "4", and the file then says bubbleType=4. It has to be written
            // before the click, because the click carries no kind of its own.
            const QByteArray kind = entry.section(QLatin1Char(' '), 1).toLatin1();
            QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(), "[General]\nbubbleType=" + kind + "\n"));
            emit tray->messageClicked();
        }

        QCOMPARE(seen.dialogClasses(), dialogs);
        if (dialogs.contains(QStringLiteral("ZWLoginForm"))) {
            // The login opens in its general mode with no user filled in.
            QCOMPARE(seen.dialogs.first().mode, int(ZWLoginForm::GeneralLogin));
            QCOMPARE(seen.dialogs.first().current, QString());
        }
        if (box.isEmpty()) {
            QVERIFY(seen.boxes.isEmpty());
        } else {
            QCOMPARE(seen.boxTexts(), QStringList{box});
            QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::NOTICE_TYPE));
            QCOMPARE(seen.boxes.first().parent, window.get());
        }
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][slotsManualCheckUpdate]updating...")),
                 refused + (running ? 1 : 0));
        QCOMPARE(apptest::mgr()->bManualCheck, running); // cleared after a check, kept by a refused one
        // Two are the device's software check and that of this program; a refused or declined
        // request leaves the count at zero.
        QCOMPARE(requests(kSoftware), checked ? 2 : 0);
        QCOMPARE(m_lists, checked ? QStringList{QStringLiteral("ZWUpdateDlg")} : QStringList{});
        if (checked) {
            // The flag starts as false and is set only inside the checking dialog, so this also
            // proves that the dialog was reached while the check counted as running.
            QVERIFY(flagWhileOpen);
            QCOMPARE(dialogParent, window.get());
            const QString stored = settingOf(QStringLiteral("UpdateTime"));
            // An entry in another format gives an invalid date, and the next line then fails with
            // the stored text in its message.
            const QDateTime at = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            QVERIFY2(at.isValid(), qPrintable(stored));
            QVERIFY(at >= before && at <= QDateTime::currentDateTime());
            // The hidden window turned the flags the dialog found into a balloon.
            QCOMPARE(apptest::balloonsShown(*tray), apptest::windowBalloons(QStringLiteral("Software Update Available.")));
            // The dialog left the periodic thread running.
            QVERIFY(apptest::mgr()->pUpdateThread);
        } else {
            // Neither a refusal, a notice nor a declined login counts as a check, so no time is
            // recorded.
            QCOMPARE(settingOf(QStringLiteral("UpdateTime")), QStringLiteral("<none>"));
        }
    }

    // Requests that come while the checking dialog is open are refused with
    // their log lines; none opens a second dialog.
    void secondRequestWhileChecking()
    {
        online(true);
        SignedIn active(kUser, {registered()});
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = makeTriggersWindow(&tray);
        // Kind 1 makes the click below a request for a check; with a kind such as 0 the click
        // would do nothing and the count of refusals would be one short.
        QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(), "[General]\nbubbleType=1\n"));
        signintest::Seen seen;
        // The three requests are made from inside the first check, while its flag is set. The
        // dialog is then rejected without being run, so no web request is needed here.
        seen.onDialog = [&](QDialog &dialog) {
            window->slotsManualCheckUpdate();
            emit tray->messageClicked();
            window->slotsManualRefreshPurchase(registered());
            dialog.reject();
            return int(QDialog::Rejected);
        };
        const int loud = apptest::logCount(QStringLiteral("[ZW2MainDlg][slotsManualCheckUpdate]updating..."));
        const int quiet = apptest::logCount(QStringLiteral("[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]updating..."));
        window->slotsManualCheckUpdate();
        QCOMPARE(seen.dialogClasses(), QStringList{QStringLiteral("ZWCheckDlg")});
        // Two more lines, one from the slot called directly and one from the balloon click, which
        // ends in the same slot. The Refresh of the content page goes to the quiet check and adds
        // one line of that slot instead.
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][slotsManualCheckUpdate]updating...")), loud + 2);
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]updating...")),
                 quiet + 1);
        // The flag is cleared also when the dialog is rejected without having checked anything;
        // otherwise the following request would be refused.
        QVERIFY(!apptest::mgr()->bManualCheck);
        // The next request runs again.
        window->slotsManualCheckUpdate();
        // Two dialogs in all: the first call's and this one's. The refused requests made inside
        // each of them added none.
        QCOMPARE(seen.dialogs.size(), 2);
    }

    // ---- the quiet check

    void quietCheck_data()
    {
        QTest::addColumn<bool>("refresh"); // through the content page's Refresh
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("lines"); // its log lines, in order
        QTest::addColumn<bool>("checked");      // the checking dialog ran
        QTest::addColumn<int>("softwareRequests");
        // The destructor's line stands between the two lines of the slot, so the dialog has to be
        // destroyed before the quiet check reports its end.
        const QStringList run{"[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]no updatelist/error UI",
                              "[ZWCheckDlg][~ZWCheckDlg]end",
                              "[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]no updatelist/error UI end"};
        const QString refresh = QStringLiteral("[ZW2MainDlg][slotsManualRefreshPurchase]press refresh button on addons");
        QTest::newRow("signed in") << false << kUser << true << false << run << true << 2;
        // The Refresh button writes its own line first and then runs the same quiet check, so the
        // expected lines are those of the plain call with one in front.
        QTest::newRow("refresh, signed in") << true << kUser << true << false << (QStringList{refresh} + run) << true
                                            << 2;
        // The probes fail: the quiet check does not ask them, the checks run.
        QTest::newRow("probes failing") << false << kUser << false << false << run << true << 2;
        // Unlike the manual check, the quiet one does not ask for a login; it writes one line and
        // returns.
        QTest::newRow("nobody signed in")
            << false << "default" << true << false
            << QStringList{"[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]no login"} << false << 0;
        QTest::newRow("refresh, nobody signed in")
            << true << "default" << true << false
            << QStringList{refresh, "[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]no login"} << false << 0;
        QTest::newRow("a check running")
            << false << kUser << true << true
            << QStringList{"[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]updating..."} << false << 0;
    }
    void quietCheck()
    {
        QFETCH(bool, refresh);
        QFETCH(QString, user);
        QFETCH(bool, network);
        QFETCH(bool, running);
        QFETCH(QStringList, lines);
        QFETCH(bool, checked);

        online(network);
        serveChecks();
        SignedIn active(user, {registered()});
        apptest::mgr()->bManualCheck = running;
        auto window = makeTriggersWindow();
        signintest::Seen seen;
        bool flagWhileOpen = false;
        // Stays false when no dialog opens, so the later comparison with checked covers both
        // cases: flag set during a check, and no dialog at all.
        seen.onDialog = [&](QDialog &dialog) {
            flagWhileOpen = apptest::mgr()->bManualCheck;
            return dialog.exec();
        };
        // Taken after the window has been built, so that its start-up lines are left out.
        const int logStart = logSize();

        if (refresh)
            window->slotsManualRefreshPurchase(registered());
        else
            window->slotsManualCheckUpdateNoErrMsg();

        // The first needle matches the lines of the window's manual-check slots, the second the
        // end of the dialog. Both are collected in one pass, which keeps their order relative to
        // each other.
        QCOMPARE(messagesSince(logStart, {QStringLiteral("[ZW2MainDlg][slotsManual"),
                                          QStringLiteral("[ZWCheckDlg][~ZWCheckDlg]end")}),
                 lines);
        QCOMPARE(seen.dialogClasses(), checked ? QStringList{QStringLiteral("ZWCheckDlg")} : QStringList{});
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(flagWhileOpen, checked);
        // A refused check leaves the flag as it was, since it belongs to the check that is still
        // open.
        QCOMPARE(apptest::mgr()->bManualCheck, running);
        // QTEST compares with the named column directly, which is why that column is not fetched
        // above.
        QTEST(requests(kSoftware), "softwareRequests");
        QVERIFY(m_lists.isEmpty()); // no update list
        QCOMPARE(settingOf(QStringLiteral("UpdateTime")), QStringLiteral("<none>"));
    }

    // ---- balloons of a check's flags

    void balloons_data()
    {
        // The value is a sum of bits, and the row names show the parts: 5 is 1|4, 34 is 2|32, 36
        // is 4|32, 52 is 4|16|32 and 132 is 4|128.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("window"); // hidden, shown, minimised
        QTest::addColumn<bool>("devices");
        QTest::addColumn<QString>("balloon"); // empty: none
        QTest::addColumn<QStringList>("lines");
        const QString upToDate = QStringLiteral("[ZW2MainDlg][BroadcastUpdate] no Update");
        const QString software = QStringLiteral("[ZW2MainDlg][BroadcastUpdate] show tray Have Update");
        // A map balloon writes two lines, the second under the name of the checking dialog. Both
        // contain "][BroadcastUpdate]", the text the test filters by.
        const QStringList map{QStringLiteral("[ZW2MainDlg][BroadcastUpdate] Map Update"),
                              QStringLiteral("[ZWCheckDlg][BroadcastUpdate]avaliable content just include purchase "
                                             "map or content map or PHANTOM ALERT ")};
        const QString phantom = QStringLiteral("[ZW2MainDlg][BroadcastUpdate] PHANTOM_ALERT_CONTENT AVAILABLE");

        // The up-to-date balloon needs at least one device in the profile. The next row, without
        // devices, writes the same log line but shows no balloon.
        QTest::newRow("0") << 0 << "hidden" << true << "Your device is up to date." << QStringList{upToDate};
        QTest::newRow("0, no devices") << 0 << "hidden" << false << "" << QStringList{upToDate};
        QTest::newRow("1") << 1 << "hidden" << true << "Software Update Available." << QStringList{software};
        QTest::newRow("2") << 2 << "hidden" << true << "Software Update Available." << QStringList{software};
        // Software goes before maps: with 1 and 4 both set, only the software balloon appears and
        // no map line is logged.
        QTest::newRow("1|4") << 5 << "hidden" << true << "Software Update Available." << QStringList{software};
        // Bit 32 writes its line first and does not choose the balloon; that is left to the other
        // bits, here 2 for software and in the rows below 4 or 16 for a map.
        QTest::newRow("2|32") << 34 << "hidden" << true << "Software Update Available."
                              << QStringList{phantom, software};
        // A map balloon appears without a device in the profile, unlike the up-to-date one.
        QTest::newRow("4") << 4 << "hidden" << false << "Map update available." << map;
        QTest::newRow("16") << 16 << "hidden" << true << "Map update available." << map;
        QTest::newRow("4|32") << 36 << "hidden" << true << "Map update available." << (QStringList{phantom} + map);
        QTest::newRow("4|16|32") << 52 << "hidden" << true << "Map update available."
                                 << (QStringList{phantom} + map);
        // Bit 8 alone, and 4 together with 128, end after the two opening lines: no balloon, and
        // the recorded kind is left as it was.
        QTest::newRow("8") << 8 << "hidden" << true << "" << QStringList{};
        QTest::newRow("4|128") << 132 << "hidden" << true << "" << QStringList{};
        // With the window on screen the same flags that give a balloon when it is hidden give
        // none, and no further lines.
        QTest::newRow("1|4, shown") << 5 << "shown" << true << "" << QStringList{};
        QTest::newRow("4|32, shown") << 36 << "shown" << true << "" << QStringList{};
        QTest::newRow("0, shown") << 0 << "shown" << true << "" << QStringList{};
        // A minimised window counts as shown here, not as hidden.
        QTest::newRow("4, minimised") << 4 << "minimised" << true << "" << QStringList{};
    }
    void balloons()
    {
        QFETCH(int, flags);
        QFETCH(QString, window);
        QFETCH(bool, devices);
        QFETCH(QString, balloon);
        QFETCH(QStringList, lines);

        SignedIn active(kUser, devices ? QVector<ZWUserProfile::DEVINFO>{registered()}
                                                      : QVector<ZWUserProfile::DEVINFO>{});
        // The kind starts at 3, which no balloon in these rows records. A 3 at the end therefore
        // means that the broadcast left the entry alone. The file must name the active login as
        // well, since it is written as a whole.
        QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(),
                            "[General]\nactiveLogin=" + kUser.toUtf8() + "\nbubbleType=3\n"));
        ZWRecordingTrayIcon *tray = nullptr;
        auto main = makeTriggersWindow(&tray);
        // The value "hidden" needs no step, because a new window has not been shown yet.
        if (window == QLatin1String("shown")) {
            main->show();
            // Showing a window is not immediate; without the wait the broadcast could arrive
            // before it is on screen.
            QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        } else if (window == QLatin1String("minimised")) {
            main->showMinimized();
            QVERIFY(main->isMinimized());
        }
        // Taken after the window has been shown, so that lines written while showing it do not
        // count.
        const int logStart = logSize();

        // As the periodic check reports, through the manager.
        emit apptest::mgr()->BroadcastTrayUpdate(flags, QString());

        QCOMPARE(apptest::balloonsShown(*tray), apptest::windowBalloons(balloon));
        const QStringList broadcast = messagesSince(logStart, {QStringLiteral("][BroadcastUpdate]")});
        // These two lines come before any decision and are therefore expected in each row, also
        // where nothing else happens.
        const QStringList head{QStringLiteral("[ZW2MainDlg][BroadcastUpdate] Have Update show on bubbule "),
                               QStringLiteral("[ZW2MainDlg][BroadcastUpdate] avaliable style = %1").arg(flags)};
        QCOMPARE(broadcast, head + lines);
        // The kind a later click acts on.
        const int recorded = lines.isEmpty() ? 3 : balloon.contains(QLatin1String("Software")) ? 1
                                               : lines.contains(QStringLiteral("[ZW2MainDlg][BroadcastUpdate] no Update"))
                                                   ? 0
                                                   : 4;
        // Traced through the rows: flags 5 record 1, flags 16 record 4, and flags 8 leave the 3.
        // Flags 0 record 0 even without devices, where no balloon is shown, so the kind follows
        // the decision and not the balloon.
        QCOMPARE(apptest::mgr()->GetBubbleType(), recorded);
    }

    // The periodic thread's summary reaches the window through the
    // manager's queued slot, and the constructor logs the connection.
    void periodicSummaryShowsABalloon()
    {
        SignedIn active(kUser, {registered()});
        // Counted before the window exists, because the line is written by its constructor.
        const int connected = apptest::logCount(QStringLiteral("[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is 1"));
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = makeTriggersWindow(&tray);
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is 1")),
                 connected + 1);
        // The slot is found by its name at run time, so the odd spelling has to match the
        // manager's. Being queued, the call runs only once the event loop turns. The flags 36 are
        // 4|32, which gives the map balloon.
        QMetaObject::invokeMethod(apptest::mgr(), "slotsTaryUpdate", Qt::QueuedConnection, Q_ARG(int, 36),
                                  Q_ARG(QString, kUnit));
        // Keeps processing events until the balloon has arrived or the time limit is reached; a
        // plain comparison would run before the queued call.
        QTRY_COMPARE(tray->balloons.size(), 1);
        QCOMPARE(tray->balloons.first().text, QStringLiteral("Map update available."));
    }

    // ---- update jobs of one device

    void jobs_data()
    {
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("desc"); // empty: no job
        // The device name itself holds markup and a "%3". If the description were filled in by a
        // replacement that runs over text already containing the name, the "%3" would be changed
        // and the comparison would fail.
        QTest::newRow("software") << true << false << 0 << "Software (Car <b>%3</b>) Ver 5.20";
        // The version and the name stay as they are; only the words around them follow the
        // language, here index 1.
        QTest::newRow("software, French") << true << false << 1 << "Logiciel (Car <b>%3</b>) Vers. 5.20";
        QTest::newRow("free map") << false << true << 0 << "North America 2014";
        // A map that is not free gives no job, and the progress dialog does not open at all.
        QTest::newRow("map not free") << false << false << 0 << "";
    }
    // Calls the slot for one device's software or map and looks at the job that the progress
    // dialog receives. The dialog is rejected instead of run, so nothing is installed.
    void jobs()
    {
        QFETCH(bool, software);
        QFETCH(bool, free);
        QFETCH(int, language);
        QFETCH(QString, desc);

        // init starts each row with a fresh program folder, so the translations have to be put
        // there again before ChangeLanguage is called.
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        apptest::ProgramTranslator installed;
        apptest::mgr()->ChangeLanguage(language);

        ZWUserProfile::DEVINFO dev = registered();
        dev.sName = QStringLiteral("Car <b>%3</b>");
        // Software and map data are both filled in for each row, so a slot that took the wrong
        // half would be seen by its key.
        dev.sSwKey = QStringLiteral("SW-KEY");
        dev.sSwNewVersion = QStringLiteral("5.20");
        dev.sMapDes = QStringLiteral("North America 2014");
        dev.sMapKey = QStringLiteral("MAP-KEY");
        dev.bMapFree = free;
        SignedIn active(kUser, {dev});
        auto window = makeTriggersWindow();
        signintest::Seen seen;
        // A retry request of the dialog (the keys start nothing) is declined.
        seen.onBox = [](ZWMessageBox &) { return int(QDialog::Rejected); };
        QList<Job> jobs;
        QWidget *parent = nullptr;
        // Parent and jobs are read here because the dialog is only at hand during this call.
        seen.onDialog = [&](QDialog &dialog) {
            parent = dialog.parentWidget();
            jobs << jobsOf(dialog);
            dialog.reject();
            return int(QDialog::Rejected);
        };
        const int logStart = logSize();

        if (software)
            window->slotsSWUpdate(dev);
        else
            window->slotsMapUpdate(dev);

        // Nothing more can be compared for the row without a job; the list of jobs is empty and
        // first() would have no element to return.
        if (desc.isEmpty()) {
            QVERIFY(seen.dialogs.isEmpty());
            return;
        }
        QCOMPARE(seen.dialogClasses(), QStringList{QStringLiteral("ZWUpdatingDlg")});
        QCOMPARE(parent, window.get());
        QCOMPARE(jobs.size(), 1);
        // Exactly one job, marked with status 1: the slot handles the one device it was given and
        // does not collect others.
        QCOMPARE(jobs.first().status, 1);
        QCOMPARE(jobs.first().type, software ? int(ZWCtrlMgr::SW_UPDATE) : int(ZWCtrlMgr::CONTENT_UPDATE));
        QCOMPARE(jobs.first().key, software ? QStringLiteral("SW-KEY") : QStringLiteral("MAP-KEY"));
        QCOMPARE(jobs.first().desc, desc);
        QCOMPARE(jobs.first().sn, kUnit);
        if (software) {
            // Only lines of this slot are taken. The expected ones show that the key is written as
            // eight asterisks, although "SW-KEY" has six characters, so the log gives away neither
            // the key nor its length.
            const QStringList lines = messagesSince(logStart, {QStringLiteral("[ZW2MainDlg][slotsSWUpdate]")});
            const QStringList expected{QStringLiteral("[ZW2MainDlg][slotsSWUpdate]"),
                                       QStringLiteral("[ZW2MainDlg][slotsSWUpdate]update.sDesc = %1").arg(desc),
                                       QStringLiteral("[ZW2MainDlg][slotsSWUpdate]update.sSn = %1").arg(kUnit),
                                       QStringLiteral("[ZW2MainDlg][slotsSWUpdate]update.sDLKey = ********"),
                                       QStringLiteral("[ZW2MainDlg][slotsSWUpdate]update.type =2")};
            QCOMPARE(lines, expected);
        }
    }

    // ---- a connected device without a map

    void noMap_data()
    {
        // Each row gives one reply for the software check and one for the map purchase; the other
        // columns follow from how far the path gets with them.
        QTest::addColumn<Reply>("softwareReply");
        QTest::addColumn<Reply>("purchaseReply");
        QTest::addColumn<QStringList>("boxes"); // "type:text"
        QTest::addColumn<int>("jobType");       // 0: no job
        QTest::addColumn<QString>("jobKey");
        QTest::addColumn<int>("purchaseRequests");
        // The number before the colon is the type of the box. 23 is the type that noMapStopsEarly
        // checks by its name, AUTOCLOSEUI_TYPE, for this same text.
        const QString installing = QStringLiteral("23:") + QLatin1String(kInstalling);
        const QString busy = QStringLiteral("0:") + QLatin1String(kCheckBusy);
        // Offered software ends the search: a second box announces it, the job has type 2 with the
        // software's key, and the purchase route is not asked although it would offer a map.
        QTest::newRow("software first")
            << offer(QStringLiteral("SW-A")) << offer(QStringLiteral("MAP-A"))
            << QStringList{installing, QStringLiteral("23:") + QLatin1String(kSoftwareFirst)} << 2 << "SW-A" << 0;
        // A failed software check also ends the path. It is reported as a busy server, and the map
        // is not looked for.
        QTest::newRow("software check fails") << failing() << offer(QStringLiteral("MAP-A"))
                                              << QStringList{installing, busy} << 0 << "" << 0;
        // Only when there is no newer software is the purchase route asked. A free map leads
        // straight to a job of type 4, with no box beyond the first.
        QTest::newRow("free map") << nothing() << offer(QStringLiteral("MAP-A")) << QStringList{installing} << 4
                                  << "MAP-A" << 1;
        QTest::newRow("map not free") << nothing() << offer(QStringLiteral("MAP-A"), QStringLiteral("False"))
                                      << QStringList{installing, QStringLiteral("0:") + QLatin1String(kNoFreeMaps)}
                                      << 0 << "" << 1;
        QTest::newRow("purchase check fails") << nothing() << failing() << QStringList{installing, busy} << 0 << ""
                                              << 1;
        // Two successful answers without an offer end the path silently, in contrast to the failed
        // check above, which shows a box.
        QTest::newRow("nothing offered") << nothing() << nothing() << QStringList{installing} << 0 << "" << 1;
    }
    // Follows the whole path for a connected device without a map. Besides boxes, requests and the
    // job, it records at each stop whether the periodic thread exists, because that thread must
    // not run while the path does its own checks and installation.
    void noMap()
    {
        QFETCH(Reply, softwareReply);
        QFETCH(Reply, purchaseReply);
        QFETCH(QStringList, boxes);
        QFETCH(int, jobType);
        QFETCH(QString, jobKey);
        QFETCH(int, purchaseRequests);

        online(true);
        m_web.setRoute(kSoftware, softwareReply);
        m_web.setRoute(kPurchase, purchaseReply);
        SignedIn active(kUser, {registered()});
        ZWMonitorHold monitor(apptest::mgr()->pDevMonitor); // the list below stays
        // The hold has to have taken effect before the list is set; a monitor still at work could
        // replace the list with what it finds itself.
        QVERIFY(monitor.wait());
        apptest::mgr()->SetDevList({connectedUnit()});
        auto window = makeTriggersWindow();
        // Starts the thread that the path is expected to stop. Without it the first box would find
        // none and the test would prove nothing about stopping.
        apptest::mgr()->restratUpdateThread();
        // A QPointer turns null when its object is deleted, so it can tell later whether this very
        // thread is gone, even though a new one has taken its place.
        QPointer<UpdateMonitorThread> periodic = apptest::mgr()->pUpdateThread;

        signintest::Seen seen;
        QList<bool> threadDuringBoxes;
        // The retry request of the progress dialog is declined so that it does not ask again; the
        // other boxes are accepted, which lets the path go on.
        seen.onBox = [&](ZWMessageBox &box) {
            threadDuringBoxes << (apptest::mgr()->pUpdateThread != nullptr);
            return box.type() == ZWMessageBox::RETRY_CONNECT_TYPE ? int(QDialog::Rejected) : int(QDialog::Accepted);
        };
        QList<Job> jobs;
        // Starts as true, so the later check for false can succeed only if the dialog was reached
        // with the thread stopped.
        bool threadDuringJob = true;
        seen.onDialog = [&](QDialog &dialog) {
            threadDuringJob = apptest::mgr()->pUpdateThread != nullptr;
            jobs << jobsOf(dialog);
            dialog.reject();
            return int(QDialog::Rejected);
        };

        // Taken after the restart above, so that its log line is not mistaken for the one at the
        // end of the path.
        const int logStart = logSize();
        window->doUpdateWhilePNDnotFoundMap(kUnit);

        QStringList shown = boxTypesAndTexts(seen);
        // The update progress dialog's own retry request is not this path's.
        shown.removeIf([](const QString &b) { return b.startsWith(QLatin1String("8:")); });
        QCOMPARE(shown, boxes);
        // Looks at the unfiltered list: the retry boxes belong to the progress dialog, so only the
        // others must have the main window as their parent.
        for (const signintest::Box &box : seen.boxes)
            QVERIFY(box.type == ZWMessageBox::RETRY_CONNECT_TYPE || box.parent == window.get());
        // The periodic thread ran during the first box and was stopped for
        // the checks, the later boxes and the installation.
        QVERIFY(!threadDuringBoxes.isEmpty());
        // The first box still has the thread beside it. From the second entry on, retry boxes
        // included, none may have it.
        QVERIFY(threadDuringBoxes.first());
        QVERIFY(!threadDuringBoxes.mid(1).contains(true));
        // One request, not the two of a manual check: this path asks for the device's software
        // alone.
        QCOMPARE(requests(kSoftware), 1);
        QCOMPARE(requests(kPurchase), purchaseRequests);
        QCOMPARE(seen.dialogClasses(), jobType ? QStringList{QStringLiteral("ZWUpdatingDlg")} : QStringList{});
        if (jobType == 0) {
            QVERIFY(jobs.isEmpty());
        } else {
            QCOMPARE(jobs.size(), 1);
            QCOMPARE(jobs.first().type, jobType);
            QCOMPARE(jobs.first().key, jobKey);
            QCOMPARE(jobs.first().sn, kUnit);
            QVERIFY(!threadDuringJob);
        }
        // Mended: a new periodic thread runs once the path has ended.
        QVERIFY(!periodic);
        QVERIFY(apptest::mgr()->pUpdateThread);
        QVERIFY(apptest::mgr()->pUpdateThread->isRunning());
        // Three kinds of lines show the order of events: the thread ends, the checks run, the
        // thread starts again.
        const QStringList thread =
            messagesSince(logStart, {QStringLiteral("[ZWCtrlMgr][exitUpdateThread]"),
                                     QStringLiteral("[ZWCtrlMgr][restratUpdateThread]"),
                                     QStringLiteral("[ZWCtrlMgr][CheckDevSoftwareUpdate]")});
        // At least one line of each kind is needed; it also guards the access to index 1 below.
        // The number in between is left open, since a check can write several lines.
        QVERIFY2(thread.size() >= 3, qPrintable(thread.join('|')));
        QCOMPARE(thread.first(), QStringLiteral("[ZWCtrlMgr][exitUpdateThread]"));
        QVERIFY(thread.at(1).startsWith(QLatin1String("[ZWCtrlMgr][CheckDevSoftwareUpdate]")));
        QCOMPARE(thread.last(), QStringLiteral("[ZWCtrlMgr][restratUpdateThread]"));
    }

    // The cases that end before any check: no box, or only the first box
    // and the login dialog; the periodic thread is left alone.
    void noMapStopsEarly_data()
    {
        // The rows differ in the one condition that ends the path, and the last column names the
        // log line that shows which condition it was.
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("mapVersion"); // of the connected unit
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("library");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("line"); // the last log line of the path
        QTest::newRow("the unit has a map") << kUnit << "2013.20" << true << kUser << true << QStringList{} << 0
                                            << "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]SN 0783AAAA0001 map "
                                               "version is 2013.20";
        // The last line gives the size of the list of connected devices: 0 here, and 1 in the next
        // two rows, where a device is connected but its serial does not match.
        QTest::newRow("not connected") << kUnit << "" << false << kUser << true << QStringList{} << 0
                                       << "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]size=0";
        QTest::newRow("another serial") << "0790OTHER" << "" << true << kUser << true << QStringList{} << 0
                                        << "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]size=1";
        // An empty serial matches no device. selectionRunsTheMapCheck reaches this same end with a
        // row beyond the profile's devices.
        QTest::newRow("empty serial") << "" << "" << true << kUser << true << QStringList{} << 0
                                      << "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]size=1";
        // The login is asked for after the first box, so this is the only row with a box; the
        // others stop before it.
        QTest::newRow("nobody signed in") << kUnit << "" << true << "default" << true << QStringList{"ZWLoginForm"}
                                          << 1 << "[ZW2MainDl][ShowLoginDlg]";
        // The missing instance is noticed before the box is shown, even with a signed-in user and
        // a matching device.
        QTest::newRow("no library instance") << kUnit << "" << true << kUser << false << QStringList{} << 0
                                             << "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]no library instance";
    }
    // Shows that the path leaves things alone when it ends early: no web request is made and the
    // periodic thread is still the one started here.
    void noMapStopsEarly()
    {
        QFETCH(QString, sn);
        QFETCH(QString, mapVersion);
        QFETCH(bool, connected);
        QFETCH(QString, user);
        QFETCH(bool, library);
        QFETCH(QStringList, dialogs);
        QFETCH(int, boxes);
        QFETCH(QString, line);

        online(true);
        SignedIn active(user, {registered(mapVersion)});
        ZWMonitorHold monitor(apptest::mgr()->pDevMonitor); // the list below stays
        QVERIFY(monitor.wait());
        if (connected)
            apptest::mgr()->SetDevList({connectedUnit(mapVersion)});
        auto window = makeTriggersWindow();
        apptest::mgr()->restratUpdateThread();
        QPointer<UpdateMonitorThread> periodic = apptest::mgr()->pUpdateThread;
        signintest::Seen seen;
        // The pointer is kept so that it can be put back; the row only makes the library look
        // absent for the length of one call.
        zepLib2 *lib = apptest::mgr()->pLib;
        if (!library)
            apptest::mgr()->pLib = nullptr;
        const int logStart = logSize();

        window->doUpdateWhilePNDnotFoundMap(sn);
        // Put back before the first comparison. A failing QCOMPARE returns from the function at
        // once, and the manager would then stay without its library for the tests that follow.
        apptest::mgr()->pLib = lib;

        QCOMPARE(seen.dialogClasses(), dialogs);
        QCOMPARE(seen.boxes.size(), boxes);
        // Only the row with the login has a box, so the first dialog read below is known to exist
        // once the dialogs have been compared.
        if (boxes) {
            QCOMPARE(seen.boxes.first().text, QLatin1String(kInstalling));
            QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::AUTOCLOSEUI_TYPE));
            QCOMPARE(seen.dialogs.first().mode, int(ZWLoginForm::GeneralLogin));
            QCOMPARE(seen.dialogs.first().current, QString());
        }
        const QStringList path = messagesSince(
            logStart, {QStringLiteral("[doUpdateWhilePNDnotFoundMap]"), QStringLiteral("[ShowLoginDlg]")});
        QVERIFY(!path.isEmpty());
        // The path logs the serial it was given before it tests any condition, so this line is
        // expected in each row, with nothing after the equals sign for the empty serial.
        QCOMPARE(path.first(), QStringLiteral("[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]sn=%1").arg(sn));
        QCOMPARE(path.last(), line);
        QVERIFY(m_web.requests(200).isEmpty());
        QCOMPARE(apptest::mgr()->pUpdateThread, periodic.data()); // not stopped
    }

    // Every selection ends with the map check of its serial: a new
    // selection, the same device again, and a row without a profile.
    void selectionRunsTheMapCheck()
    {
        online(true);
        // Both routes answer without an offer, so a selection shows the first box and then ends
        // without a job.
        m_web.setRoute(kSoftware, nothing());
        m_web.setRoute(kPurchase, nothing());
        SignedIn active(kUser, {registered()});
        ZWMonitorHold monitor(apptest::mgr()->pDevMonitor); // the list below stays
        QVERIFY(monitor.wait());
        apptest::mgr()->SetDevList({connectedUnit()});
        auto window = makeTriggersWindow();
        // Fills the window's device list from the profile, which has to be done before a row can
        // be selected.
        window->AddDev2List();
        signintest::Seen seen;
        // The mark includes the serial, so only checks for this unit are counted, not the one with
        // the empty serial at the end.
        const QString mark = QStringLiteral("[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]sn=%1").arg(kUnit);
        const int before = apptest::logCount(mark);

        window->SetCurDev(0);
        QCOMPARE(apptest::logCount(mark), before + 1);
        QCOMPARE(seen.boxTexts(), QStringList{QLatin1String(kInstalling)});
        QCOMPARE(requests(kSoftware), 1);
        // The path has ended by now, and the periodic thread it stopped has been started again.
        QVERIFY(apptest::mgr()->pUpdateThread);

        window->SetCurDev(0); // the same device again
        // Selecting the device that is already selected is not skipped: the map check runs again
        // and shows its box a second time.
        QCOMPARE(apptest::logCount(mark), before + 2);
        QCOMPARE(seen.boxes.size(), 2);

        // The path's own lines among all the step wrote: the update thread
        // may log at any moment.
        const int logStart = logSize();
        // The profile has one device, at row 0, so row 5 has none. The check still runs, but with
        // an empty serial: it logs "sn=", finds one connected device that does not match, and ends
        // with size=1.
        window->SetCurDev(5); // beyond the profile's devices
        QCOMPARE(messagesSince(logStart, {QStringLiteral("[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]")}),
                 QStringList({QStringLiteral("[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]sn="),
                              QStringLiteral("[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]size=1")}));
        // Still the two boxes of the earlier selections; the row without a device added none.
        QCOMPARE(seen.boxes.size(), 2);
    }
};

// The class carries Q_OBJECT inside a source file, so the code moc generates for it is included
// below, after the class definition it depends on.
ZW_TEST(UpdateTriggersTest)
#include "tst_updatetriggers.moc"
