// The device watcher over a mount table of our own and device-roots folders:
// what counts as a volume, what a change reports, and the poll on the
// watcher's own thread.
#include "zwtest.h"

#include "qtplatformtest.h"
#include "zwDeviceWatcher.h"

#include <QSignalSpy>
#include <QThread>

namespace {

// Three mounts of which only "/" counts as a volume. The tests build their tables by appending
// further lines to this one, so each line ends with a line feed.
const QByteArray kRoot = "22 1 254:1 / / rw,relatime - ext4 /dev/vda1 rw\n"
                         "23 22 0:21 / /proc rw - proc proc rw\n"
                         "24 22 0:5 / /dev rw - devtmpfs udev rw\n";
const QByteArray kUnit = "80 22 8:17 / /media/alice/UNIT rw - vfat /dev/sdb1 rw\n";
const QByteArray kCard = "81 22 8:33 / /media/alice/CARD rw - vfat /dev/sdc1 rw\n";
const QByteArray kBlank = "82 22 8:49 / /media/alice/MY\\040UNIT rw - vfat /dev/sdd1 rw\n";
// A FUSE image has major number 0, as tmpfs below has, and a plain file as its source. It still
// counts as a volume, so neither the number nor a /dev source can decide alone.
const QByteArray kFuse = "83 22 0:60 / /tmp/img\\040mnt rw - fuse.fusefat /home/alice/unit.img rw\n";
const QByteArray kTmpfs = "84 22 0:61 / /run/user/1000 rw - tmpfs tmpfs rw\n";

// Takes the path out of each recorded signal and keeps the order in which they were sent, so
// comparing with a list checks the order as well.
QStringList texts(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &args : spy)
        list.append(args.at(0).toString());
    return list;
}

} // namespace

class TestDeviceWatcher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One path serves all tests, so each test writes its own table there before it starts a
    // watcher.
    QString m_mountInfo;
    QByteArray m_savedRoots;

private slots:
    void initTestCase()
    {
        m_savedRoots = qgetenv("ZW_DEVICE_ROOTS");
        m_mountInfo = m_dir.filePath(QStringLiteral("mountinfo"));
    }
    void cleanupTestCase() { qputenv("ZW_DEVICE_ROOTS", m_savedRoots); }
    // Clears what the machine or an earlier test has set. Otherwise those folders would be
    // reported next to the mounts.
    void init() { qunsetenv("ZW_DEVICE_ROOTS"); }

    void places_data()
    {
        QTest::addColumn<QByteArray>("mountInfo");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("system only") << kRoot << QStringList{QStringLiteral("/")};
        QTest::newRow("usb volume") << kRoot + kUnit << QStringList{"/", "/media/alice/UNIT"};
        QTest::newRow("escaped blank") << kBlank << QStringList{"/media/alice/MY UNIT"};
        QTest::newRow("fuse image") << kFuse << QStringList{"/tmp/img mnt"};
        QTest::newRow("tmpfs left out") << kTmpfs << QStringList();
        // A line that cannot be read is passed over, and the lines after it still count.
        QTest::newRow("malformed line") << QByteArray("garbage\n") + kCard << QStringList{"/media/alice/CARD"};
        QTest::newRow("empty") << QByteArray() << QStringList();
    }
    void places()
    {
        QFETCH(QByteArray, mountInfo);
        QFETCH(QStringList, places);
        QStringList found = zwDeviceWatcher::places(mountInfo, QString()).values();
        // The values come in no fixed order, so they are sorted here, and the lists in the rows
        // have to be written in sorted order too.
        found.sort();
        QCOMPARE(found, places);
    }

    // Each row is a table before, a table after, and the paths expected from the poll between
    // them. An "after" of "-" stands for deleting the file.
    void changes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("arrived");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("nothing") << kRoot + kUnit << kRoot + kUnit << QStringList() << QStringList();
        QTest::newRow("mounted") << kRoot << kRoot + kUnit << QStringList{"/media/alice/UNIT"} << QStringList();
        QTest::newRow("unmounted") << kRoot + kUnit << kRoot << QStringList() << QStringList{"/media/alice/UNIT"};
        // CARD is expected first although UNIT precedes it in the table: the signals come sorted
        // by path.
        QTest::newRow("two at once") << kRoot << kRoot + kUnit + kCard
                                     << QStringList{"/media/alice/CARD", "/media/alice/UNIT"} << QStringList();
        QTest::newRow("swap") << kRoot + kUnit << kRoot + kCard << QStringList{"/media/alice/CARD"}
                              << QStringList{"/media/alice/UNIT"};
        QTest::newRow("tmpfs ignored") << kRoot << kRoot + kTmpfs << QStringList() << QStringList();
        // A table that cannot be read counts as an empty one, so each known volume is reported as
        // removed, "/" included.
        QTest::newRow("table unreadable") << kRoot + kUnit << QByteArray("-") << QStringList()
                                          << QStringList{"/", "/media/alice/UNIT"};
    }
    void changes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, arrived);
        QFETCH(QStringList, removed);

        QVERIFY(writeAll(m_mountInfo, before));
        zwDeviceWatcher watcher(zwDeviceWatcher::Mode::Manual);
        // The path and both spies have to be in place before start(), which reads the table for
        // the first time and takes it as the state to compare with.
        watcher.setMountInfoPath(m_mountInfo);
        QSignalSpy in(&watcher, &zwDeviceWatcher::deviceArrived);
        QSignalSpy out(&watcher, &zwDeviceWatcher::deviceRemoved);
        watcher.start();
        QVERIFY(!watcher.usesUdev());
        QCOMPARE(in.count() + out.count(), 0); // what is there at start is known, not new

        if (after == "-")
            QVERIFY(QFile::remove(m_mountInfo));
        else
            QVERIFY(writeAll(m_mountInfo, after));
        // In manual mode the test drives each comparison itself, so the signals are there when
        // poll() returns and no waiting is needed.
        watcher.poll();
        QCOMPARE(texts(in), arrived);
        QCOMPARE(texts(out), removed);
        // The table has not changed since, so the counts must stay. This shows that a poll also
        // stores the new state.
        watcher.poll(); // reported once only
        QCOMPARE(in.count(), arrived.size());
        QCOMPARE(out.count(), removed.size());
    }

    void deviceRoots()
    {
        QVERIFY(writeAll(m_mountInfo, kRoot));
        const QString unit = m_dir.filePath(QStringLiteral("demo unit"));
        const QString other = m_dir.filePath(QStringLiteral("other"));
        const QString card = m_dir.filePath(QStringLiteral("card"));
        QDir().mkpath(unit);
        // The list reads "unit:other|card::". Only the first folder exists when the watcher
        // starts, so it is known from then on. The empty items after the last colons must not be
        // taken for folders.
        qputenv("ZW_DEVICE_ROOTS", QFile::encodeName(unit + ":" + other + "|" + card + "::"));

        zwDeviceWatcher watcher(zwDeviceWatcher::Mode::Manual);
        watcher.setMountInfoPath(m_mountInfo);
        QSignalSpy in(&watcher, &zwDeviceWatcher::deviceArrived);
        QSignalSpy out(&watcher, &zwDeviceWatcher::deviceRemoved);
        watcher.start();

        QDir().mkpath(other);
        QDir().mkpath(card);
        watcher.poll();
        // Both sides of "other|card" are watched as places of their own, and they are reported
        // sorted by path, not in list order.
        QCOMPARE(texts(in), (QStringList{card, other}));
        QVERIFY(QDir(unit).removeRecursively());
        watcher.poll();
        QCOMPARE(texts(out), QStringList{unit});
        // A folder that becomes a plain file is no device.
        QVERIFY(QDir(other).removeRecursively());
        QVERIFY(writeAll(other, "x"));
        watcher.poll();
        QCOMPARE(texts(out), (QStringList{unit, other}));
    }

    // The timed poll runs off the GUI thread and reports on the watcher's.
    void pollOnItsOwnThread_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("polling") << int(zwDeviceWatcher::Mode::Polling);
        QTest::newRow("automatic") << int(zwDeviceWatcher::Mode::Automatic);
    }
    void pollOnItsOwnThread()
    {
        QFETCH(int, mode);
        if (mode == int(zwDeviceWatcher::Mode::Automatic) && zwDeviceWatcher::udevRuns())
            QSKIP("udev runs here: the automatic watcher does not poll the mount table");
        // The table is replaced in one step throughout this test, because the polling thread may
        // read it at any moment and would take a half-written table for a removal.
        QVERIFY(replaceFile(m_mountInfo, kRoot));
        auto watcher = std::make_unique<zwDeviceWatcher>(zwDeviceWatcher::Mode(mode));
        watcher->setMountInfoPath(m_mountInfo);
        watcher->setPollInterval(50);
        QThread *reportedOn = nullptr;
        // A direct connection runs the lambda on the thread that sends the signal. With a queued
        // one it would run on the receiver's thread whatever the sender was, and the check below
        // would prove nothing.
        connect(watcher.get(), &zwDeviceWatcher::deviceArrived, this,
                [&reportedOn]() { reportedOn = QThread::currentThread(); }, Qt::DirectConnection);
        QSignalSpy in(watcher.get(), &zwDeviceWatcher::deviceArrived);
        QSignalSpy out(watcher.get(), &zwDeviceWatcher::deviceRemoved);
        watcher->start();
        QVERIFY(!watcher->usesUdev());

        QVERIFY(replaceFile(m_mountInfo, kRoot + kUnit));
        // wait() runs the event loop of this thread, which the polling thread needs to hand its
        // finding over. The signal cannot slip by before the wait, since it is sent on this
        // thread.
        QVERIFY(in.wait(5000));
        QCOMPARE(texts(in), QStringList{"/media/alice/UNIT"});
        QCOMPARE(reportedOn, QThread::currentThread());
        QVERIFY(replaceFile(m_mountInfo, kRoot));
        QVERIFY(out.wait(5000));
        QCOMPARE(texts(out), QStringList{"/media/alice/UNIT"});

        // Destroyed while its thread polls: the thread is stopped and waited for.
        QVERIFY(replaceFile(m_mountInfo, kRoot + kCard));
        // The new table may already have been seen by the thread. After the reset nothing of it
        // may arrive, so the count stays at 1, the earlier UNIT.
        watcher.reset();
        QCoreApplication::processEvents(); // whatever its thread had sent on
        QCOMPARE(in.count(), 1);
    }
};

ZW_TEST(TestDeviceWatcher)
#include "tst_devicewatcher.moc"
