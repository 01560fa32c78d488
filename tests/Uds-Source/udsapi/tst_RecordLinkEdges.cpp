// Record links at their edges: what a cleared link still remembers, and
// records released in long one-way chains.
#include "zwtest.h"

#include "GraphTestStore.h"
#include "zepCUDSRowset.h"

using namespace graphtest;

class TestRecordLinkEdges : public QObject
{
    Q_OBJECT
private slots:
    // A stored parent set through SetReference is cached by the child; once
    // the child's link is cleared, the parent must not come back from that
    // cache.
    void clearedLinkForgetsCachedParent()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Stored(ContactId, u"Ann");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        zepCUDSObjectPtr<zepCUDSRecord> parent;
        QCOMPARE(ann->GetReferencedRecord(RefContacts, &parent, 0), 0);
        QCOMPARE(static_cast<zepCUDSRecord *>(parent), static_cast<zepCUDSRecord *>(book));

        QCOMPARE(ann->ClearReference(RefContacts), 0);
        QVERIFY(ann->GetValue(ContactBook)->IsNull());
        zepCUDSObjectPtr<zepCUDSRecord> after;
        QCOMPARE(ann->GetReferencedRecord(RefContacts, &after, 0), UDS_S_NO_MORE_ROWS);
        QVERIFY(!after);
    }

    // A chain where every record holds only its parent (the links were
    // cleared, the removed entries keep their parents) goes when its last
    // record goes, without one nested destructor per record.
    void longOneWayChainIsReleased()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        const int length = 100000;
        zepCUDSObjectPtr<zepCUDSRecord> last = store.New(NodeId, u"first");
        bool linked = true;
        for (int i = 1; i < length && linked; ++i) {
            zepCUDSObjectPtr<zepCUDSRecord> next = store.New(NodeId, nullptr);
            linked = last->SetReference(next, RefChildren, false) == 0 && next->ClearReference(RefChildren) == 0;
            last = next;
        }
        QVERIFY(linked);
        last.Release();
    }
};

ZW_TEST(TestRecordLinkEdges)
#include "tst_RecordLinkEdges.moc"
