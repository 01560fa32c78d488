// Record graphs on an opened context over the in-memory storage: the write
// stack, the write order of a graph of new records saved at once (parents
// first, Root rows after their entity, a second write of what is still
// modified, no maps afterwards), a cycle of two new records, removed links,
// record forests with their wrapper counts, and dropping an unsaved record.
#include "zwtest.h"

#include "GraphTestStore.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSRecordWriteStack.h"
#include "zepCUDSRowset.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace graphtest;

namespace {

typedef std::pair<int, std::uint32_t> Write;

// Position of the first (or, with last, the last) write of the row.
int writeAt(const std::vector<Write> &log, zepCUDSRecord *record, bool last = false)
{
    int found = -1;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i] == Write(record->GetTableId(), record->GetOid())) {
            found = int(i);
            if (!last)
                break;
        }
    return found;
}

int writeCount(const std::vector<Write> &log, zepCUDSRecord *record)
{
    return int(std::count(log.begin(), log.end(), Write(record->GetTableId(), record->GetOid())));
}

// Passes the rows with one name; remembers what it was prepared for.
class OnlyNamed : public zepCUDSRecordFilter
{
public:
    explicit OnlyNamed(const char16_t *name) : m_name(QString::fromUtf16(name)) {}
    int Prepare(zepCUDSContext *, int tableId) override
    {
        preparedFor = tableId;
        return prepareAnswer;
    }
    int Match(zepCUDSRecord *record) override
    {
        const Value *v = record->GetValue(Name);
        return v && !v->IsNull() && QString::fromUtf16(v->GetString()) == m_name ? 0 : UDS_S_SKIP;
    }
    int preparedFor = 0;
    int prepareAnswer = 0;

private:
    QString m_name;
};

zepCUDSRecordForestMgr::Forest forestOf(GraphStore &store, zepCUDSRecord *record)
{
    zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests;
    store.context->GetForestManager(&forests);
    zepCUDSRecordForestMgr::Forest forest{-1, -1};
    forests->GetForest(std::int32_t(record->GetForestId()), &forest);
    return forest;
}

} // namespace

class TestRecordGraphs : public QObject
{
    Q_OBJECT
private slots:
    void writeStack()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> a = store.New(BookId, u"a"), b = store.New(BookId, u"b"),
                                        c = store.New(BookId, u"c");
        zepCUDSObjectPtr<zepCUDSRecordWriteStack> stack(new zepCUDSRecordWriteStack);
        QVERIFY(stack->IsEmpty());
        QVERIFY(stack->Push(a));
        QVERIFY(!stack->Push(a));
        QVERIFY(a->IsInGraph());
        QVERIFY(!stack->PushBelowTop(b, c)); // the top is not c
        QVERIFY(stack->PushBelowTop(b, a));
        QVERIFY(stack->Push(c));            // before the top: c, a, b
        zepCUDSObjectPtr<zepCUDSRecord> top;
        QVERIFY(stack->Top(&top));
        QCOMPARE(static_cast<zepCUDSRecord *>(top), static_cast<zepCUDSRecord *>(c));
        QCOMPARE(stack->GetPendingCount(), 3);
        QVERIFY(stack->Pop() && stack->Pop());
        top.Release();
        QVERIFY(stack->Top(&top));
        QCOMPARE(static_cast<zepCUDSRecord *>(top), static_cast<zepCUDSRecord *>(b));
        QVERIFY(stack->Pop());
        QVERIFY(stack->IsEmpty());
        QVERIFY(!stack->Pop());
        std::vector<zepCUDSRecord *> order;
        for (const auto &record : stack->GetVisitList())
            order.push_back(record);
        QCOMPARE(order, (std::vector<zepCUDSRecord *>{c, a, b}));
        QVERIFY(stack->AddToUnlinkList(a));
        QVERIFY(!stack->AddToUnlinkList(a));
        stack.Release();
        QVERIFY(!a->IsInGraph() && !b->IsInGraph() && !c->IsInGraph() && !a->IsInUnlinkList());
    }

    // A new address book with two new contacts, each with its Root record,
    // saved with one Save on a contact.
    void addressBookSavedAtOnce()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.New(ContactId, u"Bob");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        QCOMPARE(book->SetReference(bob, RefContacts, false), 0);
        zepCUDSObjectPtr<zepCUDSRecord> annRoot, bobRoot;
        QVERIFY(ann->GetRootRecord(&annRoot));
        QVERIFY(bob->GetRootRecord(&bobRoot));
        QCOMPARE(forestOf(store, ann).Records, 5);

        QCOMPARE(ann->Save(), 0);
        QCOMPARE(store.volume->Commits, 1);
        const std::vector<Write> &log = store.volume->WriteLog;
        for (zepCUDSRecord *record : {book.operator zepCUDSRecord *(), ann.operator zepCUDSRecord *(),
                                      bob.operator zepCUDSRecord *(), annRoot.operator zepCUDSRecord *(),
                                      bobRoot.operator zepCUDSRecord *()})
            QVERIFY(record->GetOid() != 0 && !record->IsModified());
        // The book first; each contact before its Root row; the contact is
        // written again once its Root row has an OID.
        QCOMPARE(writeAt(log, book), 0);
        QCOMPARE(writeCount(log, book), 1);
        for (const auto &pair : {std::make_pair(ann.operator zepCUDSRecord *(), annRoot.operator zepCUDSRecord *()),
                                 std::make_pair(bob.operator zepCUDSRecord *(), bobRoot.operator zepCUDSRecord *())}) {
            QVERIFY(writeAt(log, pair.first) < writeAt(log, pair.second));
            QVERIFY(writeAt(log, pair.second) < writeAt(log, pair.first, true));
            QCOMPARE(store.FieldInt(ContactId, pair.first->GetOid(), ContactBook), int(book->GetOid()));
            QCOMPARE(store.FieldInt(ContactId, pair.first->GetOid(), ContactRoot), int(pair.second->GetOid()));
            QCOMPARE(store.FieldInt(zepCDbLayout::RootTableId, pair.second->GetOid(), 1), int(ContactId));
        }
        QCOMPARE(int(log.size()), 7);
        // The links now live in the keys: no record keeps map entries.
        for (zepCUDSRecord *record : {book.operator zepCUDSRecord *(), ann.operator zepCUDSRecord *(),
                                      bob.operator zepCUDSRecord *(), annRoot.operator zepCUDSRecord *(),
                                      bobRoot.operator zepCUDSRecord *()}) {
            QVERIFY(!record->HasRelations());
            QVERIFY(!record->IsInGraph());
            QVERIFY(!record->GetRefCache() || record->GetRefCache()->GetCount() == 0);
        }
        // Read back through the reference.
        zepCUDSObjectPtr<zepCUDSRowset> rows;
        QCOMPARE(book->OpenRelated(RefContacts, nullptr, &rows, 1), 0);
        int count = 0;
        for (int r = rows->MoveFirst(); r == 0; r = rows->MoveNext())
            ++count;
        rows->DetachCached();
        QCOMPARE(count, 2);
    }

    void failedGraphWriteRollsBack()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        store.volume->FailCommitCode = -65594;
        QCOMPARE(ann->Save(), -65594);
        store.volume->FailCommitCode = 0;
        QCOMPARE(store.volume->RowCount(BookId) + store.volume->RowCount(ContactId), 0);
        QVERIFY(!book->IsInGraph() && !ann->IsInGraph());
        book->Unbind();
    }

    // Two new records linked both ways: the one met second is written at
    // once for its OID, both keys are filled, the first is written again.
    void cycleOfTwoNewRecords()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        zepCUDSObjectPtr<zepCUDSRecord> home = store.New(AddressId, u"Bonn");
        QCOMPARE(ann->SetReference(home, RefAddresses, false), 0); // home.ContactId -> ann
        QCOMPARE(home->SetReference(ann, RefHome, false), 0);      // ann.HomeId -> home
        QCOMPARE(ann->Save(), 0);
        QVERIFY(ann->GetOid() != 0 && home->GetOid() != 0);
        QCOMPARE(store.FieldInt(AddressId, home->GetOid(), AddressContact), int(ann->GetOid()));
        QCOMPARE(store.FieldInt(ContactId, ann->GetOid(), ContactHome), int(home->GetOid()));
        QCOMPARE(writeCount(store.volume->WriteLog, ann) + writeCount(store.volume->WriteLog, home), 3);
        QVERIFY(!ann->HasRelations() && !home->HasRelations());
    }

    // A removed link is not followed by Save, but is by Unbind.
    void removedLinks()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        QCOMPARE(ann->ClearReference(RefContacts), 0);
        QCOMPARE(ann->Save(), 0);
        QCOMPARE(store.volume->RowCount(BookId), 0);
        QCOMPARE(store.FieldInt(ContactId, ann->GetOid(), ContactBook), 0);
        // The save released the contact; the book, reached only through the
        // removed link, went on the unlink list and was unbound.
        QVERIFY(!ann->HasRelations());
        QVERIFY(!book->HasRelations());

        zepCUDSObjectPtr<zepCUDSRecord> other = store.New(BookId, u"Other");
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.New(ContactId, u"Bob");
        QCOMPARE(other->SetReference(bob, RefContacts, false), 0);
        QCOMPARE(bob->ClearReference(RefContacts), 0);
        QVERIFY(other->HasRelations()); // its queue holds a null element
        bob->Unbind();
        QVERIFY(!other->HasRelations() && !bob->HasRelations());
    }

    void joinForests()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests;
        store.context->GetForestManager(&forests);
        // A forest of 2 records and one of 5.
        zepCUDSObjectPtr<zepCUDSRecord> small = store.New(BookId, u"small");
        zepCUDSObjectPtr<zepCUDSRecord> x = store.New(ContactId, u"x");
        QCOMPARE(small->SetReference(x, RefContacts, false), 0);
        QCOMPARE(x->AddWrapperRef(), 1);
        zepCUDSObjectPtr<zepCUDSRecord> large = store.New(BookId, u"large");
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> members;
        for (int i = 0; i < 4; ++i) {
            members.push_back(store.New(ContactId, u"m"));
            QCOMPARE(large->SetReference(members.back(), RefContacts, false), 0);
        }
        const std::uint32_t smallId = small->GetForestId(), largeId = large->GetForestId();
        QVERIFY(smallId != 0 && largeId != 0 && smallId != largeId);
        QCOMPARE(forestOf(store, x).Records, 2);
        QCOMPARE(forestOf(store, x).Wrappers, 1);
        QCOMPARE(forestOf(store, large).Records, 5);
        const int before = forests->GetForestCount();

        // Linking x to the large forest's book merges the small forest into it.
        QCOMPARE(large->SetReference(x, RefContacts, false), 0);
        QCOMPARE(small->GetForestId(), largeId);
        QCOMPARE(x->GetForestId(), largeId);
        QCOMPARE(forestOf(store, large).Records, 7);
        QCOMPARE(forestOf(store, large).Wrappers, 1);
        QCOMPARE(forests->GetForestCount(), before - 1);
        zepCUDSRecordForestMgr::Forest gone{};
        QVERIFY(!forests->GetForest(std::int32_t(smallId), &gone));
        // Joining within one forest changes nothing; unknown forests fail.
        QVERIFY(forests->JoinForests(large, members[0]));
        QCOMPARE(forestOf(store, large).Records, 7);
        QVERIFY(!forests->JoinForests(nullptr, x));
        zepCUDSObjectPtr<zepCUDSRecord> stray = store.New(ContactId, u"stray");
        stray->SetForestId(9999);
        QVERIFY(!forests->JoinForests(large, stray));
        QCOMPARE(large->SetReference(stray, RefContacts, false), UDS_E_CATASTROPHIC);
        QVERIFY(!stray->HasRelations());

        // The last wrapper of the forest unbinds it whole (x still reaches
        // its old parent through the removed link).
        QCOMPARE(x->ReleaseWrapperRef(), 0);
        for (zepCUDSRecord *record : {small.operator zepCUDSRecord *(), x.operator zepCUDSRecord *(),
                                      large.operator zepCUDSRecord *(), members[3].operator zepCUDSRecord *()})
            QVERIFY(!record->HasRelations());
    }

    void lastWrapperUnbindsForest()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.New(ContactId, u"Bob");
        QCOMPARE(ann->AddWrapperRef(), 1);
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        QCOMPARE(book->SetReference(bob, RefContacts, false), 0);
        QCOMPARE(bob->AddWrapperRef(), 1);
        QCOMPARE(forestOf(store, book).Records, 3);
        QCOMPARE(forestOf(store, book).Wrappers, 2);

        // One record's last wrapper goes while another record still has one.
        QCOMPARE(ann->ReleaseWrapperRef(), 0);
        QVERIFY(book->HasRelations() && ann->HasRelations() && bob->HasRelations());
        // The forest's last wrapper.
        QCOMPARE(bob->ReleaseWrapperRef(), 0);
        QCOMPARE(forestOf(store, book).Wrappers, 0);
        QVERIFY(!book->HasRelations() && !ann->HasRelations() && !bob->HasRelations());
    }

    // The children of an unsaved parent through a filter, prepared for the
    // children's table.
    void childrenInMemoryThroughAFilter()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        for (const char16_t *name : {u"Ann", u"Bob", u"Cid"}) {
            zepCUDSObjectPtr<zepCUDSRecord> contact = store.New(ContactId, name);
            QCOMPARE(book->SetReference(contact, RefContacts, false), 0);
        }
        zepCUDSObjectPtr<OnlyNamed> filter(new OnlyNamed(u"Bob"));
        zepCUDSObjectPtr<zepCUDSRowset> rows;
        QCOMPARE(book->OpenRelated(RefContacts, filter, &rows, 1), 0);
        QCOMPARE(filter->preparedFor, int(ContactId));
        QCOMPARE(rows->MoveFirst(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> bob;
        rows->GetRecord(&bob);
        QCOMPARE(QString::fromUtf16(bob->GetValue(Name)->GetString()), QString("Bob"));
        QCOMPARE(rows->MoveNext(), UDS_S_NO_MORE_ROWS);
        rows.Release();
        // A failing filter stops the rowset with its error.
        filter->prepareAnswer = -65600;
        QCOMPARE(book->OpenRelated(RefContacts, filter, &rows, 1), -65600);
        // Unbinding the children unlinks each from the parent.
        book->GetChildMap()->ReleaseAll(true);
        QVERIFY(!bob->GetRelatedMap()->FindRelated(RefContacts, nullptr));
        book->Unbind();
        bob->Unbind();
    }

    void deleteUnsavedRecord()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.New(ContactId, u"Bob");
        zepCUDSObjectPtr<zepCUDSRecord> home = store.New(AddressId, u"Bonn");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        QCOMPARE(book->SetReference(bob, RefContacts, false), 0);
        QCOMPARE(ann->SetReference(home, RefAddresses, false), 0);
        zepCUDSObjectPtr<zepCUDSRecord> root;
        QVERIFY(ann->GetRootRecord(&root));

        QCOMPARE(ann->Delete(), 0);
        QVERIFY(ann->IsDeleted());
        QVERIFY(root->IsDeleted()); // the dropped entity's Root goes with it
        QVERIFY(!home->GetRelatedMap()->FindRelated(RefAddresses, nullptr));
        zepCUDSObjectPtr<zepCUDSRowset> rows;
        QCOMPARE(book->OpenRelated(RefContacts, nullptr, &rows, 1), 0);
        QCOMPARE(rows->MoveFirst(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> only;
        rows->GetRecord(&only);
        QCOMPARE(static_cast<zepCUDSRecord *>(only), static_cast<zepCUDSRecord *>(bob));
        QCOMPARE(rows->MoveNext(), UDS_S_NO_MORE_ROWS);
        rows.Release();
        QCOMPARE(store.volume->Deletes, 0);

        // Saving the rest writes neither the dropped record nor its Root.
        QCOMPARE(bob->Save(), 0);
        QCOMPARE(store.volume->RowCount(ContactId), 1);
        QCOMPARE(store.volume->RowCount(zepCDbLayout::RootTableId), 0);
        QCOMPARE(intOf(bob, ContactBook), int(book->GetOid()));
        home->Unbind();
        root->Unbind();
    }
};
ZW_TEST(TestRecordGraphs)

#include "tst_RecordGraphs.moc"
