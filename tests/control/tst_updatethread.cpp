// The update thread: the due test, the sequence and its flag unions, the
// start, timer and arrival checks on the update thread, switching off,
// stopping, and the sequence while the GUI thread changes the devices.
#include "UpdateMonitorThread.h"
#include "ctrlweb.h"
#include "zwtest.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace ctrltest;
using namespace ctrlweb;

namespace {

const QString kThreadUnitA = QStringLiteral("0783AAAA0001");
const QString kThreadUnitB = QStringLiteral("0783BBBB0002");

void setThreadSetting(const QString &key, const QString &value)
{
    QSettings ini(ZWConfigureMgr::appSettingsPath(), QSettings::IniFormat);
    if (value.isNull())
        ini.remove(key);
    else
        ini.setValue(key, value);
}

QString stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// (flags, serial) of each signal caught.
QStringList caught(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QStringLiteral("%1:%2").arg(args.at(0).toInt()).arg(args.at(1).toString());
    return out;
}

// Returns once the update thread has run everything posted to it before
// the call and every timer of its own due within `ms` (a timer it starts
// later with a longer wait fires after those): a check they would start has
// then been made. False when that does not happen within the deadline.
bool updateThreadPassed(ZWCtrlMgr *mgr, int ms)
{
    QAbstractEventDispatcher *loop = nullptr;
    if (!QTest::qWaitFor([&] { return mgr->pUpdateThread && (loop = QAbstractEventDispatcher::instance(mgr->pUpdateThread)); },
                         20000))
        return false;
    auto fired = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        loop, [fired, ms] { QTimer::singleShot(ms, Qt::PreciseTimer, [fired] { fired->store(true); }); },
        Qt::QueuedConnection);
    return QTest::qWaitFor([fired] { return fired->load(); }, 20000);
}

} // namespace

class TestCtrlUpdateThread : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

    // A manager with alice signed in and active; the login's request is
    // forgotten.
    std::unique_ptr<ZWCtrlMgr> signedIn(Rig &rig, const QStringList &rows)
    {
        rig.addProfile(QStringLiteral("alice"), rows);
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("UT-secret"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        if (!mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), message, false, true))
            return nullptr;
        m_web.clearRequests();
        return mgr;
    }

    // Nothing found anywhere, for the services not under test.
    void quietRoutes()
    {
        m_web.setRoute(kSoftware, soap(noUpdateDoc()));
        m_web.setRoute(kPurchase, soap(noUpdateDoc()));
        m_web.setRoute(kWebContent, soap(webContentDoc({})));
        m_web.setRoute(kContentAvailable, soap(contentAvailableDoc(QString(), QStringLiteral("True"), QStringLiteral("none"))));
    }

private slots:
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    void init() { QVERIFY(m_web.reset()); }

    void dueTest_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("appoint");
        QTest::addColumn<bool>("due");
        const QDateTime now = QDateTime::currentDateTime();
        QTest::newRow("missing") << QString() << true << true;
        QTest::newRow("does not parse") << "yesterday" << true << true;
        QTest::newRow("an hour ago") << stamp(now.addSecs(-3600)) << true << false;
        QTest::newRow("a minute short of a day") << stamp(now.addSecs(-86340)) << true << false;
        QTest::newRow("a day and a minute") << stamp(now.addSecs(-86460)) << true << true;
        QTest::newRow("in the future") << stamp(now.addDays(2)) << true << false;
        QTest::newRow("not asked") << stamp(now) << false << true;
    }

    void dueTest()
    {
        QFETCH(QString, stored);
        QFETCH(bool, appoint);
        QFETCH(bool, due);
        Rig rig;
        auto mgr = Rig::manager();
        setThreadSetting(QStringLiteral("UpdateTime"), stored);
        UpdateMonitorThread thread(mgr.get(), false);
        QCOMPARE(thread.AppointTime(appoint), due);
    }

    // Two devices, the first with software, the second with a purchase:
    // 2, 4 and 6; with a newer program as well 3, 5 and 7. All on the update
    // thread; each device's findings are in its entry when its flags arrive.
    void flagUnions_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QStringList>("updates");
        QTest::addColumn<int>("tray");
        QTest::newRow("devices") << false << QStringList({"2:" + kThreadUnitA, "4:" + kThreadUnitB}) << 6;
        QTest::newRow("and program") << true << QStringList({"1:", "3:" + kThreadUnitA, "5:" + kThreadUnitB}) << 7;
    }

    void flagUnions()
    {
        QFETCH(bool, newer);
        QFETCH(QStringList, updates);
        QFETCH(int, tray);
        Rig rig;
        auto mgr = signedIn(rig, {kThreadUnitA + QStringLiteral("|A|PA"), kThreadUnitB + QStringLiteral("|B|PB")});
        QVERIFY(mgr);
        quietRoutes();
        m_web.setRoute(kSoftware, QList<Reply>{soap(newer ? updateDoc(QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("ZWKEY"))
                                                          : noUpdateDoc()),
                                               soap(updateDoc(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("SWKEY"))),
                                               soap(noUpdateDoc())});
        m_web.setRoute(kPurchase, QList<Reply>{soap(noUpdateDoc()),
                                               soap(updateDoc(QStringLiteral("2013"), QStringLiteral("2"), QStringLiteral("MAPKEY")))});
        mgr->setUpdateDelays(10, 600000, 600000);

        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroadcastUpdate);
        QSignalSpy trayed(mgr.get(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        // What the GUI thread sees in the records when a device's flags arrive.
        QStringList seen;
        connect(mgr.get(), &ZWCtrlMgr::BroadcastUpdate, this, [&](int, QString sn) {
            if (sn.isEmpty()) {
                seen << mgr->selfUpdateInfo.sKey;
                return;
            }
            const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
            const ZWUserProfile::DEVINFO &entry = alice->vDevices.at(mgr->GetDevIndex(QStringLiteral("alice"), sn));
            seen << entry.sSwKey + QLatin1Char('/') + entry.sMapKey;
        });
        QList<QThread *> threads;
        mgr->SetActDev(QStringLiteral("alice"), kThreadUnitA, true);
        QVERIFY(mgr->pUpdateThread);
        connect(mgr->pUpdateThread, &UpdateMonitorThread::InvokeCheckUpdate, this,
                [&] { threads << QThread::currentThread(); }, Qt::DirectConnection);

        QTRY_COMPARE_WITH_TIMEOUT(trayed.size(), 1, 20000);
        QCOMPARE(trayed.first().at(0).toInt(), tray);
        QVERIFY(trayed.first().at(1).toString().isEmpty());
        QCOMPARE(caught(update), updates);
        QStringList expected{QStringLiteral("SWKEY/"), QStringLiteral("/MAPKEY")};
        if (newer)
            expected.prepend(QStringLiteral("ZWKEY"));
        QCOMPARE(seen, expected);
        QCOMPARE(threads, QList<QThread *>({mgr->pUpdateThread, mgr->pUpdateThread}));
        QVERIFY(!mgr->pCheckLib);
        QCOMPARE(mgr->selfUpdateInfo.bHaveUpdate, newer);
        QCOMPARE(mgr->selfUpdateInfo.sNewVersion, newer ? QStringLiteral("2.6") : QString());
        QVERIFY(!ZWConfigureMgr::getInstance()->getValue(QStringLiteral("UpdateTime"), 0).isEmpty());
        // The own program is asked for first, with the running version.
        const auto sent = requestsTo(m_web, kSoftware);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(field(sent.at(0), QStringLiteral("SN")), QStringLiteral("9901000000003"));
        QCOMPARE(field(sent.at(1), QStringLiteral("SN")), kThreadUnitA);
        QCOMPARE(field(sent.at(2), QStringLiteral("SN")), kThreadUnitB);
        mgr->exitUpdateThread();
        QVERIFY(!mgr->pUpdateThread);
    }

    // Switched off, or nobody signed in: no web call and no signal from the
    // start check, the timer or an arrival.
    void nothingWhenOffOrNobody_data()
    {
        QTest::addColumn<bool>("off");
        QTest::newRow("op-never") << true;
        QTest::newRow("default user") << false;
    }

    void nothingWhenOffOrNobody()
    {
        QFETCH(bool, off);
        Rig rig;
        rig.addProfile(QStringLiteral("default"), {kThreadUnitA + QStringLiteral("|A|")});
        auto mgr = signedIn(rig, {kThreadUnitA + QStringLiteral("|A|PA")});
        QVERIFY(mgr);
        quietRoutes();
        if (off)
            mgr->SetUpdateOption(0);
        else
            mgr->SetActUser(QStringLiteral("default"));
        if (off)
            QCOMPARE(ZWConfigureMgr::getInstance()->getValue(QStringLiteral("UpdateOption"), 0), QStringLiteral("op-never"));
        mgr->setUpdateDelays(10, 50, 10);
        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroadcastUpdate);
        QSignalSpy trayed(mgr.get(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        mgr->SetActDev(mgr->pActProfile->sUser, kThreadUnitA, true);
        mgr->slotsDevChange(DEV_IN, kThreadUnitA);
        QVERIFY(updateThreadPassed(mgr.get(), 400)); // the start check, ticks and the arrival
        QVERIFY(m_web.requests(200).isEmpty());
        QCOMPARE(update.size(), 0);
        QCOMPARE(trayed.size(), 0);
    }

    // A user without devices: the newer program is announced and recorded,
    // the tray gets 0, and with no "UpdateTime" written the next tick asks
    // again.
    void userWithoutDevices()
    {
        Rig rig;
        auto mgr = signedIn(rig, {});
        QVERIFY(mgr);
        m_web.setRoute(kSoftware, soap(updateDoc(QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("ZWKEY"), QStringLiteral("New"))));
        mgr->setUpdateDelays(600000, 150, 600000);
        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroadcastUpdate);
        QSignalSpy trayed(mgr.get(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        mgr->restratUpdateThread();
        QTRY_VERIFY_WITH_TIMEOUT(trayed.size() >= 2, 20000);
        mgr->exitUpdateThread();
        QCOMPARE(trayed.first().at(0).toInt(), 0);
        QCOMPARE(update.first().at(0).toInt(), 1);
        QVERIFY(update.first().at(1).toString().isEmpty());
        QCOMPARE(mgr->selfUpdateInfo.sDes, QStringLiteral("New"));
        QCOMPARE(mgr->selfUpdateInfo.nSize, 4096);
        QVERIFY(ZWConfigureMgr::getInstance()->getValue(QStringLiteral("UpdateTime"), 0).isEmpty());
        QVERIFY(requestsTo(m_web, kSoftware).size() >= 2);
    }

    // A failed own-program check sets no flag 1.
    void failedOwnCheckAddsNothing()
    {
        Rig rig;
        auto mgr = signedIn(rig, {kThreadUnitA + QStringLiteral("|A|PA")});
        QVERIFY(mgr);
        quietRoutes();
        Reply busy = soap(noUpdateDoc());
        busy.status = 500;
        m_web.setRoute(kSoftware, QList<Reply>{busy, soap(noUpdateDoc())});
        mgr->setUpdateDelays(10, 600000, 600000);
        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroadcastUpdate);
        QSignalSpy trayed(mgr.get(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        mgr->SetActDev(QStringLiteral("alice"), kThreadUnitA, true);
        QTRY_COMPARE_WITH_TIMEOUT(trayed.size(), 1, 20000);
        QCOMPARE(caught(update), QStringList({"0:" + kThreadUnitA}));
        QCOMPARE(trayed.first().at(0).toInt(), 0);
    }

    // An arrival waits on the update thread and then checks only when due;
    // a removal does nothing.
    void arrivalCheck()
    {
        Rig rig;
        auto mgr = signedIn(rig, {kThreadUnitA + QStringLiteral("|A|PA")});
        QVERIFY(mgr);
        quietRoutes();
        mgr->setUpdateDelays(600000, 600000, 100);
        mgr->restratUpdateThread();
        QList<QThread *> threads;
        connect(mgr->pUpdateThread, &UpdateMonitorThread::InvokeTrayCheckUpdate, this,
                [&] { threads << QThread::currentThread(); }, Qt::DirectConnection);

        setThreadSetting(QStringLiteral("UpdateTime"), stamp(QDateTime::currentDateTime().addSecs(-60)));
        mgr->slotsDevChange(DEV_IN, kThreadUnitA);
        mgr->slotsDevChange(DEV_OFF, kThreadUnitA);
        QVERIFY(updateThreadPassed(mgr.get(), 500)); // the arrival's check
        QVERIFY(m_web.requests(100).isEmpty()); // not due

        setThreadSetting(QStringLiteral("UpdateTime"), stamp(QDateTime::currentDateTime().addDays(-2)));
        mgr->slotsDevChange(DEV_OFF, kThreadUnitA);
        QVERIFY(updateThreadPassed(mgr.get(), 400)); // where an arrival's check would be
        QVERIFY(m_web.requests(100).isEmpty());
        mgr->slotsDevChange(DEV_IN, kThreadUnitA);
        QTRY_COMPARE_WITH_TIMEOUT(threads.size(), 1, 20000);
        QCOMPARE(threads.first(), mgr->pUpdateThread);
        QCOMPARE(requestsTo(m_web, kSoftware).size(), 2);
        mgr->exitUpdateThread();
    }

    // The stop comes first: a running check is finished, the devices are
    // not checked, and the thread is gone when the call returns.
    void exitWaitsForRunningCheck()
    {
        Rig rig;
        auto mgr = signedIn(rig, {kThreadUnitA + QStringLiteral("|A|PA")});
        QVERIFY(mgr);
        quietRoutes();
        m_web.setRoute(kSoftware, soap(updateDoc(QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("ZWKEY")), 1500));
        mgr->setUpdateDelays(10, 600000, 600000);
        mgr->SetActDev(QStringLiteral("alice"), kThreadUnitA, true);
        QPointer<UpdateMonitorThread> thread = mgr->pUpdateThread;
        QTRY_VERIFY_WITH_TIMEOUT(!m_web.requests(0).isEmpty(), 20000);
        mgr->exitUpdateThread();
        QVERIFY(!thread);
        QVERIFY(!mgr->pUpdateThread);
        const auto sent = m_web.requests(100);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().outcome, QStringLiteral("complete"));
        QTRY_VERIFY(mgr->selfUpdateInfo.bHaveUpdate); // the finished check's findings
        QVERIFY(!mgr->pCheckLib);
    }

    void exitDropsPendingArrival()
    {
        Rig rig;
        auto mgr = signedIn(rig, {kThreadUnitA + QStringLiteral("|A|PA")});
        QVERIFY(mgr);
        quietRoutes();
        // The arrival's wait is long, so the stop surely comes within it.
        mgr->setUpdateDelays(600000, 600000, 20000);
        mgr->restratUpdateThread();
        QVERIFY(updateThreadPassed(mgr.get(), 0)); // in its event loop: the arrival is taken
        mgr->slotsDevChange(DEV_IN, kThreadUnitA);
        QVERIFY(updateThreadPassed(mgr.get(), 0)); // the arrival's wait runs
        QPointer<UpdateMonitorThread> thread = mgr->pUpdateThread;
        mgr->exitUpdateThread();
        QVERIFY(!thread); // ended and deleted: its timers cannot fire any more
        QVERIFY(m_web.requests(100).isEmpty());
    }

    // The sequence works on its copy while the GUI thread registers
    // devices and flips their connection flags; then a removal stops it.
    void sequenceWhileGuiChangesDevices()
    {
        Rig rig;
        QStringList rows;
        for (int i = 0; i < 3; ++i)
            rows << QStringLiteral("07830000000%1|D%1|P%1").arg(i);
        auto mgr = signedIn(rig, rows);
        QVERIFY(mgr);
        m_web.setRoute(kSoftware, QList<Reply>{soap(noUpdateDoc(), 40),
                                               soap(updateDoc(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("SWKEY")), 40)});
        m_web.setRoute(kPurchase, soap(noUpdateDoc(), 40));
        m_web.setRoute(kWebContent, soap(webContentDoc({}), 40));
        m_web.setRoute(kContentAvailable, soap(contentAvailableDoc(QString(), QStringLiteral("True"), QStringLiteral("none")), 40));
        m_web.setRoute(kRegister, soap(QStringLiteral("<ZephraneGPS><User><Status>SUCCESS</Status></User><Products><Item>"
                                                      "<PNDtoken>NEW</PNDtoken></Item></Products></ZephraneGPS>")));
        mgr->setUpdateDelays(10, 600000, 600000);
        QSignalSpy update(mgr.get(), &ZWCtrlMgr::BroadcastUpdate);
        mgr->SetActDev(QStringLiteral("alice"), QStringLiteral("078300000000"), true);

        int added = 0;
        while (update.size() < 2 && added < 40) {
            const int asked = m_web.requests(0).size();
            ZWUserProfile::DEVINFO dev;
            dev.sSn = QStringLiteral("0790%1").arg(added++, 8, 10, QLatin1Char('0'));
            dev.sName = QStringLiteral("N");
            dev.sSwVersion = QStringLiteral("1.0");
            QVERIFY(mgr->RegDev(QStringLiteral("alice"), dev));
            QVector<ZWUserProfile::DEVINFO> plugged;
            if (added % 2)
                plugged << dev;
            mgr->UpdateAllDevState(plugged);
            // The next change comes after the sequence's next web call.
            QVERIFY(QTest::qWaitFor([&] { return update.size() >= 2 || m_web.requests(0).size() > asked; }, 20000));
        }
        QTRY_VERIFY_WITH_TIMEOUT(update.size() >= 1, 20000);
        mgr->RemoveDev(QStringLiteral("alice"), mgr->GetUserProfile(QStringLiteral("alice"))->vDevices.at(2));
        QVERIFY(!mgr->pUpdateThread);
        QCoreApplication::processEvents();
        // Only devices of the copy were checked, in their order.
        const QStringList got = caught(update);
        QVERIFY(!got.isEmpty());
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got.at(i), QStringLiteral("2:07830000000%1").arg(i));
        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        QCOMPARE(alice->vDevices.first().sSwKey, QStringLiteral("SWKEY"));
        QCOMPARE(alice->vDevices.size(), 2 + added);
    }
};

ZW_TEST(TestCtrlUpdateThread)
#include "tst_updatethread.moc"
