// Enumerators, the vector wrapper, the variant list, the small map and the
// sync-log walker.
#include "zwtest.h"

#include "VariantText.h"
#include "zepCDbVariantList.h"
#include "zepCSmallMap.h"
#include "zepCSmallMapEntryT.h"
#include "zepCSyncLogUniqueOidWalker.h"
#include "zepCUDSObjectEnum.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSStdVector.h"

#include <deque>
#include <vector>

namespace {
// Counts itself in and out of *alive, which lets a test see a leaked or early released payload as
// a wrong number. The pointer is borrowed, so the int has to outlive the items; the tests declare
// it before the containers that hold them.
class Item : public zepCUDSObject
{
public:
    explicit Item(int id, int *alive) : id(id), alive(alive) { ++*alive; }
    ~Item() override { --*alive; }
    int id;
    int *alive;
};

// A chain of nodes walked through positions with an end flag, as a graph
// path is: it reports no size, so its enumerator counts 0.
struct Node
{
    int value;
    Node *next;
};
struct Chain
{
    Node *first = nullptr;
};
struct ChainPosition
{
    Node *node;
    bool operator==(const ChainPosition &o) const { return node == o.node; }
    // Stops at null instead of reading through it, so stepping a position that is already at the
    // end leaves it there. operator* has no such check and may only be used before the end.
    ChainPosition &operator++()
    {
        if (node)
            node = node->next;
        return *this;
    }
    const Node &operator*() const { return *node; }
};
} // namespace

// The traits tell zepCUDSEnum how to walk a type without begin and end members. The specialization
// has to sit at global scope, like its primary template, and come before the first use of
// zepCUDSEnum<Node, Chain>; that is why the unnamed namespace is closed above and opened again
// below.
template <>
struct zepCUDSEnumTraits<Chain>
{
    typedef ChainPosition Iterator;
    static Iterator Begin(const Chain &c) { return {c.first}; }
    static Iterator End(const Chain &) { return {nullptr}; }
    static int Count(const Chain &) { return 0; }
};

namespace {
typedef zepCSmallMapEntryT<zepCUDSObjectPtr<Item>> ItemEntry;
}

class TestContainers : public QObject
{
    Q_OBJECT
private slots:
    void valueEnumerator()
    {
        const std::vector<int> none;
        zepCUDSObjectPtr<zepCUDSEnum<int, std::vector<int>>> e = new zepCUDSEnum<int, std::vector<int>>(none);
        int out = 77;
        QVERIFY(!e->Next(out));
        QCOMPARE(out, 77);
        QCOMPARE(e->Count(), 0);
        QVERIFY(e->IsEnd());

        zepCUDSStdVector<int> oids;
        for (int v : {4, 8, 15})
            oids.Add(v);
        zepCUDSObjectPtr<zepCUDSEnum<int, std::vector<int>>> walk;
        oids.CreateEnum(&walk);
        // One reference, held by walk: a count of 2 would mean CreateEnum left an extra one that
        // nobody releases.
        QCOMPARE(walk->GetRefCount(), 1);
        QCOMPARE(walk->Count(), 3);
        QList<int> seen;
        while (walk->Next(out))
            seen << out;
        QCOMPARE(seen, (QList<int>{4, 8, 15}));
        QVERIFY(!walk->Next(out));
        // Reset works from the exhausted state too. GetCurrent looks without stepping, which is
        // why the Next after it still yields 4.
        walk->Reset();
        QCOMPARE(*walk->GetCurrent(), 4);
        QVERIFY(walk->Next(out));
        QCOMPARE(out, 4);
    }

    void objectEnumeratorAddsReferences()
    {
        int alive = 0;
        {
            std::deque<zepCUDSObjectPtr<Item>> items;
            items.push_back(new Item(1, &alive));
            items.push_back(nullptr);
            items.push_back(new Item(3, &alive));
            zepCUDSObjectPtr<zepCUDSObjectEnum<Item, std::deque<zepCUDSObjectPtr<Item>>>> e =
                new zepCUDSObjectEnum<Item, std::deque<zepCUDSObjectPtr<Item>>>(items);
            QCOMPARE(e->Count(), 3);
            Item *out = nullptr;
            QVERIFY(e->Next(out));
            QCOMPARE(out->id, 1);
            // One reference belongs to the deque and one was added by Next for the caller. A raw
            // pointer does not give it back by itself, hence the Release and the return to 1.
            QCOMPARE(out->GetRefCount(), 2);
            out->Release();
            QCOMPARE(items[0]->GetRefCount(), 1);
            // A null element still counts as an element: Next succeeds and hands out null, so its
            // result says nothing about the pointer.
            QVERIFY(e->Next(out));
            QVERIFY(out == nullptr);
            zepCUDSObjectPtr<Item> adopted;
            // The added reference goes straight to adopted, which releases it on leaving the
            // block. The count of 2 is the deque's plus this one; a third would leak.
            QVERIFY(e->Next(*&adopted));
            QCOMPARE(adopted->id, 3);
            QCOMPARE(adopted->GetRefCount(), 2);
            // A marker address that is only compared, not read. It shows that a failed Next leaves
            // the argument alone and does not even set it to null.
            Item *untouched = reinterpret_cast<Item *>(0x1);
            QVERIFY(!e->Next(untouched));
            QVERIFY(untouched == reinterpret_cast<Item *>(0x1));
        }
        QCOMPARE(alive, 0);
    }

    void pathEnumeratorCountsZero()
    {
        Node c{3, nullptr}, b{2, &c}, a{1, &b};
        Chain path;
        path.first = &a;
        zepCUDSObjectPtr<zepCUDSEnum<Node, Chain>> e = new zepCUDSEnum<Node, Chain>(path);
        QCOMPARE(e->Count(), 0);
        Node out{0, nullptr};
        QList<int> seen;
        while (e->Next(out))
            seen << out.value;
        QCOMPARE(seen, (QList<int>{1, 2, 3}));
    }

    void stdVectorBounds()
    {
        zepCUDSStdVector<int> v;
        v.Add(1);
        v.Add(2);
        int *p = nullptr;
        QVERIFY(!v.GetAt(2, &p));
        QVERIFY(!v.GetAt(-1, &p));
        QVERIFY(p == nullptr);
        QVERIFY(v.GetAt(1, &p));
        QCOMPARE(*p, 2);
        QVERIFY(v.SetAt(0, 9));
        QVERIFY(!v.SetAt(2, 9));
        int out = 0;
        QVERIFY(v.GetValue(0, out));
        QCOMPARE(out, 9);
        QVERIFY(!v.GetValue(5, out));
        std::vector<int> *raw = nullptr;
        v.GetVector(&raw);
        QCOMPARE(int(raw->size()), 2);
        v.Clear();
        QCOMPARE(v.GetCount(), 0);
    }

    void variantList()
    {
        zepCUDSObjectPtr<zepCDbVariantList> list = zepCDbVariantList::Create();
        Variant first = makeVariant("t:one");
        first.SetPropId(3);
        list->Add(first);
        list->Add(makeVariant("i:2"));
        list->Add(makeVariant("d:3.5"));
        first.Clear(); // the list holds its own copy
        QCOMPARE(list->GetCount(), 3);
        Variant out;
        QVERIFY(!list->GetValue(3, out));
        QVERIFY(!list->GetValue(-1, out));
        QVERIFY(list->GetValue(0, out));
        QCOMPARE(describe(out), QString("3:one"));
        QCOMPARE(out.GetPropId(), (unsigned short)3);
        QVERIFY(list->SetAt(2, makeVariant("t:three")));
        QVERIFY(!list->SetAt(3, makeVariant("i:0")));
        Variant *stored = nullptr;
        QVERIFY(list->GetAt(0, &stored));
        std::vector<Variant> *vector = nullptr;
        list->GetVector(&vector);
        // GetAt points into the same vector that GetVector exposes, so a later Add that makes the
        // vector grow can leave such a pointer dangling.
        QVERIFY(stored == &(*vector)[0]);

        zepCUDSObjectPtr<zepCUDSEnum<Variant, std::vector<Variant>>> e;
        list->CreateEnum(&e);
        QStringList seen;
        while (e->Next(out))
            seen << describe(out);
        QCOMPARE(seen, (QStringList{"3:one", "9:2", "3:three"}));
        e.Release();
        list->Clear();
        QCOMPARE(list->GetCount(), 0);
        zepCDbVariantListRef pivotValues;
        *pivotValues.Get() = zepCDbVariantList::Create();
        QCOMPARE((*pivotValues.Get())->GetCount(), 0);
    }

    void smallMapGrowsByFour()
    {
        int alive = 0;
        {
            zepCSmallMap<ItemEntry> map;
            QCOMPARE(map.GetCapacity(), 4);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(map.Add(100 + i, new Item(i, &alive)), i);
            // Capacity starts at 4 and rises in steps of 4 when an Add finds no room: the fifth
            // entry gives 8, the ninth 12.
            QCOMPARE(map.GetCapacity(), 8);
            for (int i = 5; i < 9; ++i)
                map.Add(100 + i, new Item(i, &alive));
            QCOMPARE(map.GetCapacity(), 12);
            QCOMPARE(map.GetCount(), 9);
            for (int i = 0; i < 9; ++i) {
                ItemEntry *e = nullptr;
                QVERIFY(map.GetAt(i, &e));
                QCOMPARE(e->GetPayload()->id, i);
                QCOMPARE(e->GetPayload()->GetRefCount(), 1); // growth moved, not leaked, references
                int key = 0;
                e->GetKey(key);
                QCOMPARE(key, 100 + i);
            }
            ItemEntry copy;
            QVERIFY(map.GetEntry(6, copy));
            QCOMPARE(copy.GetPayload()->id, 6);
            QVERIFY(!map.GetEntry(9, copy));
            zepCSmallMap<ItemEntry> duplicate(map);
            QCOMPARE(duplicate.GetCount(), 9);
            // The copy shares the payloads through references: still 9 items, not 18.
            QCOMPARE(alive, 9);
            map.Clear();
            QCOMPARE(map.GetCount(), 0);
            QCOMPARE(map.GetCapacity(), 4);
        }
        QCOMPARE(alive, 0);
    }

    void smallMapFindAndRemove()
    {
        int alive = 0;
        zepCSmallMap<ItemEntry> map;
        map.Add(7, new Item(0, &alive));
        map.Add(8, new Item(1, &alive));
        map.Add(7, new Item(2, &alive));
        QCOMPARE(map.FindNext(7, 0), 0);
        // The second argument is the index to begin at and the result is an index into the whole
        // map. Key 7 sits in slots 0 and 2, so a search from 1 finds 2.
        QCOMPARE(map.FindNext(7, 1), 2);
        QCOMPARE(map.FindNext(7, 3), -1); // start equal to the count
        QCOMPARE(map.FindNext(9, 0), -1);
        // Removal only marks the slot. The count stays 3 and the indexes of later entries hold,
        // while FindNext and a second Remove pass over the marked entry.
        QVERIFY(map.Remove(8));
        QVERIFY(!map.Remove(8));
        QCOMPARE(map.FindNext(8, 0), -1);
        QCOMPARE(map.GetCount(), 3);
        ItemEntry *removed = nullptr;
        QVERIFY(map.GetAt(1, &removed));
        QVERIFY(removed->IsRemoved());
        QCOMPARE(map.Add(8, new Item(3, &alive)), 3); // appended, slot not reused
        QCOMPARE(map.FindNext(8, 0), 3);
        QVERIFY(map.RemoveAt(0));
        QVERIFY(!map.RemoveAt(4));
        QCOMPARE(map.FindNext(7, 0), 2);

        // ResetCount keeps the slots; the next Add overwrites slot 0 and
        // releases what it held.
        map.ResetCount();
        // Items 0 and 1 were removed and still live: neither the mark nor ResetCount drops a
        // payload.
        QCOMPARE(alive, 4);
        QCOMPARE(map.Add(5, new Item(4, &alive)), 0);
        // Item 4 came and item 0 went when slot 0 was overwritten, so the total stays 4. The slot
        // had been marked by RemoveAt(0), and Add has to take that mark off.
        QCOMPARE(alive, 4);
        ItemEntry *fresh = nullptr;
        QVERIFY(map.GetAt(0, &fresh));
        QCOMPARE(fresh->GetPayload()->id, 4);
        QVERIFY(!fresh->IsRemoved());
    }

    void syncLogWalker()
    {
        zepCSyncLogUniqueOidWalker walker;
        IWalkSyncLogCallback &callback = walker;
        // The second and third arguments are collected, the first is not: 7 and 8 are absent from
        // the result. The 5 arrives twice and is kept once, and the 0 is left out.
        callback.OnEntry(7, 5, 0);
        callback.OnEntry(8, 5, 9);
        const std::set<std::uint32_t> expected = {5, 9};
        QVERIFY(static_cast<const std::set<std::uint32_t> &>(walker) == expected);
    }
};
ZW_TEST(TestContainers)

#include "tst_zepCSmallMap.moc"
