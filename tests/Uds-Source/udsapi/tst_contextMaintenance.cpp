// The context's maintenance side: the rowset cache lease, the sync log and
// purging unreferenced rows.
#include "zwtest.h"

#include "MemRowset.h"
#include "RecordTestStore.h"
#include "zepCCachedRowsetLease.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowsetCache.h"

using namespace recordtest;

namespace {

memstore::MemRowset *mem(zepCUDSRowset *rowset)
{
    return static_cast<memstore::MemRowset *>(rowset);
}

} // namespace

class ContextRowsetLeaseTest : public QObject
{
    Q_OBJECT

private slots:
    void leaseGivesTheRowsetBack()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x");
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.Contact(u"Bob", u"bob@x");
        QCOMPARE(ann->WriteSelf(), 0);
        QCOMPARE(bob->WriteSelf(), 0);
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekOid);
        restriction->AddKey(Value(0));
        zepCUDSObjectPtr<zepCUDSRowset> children;
        QCOMPARE(store.Table(ContactId)->Select(restriction, &children), 0);

        zepCUDSObjectPtr<zepCUDSRowsetCache> cache;
        store.context->GetRowsetCache(&cache);
        QVERIFY(cache);
        zepCUDSObjectPtr<zepCUDSRowsetCache> same;
        store.context->GetRowsetCache(&same);
        QCOMPARE(static_cast<zepCUDSRowsetCache *>(same), static_cast<zepCUDSRowsetCache *>(cache));
        cache->Store(500, children, 0, ContactId, false);
        QVERIFY(store.context->ReleaseCachedRowset(ContactId, children)); // its storer is done
        QVERIFY(!store.context->ReleaseCachedRowset(ContactId, children));
        QVERIFY(!store.context->ReleaseCachedRowset(ContactId, nullptr));

        for (zepCUDSRecord *record : {static_cast<zepCUDSRecord *>(ann), static_cast<zepCUDSRecord *>(bob)}) {
            zepCUDSObjectPtr<zepCUDSRowset> lent;
            QVERIFY(cache->Lookup(store.context, 500, record, 1, &lent, nullptr, nullptr));
            {
                zepCCachedRowsetLease lease(store.context, ContactId, lent, 7);
                QCOMPARE(lease.GetValue(), 7);
                QVERIFY(lent->IsCached());
                QCOMPARE(mem(lent)->GetHeldContext(), static_cast<zepCUDSContext *>(store.context));
                zepCUDSObjectPtr<zepCUDSRowset> busy;
                QVERIFY(!cache->Lookup(store.context, 500, record, 1, &busy, nullptr, nullptr));
                QCOMPARE(lent->MoveFirst(), 0);
                zepCUDSObjectPtr<zepCUDSRecord> row;
                QCOMPARE(lent->GetRecord(&row), 0);
                QCOMPARE(row->GetOid(), record->GetOid());
            }
            // Back in the cache: unmarked, no longer holding the context.
            QVERIFY(!lent->IsCached());
            QVERIFY(!mem(lent)->GetHeldContext());
        }

        // A lease without a context leaves the rowset lent out.
        zepCUDSObjectPtr<zepCUDSRowset> lent;
        QVERIFY(cache->Lookup(store.context, 500, ann, 1, &lent, nullptr, nullptr));
        {
            zepCCachedRowsetLease lease(nullptr, ContactId, lent, 0);
        }
        QVERIFY(lent->IsCached());
        QVERIFY(lent->DetachCached());
        cache->Clear();
    }
};
ZW_TEST(ContextRowsetLeaseTest)

#include "tst_contextMaintenance.moc"
