// The single web checks and the manual device check, as the stand-in
// answers them: what is sent, what each outcome returns and what it leaves
// in the records.
#include "ctrlweb.h"
#include "zepLib2.h"
#include "zwtest.h"

#include <QSignalSpy>
#include <QTimer>

using namespace ctrltest;
using namespace ctrlweb;

namespace {
const QString kWebUnit = QStringLiteral("0783AAAA0001");

// A device entry whose update blocks all hold something.
void soil(ZWUserProfile::DEVINFO &d)
{
    // The marker "old" lets a test tell three outcomes apart: a cleared field is empty, a filled
    // one holds the reply's text and one the check did not touch still says "old". The numbers and
    // flags get 1 and true for the same reason, as 0 and false are what a cleared block holds.
    d.sSwDes = d.sSwKey = d.sSwNewVersion = QStringLiteral("old");
    d.nSwSize = 1;
    d.bSwFree = true;
    d.sMapDes = d.sMapRedirect = d.sMapKey = d.sMapNewVersion = d.sMapAlert = QStringLiteral("old");
    d.nMapSize = 1;
    d.bMapFree = true;
    d.sPhantomDes = d.sPhantomRedirect = d.sPhantomKey = d.sPhantomNewVersion = d.sPhantomMessage = QStringLiteral("old");
    d.nPhantomSize = 1;
    d.bPhantomFree = true;
}
} // namespace

// Most tests here are tables: a row gives the server's reply and the expected result, and the test
// then looks at the request sent, the return value and the records. signedIn() prepares the common
// starting point. The flags returned are 2 for software, 4 for a purchase and 32 for named
// content; 128 means the check failed.
class TestCtrlWebChecks : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

    // Builds the profile, the files and the device database before the manager, then signs alice
    // in against m_web and soils her only device. Returns null when the login fails, so callers
    // must verify the pointer before they use it. The Rig belongs to the caller and has to outlive
    // the manager.
    std::unique_ptr<ZWCtrlMgr> signedIn(Rig &rig, const QByteArray &versionConf = QByteArray())
    {
        // The serial in this row and in the database row below must be the same, as the tests look
        // for the device by it.
        rig.addProfile(QStringLiteral("alice"), {kWebUnit + QStringLiteral("|Car|PNDTOK-secret")});
        if (!versionConf.isEmpty())
            writeFile(rig.path(QStringLiteral("version.conf")), versionConf);
        // The model 'Z5' is what software() expects to find as the ModelNumber of the request.
        rig.makeDeviceDb("insert into PNDs(sn, model, version, mapversion) values('" + kWebUnit.toLatin1() + "', 'Z5', '5.10', '|');");
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("UT-secret"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        if (!mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), message, false, true))
            return nullptr;
        // Done after the login, so the markers are in place when the test starts, whatever the
        // login did to the entry.
        soil(mgr->pActProfile->vDevices.first());
        // Forgets the login's request, so the tests can count requests and take the first one as
        // their own.
        m_web.clearRequests();
        return mgr;
    }

    // A reference into the device list of the active profile: it sees what a check writes, but it
    // is valid only while a profile is active and the list is neither empty nor reallocated. The
    // tests therefore pass a copy to the check and fetch the entry afresh afterwards.
    static ZWUserProfile::DEVINFO &entry(ZWCtrlMgr *mgr) { return mgr->pActProfile->vDevices.first(); }

    static Reply failing()
    {
        Reply r = soap(noUpdateDoc());
        r.status = 500;
        return r;
    }

private slots:
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    void init() { QVERIFY(m_web.reset()); }

    // The running version is 2.5, and each row offers another one. A status of 0 leaves the reply
    // a normal one, while 500 makes it fail.
    void ownProgram_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("version");
        const QByteArray na = "SKU=NA\n";
        // The major number decides first: 1.9 is older than 2.5 although 9 is more than 5.
        QTest::newRow("older") << na << "9901000000003" << "1" << "9" << 0 << 0 << "";
        // The SKU in version.conf selects the serial the program asks with, here 9903000000001
        // instead of the 9901000000003 that goes with NA.
        QTest::newRow("newer, Brazil") << QByteArray("SKU=Brazil\n") << "9903000000001" << "2" << "6" << 0 << 1 << "2.6";
        QTest::newRow("same as running") << na << "9901000000003" << "2" << "5" << 0 << 0 << "";
        // The parts are compared as numbers. As text "10" would sort before "5" and this update
        // would be missed.
        QTest::newRow("minor 10 after 5") << na << "9901000000003" << "2" << "10" << 0 << 1 << "2.10";
        // The empty array makes signedIn() write no version.conf, and the program then asks with
        // the same serial as for NA.
        QTest::newRow("next major") << QByteArray() << "9901000000003" << "3" << "0" << 0 << 1 << "3.0";
        // 9.9 would be newer, but the failed reply must not be used: the result is 128 and no
        // finding is recorded.
        QTest::newRow("failed") << na << "9901000000003" << "9" << "9" << 500 << 128 << "";
    }

    void ownProgram()
    {
        QFETCH(QByteArray, conf);
        QFETCH(QString, product);
        QFETCH(QString, major);
        QFETCH(QString, minor);
        QFETCH(int, status);
        QFETCH(int, result);
        QFETCH(QString, version);
        Rig rig;
        auto mgr = signedIn(rig, conf);
        QVERIFY(mgr);
        // Planted so that the comparisons below show the earlier finding being dropped in every
        // row, not only when a new one replaces it. After a failure or an offer that is not newer,
        // the record has to be empty.
        mgr->selfUpdateInfo.bHaveUpdate = true; // a finding of before
        mgr->selfUpdateInfo.sKey = QStringLiteral("old");
        Reply reply = soap(updateDoc(major, minor, QStringLiteral("ZWKEY"), QStringLiteral("Fixes")));
        reply.status = status;
        m_web.setRoute(kSoftware, reply);
        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroadcastUpdate);
        // Starts with some text, so finding it empty afterwards shows that the call cleared it.
        QString out = QStringLiteral("x");
        QCOMPARE(mgr->CheckZWUpdate(QStringLiteral("alice"), mgr->GetVersion(), out), result);
        QVERIFY(out.isEmpty());
        QVERIFY(!mgr->pCheckLib);
        const auto sent = requestsTo(m_web, kSoftware);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(field(sent.first(), QStringLiteral("SN")), product);
        // The model name is the same in all rows, whatever the SKU; only the serial follows the
        // SKU.
        QCOMPARE(field(sent.first(), QStringLiteral("ModelNumber")), QStringLiteral("ZW+Brazil+PC"));
        QCOMPARE(field(sent.first(), QStringLiteral("Major")) + '.' + field(sent.first(), QStringLiteral("Minor")),
                 QStringLiteral("2.5"));
        const SELFUPDATEINFO &info = mgr->selfUpdateInfo;
        // The record and the return value must agree: the block is filled only with result 1, and
        // the signal below is sent once in that case and not at all otherwise.
        QCOMPARE(info.bHaveUpdate, result == 1);
        QCOMPARE(info.sNewVersion, version);
        QCOMPARE(info.sKey, result == 1 ? QStringLiteral("ZWKEY") : QString());
        QCOMPARE(info.sDes, result == 1 ? QStringLiteral("Fixes") : QString());
        QCOMPARE(info.nSize, result == 1 ? 4096 : 0);
        QCOMPARE(update.size(), result == 1 ? 1 : 0);
    }

    void software_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::newRow("offered") << updateDoc(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("SWKEY")) << 0 << 2;
        // The version offered is newer than 5.10, but without a key the reply counts as no update:
        // the result is 0, not the 128 of a failure.
        QTest::newRow("no key") << updateDoc(QStringLiteral("5"), QStringLiteral("20"), QString()) << 0 << 0;
        QTest::newRow("failed") << noUpdateDoc() << 500 << 128;
    }

    void software()
    {
        QFETCH(QString, document);
        QFETCH(int, status);
        QFETCH(int, result);
        Rig rig;
        auto mgr = signedIn(rig);
        QVERIFY(mgr);
        // The reply is held back for 300 ms, so the timer set below for 100 ms fires while the
        // check is still waiting for it.
        Reply reply = soap(document, 300);
        reply.status = status;
        m_web.setRoute(kSoftware, reply);
        // The check's facade is published while it waits on the GUI thread.
        QString during;
        // Runs inside the check's own wait and notes the name of the facade found in pCheckLib
        // then. An empty text would mean that none was published, and releaseWebServiceLocks()
        // could not end such a check.
        QTimer::singleShot(100, this, [&] { during = mgr->pCheckLib ? mgr->pCheckLib->objectName() : QString(); });
        QString out;
        // A copy is passed in, as the check rewrites the entry in the profile. The findings are
        // looked up there, not in the argument.
        const ZWUserProfile::DEVINFO given = entry(mgr.get());
        QCOMPARE(mgr->CheckDevSoftwareUpdate(QStringLiteral("alice"), given, out), result);
        QCOMPARE(during, QStringLiteral("zepLib2-CheckUpdate"));
        QVERIFY(!mgr->pCheckLib);
        const auto sent = requestsTo(m_web, kSoftware);
        QCOMPARE(field(sent.first(), QStringLiteral("SN")), kWebUnit);
        QCOMPARE(field(sent.first(), QStringLiteral("ModelNumber")), QStringLiteral("Z5"));
        const ZWUserProfile::DEVINFO &d = entry(mgr.get());
        // Empty in every row, even with an offer, because these replies are built without a
        // description. The "old" from before must be gone all the same.
        QVERIFY(d.sSwDes.isEmpty());
        // The software block is cleared on failure too, so a key from an earlier check does not
        // survive one that returned 128.
        QCOMPARE(d.sSwKey, result == 2 ? QStringLiteral("SWKEY") : QString());
        QCOMPARE(d.sSwNewVersion, result == 2 ? QStringLiteral("5.20") : QString());
        QCOMPARE(d.nSwSize, result == 2 ? 4096 : 0);
        QCOMPARE(d.bSwFree, result == 2);
        QCOMPARE(d.sMapKey, QStringLiteral("old")); // other blocks untouched
    }

    void purchase_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::newRow("ready") << updateDoc(QStringLiteral("2013"), QStringLiteral("4"), QStringLiteral("MAPKEY"), QStringLiteral("Map"), QStringLiteral("False")) << 0 << 4;
        // The facade fails the call (no key); an item in that reply offers nothing.
        QTest::newRow("item without key") << updateDoc(QStringLiteral("2013"), QStringLiteral("4"), QString()) << 0 << 0;
        // The reply carries a key, but its status makes the call fail, so nothing from it may
        // reach the entry.
        QTest::newRow("failed") << updateDoc(QStringLiteral("2013"), QStringLiteral("4"), QStringLiteral("K")) << 500 << 128;
    }

    void purchase()
    {
        QFETCH(QString, document);
        QFETCH(int, status);
        QFETCH(int, result);
        Rig rig;
        auto mgr = signedIn(rig);
        QVERIFY(mgr);
        Reply reply = soap(document);
        reply.status = status;
        m_web.setRoute(kPurchase, reply);
        QString out;
        ZWUserProfile::DEVINFO given = entry(mgr.get());
        // With no map version known, the request must still carry one, and 1.00 is expected below.
        given.sMapVersion.clear();
        QCOMPARE(mgr->CheckContentPurhase(QStringLiteral("alice"), given, out), result);
        const auto sent = requestsTo(m_web, kPurchase);
        QCOMPARE(field(sent.first(), QStringLiteral("Major")) + '.' + field(sent.first(), QStringLiteral("Minor")),
                 QStringLiteral("1.00"));
        // The token comes from the login reply that signedIn() set up, which shows that the
        // purchase check asks on behalf of the signed-in user.
        QCOMPARE(field(sent.first(), QStringLiteral("Usertoken")), QStringLiteral("UT-secret"));
        const ZWUserProfile::DEVINFO &d = entry(mgr.get());
        const bool have = result == 4;
        // Every field of the map block is either taken from the reply or cleared. For the rows
        // with 0 and 128 an "old" left anywhere would fail.
        QCOMPARE(d.sMapDes, have ? QStringLiteral("Map") : QString());
        QCOMPARE(d.sMapKey, have ? QStringLiteral("MAPKEY") : QString());
        QCOMPARE(d.sMapRedirect, have ? QStringLiteral("http://shop/r") : QString());
        QCOMPARE(d.sMapNewVersion, have ? QStringLiteral("2013.4") : QString());
        QCOMPARE(d.nMapSize, have ? 4096 : 0);
        QCOMPARE(d.sMapAlert, have ? QStringLiteral("Alert text") : QString());
        // Holds in all rows: the ready item is built with "False", and otherwise the flag is reset
        // from the true that soil() gave it.
        QVERIFY(!d.bMapFree);
        QVERIFY(!mgr->pCheckLib);
    }

    // The three content checks return 0 for the user "default" before any web call. signedIn() is
    // not used here, as no login may take place.
    void defaultUserAsksNothing()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("default"), {kWebUnit + QStringLiteral("|Car|")});
        pointAt(m_web);
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO dev = mgr->GetUserProfile(QStringLiteral("default"))->vDevices.first();
        QString out;
        QCOMPARE(mgr->CheckContentPurhase(QStringLiteral("default"), dev, out), 0);
        QCOMPARE(mgr->CheckSpecifiedContentUpdate(QStringLiteral("default"), dev, out), 0);
        QCOMPARE(mgr->CheckWebContetnt(QStringLiteral("default"), dev), 0);
        QVERIFY(m_web.requests(100).isEmpty());
        // The software check does ask.
        m_web.setRoute(kSoftware, soap(noUpdateDoc()));
        // Software updates do not depend on an account, so this check sends its request for
        // "default" as well and returns 0 only because the reply offers nothing.
        QCOMPARE(mgr->CheckDevSoftwareUpdate(QStringLiteral("default"), dev, out), 0);
        QCOMPARE(requestsTo(m_web, kSoftware).size(), 1);
    }

    // The block column says what becomes of the "old" markers: "reset" clears them, "filled"
    // replaces them with the reply's values and "old" leaves them alone. The rows column is the
    // number of entries expected in the Unlocks table afterwards.
    void namedContent_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("block"); // "reset", "filled", "old"
        QTest::addColumn<int>("rows");
        // A free download is recorded as a row in Unlocks while the entry's own block is cleared.
        // An offer to buy does the reverse: it fills the block and adds no row. Both return 32.
        QTest::newRow("free download") << contentAvailableDoc(QStringLiteral("DL"), QStringLiteral("False"), QStringLiteral("Gift")) << 0 << 32 << "reset" << 1;
        QTest::newRow("offer to buy") << contentAvailableDoc(QString(), QStringLiteral("False"), QStringLiteral("Buy")) << 0 << 32 << "filled" << 0;
        // Differs from the offer above only in "True" instead of "False", and that alone turns the
        // result from 32 into 0.
        QTest::newRow("free, nothing to fetch") << contentAvailableDoc(QString(), QStringLiteral("True"), QStringLiteral("Buy")) << 0 << 0 << "reset" << 0;
        // The reason is compared with its case: "buy" is not "Buy" and gives no offer.
        QTest::newRow("another reason") << contentAvailableDoc(QString(), QStringLiteral("False"), QStringLiteral("buy")) << 0 << 0 << "reset" << 0;
        QTest::newRow("unreadable") << QStringLiteral("<Reply><SN>x</SN></Reply>") << 0 << 0 << "reset" << 0;
        // Unlike the software and purchase checks, a failed call returns 0 here instead of 128 and
        // leaves the earlier findings in place.
        QTest::newRow("failed") << contentAvailableDoc(QStringLiteral("DL"), QStringLiteral("False"), QStringLiteral("Gift")) << 500 << 0 << "old" << 0;
    }

    void namedContent()
    {
        QFETCH(QString, document);
        QFETCH(int, status);
        QFETCH(int, result);
        QFETCH(QString, block);
        QFETCH(int, rows);
        Rig rig;
        auto mgr = signedIn(rig);
        QVERIFY(mgr);
        Reply reply = soap(document);
        reply.status = status;
        m_web.setRoute(kContentAvailable, reply);
        QString out;
        const ZWUserProfile::DEVINFO given = entry(mgr.get());
        // soil() leaves this version empty, which is the condition for the 1.0 expected in the
        // request below.
        QVERIFY(given.sPhantomVersion.isEmpty());
        QCOMPARE(mgr->CheckSpecifiedContentUpdate(QStringLiteral("alice"), given, out), result);
        const auto sent = requestsTo(m_web, kContentAvailable);
        QCOMPARE(field(sent.first(), QStringLiteral("Content")), QStringLiteral("tndb_phantomalerts_premium"));
        QCOMPARE(field(sent.first(), QStringLiteral("Major")) + '.' + field(sent.first(), QStringLiteral("Minor")),
                 QStringLiteral("1.0"));
        QCOMPARE(field(sent.first(), QStringLiteral("SN")), kWebUnit);
        const ZWUserProfile::DEVINFO &d = entry(mgr.get());
        if (block == QLatin1String("filled")) {
            QCOMPARE(d.sPhantomDes, QStringLiteral("Alert pack"));
            QCOMPARE(d.sPhantomRedirect, QStringLiteral("http://shop/alerts"));
            QCOMPARE(d.nPhantomSize, 77);
            // An offer to buy has no download key yet, so the field must be empty rather than keep
            // its "old".
            QVERIFY(d.sPhantomKey.isEmpty());
            QCOMPARE(d.sPhantomNewVersion, QStringLiteral("3.2"));
            QVERIFY(!d.bPhantomFree);
            QCOMPARE(d.sPhantomMessage, QStringLiteral("Offer"));
        } else {
            // The same comparisons serve both remaining cases: the text is "old" when the block
            // must be untouched and empty when it must be cleared, and the size is 1 or 0 to
            // match.
            const QString text = block == QLatin1String("old") ? QStringLiteral("old") : QString();
            QCOMPARE(d.sPhantomDes, text);
            QCOMPARE(d.sPhantomKey, text);
            QCOMPARE(d.sPhantomMessage, text);
            QCOMPARE(d.nPhantomSize, block == QLatin1String("old") ? 1 : 0);
        }
        QCOMPARE(sqlite3(rig.deviceDb(), "select count(*) from Unlocks;"), QByteArray::number(rows));
        // The row ties the download to the device's serial and to the account alice, and the
        // reply's reason "Gift" ends up in the detail column.
        if (rows)
            QCOMPARE(sqlite3(rig.deviceDb(), "select id, name, sn, account, sync, category, version, detail from Unlocks;"),
                     "1|Alert pack|" + kWebUnit.toLatin1() + "|alice|1|1|3.2|Gift");
        QVERIFY(!mgr->pCheckLib);
    }

    void manualDeviceCheck_data()
    {
        QTest::addColumn<int>("softwareStatus");
        QTest::addColumn<int>("purchaseStatus");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("purchaseCalls");
        // The flags of all four checks are combined: 2 for software, 4 for the purchase, 16 with
        // the web content and 32 for the named content make 54.
        QTest::newRow("everything") << 0 << 0 << kWebUnit << 54 << 1;
        // A failed software check ends the sequence with 128 at once, so the purchase service is
        // not asked.
        QTest::newRow("software failed") << 500 << 0 << kWebUnit << 128 << 0;
        // The software update was found before the purchase check failed, yet the result is plain
        // 128 and not 2 + 128: a failure replaces the flags collected so far.
        QTest::newRow("purchase failed") << 0 << 500 << kWebUnit << 128 << 1;
        // A serial that is not in the profile gives 0 without a purchase request, but the result
        // is still announced with that serial.
        QTest::newRow("unknown serial") << 0 << 0 << "0783FFFF0009" << 0 << 0;
    }

    void manualDeviceCheck()
    {
        QFETCH(int, softwareStatus);
        QFETCH(int, purchaseStatus);
        QFETCH(QString, sn);
        QFETCH(int, result);
        QFETCH(int, purchaseCalls);
        Rig rig;
        auto mgr = signedIn(rig);
        QVERIFY(mgr);
        Reply software = soap(updateDoc(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("SWKEY")));
        software.status = softwareStatus;
        Reply purchase = soap(updateDoc(QStringLiteral("2013"), QStringLiteral("4"), QStringLiteral("MAPKEY")));
        purchase.status = purchaseStatus;
        m_web.setRoute(kSoftware, software);
        m_web.setRoute(kPurchase, purchase);
        m_web.setRoute(kWebContent, soap(webContentDoc({QStringLiteral("Maps A")})));
        m_web.setRoute(kContentAvailable, soap(contentAvailableDoc(QString(), QStringLiteral("False"), QStringLiteral("Buy"))));
        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroadcastUpdate);
        QCOMPARE(mgr->CheckDevUpdate(QStringLiteral("alice"), sn), result);
        QCOMPARE(requestsTo(m_web, kPurchase).size(), purchaseCalls);
        // A failure is reported by the return value alone. Any other result, 0 included, is
        // broadcast exactly once with the serial asked for.
        if (result == 128) {
            QCOMPARE(update.size(), 0);
        } else {
            QCOMPARE(update.size(), 1);
            QCOMPARE(update.first().at(0).toInt(), result);
            QCOMPARE(update.first().at(1).toString(), sn);
        }
        // A manual check writes no "UpdateTime", so it does not put off the next check of the
        // update thread, which goes by that setting.
        QVERIFY(ZWConfigureMgr::getInstance()->getValue(QStringLiteral("UpdateTime"), 0).isEmpty());
        QVERIFY(!mgr->pCheckLib);
        // A user without profile: 0, announced.
        QCOMPARE(mgr->CheckDevUpdate(QStringLiteral("nobody"), kWebUnit), 0);
    }

    void passThroughsWithoutFacade()
    {
        Rig rig;
        auto mgr = Rig::manager();
        // The facade is deleted by hand and the pointer set to null, as the manager tests pLib for
        // null and would otherwise use a destroyed object.
        delete mgr->pLib;
        mgr->pLib = nullptr;
        // Created before the first call, so that the failure line of unZipFile() falls within what
        // it catches.
        LogTail log;
        QVERIFY(!mgr->unZipFile(QStringLiteral("a.zip"), QStringLiteral("dir")));
        QVERIFY(log.text().contains("[ZWCtrlMgr][unZipFile] ***fail***"));
        QVERIFY(!mgr->DownloadUpdates(QStringLiteral("k")));
        QVERIFY(!mgr->InstallUpdates(QStringLiteral("k")));
        // The two aborts return nothing to compare; the test is that they come back when there is
        // no facade to pass the call to.
        mgr->abortDownload();
        mgr->abortInstall();
        QString message;
        // The login needs the facade as well and has to fail with false instead of using the null
        // pointer.
        QVERIFY(!mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), message, true, true));
    }
};

ZW_TEST(TestCtrlWebChecks)
#include "tst_webchecks.moc"
