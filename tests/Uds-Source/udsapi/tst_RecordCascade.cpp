// Cascading deletes on an opened context over the in-memory storage: the
// reference flags as a table of cases, tables known to be empty, a refusal
// or a failed commit anywhere in the cascade rolling everything back, a
// cycle of stored rows, and a chain of 100000 dependent rows deleted in
// constant stack depth.
#include "zwtest.h"

#include "GraphTestStore.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUDSTransaction.h"

#include <vector>

using namespace graphtest;

namespace {

// Answers the delete event of one row with a fixed answer.
class RefuseSink : public zepCUDSNotificationSink
{
public:
    RefuseSink(int tableId, std::uint32_t oid, int answer) : m_table(tableId), m_oid(oid), m_answer(answer) {}
    int OnNotify(zepCUDSEventArgs *args) override
    {
        if (args->Event != zepCUDSRecord::EventBeforeDelete)
            return 0;
        ++deletes;
        return args->Record->GetTableId() == m_table && args->Record->GetOid() == m_oid ? m_answer : 0;
    }
    int deletes = 0;

private:
    int m_table;
    std::uint32_t m_oid;
    int m_answer;
};

// A stored child of parent through the reference.
zepCUDSObjectPtr<zepCUDSRecord> storedChild(GraphStore &store, zepCUDSRecord *parent, int reference, int tableId,
                                            const char16_t *text)
{
    zepCUDSObjectPtr<zepCUDSRecord> child = store.New(tableId, text);
    if (parent->SetReference(child, reference, true) != 0 || child->Save() != 0)
        return zepCUDSObjectPtr<zepCUDSRecord>();
    return child;
}

} // namespace

class TestRecordCascade : public QObject
{
    Q_OBJECT
private slots:
    void referenceFlags_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("contactsLeft");
        QTest::addColumn<int>("addressesLeft");
        QTest::addColumn<bool>("keysCleared");
        QTest::newRow("4|2 cascade") << 0x6u << 0 << 0 << 0 << false;
        QTest::newRow("4|2|8 set null") << 0xEu << 0 << 2 << 1 << true;
        QTest::newRow("4 refuse") << 0x4u << UDS_E_REF_INTEGRITY << 2 << 1 << false;
        QTest::newRow("not checked") << 0x2u << 0 << 2 << 1 << false;
    }
    void referenceFlags()
    {
        QFETCH(unsigned, flags);
        QFETCH(int, result);
        QFETCH(int, contactsLeft);
        QFETCH(int, addressesLeft);
        QFETCH(bool, keysCleared);
        GraphStore store(flags);
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = storedChild(store, book, RefContacts, ContactId, u"Ann");
        zepCUDSObjectPtr<zepCUDSRecord> bob = storedChild(store, book, RefContacts, ContactId, u"Bob");
        QVERIFY(ann && bob);
        QVERIFY(storedChild(store, ann, RefAddresses, AddressId, u"Bonn"));
        const std::uint32_t bookOid = book->GetOid();

        QCOMPARE(book->Delete(), result);
        QCOMPARE(book->IsDeleted(), result == 0);
        QVERIFY(!book->IsDeleting());
        QCOMPARE(store.volume->RowCount(BookId), result == 0 ? 0 : 1);
        QCOMPARE(store.volume->RowCount(ContactId), contactsLeft);
        QCOMPARE(store.volume->RowCount(AddressId), addressesLeft);
        if (contactsLeft) {
            const int expected = keysCleared ? 0 : int(bookOid);
            QCOMPARE(store.FieldInt(ContactId, ann->GetOid(), ContactBook), expected);
            QCOMPARE(store.FieldInt(ContactId, bob->GetOid(), ContactBook), expected);
        }
        QVERIFY(!store.context->IsInTransaction());
    }

    // The Address table is empty: it is looked at once, then never
    // searched for the contacts' addresses.
    void emptyTargetTableNotSearched()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        for (const char16_t *name : {u"Ann", u"Bob", u"Cid"})
            QVERIFY(storedChild(store, book, RefContacts, ContactId, name));
        store.volume->SelectsByTable.clear();
        QCOMPARE(book->Delete(), 0);
        QCOMPARE(store.volume->RowCount(ContactId), 0);
        QCOMPARE(store.volume->SelectsByTable[AddressId], 1);

        // A table that had no rows when it was last looked at is looked at
        // again by the next delete: rows may have come since.
        zepCUDSObjectPtr<zepCUDSRecord> other = store.Stored(BookId, u"Other");
        zepCUDSObjectPtr<zepCUDSRecord> dan = storedChild(store, other, RefContacts, ContactId, u"Dan");
        QVERIFY(dan && storedChild(store, dan, RefAddresses, AddressId, u"Ulm"));
        QCOMPARE(other->Delete(), 0);
        QCOMPARE(store.volume->RowCount(ContactId), 0);
        QCOMPARE(store.volume->RowCount(AddressId), 0);
    }

    // A refusal deep in the cascade rolls the whole delete back and marks
    // nothing deleted.
    void refusalDeepDownRollsBack_data()
    {
        QTest::addColumn<bool>("sinkCancels");
        QTest::addColumn<int>("result");
        QTest::newRow("sink cancels") << true << UDS_E_CANCELLED;
        QTest::newRow("reference refuses") << false << UDS_E_REF_INTEGRITY;
    }
    void refusalDeepDownRollsBack()
    {
        QFETCH(bool, sinkCancels);
        QFETCH(int, result);
        GraphStore store(0x6, sinkCancels ? 0x6 : 0x4);
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = storedChild(store, book, RefContacts, ContactId, u"Ann");
        zepCUDSObjectPtr<zepCUDSRecord> bob = storedChild(store, book, RefContacts, ContactId, u"Bob");
        zepCUDSObjectPtr<zepCUDSRecord> home = storedChild(store, bob, RefAddresses, AddressId, u"Bonn");
        QVERIFY(ann && bob && home);
        zepCUDSObjectPtr<RefuseSink> sink(new RefuseSink(AddressId, home->GetOid(), zepCUDSRecord::SinkCancel));
        if (sinkCancels)
            store.context->Advise(sink);
        const int rollbacks = store.volume->Rollbacks;

        QCOMPARE(book->Delete(), result);
        QCOMPARE(store.volume->Rollbacks, rollbacks + 1);
        QCOMPARE(store.volume->RowCount(BookId), 1);
        QCOMPARE(store.volume->RowCount(ContactId), 2);
        QCOMPARE(store.volume->RowCount(AddressId), 1);
        QVERIFY(!book->IsDeleted() && !book->IsDeleting());
        if (sinkCancels) {
            QVERIFY(sink->deletes >= 3); // the book, a contact and the address at least
            store.context->Unadvise(sink);
        }
        // Nothing is left half done: the delete goes through once allowed.
        if (sinkCancels) {
            QCOMPARE(book->Delete(), 0);
            QCOMPARE(store.volume->RowCount(ContactId) + store.volume->RowCount(AddressId), 0);
        }
    }

    void failedCommitMarksNothing()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        QVERIFY(storedChild(store, book, RefContacts, ContactId, u"Ann"));
        store.volume->FailCommitCode = -65595;
        QCOMPARE(book->Delete(), -65595);
        store.volume->FailCommitCode = 0;
        QVERIFY(!book->IsDeleted());
        QCOMPARE(store.volume->RowCount(BookId), 1);
        QCOMPARE(store.volume->RowCount(ContactId), 1);

        // Inside an outer transaction the cascade neither commits nor rolls back.
        {
            zepCUDSTransaction outer(store.context.operator zepCUDSContext *(), true);
            QCOMPARE(book->Delete(), 0);
            QCOMPARE(store.volume->RowCount(ContactId), 0);
        } // rolled back
        QCOMPARE(store.volume->RowCount(ContactId), 1);
    }

    // Only the rows that refer to the record go; the record stays.
    void deleteReferencingLeavesTheRow()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = storedChild(store, book, RefContacts, ContactId, u"Ann");
        QVERIFY(ann && storedChild(store, ann, RefAddresses, AddressId, u"Bonn"));
        zepCUDSObjectPtr<zepCDbLayout> layout;
        QVERIFY(store.context->GetLayout(&layout));
        QCOMPARE(book->DeleteReferencing(layout->GetRef(RefContacts)), 0);
        QCOMPARE(store.volume->RowCount(BookId), 1);
        QCOMPARE(store.volume->RowCount(ContactId) + store.volume->RowCount(AddressId), 0);
        QVERIFY(!book->IsDeleted());
        // Nothing refers to it any more: nothing to do.
        QCOMPARE(book->DeleteReferencing(layout->GetRef(RefContacts)), 0);
    }

    // Two stored rows that depend on each other: the cascade comes back to
    // the first and stops there.
    void cycleOfStoredRows()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> a = store.Stored(NodeId, u"a");
        zepCUDSObjectPtr<zepCUDSRecord> b = storedChild(store, a, RefChildren, NodeId, u"b");
        QVERIFY(b);
        QCOMPARE(b->SetReference(a, RefChildren, true), 0);
        QCOMPARE(a->Save(), 0);
        QCOMPARE(a->Delete(), 0);
        QCOMPARE(store.volume->RowCount(NodeId), 0);
        QVERIFY(a->IsDeleted());
    }

    // Each node refers to the one before; deleting the first deletes all.
    void longChainOfDependants()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        const int count = 100000;
        store.volume->UseFieldIndexes = true;
        QCOMPARE(store.context->BeginTransaction(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> first = store.New(NodeId, u"first");
        QCOMPARE(first->WriteSelf(), 0);
        std::uint32_t previous = first->GetOid();
        for (int i = 1; i < count; ++i) {
            zepCUDSObjectPtr<zepCUDSRecord> node = store.New(NodeId, nullptr);
            node->SetValue(NodeParent, Value(int(previous)));
            QCOMPARE(node->WriteSelf(), 0);
            previous = node->GetOid();
        }
        QCOMPARE(store.context->CommitTransaction(), 0);
        QCOMPARE(store.volume->RowCount(NodeId), count);

        QCOMPARE(first->Delete(), 0);
        QCOMPARE(store.volume->RowCount(NodeId), 0);
        QVERIFY(first->IsDeleted());
    }
};
ZW_TEST(TestRecordCascade)

#include "tst_RecordCascade.moc"
