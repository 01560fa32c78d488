// The keep-awake hook counts its nudges and their moves, from any thread.
#include "zwtest.h"

#include "zwKeepAwake.h"

#include <thread>

class TestKeepAwake : public QObject
{
    Q_OBJECT
private slots:
    void countsCallsAndMoves()
    {
        // The totals belong to the whole process, so the test compares differences from these
        // starting values.
        const std::uint64_t count = zwKeepAwakeCount();
        const std::int64_t dx = zwKeepAwakeDx();
        const std::int64_t dy = zwKeepAwakeDy();
        zwKeepAwakeNudge(1, 1);
        std::thread other([] { zwKeepAwakeNudge(-1, -1); zwKeepAwakeNudge(1, 1); });
        other.join();
        // Three nudges, with moves 1 - 1 + 1 = 1 on each axis; join() makes sure both of the
        // thread's are in.
        QCOMPARE(zwKeepAwakeCount(), count + 3);
        QCOMPARE(zwKeepAwakeDx(), dx + 1);
        QCOMPARE(zwKeepAwakeDy(), dy + 1);
    }
};

ZW_TEST(TestKeepAwake)
#include "tst_zwKeepAwake.moc"
