// Device arrival and removal: the watcher's notices, the re-read on the
// monitor's thread, the lists and flags changed on the GUI thread, and every
// change the comparison finds delivered in order.
#include "DevMonitorWorker.h"
#include "ctrltest.h"
#include "zwtest.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>

using namespace ctrltest;

Q_DECLARE_METATYPE(QList<QStringList>)

namespace {
// "in:SN" / "off:SN" of every broadcast a spy caught.
QStringList broadcasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QStringLiteral("%1:%2")
                   .arg(args.at(0).toInt() == DEV_IN ? QStringLiteral("in") : QStringLiteral("off"),
                        args.at(1).toString());
    return out;
}

ZWUserProfile::DEVINFO dev(const QString &sn)
{
    ZWUserProfile::DEVINFO d;
    d.sSn = sn;
    return d;
}

QVector<ZWUserProfile::DEVINFO> devs(const QStringList &sns)
{
    QVector<ZWUserProfile::DEVINFO> out;
    for (const QString &sn : sns)
        out << dev(sn);
    return out;
}
} // namespace

class TestCtrlDevMonitor : public QObject
{
    Q_OBJECT

private slots:
    void changes_data()
    {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList() << QStringList() << QStringList();
        QTest::newRow("same") << QStringList{"A", "B"} << QStringList{"B", "A"} << QStringList();
        QTest::newRow("one in") << QStringList() << QStringList{"A"} << QStringList{"in:A"};
        QTest::newRow("two in") << QStringList{"A"} << QStringList{"B", "A", "C"} << QStringList{"in:B", "in:C"};
        QTest::newRow("swap") << QStringList{"A", "B"} << QStringList{"A", "C"} << QStringList{"off:B", "in:C"};
        QTest::newRow("all out") << QStringList{"A", "B"} << QStringList() << QStringList{"off:A", "off:B"};
        QTest::newRow("same serial twice") << QStringList{"A", "A"} << QStringList{"A"} << QStringList{"off:A"};
    }

    void changes()
    {
        QFETCH(QStringList, known);
        QFETCH(QStringList, found);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const auto &c : DevMonitorWorker::changes(devs(known), devs(found)))
            got << (c.first == DEV_IN ? QStringLiteral("in:") : QStringLiteral("off:")) + c.second;
        QCOMPARE(got, expected);
    }

    void metaTypes()
    {
        ZWCtrlMgr::registerControlTypes();
        QVERIFY(QMetaType::fromName("ZWUserProfile::DEVINFO").isValid());
        QVERIFY(QMetaType::fromName("QVector<ZWUserProfile::DEVINFO>").isValid());
        QVERIFY(QMetaType::fromName("USBNotification::USBNOTIFYINFO").isValid());
        ZWUserProfile::DEVINFO d;
        d.sSn = QStringLiteral("SN1");
        d.nMapSize = 5;
        const QVariant v = QVariant::fromValue(d);
        QCOMPARE(v.value<ZWUserProfile::DEVINFO>().sSn, QStringLiteral("SN1"));
        QCOMPARE(v.value<ZWUserProfile::DEVINFO>().nMapSize, 5);
    }

    // Steps of plugging and pulling: each step is the units present
    // ("A!" present but failing to connect); the broadcasts each step gives.
    void arrivalAndRemoval_data()
    {
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QList<QStringList>>("steps");
        QTest::addColumn<QList<QStringList>>("expected");
        QTest::newRow("one in") << QStringList() << QList<QStringList>{{"A"}} << QList<QStringList>{{"in:0790SNA"}};
        QTest::newRow("one out") << QStringList{"A"} << QList<QStringList>{{}} << QList<QStringList>{{"off:0790SNA"}};
        QTest::newRow("two at once") << QStringList() << QList<QStringList>{{"A", "B"}}
                                     << QList<QStringList>{{"in:0790SNA", "in:0790SNB"}};
        QTest::newRow("swap") << QStringList{"A"} << QList<QStringList>{{"B"}}
                              << QList<QStringList>{{"off:0790SNA", "in:0790SNB"}};
        QTest::newRow("two out in a row") << QStringList{"A", "B"} << QList<QStringList>{{"A"}, {}}
                                          << QList<QStringList>{{"off:0790SNB"}, {"off:0790SNA"}};
        QTest::newRow("fails to connect") << QStringList{"A", "B"} << QList<QStringList>{{"A!"}, {"A"}}
                                          << QList<QStringList>{{"off:0790SNA", "off:0790SNB"}, {"in:0790SNA"}};
    }

    void arrivalAndRemoval()
    {
        QFETCH(QStringList, atStart);
        QFETCH(QList<QStringList>, steps);
        QFETCH(QList<QStringList>, expected);
        Rig rig;
        const QStringList names{"A", "B"};
        for (const QString &name : names) {
            rig.addUnit(name, QStringLiteral("0790SN") + name);
            if (!atStart.contains(name))
                rig.unplug(name);
        }
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("0790SNA|Car|"), QStringLiteral("0790SNB|Van|")});
        auto mgr = Rig::manager();
        QCOMPARE(serials(mgr->GetDevList()).size(), atStart.size());
        QSignalSpy changed(mgr.get(), &ZWCtrlMgr::BroardcastDevChange);
        QSignalSpy refreshed(mgr->pDevMonitor, &DevMonitorThread::Refreshed);
        const QString idFile = QStringLiteral("/SYS/USBTRANS/Unit_ID.dat");

        for (int s = 0; s < steps.size(); ++s) {
            QStringList present;
            for (const QString &name : names) {
                const bool there = steps.at(s).contains(name) || steps.at(s).contains(name + "!");
                const bool broken = steps.at(s).contains(name + "!");
                if (there && !QFileInfo::exists(rig.unitPath(name)))
                    rig.plug(name);
                if (!there && QFileInfo::exists(rig.unitPath(name)))
                    rig.unplug(name);
                // A serial whose product id is not supported: the unit is
                // listed but cannot be connected.
                const QString id = rig.unitPath(name) + idFile;
                QByteArray identity = readFile(id);
                if (broken)
                    identity.replace("0790SN", "0100SN");
                else
                    identity.replace("0100SN", "0790SN");
                if (there)
                    QVERIFY(writeFile(id, identity));
                if (there && !broken)
                    present << QStringLiteral("0790SN") + name;
            }
            changed.clear();
            refreshed.clear();
            // The watcher notices the folders; a step where only a unit's
            // files changed shows it nothing, so the notice is given here.
            QSignalSpy notices(mgr->pUSBMonitor, &USBMonitor::NotifyDev);
            mgr->pUSBMonitor->watcher()->poll();
            if (notices.isEmpty())
                mgr->slotsNotifyDev(USBNotification::USBNOTIFYINFO());
            // One re-read per notice.
            QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), qMax(1, int(notices.size())), 20000);
            QTRY_COMPARE(broadcasts(changed), expected.at(s));
            // Nothing more follows: a re-read asked for now comes after any
            // the step caused, and finds nothing new.
            const qsizetype before = refreshed.size();
            mgr->slotsNotifyDev(USBNotification::USBNOTIFYINFO());
            QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), before + 1, 20000);
            QCOMPARE(broadcasts(changed), expected.at(s));
            QCOMPARE(serials(mgr->GetDevList()), present);
            const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
            QCOMPARE(alice->vDevices.at(0).bConnected, present.contains(QStringLiteral("0790SNA")));
            QCOMPARE(alice->vDevices.at(1).bConnected, present.contains(QStringLiteral("0790SNB")));
        }
    }

    // An arrival refreshes the first entry of the serial in every profile;
    // the re-read runs on the monitor's thread, the lists change and the
    // broadcast goes out on the GUI thread, which keeps running meanwhile.
    void threadsOfARefresh()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("A"), QStringLiteral("0790SNA"));
        rig.unplug(QStringLiteral("A"));
        rig.addProfile(QStringLiteral("alice"), {QStringLiteral("0790SNX|Other|"), QStringLiteral("0790SNA|Mine|")});
        rig.addProfile(QStringLiteral("bob"), {QStringLiteral("0790SNA|Shared|")});
        // A settle wait on the GUI thread would stop it this long at least.
        const int settleMs = 2000;
        auto mgr = Rig::manager(settleMs);
        QThread *gui = QThread::currentThread();
        std::atomic<QThread *> workThread{nullptr};
        connect(mgr->pDevMonitor->worker(), &DevMonitorWorker::refreshed, mgr->pDevMonitor,
                [&workThread] { workThread = QThread::currentThread(); }, Qt::DirectConnection);
        QThread *listThread = nullptr;
        QThread *broadcastThread = nullptr;
        int listSizeAtBroadcast = -1;
        connect(mgr->pDevMonitor, &DevMonitorThread::Refreshed, mgr.get(),
                [&] { listThread = QThread::currentThread(); });
        connect(mgr.get(), &ZWCtrlMgr::BroardcastDevChange, this, [&] {
            broadcastThread = QThread::currentThread();
            listSizeAtBroadcast = mgr->GetDevList().size();
        });
        QSignalSpy changed(mgr.get(), &ZWCtrlMgr::BroardcastDevChange);

        // The GUI thread's longest pause while the re-read runs.
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            longest = qMax(longest, now - last);
            last = now;
        });
        rig.plug(QStringLiteral("A"));
        clock.start();
        tick.start();
        mgr->pUSBMonitor->watcher()->poll();
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        tick.stop();

        QCOMPARE(workThread.load(), static_cast<QThread *>(mgr->pDevMonitor));
        QCOMPARE(listThread, gui);
        QCOMPARE(broadcastThread, gui);
        QCOMPARE(listSizeAtBroadcast, 1);
        QVERIFY2(longest < settleMs, QByteArray::number(longest).constData());

        const ZWUserProfile *alice = mgr->GetUserProfile(QStringLiteral("alice"));
        QVERIFY(alice->vDevices.at(0).sDrv.isEmpty());
        QVERIFY(!alice->vDevices.at(0).bConnected);
        const ZWUserProfile::DEVINFO &mine = alice->vDevices.at(1);
        QCOMPARE(mine.sDrv, unit);
        QVERIFY(mine.bConnected);
        QCOMPARE(mine.sModel, mgr->GetDevList().value(0).sModel);
        QVERIFY(QLatin1String(ZWDemoDevice::kUnitFirmware).startsWith(mine.sSwVersion));
        QVERIFY(!mine.sSwVersion.isEmpty());
        QCOMPARE(mine.sName, QStringLiteral("Mine")); // the user's name stays
        const ZWUserProfile::DEVINFO &shared = mgr->GetUserProfile(QStringLiteral("bob"))->vDevices.at(0);
        QCOMPARE(shared.sDrv, unit);
        QVERIFY(shared.bConnected);
        // The monitor wrote the unit's rows through its own connection.
        QCOMPARE(sqlite3(rig.deviceDb(), "select sn from PNDs;"), QByteArray("0790SNA"));
    }

    // The manager goes while a re-read waits: its threads stop at once.
    void destroyStopsThreads()
    {
        Rig rig;
        const int settleMs = 60000;
        auto mgr = Rig::manager(settleMs);
        std::atomic<bool> finished{false};
        connect(mgr->pDevMonitor, &QThread::finished, mgr->pDevMonitor, [&finished] { finished = true; },
                Qt::DirectConnection);
        const LogTail log;
        mgr->slotsNotifyDev(USBNotification::USBNOTIFYINFO());
        // The re-read has begun: its settle wait comes next.
        QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("[DevMonitorThread][Refresh]"), 20000);
        QElapsedTimer clock;
        clock.start();
        mgr.reset();
        QVERIFY(finished);
        // Far less than the settle wait that was under way.
        QVERIFY2(clock.elapsed() < settleMs / 2, QByteArray::number(clock.elapsed()).constData());
    }

    // A volume that is mounted notifies arrival, its unmount removal; so a
    // USB device whose volume comes after the device's own notice is seen.
    void mountChangesNotify()
    {
        QTemporaryDir dir;
        const QString mounts = dir.path() + QStringLiteral("/mountinfo");
        const QByteArray base = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";
        QVERIFY(writeFile(mounts, base));
        ZWCtrlMgr::registerControlTypes();
        USBMonitor monitor(zwDeviceWatcher::Mode::Manual);
        monitor.watcher()->setMountInfoPath(mounts);
        QSignalSpy spy(&monitor, &USBMonitor::NotifyDev);
        monitor.StartNotify();
        monitor.watcher()->poll();
        QCOMPARE(spy.size(), 0);
        QVERIFY(writeFile(mounts, base + "90 22 8:17 / /media/zo/UNIT rw - vfat /dev/sdb1 rw\n"));
        monitor.watcher()->poll();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<USBNotification::USBNOTIFYINFO>().nType, 1);
        QVERIFY(spy.at(0).at(0).value<USBNotification::USBNOTIFYINFO>().sDev.isEmpty());
        QVERIFY(writeFile(mounts, base));
        monitor.watcher()->poll();
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).value<USBNotification::USBNOTIFYINFO>().nType, 0);
        monitor.StopNotify();
        QVERIFY(writeFile(mounts, base + "90 22 8:17 / /media/zo/UNIT rw - vfat /dev/sdb1 rw\n"));
        monitor.watcher()->poll();
        QCOMPARE(spy.size(), 2);
    }
};

ZW_TEST(TestCtrlDevMonitor)
#include "tst_devmonitor.moc"
