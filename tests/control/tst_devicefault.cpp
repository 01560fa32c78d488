// The device-fault decision: which fault the facts after a failed read or
// write of a unit's address book name.
#include "ZWDeviceFault.h"
#include "zepFailure.h"
#include "zwLastError.h"
#include "zwtest.h"

// Each data row is a set of facts about a unit with the one fault that classify() must name for
// it, and a single test function runs them all. Rows with several facts at once fix the order of
// precedence: a failure of this computer comes before a missing unit, a missing unit before a busy
// one, an unreadable book before read-only or full, and read-only before full. The macro lets Kind
// be stored in a QVariant, which a test data column needs.
Q_DECLARE_METATYPE(ZWDeviceFault::Kind)

class TestDeviceFault : public QObject
{
    Q_OBJECT

private slots:
    // Values are given in the order of the addColumn calls and must have exactly the column's
    // type, hence the LL and u suffixes and the casts in the rows.
    void classify_data()
    {
        // Facts: present, during the run, unreadable, locked, read-only,
        // free bytes, last error, the library's code of a failure of this
        // computer.
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("duringRun");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<qlonglong>("freeBytes");
        QTest::addColumn<int>("lastError");
        QTest::addColumn<uint>("computer");
        QTest::addColumn<ZWDeviceFault::Kind>("kind");
        // 1 << 30 is 1073741824 bytes, enough that free space is not the fault in the rows that
        // use it.
        const qlonglong room = 1LL << 30;
        // This row and the next differ only in duringRun, which alone decides between NotConnected
        // and Disconnected.
        QTest::newRow("gone before the run") << false << false << false << false << false << -1LL << 0
                                             << 0u << ZWDeviceFault::NotConnected;
        QTest::newRow("gone during the run") << false << true << false << false << false << -1LL << 0
                                             << 0u << ZWDeviceFault::Disconnected;
        // Whatever the last call left: a device that is gone is gone.
        QTest::newRow("gone, a busy error left") << false << true << false << true << true << 0LL << -10005
                                                 << 0u << ZWDeviceFault::Disconnected;
        QTest::newRow("no database") << true << false << true << false << false << room << 0 << 0u
                                     << ZWDeviceFault::Damaged;
        QTest::newRow("corrupt, from the engine") << true << true << false << false << false << room << -10011
                                                  << 0u << ZWDeviceFault::Damaged;
        // Three faults hold at once: unreadable, read-only and no free byte. The damage is the one
        // to be named.
        QTest::newRow("damaged on a full read-only unit") << true << false << true << false << true << 0LL << 0
                                                          << 0u << ZWDeviceFault::Damaged;
        QTest::newRow("locked by another program") << true << false << false << true << false << room << 0
                                                   << 0u << ZWDeviceFault::Busy;
        QTest::newRow("busy, from the engine") << true << true << false << false << false << room << -10005
                                               << 0u << ZWDeviceFault::Busy;
        // 6 | (1 << 8) is 262, so the error is -10262. Its low eight bits are still 6, and the
        // extra bits above them must not keep it from being taken as Busy.
        QTest::newRow("locked, extended code") << true << true << false << false << false << room
                                               << -10000 - (6 | (1 << 8)) << 0u << ZWDeviceFault::Busy;
        // The same column also takes the system's own error codes, which are not shifted into the
        // negative range like the engine's.
        QTest::newRow("sharing violation") << true << true << false << false << false << room
                                           << ERROR_SHARING_VIOLATION << 0u << ZWDeviceFault::Busy;
        QTest::newRow("read-only volume") << true << true << false << false << true << room << 0
                                          << 0u << ZWDeviceFault::ReadOnly;
        // The volume flag is false here, so the engine's error alone has to lead to ReadOnly; the
        // row before has the flag and no error.
        QTest::newRow("read-only, from the engine") << true << true << false << false << false << room << -10008
                                                    << 0u << ZWDeviceFault::ReadOnly;
        // Read-only wins over full, since freeing room would not make such a volume writable.
        QTest::newRow("read-only and full") << true << true << false << false << true << 0LL << 0
                                            << 0u << ZWDeviceFault::ReadOnly;
        // No error was reported; 4096 bytes free is below kLeastFreeBytes, and that alone makes it
        // Full.
        QTest::newRow("no room left") << true << true << false << false << false << 4096LL << 0
                                      << 0u << ZWDeviceFault::Full;
        // The limit itself still counts as enough room: only less than kLeastFreeBytes is Full.
        // With no other fact set, the answer falls back to Damaged.
        QTest::newRow("room just enough") << true << true << false << false << false
                                          << qlonglong(ZWDeviceFault::kLeastFreeBytes) << 0 << 0u
                                          << ZWDeviceFault::Damaged;
        // The error decides even though the free space looks ample.
        QTest::newRow("full, from the engine") << true << true << false << false << false << room
                                               << ZW_ERROR_VOLUME_FULL << 0u << ZWDeviceFault::Full;
        QTest::newRow("disk full error") << true << true << false << false << false << -1LL << ERROR_DISK_FULL
                                         << 0u << ZWDeviceFault::Full;
        QTest::newRow("refused layout or book") << true << false << false << false << false << room << -20003
                                                << 0u << ZWDeviceFault::Damaged;
        // This computer's own part failed (its temporary folder): named so,
        // whatever the unit looks like meanwhile, and never as the unit's.
        QTest::newRow("this computer full") << true << true << false << false << false << room << 0
                                            << uint(zepFailure::kComputerFull) << ZWDeviceFault::ComputerFull;
        QTest::newRow("this computer failed") << true << true << false << false << false << room << 0
                                              << uint(zepFailure::kComputerFailed) << ZWDeviceFault::ComputerFailed;
        // Both 0 free bytes and ERROR_DISK_FULL point to a full unit, yet the computer's own
        // failure is named.
        QTest::newRow("this computer failed, a full unit") << true << true << false << false << false << 0LL
                                                           << ERROR_DISK_FULL << uint(zepFailure::kComputerFailed)
                                                           << ZWDeviceFault::ComputerFailed;
        // Without the computer's code these facts would be the "gone during the run" row and give
        // Disconnected.
        QTest::newRow("this computer full, the unit gone after") << false << true << false << false << false << -1LL
                                                                 << 0 << uint(zepFailure::kComputerFull)
                                                                 << ZWDeviceFault::ComputerFull;
    }
    // Facts is built anew for each row and filled from the columns by name, so each QFETCH
    // variable must be spelled as in addColumn.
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
        QFETCH(uint, computer);
        facts.present = present;
        facts.duringRun = duringRun;
        facts.bookUnreadable = unreadable;
        facts.bookLocked = locked;
        facts.readOnlyVolume = readOnly;
        facts.freeBytes = freeBytes;
        facts.lastError = lastError;
        facts.computerFailure = computer;
        QTEST(ZWDeviceFault::classify(facts), "kind");
        // onComputer() must agree with the input: true for both computer kinds, false for each
        // fault of the unit, so the two groups cannot be mixed up.
        QCOMPARE(ZWDeviceFault::onComputer(ZWDeviceFault::classify(facts)), computer != 0);
    }
};

ZW_TEST(TestDeviceFault)
#include "tst_devicefault.moc"
