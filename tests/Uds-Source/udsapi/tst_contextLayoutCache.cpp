// The process-wide layout cache: entries per path and per layout, clearing
// only when the last entry holding a layout goes, and contexts on several
// threads sharing one path without ever seeing a cleared layout.
#include "zwtest.h"

#include "zepCDbLayout.h"
#include "zepCLayoutCache.h"
#include "zepCUDSObjectPtr.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

zepCDbLayout *newLayout()
{
    zepCDbLayout *layout = new zepCDbLayout;
    layout->AddSystemTables();
    layout->AddRef();
    return layout;
}

bool whole(zepCDbLayout *layout)
{
    return layout && layout->GetTables().size() == 4 && layout->GetTable(13) != nullptr;
}

} // namespace

class ContextLayoutCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void findAddRemove()
    {
        zepCLayoutCache cache;
        const zepstring_t path(u"/dev/a/uds-test.bin");
        zepCUDSObjectPtr<zepCDbLayout> layout;
        layout = newLayout();
        layout->Release();

        zepCUDSObjectPtr<zepCDbLayout> found;
        QVERIFY(!cache.Find(path, &found));
        QVERIFY(found == nullptr);
        cache.Add(path, layout);
        cache.Add(path, layout);
        QCOMPARE(cache.GetEntryCount(path), 2);
        QVERIFY(cache.Find(path, &found));
        QVERIFY(found == layout);
        found.Release();

        // Another spelling of the same file is another key.
        zepCUDSObjectPtr<zepCDbLayout> other;
        QVERIFY(!cache.Find(zepstring_t(u"/dev/a/UDS-test.bin"), &other));

        cache.Remove(path);
        QVERIFY(whole(layout));
        cache.Remove(path);
        QCOMPARE(cache.GetEntryCount(path), 0);
        QVERIFY(layout->GetTables().empty());
        cache.Remove(path); // nothing left: no effect
    }

    // Two layouts under one path (two contexts that loaded at the same time):
    // the entry of one going never clears the other.
    void twoLayoutsUnderOnePath()
    {
        zepCLayoutCache cache;
        const zepstring_t path(u"layout.bin");
        zepCUDSObjectPtr<zepCDbLayout> first, second;
        first = newLayout();
        first->Release();
        second = newLayout();
        second->Release();
        cache.Add(path, first);
        cache.Add(path, second);

        cache.Remove(path, second);
        QVERIFY(second->GetTables().empty());
        QVERIFY(whole(first));
        zepCUDSObjectPtr<zepCDbLayout> found;
        QVERIFY(cache.Find(path, &found));
        QVERIFY(found == first);
        found.Release();
        cache.Remove(path, first);
        QVERIFY(first->GetTables().empty());
    }

    void acquireSharesTheFirstLayout()
    {
        zepCLayoutCache cache;
        const zepstring_t path(u"shared.bin");
        zepCUDSObjectPtr<zepCDbLayout> mine, theirs, takenA, takenB;
        mine = newLayout();
        mine->Release();
        theirs = newLayout();
        theirs->Release();
        QVERIFY(!cache.Acquire(path, mine, &takenA));
        QVERIFY(takenA == mine);
        QVERIFY(cache.Acquire(path, theirs, &takenB));
        QVERIFY(takenB == mine);
        QCOMPARE(cache.GetEntryCount(path), 2);
        cache.Remove(path, mine);
        QVERIFY(whole(mine));
        cache.Remove(path, mine);
        QVERIFY(mine->GetTables().empty());
        QVERIFY(whole(theirs)); // never entered, never cleared by the cache
        theirs->Clear();
    }

    // Threads take and give back entries of one path as contexts do when they
    // open and close; a layout a thread holds is never cleared under it.
    void threadsNeverSeeAClearedLayout()
    {
        zepCLayoutCache cache;
        const zepstring_t path(u"/media/unit/uds/uds-test.bin");
        std::atomic<int> broken{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&]() {
                for (int i = 0; i < 400; ++i) {
                    zepCUDSObjectPtr<zepCDbLayout> candidate, taken;
                    candidate = newLayout();
                    candidate->Release();
                    if (cache.Acquire(path, candidate, &taken))
                        candidate->Clear();
                    for (int k = 0; k < 3; ++k) {
                        if (!whole(taken))
                            ++broken;
                        std::this_thread::yield();
                    }
                    cache.Remove(path, taken);
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(broken.load(), 0);
        QCOMPARE(cache.GetEntryCount(path), 0);
    }
};

ZW_TEST(ContextLayoutCacheTest)
#include "tst_contextLayoutCache.moc"
