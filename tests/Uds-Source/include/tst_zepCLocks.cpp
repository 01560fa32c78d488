// Critical section, spin lock and the scoped guard.
#include "zwtest.h"

#include "zepCAutoLock.h"
#include "zepCCritSec.h"
#include "zepCSpinLock.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {
// Whether thread `tid` of this process sleeps in the kernel (a lock's wait).
bool sleeping(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')'); // the name may hold anything
    return end > 0 && text.mid(end + 2, 1) == "S";
}

// Adds to a plain counter from four threads under the lock; a lock that does
// not exclude loses increments.
template <class Lock>
int hammer(Lock &lock)
{
    int counter = 0;
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                zepCAutoLock guard(&lock, true);
                counter = counter + 1;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    return counter;
}
} // namespace

class TestLocks : public QObject
{
    Q_OBJECT
private slots:
    void critSecLifecycle()
    {
        zepCCritSec cs(false);
        QVERIFY(!cs.Lock(-1));
        QVERIFY(!cs.Unlock());
        QVERIFY(cs.Init());
        QVERIFY(!cs.Init());
        QVERIFY(cs.Lock(-1));
        QVERIFY(cs.Unlock());
        QVERIFY(cs.Term());
        QVERIFY(!cs.Term());
        QVERIFY(!cs.Lock(-1));
    }

    void critSecIsReentrantAndExcludes()
    {
        zepCCritSec cs(true);
        QVERIFY(cs.Lock(-1));
        QVERIFY(cs.Lock(-1)); // the owner again
        std::atomic<bool> otherHas{false};
        std::atomic<pid_t> otherTid{0};
        std::thread other([&] {
            otherTid = pid_t(::gettid());
            cs.Lock(-1);
            otherHas = true;
            cs.Unlock();
        });
        // The other thread either gets the lock or sleeps waiting for it.
        const auto waits = [&] { return otherHas || (otherTid && sleeping(otherTid)); };
        QTRY_VERIFY_WITH_TIMEOUT(waits(), 20000);
        QVERIFY(!otherHas.load());
        QVERIFY(cs.Unlock());
        // Still held once: nothing marks the wake-up a wrong release would
        // cause, so the other thread gets a while to show one.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        QVERIFY(!otherHas.load());
        QVERIFY(cs.Unlock());
        other.join();
        QVERIFY(otherHas.load());
        QCOMPARE(hammer(cs), 20000);
    }

    void autoLockGuard()
    {
        zepCCritSec uninitialised(false);
        {
            zepCAutoLock guard(&uninitialised, true);
            QVERIFY(!guard.IsLocked());
            QVERIFY(guard.Unlock());
        }
        zepCCritSec cs(true);
        zepCAutoLock guard(&cs, false);
        QVERIFY(guard.Unlock()); // not locked: ends unlocked
        QVERIFY(guard.Lock(-1));
        QVERIFY(!guard.Lock(-1)); // not taken twice
        QVERIFY(guard.Unlock());
        QVERIFY(!guard.IsLocked());
        // Had the second Lock taken the section again, another thread could
        // not get it now.
        std::atomic<bool> got{false};
        std::thread other([&] {
            zepCAutoLock g(&cs, true);
            got = g.IsLocked();
        });
        other.join();
        QVERIFY(got.load());
    }

    void autoLockUnlocksOnException()
    {
        zepCSpinLock spin;
        try {
            zepCAutoLock guard(&spin, true);
            QVERIFY(spin.GetOwner() != 0);
            throw std::runtime_error("leave");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(spin.GetOwner(), 0u);
    }

    void spinLock()
    {
        zepCSpinLock spin;
        QVERIFY(spin.Lock(-1));
        const std::uint32_t owner = spin.GetOwner();
        QVERIFY(owner != 0);
        bool answer = false;
        std::thread stranger([&] { answer = spin.Unlock(); });
        stranger.join();
        QVERIFY(answer);
        QCOMPARE(spin.GetOwner(), owner); // a stranger cannot free it
        QVERIFY(spin.Unlock());
        QCOMPARE(spin.GetOwner(), 0u);
        QCOMPARE(hammer(spin), 20000);
    }
};
ZW_TEST(TestLocks)

#include "tst_zepCLocks.moc"
