// The callback thread: stop before start, stop from inside the callback,
// a stop that ends the pause, restart after the end, the pause per mode and
// a destructor that waits for its worker.
#include "kittest.h"

#include "ZWThread.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

namespace {
// What the callback sees: how often it ran, and whether it stops its thread.
// The pause starts as the callback returns: a thread that slept through it
// ends no sooner than a pause after the last call, however loaded the
// machine, which is what the tests judge by.
struct Work
{
    std::atomic<int> calls{0};
    std::atomic<bool> stopInside{false};
    ZWThread *thread = nullptr;
    QElapsedTimer sinceCall; // set before calls counts the call

    bool endedWithinThePause(int mode) const { return sinceCall.elapsed() < ZWThread::pauseMs(mode); }
};

void cycle(void *data)
{
    auto *work = static_cast<Work *>(data);
    work->sinceCall.start();
    ++work->calls;
    if (work->stopInside)
        work->thread->stop();
}
} // namespace

class ThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void pausePerMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("mode 1") << 1 << 120000;
        QTest::newRow("mode 0") << 0 << 5000;
        QTest::newRow("mode 2") << 2 << 5000;
        QTest::newRow("mode -1") << -1 << 5000;
    }
    void pausePerMode()
    {
        QFETCH(int, mode);
        QFETCH(int, pauseMs);
        QCOMPARE(ZWThread::pauseMs(mode), pauseMs);
    }

    void stopBeforeStartRunsNoCycle()
    {
        Work work;
        ZWThread thread(cycle, &work, 0);
        work.thread = &thread;
        thread.stop();
        thread.start();
        QVERIFY(thread.wait(5000));
        QCOMPARE(work.calls.load(), 0);
    }

    // In the program the backup dialog stops its thread from inside its one
    // cycle; the pause after it is skipped, so the thread ends at once.
    void stopInsideTheCallbackEndsAfterOneCycle()
    {
        Work work;
        work.stopInside = true;
        ZWThread thread(cycle, &work, 0);
        work.thread = &thread;
        thread.start();
        QVERIFY(thread.wait(10000));
        QCOMPARE(work.calls.load(), 1);
        QVERIFY2(work.endedWithinThePause(0), "the pause after a stop must not be slept");
    }

    void stopEndsAPauseInProgress_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("5 s pause") << 0;
        QTest::newRow("120 s pause") << 1;
    }
    void stopEndsAPauseInProgress()
    {
        QFETCH(int, mode);
        Work work;
        ZWThread thread(cycle, &work, mode);
        work.thread = &thread;
        thread.start();
        QTRY_COMPARE(work.calls.load(), 1);
        // Now in its pause (or on its way there): still running. A thread
        // that skipped the pause would cycle on, which the count after the
        // stop shows.
        QVERIFY(thread.isRunning());
        thread.stop();
        QVERIFY(thread.wait(10000));
        QVERIFY(work.endedWithinThePause(mode));
        QCOMPARE(work.calls.load(), 1);
    }

    void startsAgainAfterTheEnd()
    {
        Work work;
        work.stopInside = true;
        ZWThread thread(cycle, &work, 0);
        work.thread = &thread;
        thread.start();
        QVERIFY(thread.wait(10000));
        QCOMPARE(work.calls.load(), 1);
        // The flag was cleared on the way out: the next run cycles again.
        thread.start();
        QVERIFY(thread.wait(10000));
        QCOMPARE(work.calls.load(), 2);
    }

    void destroyingARunningThreadWaitsForIt()
    {
        Work work;
        auto thread = std::make_unique<ZWThread>(cycle, &work, 1);
        work.thread = thread.get();
        thread->start();
        QTRY_COMPARE(work.calls.load(), 1);
        thread.reset(); // would abort the process if the worker still ran
        QVERIFY(work.endedWithinThePause(1));
        QCOMPARE(work.calls.load(), 1);
    }
};

ZW_TEST(ThreadTest)
#include "tst_thread.moc"
