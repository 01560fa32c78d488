// The device-fault decision: which fault the facts after a failed read or
// write of a unit's address book name.
#include "ZWDeviceFault.h"
#include "zwLastError.h"
#include "zwtest.h"

Q_DECLARE_METATYPE(ZWDeviceFault::Kind)

class TestDeviceFault : public QObject
{
    Q_OBJECT

private slots:
    void classify_data()
    {
        // Facts: present, during the run, unreadable, locked, read-only,
        // free bytes, last error.
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("duringRun");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<qlonglong>("freeBytes");
        QTest::addColumn<int>("lastError");
        QTest::addColumn<ZWDeviceFault::Kind>("kind");
        const qlonglong room = 1LL << 30;
        QTest::newRow("gone before the run") << false << false << false << false << false << -1LL << 0
                                             << ZWDeviceFault::NotConnected;
        QTest::newRow("gone during the run") << false << true << false << false << false << -1LL << 0
                                             << ZWDeviceFault::Disconnected;
        // Whatever the last call left: a device that is gone is gone.
        QTest::newRow("gone, a busy error left") << false << true << false << true << true << 0LL << -10005
                                                 << ZWDeviceFault::Disconnected;
        QTest::newRow("no database") << true << false << true << false << false << room << 0 << ZWDeviceFault::Damaged;
        QTest::newRow("corrupt, from the engine") << true << true << false << false << false << room << -10011
                                                  << ZWDeviceFault::Damaged;
        QTest::newRow("damaged on a full read-only unit") << true << false << true << false << true << 0LL << 0
                                                          << ZWDeviceFault::Damaged;
        QTest::newRow("locked by another program") << true << false << false << true << false << room << 0
                                                   << ZWDeviceFault::Busy;
        QTest::newRow("busy, from the engine") << true << true << false << false << false << room << -10005
                                               << ZWDeviceFault::Busy;
        QTest::newRow("locked, extended code") << true << true << false << false << false << room
                                               << -10000 - (6 | (1 << 8)) << ZWDeviceFault::Busy;
        QTest::newRow("sharing violation") << true << true << false << false << false << room
                                           << ERROR_SHARING_VIOLATION << ZWDeviceFault::Busy;
        QTest::newRow("read-only volume") << true << true << false << false << true << room << 0
                                          << ZWDeviceFault::ReadOnly;
        QTest::newRow("read-only, from the engine") << true << true << false << false << false << room << -10008
                                                    << ZWDeviceFault::ReadOnly;
        QTest::newRow("read-only and full") << true << true << false << false << true << 0LL << 0
                                            << ZWDeviceFault::ReadOnly;
        QTest::newRow("no room left") << true << true << false << false << false << 4096LL << 0
                                      << ZWDeviceFault::Full;
        QTest::newRow("room just enough") << true << true << false << false << false
                                          << qlonglong(ZWDeviceFault::kLeastFreeBytes) << 0 << ZWDeviceFault::Damaged;
        QTest::newRow("full, from the engine") << true << true << false << false << false << room
                                               << ZW_ERROR_VOLUME_FULL << ZWDeviceFault::Full;
        QTest::newRow("disk full error") << true << true << false << false << false << -1LL << ERROR_DISK_FULL
                                         << ZWDeviceFault::Full;
        QTest::newRow("refused layout or book") << true << false << false << false << false << room << -20003
                                                << ZWDeviceFault::Damaged;
    }
    void classify()
    {
        ZWDeviceFault::Facts facts;
        QFETCH(bool, present);
        QFETCH(bool, duringRun);
        QFETCH(bool, unreadable);
        QFETCH(bool, locked);
        QFETCH(bool, readOnly);
        QFETCH(qlonglong, freeBytes);
        QFETCH(int, lastError);
        facts.present = present;
        facts.duringRun = duringRun;
        facts.bookUnreadable = unreadable;
        facts.bookLocked = locked;
        facts.readOnlyVolume = readOnly;
        facts.freeBytes = freeBytes;
        facts.lastError = lastError;
        QTEST(ZWDeviceFault::classify(facts), "kind");
    }
};

ZW_TEST(TestDeviceFault)
#include "tst_devicefault.moc"
