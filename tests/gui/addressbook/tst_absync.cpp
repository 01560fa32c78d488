// The page's Sync command end to end: the gates that refuse a sync (device
// models without the feature, a software update the stand-in offers, a
// failed check, no internet, a device that is not connected, a declined
// confirmation), each with its message, the Sync button and the update
// thread; and real runs against a demo unit from the tools' generator with
// the stand-in geocoder: what reaches the unit (read back through a fresh
// facade), the reports in their order, the tree filled again, the entry
// count stored in data/device.db (read with the sqlite3 shell), a local
// book that cannot be written (read-only, or on a full tmpfs) and its text
// in the four languages, this computer's temporary folder failing under an
// .abx unit's run (full, read-only, removed) and no copy of the unit's book
// left in it, a first read that fails, a device name shown as typed, and a
// picture of the confirmation.
#include "zwtest.h"

#include "commandtest.h"
#include "ctrlweb.h"
#include "zwctrlmgraccess.h"
#include "zwtmpfs.h"

#include "SyncProgressbar.h"
#include "ZWMessageBox.h"
#include "zepUtility.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTranslator>

#include <atomic>

#include <functional>

using namespace commandtest;
using pagetest::PageFixture;
using synctest::mgr;
using synctest::programDir;

Q_DECLARE_METATYPE(ZWDeviceFault::Kind)

namespace {

const char *const kInternetText =
    "Unable to validate addresses. Please check your internet connection and try again.";
const char *const kServiceText = "A server error has prevented your newly added address(es) from syncing/validating "
                                 "at this time.\nPlease try again in 24 hours.";

// What a run leaves on the page besides its boxes: the tree filled again
// and the unit's entry count stored.
struct RunTraces
{
    explicit RunTraces(PageFixture &f)
        : treeRebuilds(f.tree()->model(), &QAbstractItemModel::modelReset),
          countsStored(mgr(), &ZWCtrlMgr::UpdatePoiNumber)
    {
    }
    QSignalSpy treeRebuilds;
    QSignalSpy countsStored;
};

// The unit as the page's device: connected, named "Car", of a model with
// the address-book feature unless pid says otherwise. The signed-in user's
// profile, when it holds the unit, names it so too, as the page's record
// comes from there.
ZWUserProfile::DEVINFO unitInfo(int pid = 800, bool connected = true, const QString &name = QStringLiteral("Car"))
{
    ZWUserProfile::DEVINFO dev;
    dev.sSn = serial();
    dev.sName = name;
    dev.sModel = QStringLiteral("Z5");
    dev.sSwVersion = QStringLiteral("5.10");
    dev.nPid = pid;
    dev.bConnected = connected;
    if (ZWUserProfile *profile = mgr()->pActProfile) {
        for (ZWUserProfile::DEVINFO &entry : profile->vDevices)
            if (entry.sSn == dev.sSn)
                entry.sName = name;
    }
    return dev;
}

// The device software check's replies: "none", "offer" (an update with a
// key) or "fail" (status 500).
WebStandIn::Reply softwareReply(const QString &kind)
{
    if (kind == QLatin1String("offer"))
        return ctrlweb::soap(ctrlweb::updateDoc(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("SWKEY")));
    WebStandIn::Reply reply = ctrlweb::soap(ctrlweb::noUpdateDoc());
    if (kind == QLatin1String("fail"))
        reply.status = 500;
    return reply;
}

QStringList boxesOf(const PageFixture &f)
{
    QStringList out;
    for (const pagetest::Shown::Box &b : f.shown.boxes)
        out << describeBox(b, f);
    return out;
}

// Whether the device monitor lists the unit (by its serial).
bool unitListed()
{
    for (const ZWUserProfile::DEVINFO &dev : mgr()->GetDevList()) {
        if (dev.sSn == serial())
            return true;
    }
    return false;
}

// Every file under root (relative path) with the md5 of its bytes.
QMap<QString, QByteArray> fileDigests(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        out.insert(QDir(root).relativeFilePath(path), QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
    return out;
}

QString deviceDb()
{
    return programDir() + QStringLiteral("/data/device.db");
}

} // namespace

class SyncTest : public QObject
{
    Q_OBJECT

private:
    synctest::Geocoder m_geo;

    // Probes and geocoder in mode (synctest::Geocoder::use), geocoding
    // replies as commandtest::answer, the software check as softwareReply.
    bool serve(const QString &mode, const QStringList &replies = {}, const QString &software = QStringLiteral("none"))
    {
        return answer(m_geo, mode, replies)
               && m_geo.web().setRoute(ctrlweb::kSoftware, softwareReply(software));
    }
    int softwareChecks() { return int(ctrlweb::requestsTo(m_geo.web(), ctrlweb::kSoftware).size()); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_geo.start(), qPrintable(m_geo.errorString()));
        QVERIFY(zwWriteFile(programDir() + QStringLiteral("/webaddr.ini"), m_geo.web().hostPort().toUtf8() + "\n"));
        // A fresh device database: an earlier run's file already has its tables.
        ZWDBProxy::removeDatabase(QStringLiteral("device"));
        QFile::remove(deviceDb());
        QVERIFY(!createDeviceDB().isValid());
    }
    void cleanupTestCase()
    {
        ZWDBProxy::removeDatabase(QStringLiteral("device"));
        QFile::remove(programDir() + QStringLiteral("/webaddr.ini"));
    }

    void cleanup()
    {
        mgr()->exitUpdateThread();
        // A unit of the test gone: its removal reaches no later page.
        QVERIFY(ZWCtrlMgrTestAccess::lookAndSettle(mgr()));
        QVERIFY(!unitListed());
        mgr()->pLib->pndDisconnect(QString());
        ZWDBProxy::removeDatabase(synctest::kConnection);
    }

    // Each gate: the messages (type|text|parent), the main window's calls,
    // whether the software check was asked and the device read, and the
    // Sync button afterwards.
    void gates_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("probes");
        QTest::addColumn<QString>("software");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("checks");
        QTest::addColumn<bool>("syncEnabled");

        const QString unsupported =
            QStringLiteral("0|Your device does not support the address book feature of Stashwell.\n\nAll Stashwell "
                           "addresses will not sync to this device.|page");
        for (int pid : {780, 783, 786, 807})
            QTest::addRow("model %d", pid) << pid << true << "match" << "none" << QStringList{unsupported}
                                           << QStringList{} << 0 << true;
        QTest::newRow("software update first")
            << 800 << true << "match" << "offer"
            << QStringList{"0|A software update is required in order to sync address books.|window"}
            << QStringList{"slotsManualCheckCurUpdate(" + serial() + ")"} << 1 << true;
        QTest::newRow("check failed") << 800 << true << "match" << "fail"
                                      << QStringList{"0|Server is busy. Please try again.|page"} << QStringList{} << 1
                                      << true;
        // Without internet the check is skipped and the sync goes on.
        QTest::newRow("no internet, declined")
            << 800 << true << "nointernet" << "offer" << QStringList{"9|Sync addresses to Car?|window"}
            << QStringList{} << 0 << true;
        QTest::newRow("declined") << 800 << true << "match" << "none" << QStringList{"9|Sync addresses to Car?|window"}
                                  << QStringList{} << 1 << true;
        QTest::newRow("not connected") << 800 << false << "match" << "none"
                                       << QStringList{"0|Please connect your device.|window"} << QStringList{} << 1
                                       << false;
    }
    void gates()
    {
        QFETCH(int, pid);
        QFETCH(bool, connected);
        QFETCH(QString, probes);
        QFETCH(QString, software);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, calls);
        QFETCH(int, checks);
        QFETCH(bool, syncEnabled);
        QVERIFY(pagetest::makeBook(bookRow(QStringLiteral("1;@;Alpha;1 Main St;Irvine;0"))));
        QVERIFY(serve(probes, {}, software));
        synctest::ActiveUser user({QStringLiteral("@")});
        PageFixture f(QStringLiteral("alice"), unitInfo(pid, connected));
        f.shown.answer = 0; // the confirmation declined
        f.owner.calls.clear();
        mgr()->restratUpdateThread();
        QVERIFY(mgr()->pUpdateThread);
        bool disabledMeanwhile = true;
        f.page->setMessageBoxRunner([&](QWidget *parent, const QString &text, int type) {
            disabledMeanwhile = disabledMeanwhile && !f.button("btnSync1")->isEnabled();
            f.shown.boxes.append({text, type, parent});
            return 0;
        });
        pagetest::ShownProgress shown;
        const RunTraces traces(f);

        f.page->onSync();

        QCOMPARE(boxesOf(f), boxes);
        QCOMPARE(f.owner.calls, calls);
        QCOMPARE(softwareChecks(), checks);
        QVERIFY(disabledMeanwhile);
        QCOMPARE(f.button("btnSync1")->isEnabled(), syncEnabled);
        // No run: no dialog, and the tree and the unit's count untouched (a
        // read that failed would have asked for the device, in boxes).
        QCOMPARE(shown.counts, QStringList());
        QCOMPARE(traces.treeRebuilds.count(), 0);
        QCOMPARE(traces.countsStored.count(), 0);
        // The update check's thread was stopped for the command and stays so.
        QVERIFY(!mgr()->pUpdateThread);
    }

    // With no update thread before the command, none after it.
    void noUpdateThreadStaysSo()
    {
        QVERIFY(pagetest::makeBook(QByteArray()));
        QVERIFY(serve(QStringLiteral("match")));
        synctest::ActiveUser user({QStringLiteral("@")});
        PageFixture f(QStringLiteral("alice"), unitInfo());
        QVERIFY(!mgr()->pUpdateThread);
        f.page->onSync();
        QVERIFY(!mgr()->pUpdateThread);
        QCOMPARE(boxesOf(f), QStringList{"9|Sync addresses to Car?|window"});
    }

    // Runs against the demo unit, started with the page's Sync button: what
    // the unit holds afterwards, the messages in their order, the failed
    // names listed, the tree and the stored entry count. "disconnect" takes
    // the unit away after the run's first read; "store" opens the local
    // book read-only ("read-only") or moves it onto a small tmpfs with no
    // room left ("full"; skipped where no tmpfs can be mounted).
    void runs_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QString>("probes");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<bool>("disconnect");
        QTest::addColumn<QStringList>("device");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("totalpoi");
        QTest::addColumn<bool>("unitEntryShown");

        const QString confirm = QStringLiteral("9|Sync addresses to Car?|window");
        const QString alpha = QStringLiteral("Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100");
        const QString betaPlaced = QStringLiteral("Beta;2 Oak Ave;Tustin;CA;555-0002;33.686;-117.826");
        const QString gamma = QStringLiteral("Gamma;3 Elm Rd;Orange;CA;555-0003;33.300;-117.300");
        // Beta awaits validation; Gamma is placed already.
        const QString beta = QStringLiteral("3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;1;0;0;0;");
        const QString gammaRow = QStringLiteral("4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own");
        const QString disconnected =
            QStringLiteral("0|Device was disconnected during Sync. Please connect and try again.|page");

        QTest::newRow("completed") << "" << QStringList{beta, gammaRow} << "match" << QStringList{} << false
                                   << QStringList{alpha, betaPlaced, gamma}
                                   << QStringList{confirm, "0|Sync has been completed.|window"} << "" << "3" << true;
        QTest::newRow("address not found")
            << "" << QStringList{beta, gammaRow} << "match" << QStringList{"none"} << false
            << QStringList{alpha, gamma} << QStringList{confirm} << "Beta\n" << "2" << true;
        QTest::newRow("service down") << ""
            << QStringList{beta, gammaRow} << "noservice" << QStringList{} << false << QStringList{alpha, gamma}
            << QStringList{confirm, QStringLiteral("2|%1|window").arg(QLatin1String(kServiceText))} << "" << "2"
            << true;
        QTest::newRow("no internet") << ""
            << QStringList{beta, gammaRow} << "nointernet" << QStringList{} << false << QStringList{alpha, gamma}
            << QStringList{confirm, QStringLiteral("2|%1|window").arg(QLatin1String(kInternetText))} << "" << "2"
            << true;
        // The run stops at the busy server, before the unit's entry is
        // taken over; the tree is filled again all the same.
        QTest::newRow("server busy") << "" << QStringList{beta, gammaRow} << "match" << QStringList{"late"} << false
                                     << QStringList{alpha}
                                     << QStringList{confirm, "2|Server is busy. Please try again.|window"} << ""
                                     << "1" << false;
        // The unit goes after the first read: the run's own read fails, the
        // disconnection is told; the count cannot be read, so none is stored.
        QTest::newRow("disconnected")
            << "" << QStringList{beta, gammaRow} << "match" << QStringList{"none"} << true << QStringList{alpha}
            << QStringList{confirm, disconnected} << "" << "" << false;
        // Beta and Gamma go to the unit, but their rows cannot be marked
        // once the unit holds them: the run stops there and says so, never
        // that it completed.
        QTest::newRow("local book read-only")
            << "read-only" << QStringList{beta, gammaRow} << "match" << QStringList{} << false
            << QStringList{alpha, betaPlaced, gamma}
            << QStringList{confirm, "0|The address book on this computer could not be read or written. Sync has "
                                    "stopped.|page"}
            << "" << "3" << false;
        // The same on a disk of this computer without room: the box says so.
        QTest::newRow("local disk full")
            << "full" << QStringList{beta, gammaRow} << "match" << QStringList{} << false
            << QStringList{alpha, betaPlaced, gamma}
            << QStringList{confirm, "0|There is not enough space on this computer. Sync has stopped. Free some "
                                    "space on its disk and try again.|page"}
            << "" << "3" << false;
    }
    void runs()
    {
        QFETCH(QString, store);
        QFETCH(QStringList, local);
        QFETCH(QString, probes);
        QFETCH(QStringList, replies);
        QFETCH(bool, disconnect);
        QFETCH(QStringList, device);
        QFETCH(QStringList, boxes);
        QFETCH(QString, listed);
        QFETCH(QString, totalpoi);
        QFETCH(bool, unitEntryShown);

        synctest::Scene scene;
        QVERIFY2(scene.makeUnit(synctest::DatabaseBook, {QString::fromLatin1(synctest::kAlpha)}),
                 scene.error.constData());
        QVERIFY2(scene.makeLocal(local, {}), scene.error.constData());
        zwtest::Tmpfs disk;
        if (!store.isEmpty()) {
            QSqlDatabase db = QSqlDatabase::database(synctest::kConnection);
            db.close();
            if (store == QLatin1String("full")) {
                QString reason;
                if (!disk.mount(QDir::temp().filePath(QStringLiteral("full")), 1 << 20, &reason))
                    QSKIP(qPrintable(reason));
                const QString moved = disk.path() + QStringLiteral("/book.db");
                QVERIFY(QFile::copy(synctest::localBook(), moved));
                db.setDatabaseName(moved);
            } else {
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            }
            QVERIFY(db.open());
            if (store == QLatin1String("full"))
                QVERIFY(disk.fill());
        }
        QVERIFY(serve(probes, replies));
        ShortGeocoderWait wait;
        synctest::ActiveUser user({QStringLiteral("@")});
        // The device monitor finds the unit: the page then takes the
        // profile's record of it, which must be the same device.
        mgr()->pActProfile->vDevices.first() = unitInfo();
        // Its arrival told before the page exists.
        QVERIFY(ZWCtrlMgrTestAccess::lookAndSettle(mgr()));
        QVERIFY(unitListed());
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
        QCOMPARE(sqlite3(deviceDb(), ".timeout 10000\ndelete from PNDs;\ninsert into PNDs(sn, totalpoi) values('" + serial().toUtf8()
                                         + "', 0);\n"),
                 QByteArray());

        PageFixture f(QStringLiteral("alice"), unitInfo());
        f.shown.answer = 1;
        ScrollBoxes lists;
        lists.install(f.page);
        QVERIFY(!f.item(QStringLiteral("Alpha")).isValid());
        bool dialogOverPage = false;
        const QString root = scene.unit.root();
        const QString aside = root + QStringLiteral(".out");
        std::atomic<bool> movedAway{false};
        QThread *gui = QThread::currentThread();
        int readsHere = 0;
        commandtest::LogHook hook([&](const QString &line) {
            // The first read is made off the GUI thread.
            if (disconnect && !movedAway && line.contains(QLatin1String("[readAddressBook]*******total size")))
                movedAway = QDir().rename(root, aside);
            if (QThread::currentThread() != gui)
                return;
            // The unit's whole book, read on the GUI thread.
            if (line.contains(QLatin1String("[readAddressBook]******readAddressBook*********")))
                ++readsHere;
            // The run's progress dialog, made over the page.
            if (line.contains(QLatin1String("[SyncProgressbar][SyncProgressbar]")))
                dialogOverPage = dialogOverPage || !f.page->findChildren<SyncProgressbar *>().isEmpty();
        });
        QSignalSpy stored(mgr(), &ZWCtrlMgr::UpdatePoiNumber);
        QTest::mouseClick(f.button("btnSync1"), Qt::LeftButton);

        if (disconnect) {
            QVERIFY2(movedAway, qPrintable(boxesOf(f).join(QLatin1String(" / "))));
            QVERIFY(QDir().rename(aside, root));
        }
        QVERIFY(dialogOverPage);
        bool read = false;
        QCOMPARE(scene.unit.described(&read), device);
        QVERIFY(read);
        QCOMPARE(boxesOf(f), boxes);
        QCOMPARE(lists.boxes.size(), listed.isEmpty() ? 0 : 1);
        if (!listed.isEmpty()) {
            QCOMPARE(lists.boxes.first().body, listed);
            QCOMPARE(lists.boxes.first().parent, f.window.get());
        }
        // The tree was filled again, with the unit's entry when it came over.
        QCOMPARE(f.item(QStringLiteral("Alpha")).isValid(), unitEntryShown);
        QVERIFY(f.item(QStringLiteral("Beta")).isValid());
        QCOMPARE(f.tree()->currentItem(), f.tree()->topLevelItem(0));
        // Sync follows the connected flag (the monitor may have told the
        // unit's going meanwhile).
        QCOMPARE(f.button("btnSync1")->isEnabled(), f.page->devInfo().bConnected);
        if (!disconnect)
            QVERIFY(f.button("btnSync1")->isEnabled());
        // The device monitor stores the unit's own count when it finds the
        // unit; the command's count comes after it.
        QCOMPARE(stored.count(), totalpoi.isEmpty() ? 0 : 1);
        if (!totalpoi.isEmpty())
            QCOMPARE(QString::fromUtf8(sqlite3(deviceDb(), ".timeout 10000\nselect totalpoi from PNDs where sn = '"
                                                               + serial().toUtf8() + "';")),
                     totalpoi);
        QVERIFY(f.page->findChildren<SyncProgressbar *>().isEmpty());
        // Neither the run nor its end (the count stored) reads the unit's
        // book on the GUI thread.
        QCOMPARE(readsHere, 0);
    }

    // This computer's temporary folder, where the new book of an .abx
    // unit's changes is written, fails once the run has read the unit: its
    // disk full or turned read-only (a tmpfs of the test's own), or the
    // folder removed. A failure names this computer, never the unit, which
    // is neither taken for gone nor changed, and the next Sync, with the
    // folder fine again, completes; a folder removed is made again and the
    // run completes. No copy of the unit's book stays in the folder,
    // whatever the end.
    void tempFolderFaults_data()
    {
        QTest::addColumn<QString>("fault");
        // Whether the folder fails before the run's first read of the unit
        // (the run never starts) or once the first pass has read it.
        QTest::addColumn<bool>("beforeTheRead");
        QTest::addColumn<QString>("box");
        const QString full = QStringLiteral("0|There is not enough space on this computer. Sync has stopped. Free "
                                            "some space on its disk and try again.|page");
        const QString readOnly = QStringLiteral("0|The temporary folder on this computer could not be written to. "
                                                "Sync has stopped. Check the folder and try again.|page");
        QTest::newRow("full") << "full" << false << full;
        QTest::newRow("read-only") << "read-only" << false << readOnly;
        QTest::newRow("removed") << "removed" << false << "";
        QTest::newRow("full before the first read") << "full" << true << full;
        QTest::newRow("read-only before the first read") << "read-only" << true << readOnly;
    }
    void tempFolderFaults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, beforeTheRead);
        QFETCH(QString, box);
        synctest::Scene scene;
        QVERIFY2(scene.makeUnit(synctest::AbxBook, {QString::fromLatin1(synctest::kAlpha)}), scene.error.constData());
        QVERIFY2(scene.makeLocal({"4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own"}, {}),
                 scene.error.constData());
        const QString alpha = QStringLiteral("Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100");
        const QString gamma = QStringLiteral("Gamma;3 Elm Rd;Orange;CA;555-0003;33.300;-117.300");
        zwtest::Tmpfs disk;
        const QByteArray savedTmp = qgetenv("TMPDIR");
        // The test's own TMPDIR back, however the test ends.
        const std::unique_ptr<void, std::function<void(void *)>> restore(
            &disk, [savedTmp](void *) { qputenv("TMPDIR", savedTmp); });
        if (fault != QLatin1String("removed")) {
            QString reason;
            if (!disk.mount(QDir::temp().filePath(QStringLiteral("small")), 1 << 20, &reason))
                QSKIP(qPrintable(reason));
            qputenv("TMPDIR", QFile::encodeName(disk.path()));
        }
        QVERIFY(serve(QStringLiteral("match")));
        synctest::ActiveUser user({QStringLiteral("@")});
        mgr()->pActProfile->vDevices.first() = unitInfo();
        QVERIFY(ZWCtrlMgrTestAccess::lookAndSettle(mgr()));
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        PageFixture f(QStringLiteral("alice"), unitInfo());
        f.shown.answer = 1;
        std::atomic<bool> faulted{false};
        const auto failTheFolder = [&] {
            if (fault == QLatin1String("full"))
                faulted = disk.fill();
            else if (fault == QLatin1String("read-only"))
                faulted = disk.remountReadOnly();
            else
                faulted = QDir(zepUtility::privateTempFolderPath()).removeRecursively();
        };
        if (beforeTheRead)
            failTheFolder();
        {
            // Once the first pass has read the unit, before it writes.
            commandtest::LogHook hook([&](const QString &line) {
                if (faulted || !line.contains(QLatin1String("[SyncFlow][FindPOIbetweenZWandPND]current SN:")))
                    return;
                failTheFolder();
            });
            QTest::mouseClick(f.button("btnSync1"), Qt::LeftButton);
        }
        QVERIFY(faulted);
        const QStringList left = synctest::bookCopiesLeft();
        bool read = false;
        const QStringList held = scene.unit.described(&read);
        QVERIFY(read);
        const QString completed = QStringLiteral("0|Sync has been completed.|window");
        const QString confirm = QStringLiteral("9|Sync addresses to Car?|window");
        QCOMPARE(boxesOf(f), QStringList({confirm, box.isEmpty() ? completed : box}));
        QCOMPARE(held, box.isEmpty() ? QStringList({alpha, gamma}) : QStringList{alpha});
        QCOMPARE(left, QStringList());

        // The folder fine again: the next Sync completes.
        qputenv("TMPDIR", savedTmp);
        f.shown.boxes.clear();
        QTest::mouseClick(f.button("btnSync1"), Qt::LeftButton);
        QCOMPARE(boxesOf(f), QStringList({confirm, completed}));
        QCOMPARE(scene.unit.described(&read), QStringList({alpha, gamma}));
        QCOMPARE(synctest::bookCopiesLeft(), QStringList());
        QCOMPARE(QString::fromUtf8(sqlite3(synctest::localBook(), "select sync from addressbooks where SN = '"
                                                                      + serial().toUtf8() + "' and name = 'Gamma';")),
                 QStringLiteral("2"));
    }

    // The device cannot be read: the user is asked to connect it, and the
    // tree and the count stay.
    void firstReadFails()
    {
        QVERIFY(pagetest::makeBook(bookRow(QStringLiteral("1;SN404;Alpha;1 Main St;Irvine;0"))));
        QVERIFY(serve(QStringLiteral("match")));
        // A serial of its own: the earlier runs' unit going away is not
        // this device.
        synctest::ActiveUser user({QStringLiteral("SN404")});
        ZWUserProfile::DEVINFO dev = unitInfo();
        dev.sSn = QStringLiteral("SN404");
        mgr()->SetDevName(synctest::kUser, dev.sSn, dev.sName); // as the profile names it
        PageFixture f(QStringLiteral("alice"), dev);
        f.shown.answer = 1;
        pagetest::ShownProgress shown;
        const RunTraces traces(f);
        f.page->onSync();
        QCOMPARE(boxesOf(f),
                 QStringList({"9|Sync addresses to Car?|window", "0|Please connect your device.|window"}));
        QCOMPARE(shown.counts, QStringList());
        QCOMPARE(traces.treeRebuilds.count(), 0);
        QCOMPARE(traces.countsStored.count(), 0);
        QVERIFY(f.button("btnSync1")->isEnabled());
    }

    // Each fault has its own text, in the program's languages; only a
    // device that is gone is asked to be connected.
    void deviceFaultTexts_data()
    {
        QTest::addColumn<ZWDeviceFault::Kind>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("not connected") << ZWDeviceFault::NotConnected << "Please connect your device.";
        QTest::newRow("disconnected") << ZWDeviceFault::Disconnected
                                      << "Device was disconnected during Sync. Please connect and try again.";
        QTest::newRow("damaged") << ZWDeviceFault::Damaged
                                 << "The address book on your device is damaged and could not be read. Sync has "
                                    "stopped.";
        QTest::newRow("read-only") << ZWDeviceFault::ReadOnly
                                   << "Your device is read-only: addresses cannot be written to it. Sync has stopped.";
        QTest::newRow("full") << ZWDeviceFault::Full
                              << "There is not enough space left on your device. Sync has stopped.";
        QTest::newRow("busy") << ZWDeviceFault::Busy
                              << "The address book on your device is in use by another program. Close that program "
                                 "and try again.";
        // This computer's part of the work: told as its failures are.
        QTest::newRow("this computer full")
            << ZWDeviceFault::ComputerFull
            << "There is not enough space on this computer. Sync has stopped. Free some space on its disk and try "
               "again.";
        QTest::newRow("this computer failed")
            << ZWDeviceFault::ComputerFailed
            << "The temporary folder on this computer could not be written to. Sync has stopped. Check the folder "
               "and try again.";
        QTest::newRow("none") << ZWDeviceFault::None << "";
    }
    void deviceFaultTexts()
    {
        QFETCH(ZWDeviceFault::Kind, fault);
        QFETCH(QString, text);
        const QString english = ZWAddressBookWidget::deviceFaultText(fault);
        QCOMPARE(shown(english).trimmed(), text);
        const bool gone = fault == ZWDeviceFault::NotConnected || fault == ZWDeviceFault::Disconnected;
        QCOMPARE(english.contains(QLatin1String("connect")), gone);
        if (fault == ZWDeviceFault::None)
            return;
        QTranslator french;
        QVERIFY(french.load(zwtest::path("ZW_PROGRAM_FR_QM")));
        QVERIFY(QCoreApplication::installTranslator(&french));
        const QString translated = ZWAddressBookWidget::deviceFaultText(fault);
        QCoreApplication::removeTranslator(&french);
        QVERIFY(!translated.isEmpty());
        QVERIFY2(translated != english, qPrintable(translated));
    }

    // A run stopped by this computer: a full disk is named, in each of the
    // program's languages; its temporary folder refusing the work copy is
    // named as such; any other cause keeps the general text.
    void syncStoreFaultTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("tempFolder");
        QTest::addColumn<QString>("text");
        QTest::newRow("en-US, full") << "en-US" << true << false
                                     << "There is not enough space on this computer. Sync has stopped. Free some "
                                        "space on its disk and try again.";
        QTest::newRow("en-US, full temporary folder")
            << "en-US" << true << true
            << "There is not enough space on this computer. Sync has stopped. Free some space on its disk and try "
               "again.";
        QTest::newRow("en-US, temporary folder")
            << "en-US" << false << true
            << "The temporary folder on this computer could not be written to. Sync has stopped. Check the folder "
               "and try again.";
        QTest::newRow("en-US, other") << "en-US" << false << false
                                      << "The address book on this computer could not be read or written. Sync has "
                                         "stopped.";
        QTest::newRow("fr-CA, full") << "fr-CA" << true << false
                                     << QString::fromUtf8("Il n'y a pas assez d'espace sur cet ordinateur. La "
                                                          "synchronisation est arrêtée. Libérez de l'espace sur son "
                                                          "disque et réessayez.");
        QTest::newRow("fr-CA, temporary folder")
            << "fr-CA" << false << true
            << QString::fromUtf8("Impossible d'écrire dans le dossier temporaire de cet ordinateur. La "
                                 "synchronisation est arrêtée. Vérifiez le dossier et réessayez.");
        QTest::newRow("es-MX, full") << "es-MX" << true << false
                                     << QString::fromUtf8("No hay espacio suficiente en este equipo. La "
                                                          "sincronización se ha detenido. Libere espacio en su disco "
                                                          "e inténtelo de nuevo.");
        QTest::newRow("es-MX, temporary folder")
            << "es-MX" << false << true
            << QString::fromUtf8("No se pudo escribir en la carpeta temporal de este equipo. La sincronización se "
                                 "ha detenido. Revise la carpeta e inténtelo de nuevo.");
        QTest::newRow("pt-BR, full") << "pt-BR" << true << false
                                     << QString::fromUtf8("Não há espaço suficiente neste computador. A sincronização "
                                                          "foi interrompida. Libere espaço no disco e tente novamente.");
        QTest::newRow("pt-BR, temporary folder")
            << "pt-BR" << false << true
            << QString::fromUtf8("Não foi possível gravar na pasta temporária deste computador. A sincronização foi "
                                 "interrompida. Verifique a pasta e tente novamente.");
        QTest::newRow("pt-BR, other") << "pt-BR" << false << false
                                      << QString::fromUtf8("Não foi possível ler ou gravar o catálogo de endereços "
                                                           "deste computador. A sincronização foi interrompida.");
    }
    void syncStoreFaultTexts()
    {
        QFETCH(QString, language);
        QFETCH(bool, full);
        QFETCH(bool, tempFolder);
        QTranslator translator;
        if (language != QLatin1String("en-US")) {
            const QString file = QStringLiteral("%1/%2/zw2_%3.qm")
                                     .arg(zwtest::path("ZW_PROGRAM_QM_DIR"), language, language.left(2));
            QVERIFY2(translator.load(file), qPrintable(file));
            QVERIFY(QCoreApplication::installTranslator(&translator));
        }
        const QString text = ZWAddressBookWidget::syncStoreFaultText(full, tempFolder);
        QCoreApplication::removeTranslator(&translator);
        QTEST(shown(text).trimmed(), "text");
    }

    // A unit that is plugged in but whose book cannot be used: the box names
    // the fault, never a missing device, and neither book changes. "damage"
    // writes text over a file of the unit; "lock" holds the unit's database
    // in another program (the sqlite3 module of Python) for the run.
    void deviceFaultsNamed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("box");
        const QString damaged = QStringLiteral(
            "0|The address book on your device is damaged and could not be read. Sync has stopped.|window");
        QTest::newRow("damaged database") << int(synctest::DatabaseBook) << "uds/UDS-Test32.edb" << "" << damaged;
        QTest::newRow("damaged layout") << int(synctest::DatabaseBook) << "uds/UDS-Test32.edb.meta" << "" << damaged;
        QTest::newRow("damaged .abx book") << int(synctest::AbxBook) << "<abx>" << "" << damaged;
        QTest::newRow("database held by another program")
            << int(synctest::DatabaseBook) << "" << "uds/UDS-Test32.edb"
            << "0|The address book on your device is in use by another program. Close that program and try "
               "again.|window";
    }
    void deviceFaultsNamed()
    {
        QFETCH(int, kind);
        QFETCH(QString, damage);
        QFETCH(QString, lock);
        QFETCH(QString, box);
        synctest::Scene scene;
        QVERIFY2(scene.makeUnit(synctest::BookKind(kind), {QString::fromLatin1(synctest::kAlpha)}),
                 scene.error.constData());
        const QString beta = QStringLiteral("3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;0;0;33.686;-117.826;own");
        QVERIFY2(scene.makeLocal({beta}, {}), scene.error.constData());
        QVERIFY(serve(QStringLiteral("match")));
        synctest::ActiveUser user({QStringLiteral("@")});
        mgr()->pActProfile->vDevices.first() = unitInfo();
        QVERIFY(ZWCtrlMgrTestAccess::lookAndSettle(mgr()));
        QVERIFY(unitListed());
        const QString root = scene.unit.root();
        QVERIFY(mgr()->pLib->pndConnect(root));

        QString target = damage;
        if (damage == QLatin1String("<abx>")) {
            QString book;
            QCOMPARE(mgr()->pLib->determineAddressBookName(book), int(synctest::AbxBook));
            target = QDir(root).relativeFilePath(book);
        }
        if (!target.isEmpty()) {
            QFile file(root + QLatin1Char('/') + target);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write(QByteArray("this is no address book\n").repeated(200)) > 0);
        }
        QProcess holder;
        if (!lock.isEmpty()) {
            holder.start(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sqlite3, sys\n"
                                         "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                         "c.execute('begin exclusive')\n"
                                         "print('held', flush=True)\n"
                                         "sys.stdin.read()\n"),
                          root + QLatin1Char('/') + lock});
            QVERIFY(holder.waitForStarted());
            QByteArray said;
            QTRY_VERIFY_WITH_TIMEOUT((said += holder.readAllStandardOutput()).contains("held")
                                         || holder.state() == QProcess::NotRunning,
                                     30000);
            QVERIFY2(holder.state() == QProcess::Running, holder.readAllStandardError().constData());
        }
        const QMap<QString, QByteArray> unitBefore = fileDigests(root);
        const QByteArray localBefore = sqlite3(synctest::localBook(), ".dump addressbooks");

        PageFixture f(QStringLiteral("alice"), unitInfo());
        f.shown.answer = 1;
        QTest::mouseClick(f.button("btnSync1"), Qt::LeftButton);
        if (!lock.isEmpty()) {
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(30000));
        }
        QCOMPARE(boxesOf(f), (QStringList{QStringLiteral("9|Sync addresses to Car?|window"), box}));
        QCOMPARE(fileDigests(root), unitBefore);
        QCOMPARE(sqlite3(synctest::localBook(), ".dump addressbooks"), localBefore);
    }

    // The device's name is the user's own text: it shows as typed.
    void deviceNameAsTyped()
    {
        QVERIFY(pagetest::makeBook(QByteArray()));
        QVERIFY(serve(QStringLiteral("match")));
        synctest::ActiveUser user({QStringLiteral("@")});
        PageFixture f(QStringLiteral("alice"), unitInfo(800, true, QStringLiteral("<b>Bob</b> & Co")));
        f.page->onSync();
        QCOMPARE(boxesOf(f), QStringList{"9|Sync addresses to <b>Bob</b> & Co?|window"});
        QVERIFY(f.shown.boxes.first().text.contains(QLatin1String("&lt;b&gt;Bob&lt;/b&gt; &amp; Co")));
    }

    // The device renamed on its page after the address-book page was made:
    // the question names it as it is named now, in each language.
    void renamedDeviceAsNamedNow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("question");
        QTest::newRow("en-US") << "en-US" << "Sync addresses to Wagon?";
        QTest::newRow("fr-CA") << "fr-CA" << "Synchroniser les adresses avec Wagon?";
        QTest::newRow("es-MX") << "es-MX" << QString::fromUtf8("¿Sincronizar las direcciones con Wagon?");
        QTest::newRow("pt-BR") << "pt-BR" << QString::fromUtf8("Sincronizar os endereços com Wagon?");
    }
    void renamedDeviceAsNamedNow()
    {
        QFETCH(QString, language);
        QFETCH(QString, question);
        pagetest::Language catalogue;
        QVERIFY(catalogue.install(language));
        QVERIFY(pagetest::makeBook(QByteArray()));
        QVERIFY(serve(QStringLiteral("match")));
        synctest::ActiveUser user({QStringLiteral("@")});
        PageFixture f(QStringLiteral("alice"), unitInfo());
        // What the device page's rename does.
        mgr()->SetDevName(synctest::kUser, serial(), QStringLiteral("Wagon"));
        QCOMPARE(f.page->devInfo().sName, QStringLiteral("Car"));
        f.page->onSync();
        QCOMPARE(boxesOf(f), QStringList{QStringLiteral("9|%1|window").arg(question)});
    }

    // The confirmation as the user sees it, in <build>/screenshots/addressbook.
    void picture()
    {
        QVERIFY(pagetest::makeBook(QByteArray()));
        QVERIFY(serve(QStringLiteral("match")));
        synctest::ActiveUser user({QStringLiteral("@")});
        pagetest::ProgramLook look;
        PageFixture f(QStringLiteral("alice"), unitInfo());
        QImage shot;
        f.page->setMessageBoxRunner([&](QWidget *parent, const QString &text, int type) {
            ZWMessageBox box(parent, text, type);
            box.show();
            if (QTest::qWaitForWindowExposed(&box))
                shot = box.grab().toImage();
            return 0;
        });
        f.page->onSync();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(pagetest::screenshotDir() + QStringLiteral("/sync_confirm_en-US.png")));
    }
};

ZW_TEST(SyncTest)
#include "tst_absync.moc"
