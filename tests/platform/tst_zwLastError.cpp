// The last-error value is per thread and keeps the numbers callers set.
#include "zwtest.h"

#include "zwLastError.h"

#include <thread>

class TestLastError : public QObject
{
    Q_OBJECT
private slots:
    void keepsWindowsNumbers()
    {
        QCOMPARE(ERROR_FILE_NOT_FOUND, 2);
        QCOMPARE(ERROR_ACCESS_DENIED, 5);
        QCOMPARE(ERROR_NOT_ENOUGH_MEMORY, 8);
        QCOMPARE(ERROR_SEEK, 25);
        QCOMPARE(ERROR_INVALID_PARAMETER, 87);
        QCOMPARE(ERROR_ALREADY_EXISTS, 183);
        // Zero, positive and negative numbers must come back unchanged; each differs from the one
        // before, so a set that did nothing would show.
        for (int v : {0, 2, 183, ZW_ERROR_PROVIDER_LOAD, ZW_ERROR_VOLUME_FULL, -10019}) {
            zwSetLastError(v);
            QCOMPARE(zwGetLastError(), v);
        }
    }

    void isPerThread()
    {
        zwSetLastError(183);
        // Starts at -1, so the 0 expected below must come from the getter.
        int seenByOther = -1;
        int afterOtherSet = -1;
        std::thread other([&] {
            seenByOther = zwGetLastError();
            zwSetLastError(5);
            afterOtherSet = zwGetLastError();
        });
        other.join();
        // A new thread starts at 0, not at the 183 set here before it began.
        QCOMPARE(seenByOther, 0);
        QCOMPARE(afterOtherSet, 5);
        // The 5 set by the other thread must not reach this one.
        QCOMPARE(zwGetLastError(), 183);
    }
};
ZW_TEST(TestLastError)

#include "tst_zwLastError.moc"
