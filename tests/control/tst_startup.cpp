// Start-up of the control manager: the order of its steps, the profiles in
// folder order, their devices from the account and device databases, the
// units connected at start and the look-ups.
#include "ctrltest.h"
#include "ZWConfigureMgr.h"
#include "zepLib2.h"
#include "zwProtectData.h"
#include "zwtest.h"

using namespace ctrltest;

// The manager reads profiles and databases while it is being constructed, so each test puts its
// folders, rows and units in place before it calls Rig::manager(). Data added afterwards would not
// be in the profiles these tests look at.
class TestCtrlStartup : public QObject
{
    Q_OBJECT

private slots:
    void constructionOrder()
    {
        Rig rig;
        // The unit and alice's device share one serial, so the start has both a connected unit to
        // store and a profile entry to match it with.
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("0783AAAA0001|Car|tokA")});
        LogTail log;
        auto mgr = Rig::manager();
        // Receives the expected log line that was not found, so a failure names the missing step
        // and not just a false result.
        QByteArray missing;
        QVERIFY2(log.inOrder({"[ZWCtrlMgr][ZWCtrlMgr]", "[ZWCtrlMgr][Init]", "[ZWCtrlMgr][UpdateDB]new devcie: ",
                              "[ZWCtrlMgr][Init]devinfo.sDrv result ", "[DevMonitorThread][DevMonitorThread]"},
                             &missing),
                 missing.constData());
        QVERIFY(mgr->pLib);
        QCOMPARE(mgr->pLib->objectName(), QStringLiteral("zepLib2-Object#1"));
        QCOMPARE(mgr->pLib->parent(), mgr.get());
        QVERIFY(mgr->pUSBMonitor);
        QVERIFY(mgr->pDevMonitor && mgr->pDevMonitor->isRunning());
        // A profile was read, but none is active after the start: alice exists without being
        // signed in.
        QVERIFY(!mgr->pActProfile);
        QCOMPARE(mgr->appDir(), programDir());
        QCOMPARE(mgr->profilesConfPath(), programDir() + QStringLiteral("/profiles/conf.conf"));
        QCOMPARE(mgr->appSettingsPath(), programDir() + QStringLiteral("/data/zw2.conf"));
        QCOMPARE(mgr->sSKU, QStringLiteral("NA"));
        // The test makes no device database, so the file can only come from the start itself,
        // which stored the connected unit.
        QVERIFY(QFileInfo::exists(rig.deviceDb()));
    }

    void getInstanceMakesOne()
    {
        Rig rig;
        ZWCtrlMgr *first = ZWCtrlMgr::getInstance();
        QVERIFY(first);
        QCOMPARE(ZWCtrlMgr::getInstance(), first);
        // The caller ends the instance's life. It has to go here, before the Rig declared above is
        // destroyed and its folders with it.
        delete first;
    }

    // Folders in case-sensitive order; names that cannot be a user's
    // connection are skipped and get no database.
    void profileFolders()
    {
        Rig rig;
        // The names are created out of order and in mixed case, with two that have to be refused:
        // "device" and "bob_AB".
        for (const char *name : {"alice", "Zed", "device", "bob_AB", "Bob"})
            QDir().mkpath(rig.path(QStringLiteral("profiles/") + QLatin1String(name)));
        auto mgr = Rig::manager();
        QStringList users;
        for (const ZWUserProfile *p : std::as_const(mgr->vProfiles))
            users << p->sUser;
        // Case-sensitive order compares character codes, so capitals come before small letters: B
        // is 66, Z is 90 and a is 97. An order that ignored case would give alice, Bob, Zed.
        QCOMPARE(users, QStringList({"Bob", "Zed", "alice"}));
        // The folders were created empty, so a database found in one was made by the manager. The
        // two refused folders must stay without one.
        QVERIFY(QFileInfo::exists(rig.path(QStringLiteral("profiles/alice/AccountSN.db"))));
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("profiles/device/AccountSN.db"))));
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("profiles/bob_AB/AccountSN.db"))));
        // A new account database has the default users row and no serials.
        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(alice);
        QVERIFY(alice->vDevices.isEmpty());
        QVERIFY(alice->sActSn.isEmpty());
    }

    void mapVersionSplit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("phantom");
        // The stored text is cut at the separator: the part before it is the map version, the part
        // after it the alerts version. Without a separator the whole text is the map version.
        QTest::newRow("both") << "2013.20|3.1" << "2013.20" << "3.1";
        QTest::newRow("no separator") << "2013.20" << "2013.20" << "";
        QTest::newRow("separator only") << "|" << "" << "";
        QTest::newRow("alerts only") << "|3.1" << "" << "3.1";
        // Only the first two parts count: a|b|c gives a and b, and c is dropped without being
        // joined to b.
        QTest::newRow("third part ignored") << "a|b|c" << "a" << "b";
        QTest::newRow("empty") << "" << "" << "";
    }

    void mapVersionSplit()
    {
        QFETCH(QString, stored);
        QFETCH(QString, map);
        QFETCH(QString, phantom);
        Rig rig;
        // The text under test goes into the fourth column of the device's row. The serial SN1 must
        // match the one in alice's profile below, because that is how the row finds its way to her
        // device.
        rig.makeDeviceDb("insert into PNDs values('SN1', 'Roadster', '5.1', '" + stored.toUtf8() + "', 77, 4);\n");
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("SN1|Car|tok")});
        auto mgr = Rig::manager();
        const ZWUserProfile *p = mgr->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(p);
        QCOMPARE(p->vDevices.size(), 1);
        QCOMPARE(p->vDevices.at(0).sMapVersion, map);
        QCOMPARE(p->vDevices.at(0).sPhantomVersion, phantom);
    }

    void profileFields()
    {
        Rig rig;
        rig.makeDeviceDb("insert into PNDs values('SN1', 'Roadster', '5.1', '2013.20|3.1', 77, 4);\n");
        // Sealed before the profile is written, as it would be after an earlier session. An empty
        // result would mean that sealing failed, and the password check below would then prove
        // nothing.
        const QString sealed = protectData(QStringLiteral("s3cret"));
        QVERIFY(!sealed.isEmpty());
        // Device texts hold serial, name and token. SN2 comes first although only SN1 has a row in
        // the device database, so the test can tell the first device from the first complete one.
        rig.addProfile(QStringLiteral("alice"),
                       {QStringLiteral("SN2|Spare|tok2"), QStringLiteral("SN1|Car|tok1")}, sealed,
                       "[General]\nFirstUsed=true\nAutoLogIn=true\n");
        // Covers two more cases: a password stored without sealing is used as it is, and "yes"
        // does not count as true for FirstUsed.
        rig.addProfile(QStringLiteral("bob"), {}, QStringLiteral("plain"), "[General]\nFirstUsed=yes\n");
        auto mgr = Rig::manager();

        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(alice);
        QCOMPARE(alice->sPassword, QStringLiteral("s3cret"));
        QVERIFY(alice->bFirstUsed);
        QVERIFY(alice->bAutoLogIn);
        // The AutoLogIn setting is only read at this point. Nobody is signed in yet, so there is
        // no token either.
        QVERIFY(!alice->bLogIn);
        QVERIFY(alice->sToken.isEmpty());
        QCOMPARE(alice->sActSn, QStringLiteral("SN2")); // the first serial row, connected or not
        QCOMPARE(alice->vDevices.size(), 2);
        // Without a PNDs row: serial and name only.
        const ZWUserProfile::DEVINFO &spare = alice->vDevices.at(0);
        QCOMPARE(spare.sSn, QStringLiteral("SN2"));
        QCOMPARE(spare.sName, QStringLiteral("Spare"));
        QVERIFY(spare.sModel.isEmpty() && spare.sSwVersion.isEmpty() && spare.sPndToken.isEmpty());
        QCOMPARE(spare.nPid, 0);
        const ZWUserProfile::DEVINFO &car = alice->vDevices.at(1);
        QCOMPARE(car.sModel, QStringLiteral("Roadster"));
        QCOMPARE(car.sSwVersion, QStringLiteral("5.1"));
        QCOMPARE(car.nPid, 77);
        QCOMPARE(car.sPndToken, QStringLiteral("tok1"));
        // A complete row says nothing about a connection. No unit is attached in this test, so the
        // drive stays empty.
        QVERIFY(!car.bConnected);
        QVERIFY(car.sDrv.isEmpty());

        const ZWUserProfile *bob = mgr->GetUserProfile(QStringLiteral("bob"));
        QVERIFY(bob);
        QCOMPARE(bob->sPassword, QStringLiteral("plain"));
        QVERIFY(!bob->bFirstUsed);
        QVERIFY(!bob->bAutoLogIn);
    }

    // A remembered password that no longer opens is never handed on: the
    // stored value is cleared, automatic sign-in is off (so the window shows
    // the login dialog, as for a first sign-in), and the log says why
    // without the value.
    void unopenablePasswordIsCleared_data()
    {
        // There are two ways to make the sealed text useless: change the text itself, or take away
        // the key that opens it.
        QTest::addColumn<bool>("tamper");
        QTest::newRow("value changed") << true;
        QTest::newRow("key removed") << false;
    }
    void unopenablePasswordIsCleared()
    {
        QFETCH(bool, tamper);
        Rig rig;
        QString sealed = protectData(QStringLiteral("s3cret"));
        // Makes sure that the value really is sealed. An unsealed one would be taken as a plain
        // password and never reach the case tested here.
        QVERIFY(sealed.startsWith(QLatin1String(kProtectedPrefix)));
        if (tamper) {
            // Changes one character near the end and leaves the prefix alone, so the value is
            // still recognised as sealed. An A becomes B and another character becomes A, so the
            // text differs in either case.
            const qsizetype at = sealed.size() - 8;
            sealed[at] = sealed.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        } else {
            // Done after sealing, so the value was made with a key that no longer exists when the
            // manager starts.
            QVERIFY(QFile::remove(protectKeyPath()));
        }
        rig.addProfile(QStringLiteral("alice"), {}, sealed, "[General]\nFirstUsed=true\nAutoLogIn=true\n");
        LogTail log;
        auto mgr = Rig::manager();
        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(alice);
        QVERIFY(alice->sPassword.isEmpty());
        QVERIFY(!alice->bAutoLogIn);
        // The switch-off must reach the stored profile settings too, not only the profile in
        // memory; otherwise the next start would try again.
        QCOMPARE(ZWConfigureMgr::getInstance()->getProfileValue(QStringLiteral("alice"), QStringLiteral("AutoLogIn")),
                 QStringLiteral("false"));
        // The brackets tell an empty text from NULL: joining with NULL gives NULL in SQL, which
        // would print as a blank line and not as <>.
        QCOMPARE(sqlite3(rig.path(QStringLiteral("profiles/alice/AccountSN.db")), "select '<' || password || '>' from users;"),
                 QByteArray("<>"));
        QVERIFY(log.text().contains("remembered password of alice cannot be unsealed"));
        // The log may name the user, but neither the sealed text nor its prefix may appear in it.
        QVERIFY(!log.text().contains(sealed.toLatin1()));
        QVERIFY(!log.text().contains(kProtectedPrefix));
        // The next start finds nothing to open and keeps it that way.
        mgr.reset();
        // The first manager was destroyed in the step before, so the second one builds its
        // profiles from the files and not from what the first still held.
        auto again = Rig::manager();
        QVERIFY(!again->GetUserProfile(QStringLiteral("alice"))->bAutoLogIn);
    }

    // One unit registered to two users and connected at start: both entries
    // are connected on its drive; the connected list holds it.
    void connectedAtStart()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        // The second device, SNX, has no unit. It shows that only the matching entry is marked and
        // not the user's whole list.
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("0783AAAA0001|Mine|t1"), QStringLiteral("SNX|Other|")});
        rig.addProfile(QStringLiteral("bob"), {QStringLiteral("0783AAAA0001|Shared|t2")});
        auto mgr = Rig::manager();
        const QVector<ZWUserProfile::DEVINFO> list = mgr->GetDevList();
        // One physical unit gives one entry, although two users have it registered.
        QCOMPARE(list.size(), 1);
        const ZWUserProfile::DEVINFO &d = list.at(0);
        QCOMPARE(d.sSn, QStringLiteral("0783AAAA0001"));
        QCOMPARE(d.sDrv, unit);
        QVERIFY(d.bConnected);
        // In this list the unit bears its model as its name, since Mine and Shared belong to the
        // users and differ between them.
        QCOMPARE(d.sName, d.sModel);
        QVERIFY(!d.sModel.isEmpty());
        QVERIFY(!d.sSwVersion.isEmpty());
        // The unit's version is a leading part of its full firmware text. The check for an empty
        // version above is needed because each text starts with the empty one.
        QVERIFY(QLatin1String(ZWDemoDevice::kUnitFirmware).startsWith(d.sSwVersion));
        QCOMPARE(d.nPid, 783);
        // Tokens belong to an account, so the unit's own entry has none, although alice holds t1
        // and bob t2 for it.
        QVERIFY(d.sPndToken.isEmpty());
        for (const char *user : {"alice", "bob"}) {
            const ZWUserProfile *p = mgr->GetUserProfile(QLatin1String(user));
            QVERIFY(p);
            QVERIFY(p->vDevices.at(0).bConnected);
            QCOMPARE(p->vDevices.at(0).sDrv, unit);
            QCOMPARE(p->vDevices.at(0).sModel, d.sModel); // from the row stored just before
        }
        // The match fills in the drive and the model but leaves alone the name the user gave the
        // device.
        QCOMPARE(mgr->GetUserProfile(QStringLiteral("alice"))->vDevices.at(0).sName, QStringLiteral("Mine"));
        QVERIFY(!mgr->GetUserProfile(QStringLiteral("alice"))->vDevices.at(1).bConnected);
    }

    // The counterpart of connectedAtStart: a registered device without a unit stays in the
    // profile, but the connected list is empty.
    void nothingConnected()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("SN1|Car|t")});
        auto mgr = Rig::manager();
        QVERIFY(mgr->GetDevList().isEmpty());
        const ZWUserProfile::DEVINFO &d = mgr->GetUserProfile(QStringLiteral("alice"))->vDevices.at(0);
        QVERIFY(!d.bConnected);
        QVERIFY(d.sDrv.isEmpty());
    }

    void lookups_data()
    {
        // Answers are compared as text, so indexes, names and a missing profile, written "null",
        // fit one column.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("expected");
        // alice: SN1 (not connected), 0783AAAA0001 (connected); bob: SN9; carol: none.
        QTest::newRow("connected index: second device") << "connected" << "alice" << "" << "1";
        // With devices but none connected, the answer is 0, the first device, and not -1. The -1
        // is left for a user with no devices or no profile, so 0 alone does not show that a unit
        // is connected.
        QTest::newRow("connected index: none connected") << "connected" << "bob" << "" << "0";
        QTest::newRow("connected index: no devices") << "connected" << "carol" << "" << "-1";
        QTest::newRow("connected index: no profile") << "connected" << "dave" << "" << "-1";
        QTest::newRow("connected index: empty user") << "connected" << "" << "" << "-1";
        QTest::newRow("device index") << "index" << "alice" << "0783AAAA0001" << "1";
        // SN9 exists but belongs to bob: the search stays within the given user's devices.
        QTest::newRow("device index: unknown serial") << "index" << "alice" << "SN9" << "-1";
        QTest::newRow("device index: unknown user") << "index" << "dave" << "SN1" << "-1";
        // The active device is the first in the list, here SN1 named Old, even though the second
        // one is connected.
        QTest::newRow("active name") << "actname" << "alice" << "" << "Old";
        QTest::newRow("active name: no devices") << "actname" << "carol" << "" << "";
        QTest::newRow("active serial") << "actsn" << "bob" << "" << "SN9";
        QTest::newRow("active serial: no profile") << "actsn" << "dave" << "" << "";
        QTest::newRow("profile: empty name") << "profile" << "" << "" << "null";
        // User names are matched exactly, so Alice does not find alice.
        QTest::newRow("profile: other case") << "profile" << "Alice" << "" << "null";
        QTest::newRow("profile") << "profile" << "alice" << "" << "alice";
        // Alice's database has no subs column. The look-up then answers with an empty text, the
        // same as for a missing row.
        QTest::newRow("subs: no such column") << "subs" << "alice" << "SN1" << "";
        QTest::newRow("subs: column present") << "subs" << "bob" << "SN9" << "gold";
        QTest::newRow("subs: no such row") << "subs" << "bob" << "SN1" << "";
    }

    void lookups()
    {
        QFETCH(QString, call);
        QFETCH(QString, user);
        QFETCH(QString, sn);
        QFETCH(QString, expected);
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("SN1|Old|"), QStringLiteral("0783AAAA0001|New|")});
        rig.addProfile(QStringLiteral("bob"), {QStringLiteral("SN9|Van|")});
        // A database converted from the older version keeps a "subs" column.
        QCOMPARE(sqlite3(rig.path(QStringLiteral("profiles/bob/AccountSN.db")),
                         "alter table serial add column subs varchar; update serial set subs = 'gold';"),
                 QByteArray());
        // A bare folder is enough for a profile: carol gets one with no devices, which is what her
        // rows need.
        QDir().mkpath(rig.path(QStringLiteral("profiles/carol")));
        auto mgr = Rig::manager();

        QString got;
        if (call == QLatin1String("connected"))
            got = QString::number(mgr->GetConnectedDevIndex(user));
        else if (call == QLatin1String("index"))
            got = QString::number(mgr->GetDevIndex(user, sn));
        else if (call == QLatin1String("actname"))
            got = mgr->GetActDevName(user);
        else if (call == QLatin1String("actsn"))
            got = mgr->GetActDevSn(user);
        else if (call == QLatin1String("profile"))
            got = mgr->GetUserProfile(user) ? mgr->GetUserProfile(user)->sUser : QStringLiteral("null");
        else if (call == QLatin1String("subs"))
            got = mgr->GetSubsBySN(user, sn);
        // The name of the failing row tells which look-up and case went wrong, as all of them
        // share this one comparison.
        QCOMPARE(got, expected);
    }

    // Damaged databases leave fields empty and the files as they were.
    void damagedDatabases()
    {
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        QDir().mkpath(rig.path(QStringLiteral("data")));
        // The bytes follow a fixed rule, starting 7, 138, 13, so the damaged files are the same on
        // each run and a failure can be repeated.
        QByteArray junk(8192, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 131 + 7) & 0xff);
        // The device database begins with the words of a SQLite header before the junk, the
        // account database is junk from its first byte. SQLite accepts neither as a database.
        QVERIFY(writeFile(rig.deviceDb(), "SQLite format 3" + junk));
        QVERIFY(writeFile(rig.path(QStringLiteral("profiles/alice/AccountSN.db")), junk));
        // Taken before the manager starts, so that a repair, a new table or an emptied file would
        // show in the sums compared at the end.
        const QByteArray deviceMd5 = md5sum(rig.deviceDb());
        const QByteArray accountMd5 = md5sum(rig.path(QStringLiteral("profiles/alice/AccountSN.db")));

        auto mgr = Rig::manager();
        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        // The profile comes from the folder, so it exists even though nothing in its database can
        // be read.
        QVERIFY(alice);
        QVERIFY(alice->sPassword.isEmpty());
        QVERIFY(alice->vDevices.isEmpty());
        QCOMPARE(mgr->GetDevList().size(), 1); // the unit itself is still known
        // The manager is destroyed before the files are compared, so anything it writes while
        // shutting down is covered too.
        mgr.reset();
        QCOMPARE(md5sum(rig.deviceDb()), deviceMd5);
        QCOMPARE(md5sum(rig.path(QStringLiteral("profiles/alice/AccountSN.db"))), accountMd5);
    }
};

// Runs the class as a test; the moc include after it serves the Q_OBJECT class defined above in
// this .cpp file.
ZW_TEST(TestCtrlStartup)
#include "tst_startup.moc"
