// Sign-in, the active user, the active device and the removal of a device,
// against the real facade and the stand-in web server.
#include "ctrlweb.h"
#include "zepLib2.h"
#include "zwProtectData.h"
#include "zwtest.h"

#include <QGuiApplication>
#include <QTimer>
#include <QSignalSpy>

using namespace ctrltest;
using namespace ctrlweb;

// Drives the account side of ZWCtrlMgr and checks the outcome in its in-memory profile records, in
// the settings, in the SQLite files on disk and in the requests that reached m_web. One web server
// serves the whole class and is reset before each test and each data row, so a test sets the
// routes it needs itself. Each test builds its own Rig and lays out profiles and units before it
// calls Rig::manager(), because the records are expected to come from what the manager finds on
// disk at that moment. Pointers taken from GetUserProfile show the live record, so later calls on
// the manager are visible through them.
class TestCtrlAccount : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

    // Queries the account database file directly, so a check sees what was written to disk and not
    // what the manager holds in memory.
    QByteArray password(const Rig &rig, const QString &user) const
    {
        return sqlite3(rig.path(QStringLiteral("profiles/") + user + QStringLiteral("/AccountSN.db")),
                       "select password from users where id = 1;");
    }

    // Asks the shared ZWConfigureMgr instance and not the conf.conf file. Values come back as
    // text, so flags are compared with "true" and "false".
    QString profileSetting(const QString &user, const QString &key) const
    {
        return ZWConfigureMgr::getInstance()->getProfileValue(user, key);
    }

private slots:
    // QtTest runs this once before the tests; if it fails, none of them runs, and the server's own
    // error text is the reported reason.
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }

    // QtTest calls this before each test function and again for each data row. The checks that no
    // request arrived depend on the reset. Override cursors form a stack, so restoring one may
    // only uncover the next; the loop goes on until none is left.
    void init()
    {
        QVERIFY(m_web.reset());
        // Other classes of the program may leave a cursor set.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // The remembered password is sealed in the account database and comes
    // back at the next start.
    void rememberedPasswordSurvivesRestart()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {});
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("TOK-alice"), QStringLiteral("1"), QStringLiteral("Welcome"))));
        {
            // The inner scope destroys this manager before the file is read and the second manager
            // is built, so whatever the second one knows can only have come from disk.
            auto mgr = Rig::manager();
            QString message;
            // The last two arguments are "remember the password" and "activate the user". The
            // apostrophe in the password would end an SQL string literal if it were pasted into a
            // statement unescaped, and the space and capital must survive the round trip too.
            QVERIFY(mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw Secret'1"), message, true, true));
            QCOMPARE(message, QStringLiteral("Welcome"));
            QVERIFY(mgr->pActProfile);
            QCOMPARE(mgr->pActProfile->sUser, QStringLiteral("alice"));
            QVERIFY(mgr->pActProfile->bLogIn);
            QVERIFY(mgr->pActProfile->bAutoLogIn);
            QCOMPARE(mgr->pActProfile->sToken, QStringLiteral("TOK-alice"));
            // value(0) yields a default-constructed item when the list is empty, so a login that
            // sent nothing fails this comparison and does not index out of range.
            QCOMPARE(field(requestsTo(m_web, kLogin).value(0), QStringLiteral("Username")), QStringLiteral("alice"));
        }
        const QByteArray stored = password(rig, QStringLiteral("alice"));
        QVERIFY2(stored.startsWith(kProtectedPrefix), stored.constData());
        // The prefix alone does not prove sealing: a plain password written behind it would pass
        // the line above, but not this one.
        QVERIFY(!stored.contains("Secret"));
        QCOMPARE(profileSetting(QStringLiteral("alice"), QStringLiteral("AutoLogIn")), QStringLiteral("true"));
        QCOMPARE(ZWConfigureMgr::getInstance()->getValue(QStringLiteral("activeLogin"), 2), QStringLiteral("alice"));

        auto again = Rig::manager();
        const ZWUserProfile *alice = again->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(alice);
        QVERIFY(alice->bAutoLogIn);
        QCOMPARE(alice->sPassword, QStringLiteral("pw Secret'1"));
        // The token is not carried over: after a restart the record has the password again but no
        // token from the earlier run.
        QVERIFY(alice->sToken.isEmpty());
    }

    // Starts with a stored password and AutoLogIn=true, so the login has to clear both. From an
    // empty profile the same checks would pass even if nothing had been written.
    void forgottenPassword()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {}, QStringLiteral("zwsb1:old"), "AutoLogIn=true\n");
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("TOK"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        QVERIFY(mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw2"), message, false, false));
        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(!alice->bAutoLogIn);
        QCOMPARE(alice->sPassword, QStringLiteral("pw2")); // kept in memory for this run
        QCOMPARE(alice->sToken, QStringLiteral("TOK"));
        QVERIFY(!alice->bLogIn); // without activate nobody is logged in
        QVERIFY(!mgr->pActProfile);
        QCOMPARE(password(rig, QStringLiteral("alice")), QByteArray());
        QCOMPARE(profileSetting(QStringLiteral("alice"), QStringLiteral("AutoLogIn")), QStringLiteral("false"));
    }

    // A placeholder or a value stored before protection is the password as
    // it stands.
    void unprotectedValueUsedAsIs()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {}, QStringLiteral("947"));
        auto mgr = Rig::manager();
        // No login is made here, so the password can only have been read from the account database
        // when the manager was built.
        QCOMPARE(mgr->GetUserProfile(QStringLiteral("alice"))->sPassword, QStringLiteral("947"));
    }

    // The "status" column is the HTTP status of the reply; the status in the row name "token,
    // status 0" is the field inside the document. "untouched" is the text the test puts into the
    // message before the call, so those rows expect UserLogin to leave its argument alone.
    void refusedLogin_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("message");
        // The facade calls a reply with a token a success; the status decides.
        QTest::newRow("token, status 0") << 0 << loginDoc(QStringLiteral("TOK"), QStringLiteral("0"), QStringLiteral("1001::Login Failed"))
                                         << "1001::Login Failed";
        QTest::newRow("no token") << 0 << loginDoc(QString(), QStringLiteral("0"), QStringLiteral("bad")) << "bad";
        // The document by itself would be accepted, with a token and status 1, so only the HTTP
        // status can cause this refusal.
        QTest::newRow("http 500") << 500 << loginDoc(QStringLiteral("TOK"), QStringLiteral("1")) << "untouched";
        QTest::newRow("no fields") << 0 << QStringLiteral("plain words") << "untouched";
    }

    // A refused login changes no record, settings file or database.
    void refusedLogin()
    {
        QFETCH(int, status);
        QFETCH(QString, document);
        QFETCH(QString, message);
        Rig rig;
        // The device, the stored password and AutoLogIn=true give the profile values that a
        // half-done login would change: the password would become "pw" and a token would appear.
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("0783AAAA0001|Car|t")}, QStringLiteral("947"),
                       "AutoLogIn=true\n");
        // The active login names bob, who has no profile here. A refused login that still recorded
        // alice would change this file's hash, and pActProfile can stay null throughout.
        writeFile(rig.path(QStringLiteral("profiles/conf.conf")), "[General]\nactiveLogin=bob\n");
        pointAt(m_web);
        Reply reply = soap(document);
        reply.status = status;
        m_web.setRoute(kLogin, reply);
        auto mgr = Rig::manager();
        const QStringList files{rig.path(QStringLiteral("profiles/conf.conf")),
                                rig.path(QStringLiteral("profiles/alice/conf.conf")),
                                rig.path(QStringLiteral("profiles/alice/AccountSN.db"))};
        // Hashed only after the manager exists, so anything written during its start-up is not
        // blamed on the login.
        QList<QByteArray> before;
        for (const QString &f : files)
            before << md5sum(f);
        // A copy by value: GetUserProfile points at the live record, which would change together
        // with the thing it is compared to.
        const ZWUserProfile copy = *mgr->GetUserProfile(QStringLiteral("alice"));

        QString got = QStringLiteral("untouched");
        QVERIFY(!mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), got, true, true));
        QCOMPARE(got, message);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(md5sum(files.at(i)), before.at(i));
        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(!mgr->pActProfile);
        QCOMPARE(alice->bLogIn, copy.bLogIn);
        QCOMPARE(alice->sToken, copy.sToken);
        QCOMPARE(alice->sPassword, copy.sPassword);
        QCOMPARE(alice->bAutoLogIn, copy.bAutoLogIn);
        QCOMPARE(alice->sActSn, copy.sActSn);
    }

    // No profile is laid out beforehand, so the login itself has to create the record, the
    // settings and the account database.
    void newUserIsCreatedAndLoggedIn()
    {
        Rig rig;
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("T"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        QVERIFY(mgr->UserLogin(QStringLiteral("carol@example.com"), QStringLiteral("pw"), message, false, true));
        const ZWUserProfile *carol = mgr->GetUserProfile(QStringLiteral("carol@example.com"));
        QVERIFY(carol);
        // Compares pointers: the active profile must be the very record GetUserProfile finds, not
        // a second copy of it.
        QCOMPARE(mgr->pActProfile, carol);
        QVERIFY(carol->bLogIn && carol->bFirstUsed);
        QCOMPARE(profileSetting(carol->sUser, QStringLiteral("FirstUsed")), QStringLiteral("true"));
        const QString db = rig.path(QStringLiteral("profiles/carol@example.com/AccountSN.db"));
        // Two statements give two result lines: no device rows yet, and exactly one user row.
        QCOMPARE(sqlite3(db, "select count(*) from serial; select count(*) from users;"), QByteArray("0\n1"));
    }

    // The first two names contain path separators and the next two are named after database
    // connections. The empty name would make "profiles/" itself the user's folder.
    void refusedNamesCreateNothing_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("parent") << "../evil";
        QTest::newRow("separator") << "a/b";
        QTest::newRow("device connection") << "device";
        QTest::newRow("address-book connection") << "x_AB";
        QTest::newRow("empty") << "";
    }

    void refusedNamesCreateNothing()
    {
        QFETCH(QString, user);
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {});
        auto mgr = Rig::manager();
        // A valid user is activated first so that a refused name has something to displace. The
        // folders are listed after this call, so files it may write are already counted.
        mgr->SetActUser(QStringLiteral("alice"));
        // Both folders are listed because "../evil" below profiles/ resolves to a place beside it,
        // which a listing of profiles/ would not show.
        const QStringList entries = QDir(programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList profiles = QDir(rig.path(QStringLiteral("profiles"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        mgr->SetActUser(user);
        QCOMPARE(mgr->vProfiles.size(), 1);
        QCOMPARE(mgr->pActProfile->sUser, QStringLiteral("alice"));
        QCOMPARE(QDir(programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        QCOMPARE(QDir(rig.path(QStringLiteral("profiles"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), profiles);
        QCOMPARE(ZWConfigureMgr::getInstance()->getValue(QStringLiteral("activeLogin"), 2), QStringLiteral("alice"));
    }

    // A folder that appeared after start-up has no record: the login with
    // activate fails and the previous active profile stays as it was.
    void folderWithoutRecord()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {});
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("T"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        QVERIFY(mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), message, false, true));
        // Made after the manager was built, and left empty, so the two file checks at the end show
        // whether the failed login wrote anything into it.
        QDir().mkpath(rig.path(QStringLiteral("profiles/dave")));
        ZWUserProfile *alice = mgr->pActProfile;
        // The route still answers with a token and status 1, so the failure comes from the lack of
        // a record and not from the server's reply.
        QVERIFY(!mgr->UserLogin(QStringLiteral("dave"), QStringLiteral("pw"), message, true, true));
        QCOMPARE(mgr->pActProfile, alice);
        QVERIFY(alice->bLogIn);
        QVERIFY(!mgr->GetUserProfile(QStringLiteral("dave")));
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("profiles/dave/conf.conf"))));
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("profiles/dave/AccountSN.db"))));
    }

    // A connected device wins over list order: with A and B registered and 0783BBBB0002 plugged
    // in, B becomes active. With nothing plugged in the first row is taken, and with no devices at
    // all the serial stays as it was.
    void activeSerialAfterLogin_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("plugged");
        QTest::addColumn<QString>("expected");
        const QStringList two{QStringLiteral("0783AAAA0001|A|t"), QStringLiteral("0783BBBB0002|B|t")};
        QTest::newRow("second connected") << two << "0783BBBB0002" << "0783BBBB0002";
        QTest::newRow("none connected") << two << "" << "0783AAAA0001";
        QTest::newRow("no devices") << QStringList() << "" << "kept";
    }

    void activeSerialAfterLogin()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, plugged);
        QFETCH(QString, expected);
        Rig rig;
        if (!plugged.isEmpty())
            rig.addUnit(QStringLiteral("U"), plugged);
        rig.addProfile(QStringLiteral("alice"), rows);
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("T"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        // Without this mark, a serial left alone could not be told from one that the login had
        // cleared.
        if (rows.isEmpty())
            alice->sActSn = QStringLiteral("kept");
        QString message;
        QVERIFY(mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), message, false, true));
        QCOMPARE(alice->sActSn, expected);
    }

    // The cursor comes back by a timer: still set when the login returns.
    void waitCursorRestoredByTimer()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {});
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("T"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        QVERIFY(mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), message, false, true));
        // Nothing between the login's return and this check runs the event loop, so the timer
        // cannot have fired yet. QTRY_VERIFY_WITH_TIMEOUT below processes events while it waits,
        // which lets it fire.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::overrideCursor(), 5000);
    }

    // Cursors whose off never comes are taken down at once; an off that
    // comes after that takes down nothing, not another's cursor put up
    // since.
    void waitCursorsEnded()
    {
        Rig rig;
        auto mgr = Rig::manager();
        // Two ons and one off: one cursor will never get its off, the other has an off that is
        // still waiting. EndWaitCursors must take down both without waiting for the timer.
        mgr->SetWaitCursor(true);
        mgr->SetWaitCursor(true);
        mgr->SetWaitCursor(false); // its timer still runs
        mgr->EndWaitCursors();
        QVERIFY(!QGuiApplication::overrideCursor());
        // Put up directly through QGuiApplication, so it belongs to someone else, and its shape
        // tells it apart from the manager's wait cursor.
        QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
        mgr->SetWaitCursor(false);
        // And a cursor of the manager's that comes and goes meanwhile.
        mgr->SetWaitCursor(true);
        // Three offs are now pending, but only this last one has a cursor of its own to remove. If
        // the two earlier ones also popped the stack, the pointing hand would go with them.
        mgr->SetWaitCursor(false);
        // Timers of one interval run in the order they were set: this one
        // runs after the three offs'.
        bool offsRun = false;
        // The marker proves something only while its interval is not shorter than the delay
        // SetWaitCursor(false) uses; with a shorter one, the checks would run before the offs.
        // Keep the two in step.
        QTimer::singleShot(1000, [&offsRun] { offsRun = true; });
        QTRY_VERIFY_WITH_TIMEOUT(offsRun, 5000);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        // Taking the hand off must leave the stack empty, which shows that no cursor of the
        // manager's was still lying beneath it.
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // An off timed before the cursors were ended leaves a cursor put up
    // since to its own off (a page's work gone, the next page's work going
    // on).
    void waitCursorOfLaterWorkKept()
    {
        Rig rig;
        auto mgr = Rig::manager();
        mgr->SetWaitCursor(true);
        mgr->SetWaitCursor(false); // its timer still runs
        mgr->EndWaitCursors();
        // From here one off from the ended work is pending and one new cursor is up. The old off
        // has to expire without being counted against the new cursor.
        mgr->SetWaitCursor(true);
        bool earlierOffRun = false;
        QTimer::singleShot(1000, [&earlierOffRun] { earlierOffRun = true; });
        QTRY_VERIFY_WITH_TIMEOUT(earlierOffRun, 5000);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The later cursor still answers to its own off, so ending the earlier ones did not leave
        // the manager ignoring offs for good.
        mgr->SetWaitCursor(false);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::overrideCursor(), 5000);
    }

    void setActDevWithoutCheck()
    {
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        rig.addUnit(QStringLiteral("B"), QStringLiteral("0783BBBB0002"));
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("0783AAAA0001|A|t"), QStringLiteral("0783BBBB0002|B|t")});
        auto mgr = Rig::manager();
        // Two connected units, so the library's serial has to follow the switch and cannot pass by
        // having been right from the start. The log lines are compared word for word, so a change
        // to their text in the manager has to be made here too.
        for (const QString &sn : {QStringLiteral("0783AAAA0001"), QStringLiteral("0783BBBB0002")}) {
            LogTail log;
            mgr->SetActDev(QStringLiteral("alice"), sn, false);
            QCOMPARE(mgr->GetUserProfile(QStringLiteral("alice"))->sActSn, sn);
            QVERIFY(!mgr->pUpdateThread);
            QVERIFY(log.text().contains("[ZWCtrlMgr][SetActDev]User=alice, SN=" + sn.toLatin1()));
            QVERIFY(log.text().contains("[ZWCtrlMgr][SetActDev]uncessary to do check for update"));
            QCOMPARE(mgr->pLib->getSerialNumber(), sn);
        }
        // A device that is not connected changes only the active serial.
        mgr->SetActDev(QStringLiteral("alice"), QStringLiteral("0783CCCC0003"), false);
        // This serial is neither plugged in nor in alice's list, yet it is taken as active. The
        // library stays on 0783BBBB0002, the unit chosen in the last turn of the loop.
        QCOMPARE(mgr->GetUserProfile(QStringLiteral("alice"))->sActSn, QStringLiteral("0783CCCC0003"));
        QCOMPARE(mgr->pLib->getSerialNumber(), QStringLiteral("0783BBBB0002"));
    }

    // Only the first entry of a serial listed twice goes; the rows of other
    // accounts and serials stay.
    void removeDevice()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("0783AAAA0001|A|t"), QStringLiteral("0783BBBB0002|B|t")});
        // Only row 1 matches both the account and the serial. Row 2 shares just the serial and row
        // 3 just the account, so a delete that dropped either condition would take one row too
        // many.
        rig.makeDeviceDb("insert into Unlocks(id, name, sn, account) values(1, 'M', '0783AAAA0001', 'alice');"
                         "insert into Unlocks(id, name, sn, account) values(2, 'M', '0783AAAA0001', 'bob');"
                         "insert into Unlocks(id, name, sn, account) values(3, 'M', '0783BBBB0002', 'alice');");
        auto mgr = Rig::manager();
        ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        // The duplicate exists only in memory; the database keeps one row per serial here. The
        // name "second" shows afterwards which of the two entries went.
        ZWUserProfile::DEVINFO twice = alice->vDevices.first();
        twice.sName = QStringLiteral("second");
        alice->vDevices.append(twice);
        alice->sActSn = QStringLiteral("0783AAAA0001");
        QSignalSpy changed(mgr.get(), &ZWCtrlMgr::SyncStatusUpdate);

        // The argument carries the name "second", yet the entry named "A" is the one removed: the
        // match goes by serial, not by name. The list goes from A, B, second to B, second.
        mgr->RemoveDev(QStringLiteral("alice"), twice);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(serials(alice->vDevices), QStringList({"0783BBBB0002", "0783AAAA0001"}));
        QCOMPARE(alice->vDevices.last().sName, QStringLiteral("second"));
        QCOMPARE(alice->sActSn, QStringLiteral("0783AAAA0001"));
        // The database row is gone although an entry with the same serial is still in memory, and
        // the active serial keeps its value as well.
        QCOMPARE(sqlite3(rig.path(QStringLiteral("profiles/alice/AccountSN.db")), "select sn from serial;"),
                 QByteArray("0783BBBB0002"));
        QCOMPARE(sqlite3(rig.deviceDb(), "select id from Unlocks order by id;"), QByteArray("2\n3"));

        // Nothing left to remove: still announced.
        mgr->RemoveDev(QStringLiteral("carl"), twice);
        QCOMPARE(changed.size(), 2);
    }
    // Registers for the profile "default", which must succeed without any request to the web
    // server, then registers the same serial again under another name.
    void registerOffline()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("default"), {});
        pointAt(m_web);
        // The folder must exist before SQLite can create a file in it. The helper reports a
        // failure as text starting with "<error>", so a broken setup is caught here and not in a
        // later comparison.
        QDir().mkpath(rig.path(QStringLiteral("data")));
        // A local address book with two master rows to copy.
        QVERIFY(!sqlite3(rig.path(QStringLiteral("data/default_AB.db")),
                         addressDBStatements().join(QStringLiteral(";\n")).toUtf8()
                             + ";\ninsert into addressbooks(id, name, SN) values(1, 'Home', '1');"
                               "insert into addressbooks(id, name, SN) values(2, 'Work', '1');")
                     .startsWith("<error>"));
        auto mgr = Rig::manager();
        ZWUserProfile::DEVINFO dev;
        dev.sSn = QStringLiteral("0783AAAA0001");
        dev.sName = QStringLiteral("Car");
        // Must be dropped: the checks below expect an empty token both in the entry and in the
        // database row.
        dev.sPndToken = QStringLiteral("ignored");
        QVERIFY(mgr->RegDev(QStringLiteral("default"), dev));
        dev.sName = QStringLiteral("Van");
        QVERIFY(mgr->RegDev(QStringLiteral("default"), dev)); // again: one row, one entry
        QVERIFY(requestsTo(m_web, kRegister).isEmpty());
        const ZWUserProfile *p = mgr->GetUserProfile(QStringLiteral("default"));
        QCOMPARE(serials(p->vDevices), QStringList({"0783AAAA0001"}));
        QCOMPARE(p->vDevices.first().sName, QStringLiteral("Van"));
        // No unit was added to the rig, yet the entry counts as connected, unlike in
        // registerOnline, where that depends on the plugged unit.
        QVERIFY(p->vDevices.first().bConnected);
        QVERIFY(p->vDevices.first().sPndToken.isEmpty());
        QCOMPARE(p->sActSn, QStringLiteral("0783AAAA0001"));
        // quote() turns an empty string into '' and a null into NULL, so the two can be told
        // apart. A bare null would make the whole concatenated line null.
        QCOMPARE(sqlite3(rig.path(QStringLiteral("profiles/default/AccountSN.db")),
                         "select sn || '|' || name || '|' || quote(pndtoken) from serial;"),
                 QByteArray("0783AAAA0001|Van|''"));
        const QString ab = rig.path(QStringLiteral("data/default_AB.db"));
        // Each master row is copied once although the serial was registered twice; a second copy
        // would give "Home,Work,Home,Work".
        QCOMPARE(sqlite3(ab, "select group_concat(name) from addressbooks where SN = '0783AAAA0001';"),
                 QByteArray("Home,Work"));
    }

    // Success needs an accepted status and a token. The type then decides the stored model: "XL"
    // on a Z5 gives "Z5-XL", an empty element gives plain "Z5", and without the element the stored
    // model stays, even if its name occurs as ordinary text.
    void registerOnline_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("model");
        QTest::newRow("type") << "SUCCESS" << "PT" << "<PNDtype>XL</PNDtype>" << true << "Z5-XL";
        QTest::newRow("registered, empty type") << "REGISTERED" << "PT" << "<PNDtype></PNDtype>" << true << "Z5";
        QTest::newRow("no type") << "SUCCESS" << "PT" << "" << true << "stored";
        QTest::newRow("word only") << "SUCCESS" << "PT" << "<Note>PNDtype</Note>" << true << "stored";
        QTest::newRow("other status") << "FAILED" << "PT" << "<PNDtype>XL</PNDtype>" << false << "stored";
        QTest::newRow("no token") << "SUCCESS" << "" << "<PNDtype>XL</PNDtype>" << false << "stored";
    }

    void registerOnline()
    {
        QFETCH(QString, status);
        QFETCH(QString, token);
        QFETCH(QString, extra);
        QFETCH(bool, ok);
        QFETCH(QString, model);
        Rig rig;
        rig.addUnit(QStringLiteral("U"), QStringLiteral("0783BBBB0002"));
        rig.addProfile(QStringLiteral("alice"), {});
        pointAt(m_web);
        m_web.setRoute(kRegister,
                       soap(QStringLiteral("<ZephraneGPS><User><Status>%1</Status></User><Products><Item>"
                                           "<PNDtoken>%2</PNDtoken>%3</Item></Products></ZephraneGPS>")
                                .arg(status, token, extra)));
        auto mgr = Rig::manager();
        // The first statement makes sure the unplugged serial has a row at all; the second gives
        // every row the same known model, so any change seen later comes from RegDev.
        sqlite3(rig.deviceDb(), "insert or replace into PNDs(sn, model) values('0783AAAA0001', 'stored');"
                                "update PNDs set model = 'stored';");
        ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        // The token is set by hand in place of a login, so the test needs only the register route.
        alice->sToken = QStringLiteral("UT");
        const QString account = rig.path(QStringLiteral("profiles/alice/AccountSN.db"));
        for (const QString &sn : {QStringLiteral("0783AAAA0001"), QStringLiteral("0783BBBB0002")}) {
            ZWUserProfile::DEVINFO dev;
            dev.sSn = sn;
            dev.sName = QStringLiteral("Car");
            dev.sModel = QStringLiteral("Z5");
            dev.sSwVersion = QStringLiteral("5.10");
            QCOMPARE(mgr->RegDev(QStringLiteral("alice"), dev), ok);
            // last() is the request of this turn, because each pass sends its own; a RegDev that
            // sent nothing on the second pass would still show the first serial here.
            QCOMPARE(field(requestsTo(m_web, kRegister).last(), QStringLiteral("SN")), sn);
        }
        QCOMPARE(sqlite3(rig.deviceDb(), "select model from PNDs where sn = '0783AAAA0001';"), model.toUtf8());
        // A refusal must leave no trace: no entry, no database row and not even an address book
        // file for the user.
        if (!ok) {
            QVERIFY(alice->vDevices.isEmpty());
            QCOMPARE(sqlite3(account, "select count(*) from serial;"), QByteArray("0"));
            QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("data/alice_AB.db"))));
            return;
        }
        // Only the plugged unit is connected.
        QCOMPARE(serials(alice->vDevices), QStringList({"0783AAAA0001", "0783BBBB0002"}));
        QVERIFY(!alice->vDevices.at(0).bConnected);
        QVERIFY(alice->vDevices.at(1).bConnected);
        QCOMPARE(alice->vDevices.at(1).sPndToken, token);
        // The serial registered last becomes the active one; the repeat below moves it back to
        // 0783AAAA0001.
        QCOMPARE(alice->sActSn, QStringLiteral("0783BBBB0002"));
        QCOMPARE(sqlite3(account, "select sn || '|' || name || '|' || pndtoken from serial order by sn;"),
                 QByteArray("0783AAAA0001|Car|PT\n0783BBBB0002|Car|PT"));

        // Registering a serial again updates its row and its entry.
        ZWUserProfile::DEVINFO again = alice->vDevices.at(0);
        again.sName = QStringLiteral("Truck");
        QVERIFY(mgr->RegDev(QStringLiteral("alice"), again));
        QCOMPARE(serials(alice->vDevices), QStringList({"0783AAAA0001", "0783BBBB0002"}));
        QCOMPARE(alice->vDevices.at(0).sName, QStringLiteral("Truck"));
        QCOMPARE(alice->sActSn, QStringLiteral("0783AAAA0001"));
        QCOMPARE(sqlite3(account, "select name from serial where sn = '0783AAAA0001';"), QByteArray("Truck"));
        const QString ab = rig.path(QStringLiteral("data/alice_AB.db"));
        // This test does not fill the address book itself, so it compares with the number of
        // master rows, those with SN '1', and not with a fixed count. A second copy made by the
        // repeated registration would break the equality.
        QCOMPARE(sqlite3(ab, "select count(*) from addressbooks where SN = '0783AAAA0001';"),
                 sqlite3(ab, "select count(*) from addressbooks where SN = '1';"));
    }

    // pointAt is still needed although no reply is set up: it makes a request that should not be
    // sent show up in m_web. An unknown user has to be refused before anything goes out.
    void registerWithoutProfile()
    {
        Rig rig;
        pointAt(m_web);
        auto mgr = Rig::manager();
        ZWUserProfile::DEVINFO dev;
        dev.sSn = QStringLiteral("0783AAAA0001");
        QVERIFY(!mgr->RegDev(QStringLiteral("nobody"), dev));
        QVERIFY(requestsTo(m_web, kRegister).isEmpty());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its .moc file included after the class, so the
// include has to stay at the end.
ZW_TEST(TestCtrlAccount)
#include "tst_account.moc"
