// Reference counting, smart pointers, array owners and the type-id set.
#include "zwtest.h"

#include "zepCArrayOwner.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSObjectPtrRef.h"
#include "zepCUDSObjectTypes.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Counts how often objects are told of their final release and destroyed,
// and checks that the final release comes first, with the object whole.
struct Tracker
{
    // The counters are atomic because fourThreadsShareObjects lets the last reference to an object
    // go on a worker thread, so several threads may add to them at once.
    std::atomic<int> finalReleases{0};
    std::atomic<int> destroyed{0};
};

class Counted : public zepCUDSObject
{
public:
    // The tracker is borrowed, not owned, and the destructor writes to it, so a Tracker must be
    // declared before the objects and holders that use it.
    explicit Counted(Tracker *t, int payload = 0) : tracker(t), payload(payload) {}
    ~Counted() override
    {
        ++tracker->destroyed;
        // Setting dead lets OnFinalRelease tell a whole object from a destroyed one. It counts
        // only when dead is still false and the count has reached 0, so a call at the wrong moment
        // leaves finalReleases short.
        dead = true;
    }
    void OnFinalRelease() override
    {
        if (!dead && GetRefCount() == 0)
            ++tracker->finalReleases;
    }
    Tracker *tracker;
    int payload;
    bool dead = false;
};

struct Element
{
    static int destroyed;
    ~Element() { ++destroyed; }
};
int Element::destroyed = 0;

// Hands out a new object through a T** out-parameter, as the store's
// functions do.
void makeCounted(Tracker *t, Counted **out)
{
    // The holder raises the new object's count from 0 to 1, and Detach gives that one reference to
    // the caller. Storing the plain pointer instead would let p destroy the object on return.
    zepCUDSObjectPtr<Counted> p = new Counted(t);
    *out = p.Detach();
}
} // namespace

class TestUDSObject : public QObject
{
    Q_OBJECT
private slots:
    void countsAndDiesOnce()
    {
        Tracker t;
        Counted *raw = new Counted(&t);
        // A new object starts at 0, not 1, so it needs an AddRef or a holder before anything calls
        // Release.
        QCOMPARE(raw->GetRefCount(), 0);
        QCOMPARE(raw->AddRef(), 1);
        QCOMPARE(raw->AddRef(), 2);
        QCOMPARE(raw->AddRef(), 3);
        QCOMPARE(raw->Release(), 2);
        QCOMPARE(raw->Release(), 1);
        QCOMPARE(t.finalReleases.load(), 0);
        // This Release destroys the object, so raw dangles from here on and only the tracker may
        // be read.
        QCOMPARE(raw->Release(), 0);
        QCOMPARE(t.finalReleases.load(), 1);
        QCOMPARE(t.destroyed.load(), 1);

        {
            zepCUDSObjectPtr<Counted> p = new Counted(&t);
            QCOMPARE(p->GetRefCount(), 1);
            QCOMPARE(p->GetRefCount(), 1);
            QCOMPARE(p->GetTypeId(), 0);
        }
        // The totals run on from the first half: one object released by hand plus one dropped by
        // its holder makes 2.
        QCOMPARE(t.finalReleases.load(), 2);
        QCOMPARE(t.destroyed.load(), 2);
    }

    void holderAssignmentKeepsObjectsAlive()
    {
        Tracker t;
        zepCUDSObjectPtr<Counted> a = new Counted(&t);
        Counted *obj = a;
        // The holder has the only reference here. Releasing the old pointer before adding to the
        // new one would take the count from 1 to 0 and destroy the object being assigned.
        a = obj; // its own pointer
        QCOMPARE(obj->GetRefCount(), 1);
        a = a;
        QCOMPARE(obj->GetRefCount(), 1);
        zepCUDSObjectPtr<Counted> b = a;
        QCOMPARE(obj->GetRefCount(), 2);
        a = b; // the other holder's pointer to the same object
        QCOMPARE(obj->GetRefCount(), 2);
        QVERIFY(a == b);
        QVERIFY(a == obj);
        b.Release();
        QVERIFY(b == nullptr);
        QCOMPARE(obj->GetRefCount(), 1);
        QCOMPARE(t.destroyed.load(), 0);

        // An object whose only reference sits in the holder being reassigned
        // to it survives.
        zepCUDSObjectPtr<Counted> c = new Counted(&t);
        c = static_cast<Counted *>(c);
        QCOMPARE(c->GetRefCount(), 1);
        QCOMPARE(t.destroyed.load(), 0);
    }

    void detachCopyAndOutParameters()
    {
        Tracker t;
        zepCUDSObjectPtr<Counted> a = new Counted(&t);
        Counted *obj = a;
        // The next statement stores through the Counted ** that the address operator yields, so no
        // AddRef happens. The reference detached from a simply moves to b and the count stays 1.
        zepCUDSObjectPtr<Counted> b;
        *&b = a.Detach();
        QVERIFY(a == nullptr);
        QVERIFY(b == obj);
        QCOMPARE(obj->GetRefCount(), 1);

        zepCUDSObjectPtr<Counted> empty;
        QVERIFY(empty.Copy() == nullptr);
        QVERIFY(empty == nullptr);
        QVERIFY(!(b == nullptr));

        // Copy returns a raw pointer with a reference of its own, taking the count from 1 to 2, so
        // the caller has to call Release on it.
        Counted *copy = b.Copy();
        QCOMPARE(obj->GetRefCount(), 2);
        copy->Release();
        QCOMPARE(obj->GetRefCount(), 1);

        zepCUDSObjectPtr<Counted> out;
        makeCounted(&t, &out);
        QCOMPARE(out->GetRefCount(), 1);
        out.Release();
        // Only the object from makeCounted has died by now; the first one is still held by b.
        QCOMPARE(t.destroyed.load(), 1);
    }

    void assignmentKeepsOwnCount()
    {
        Tracker t;
        zepCUDSObjectPtr<Counted> a = new Counted(&t, 1);
        zepCUDSObjectPtr<Counted> a2 = a;
        zepCUDSObjectPtr<Counted> b = new Counted(&t, 2);
        // The two objects start with different counts, 2 and 1, so that a count copied along with
        // the payload would show up in the checks below.
        QCOMPARE(a->GetRefCount(), 2);
        *b = *a; // members copied, counts stay with their holders
        QCOMPARE(b->payload, 1);
        QCOMPARE(b->GetRefCount(), 1);
        QCOMPARE(a->GetRefCount(), 2);
        Counted byValue(*a);
        // A copy made by value starts at 0 although its source is at 2, since no holder refers to
        // it. It lives on the stack and is destroyed only at the end of the test, after the last
        // check of destroyed.
        QCOMPARE(byValue.GetRefCount(), 0);
        a.Release();
        a2.Release();
        b.Release();
        QCOMPARE(t.destroyed.load(), 2);
        QCOMPARE(t.finalReleases.load(), 2);
    }

    void fourThreadsShareObjects()
    {
        Tracker t;
        const int objects = 16;
        std::vector<zepCUDSObjectPtr<Counted>> shared;
        for (int i = 0; i < objects; ++i)
            shared.push_back(new Counted(&t, i));
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int n = 0; n < 4; ++n) {
            // Each thread holds its own copies and drops the last ones itself,
            // so some objects die on a worker thread.
            std::vector<zepCUDSObjectPtr<Counted>> mine = shared;
            // The lambda keeps its own copy of the vector, and mutable allows it to clear that
            // copy. The loop's mine dies at the end of each pass, so after shared.clear() only the
            // threads hold references.
            threads.emplace_back([&go, n, mine]() mutable {
                while (!go.load())
                    std::this_thread::yield();
                for (int round = 0; round < 2000; ++round) {
                    // The two indexes differ so that threads keep meeting on the same objects in
                    // changing order. In round 3 of thread 1 they are 4 % 16 = 4 and 22 % 16 = 6.
                    zepCUDSObjectPtr<Counted> p = mine[(round + n) % mine.size()];
                    zepCUDSObjectPtr<Counted> q;
                    q = p;
                    Counted *raw = q.Copy();
                    raw->Release();
                    p = mine[(round * 7 + n) % mine.size()];
                }
                mine.clear();
            });
        }
        shared.clear();
        // This check cannot race with the workers, because they wait for go before they drop
        // anything.
        QCOMPARE(t.destroyed.load(), 0);
        go = true;
        for (auto &th : threads)
            th.join();
        QCOMPARE(t.destroyed.load(), objects);
        QCOMPARE(t.finalReleases.load(), objects);
    }

    void ptrRefOwnsHeapHolder()
    {
        Tracker t;
        {
            zepCUDSObjectPtrRef<Counted> ref;
            *ref.Get() = new Counted(&t);
            QCOMPARE((*ref.Get())->GetRefCount(), 1);
            zepCUDSObjectPtr<Counted> *holder = nullptr;
            // This constructor also writes the address of the new holder to the pointer passed in,
            // which is how holder comes to equal second.Get().
            zepCUDSObjectPtrRef<Counted> second(&holder);
            QVERIFY(holder == second.Get());
            *holder = static_cast<Counted *>(*ref.Get());
            QCOMPARE((*ref.Get())->GetRefCount(), 2);
        }
        // Both refs end with the block and each destroys its holder, which takes the shared object
        // from 2 references to 0.
        QCOMPARE(t.destroyed.load(), 1);
    }

    void arrayOwnerMovesOwnership()
    {
        Element::destroyed = 0;
        zepCArrayOwner<Element> a(new Element[3]);
        Element *first = a.Get();
        a = a;
        QCOMPARE(a.Get(), first);
        QCOMPARE(Element::destroyed, 0);
        zepCArrayOwner<Element> b(new Element[2]);
        // Assignment moves: b frees its own 2 elements, takes the array of 3 and leaves a empty,
        // so two owners never delete the same array.
        b = a;
        QCOMPARE(Element::destroyed, 2); // b's own array went first
        QVERIFY(a.Get() == nullptr);
        QCOMPARE(b.Get(), first);
        Element *detached = b.Detach();
        QVERIFY(b.Get() == nullptr);
        delete[] detached;
        // The 2 elements freed by the assignment and the 3 deleted by hand after Detach make 5. A
        // higher number would mean that b still owned the array.
        QCOMPARE(Element::destroyed, 5);
        zepCArrayOwner<Element> none(nullptr);
        none.Free();
        QVERIFY(none.Get() == nullptr);
    }

    void objectTypesSet()
    {
        zepCUDSObjectPtr<zepCUDSObjectTypes> types = zepCUDSObjectTypes::Create();
        types->Add(5);
        types->Add(3);
        types->Add(5);
        // The second Add(5) changes nothing, so three calls leave two ids, and removing the absent
        // 42 is harmless.
        QCOMPARE(types->GetCount(), 2);
        types->Remove(42);
        QCOMPARE(types->GetCount(), 2);
        QVERIFY(types->Contains(3));
        QVERIFY(!types->Contains(4));

        zepCUDSObjectPtr<zepCUDSEnum<int, std::set<int>>> e;
        types->Enumerate(&e);
        QCOMPARE(e->GetRefCount(), 1);
        QCOMPARE(e->Count(), 2);
        QList<int> seen;
        int id = 0;
        while (e->Next(id))
            seen << id;
        QCOMPARE(seen, (QList<int>{3, 5}));
        // At the end Next returns false and leaves id alone, so it still holds the last value, 5.
        QVERIFY(!e->Next(id));
        QCOMPARE(id, 5);
        e.Release();

        types->Remove(3);
        QVERIFY(!types->Contains(3));
        types->Clear();
        QCOMPARE(types->GetCount(), 0);
    }
};
ZW_TEST(TestUDSObject)

#include "tst_zepCUDSObject.moc"
