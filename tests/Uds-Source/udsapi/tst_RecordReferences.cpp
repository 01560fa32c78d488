// Record references on an opened context over the in-memory storage:
// SetReference from stored and unsaved parents, ClearReference, the
// direction of a reference, navigation both ways from storage and from the
// in-memory graph, the reference cache with its staleness, and the integer
// values of the reference fields.
#include "zwtest.h"

#include "GraphTestStore.h"
#include "zepCDbVariantList.h"
#include "zepCUDSQuery.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSRowset.h"
#include "zepCUDSRowsetCache.h"

#include <vector>

using namespace graphtest;

namespace {

// The field-1 texts of every row, then the rowset is given back to the
// rowset cache when it came from there.
QStringList names(zepCUDSRowset *rowset)
{
    // A null rowset gives an empty list, so a failed open shows up as a wrong list in the caller's
    // comparison and not as a crash.
    QStringList out;
    if (!rowset)
        return out;
    // The moves return 0 while they stand on a row. Any other code ends the loop, an error just
    // like UDS_S_NO_MORE_ROWS, so an error halfway shows only as a shorter list.
    for (int r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext()) {
        // Declared inside the loop, so the reference to one row's record is dropped before the
        // next move.
        zepCUDSObjectPtr<zepCUDSRecord> record;
        rowset->GetRecord(&record);
        out << (record ? text(*record->GetValue(1)) : QStringLiteral("?"));
    }
    // This has to follow the last read: from here on the cache may lend the same rowset to another
    // owner, as relatedFromStorage expects. Callers must not move the rowset again after names()
    // and at most release it.
    rowset->DetachCached();
    return out;
}

// Passes every row but the one with that name.
class AllBut : public zepCUDSRecordFilter
{
public:
    // The text is copied into a QString, so the filter does not depend on how long the caller's
    // pointer lives.
    explicit AllBut(const char16_t *name) : m_name(QString::fromUtf16(name)) {}
    int Match(zepCUDSRecord *record) override
    {
        // UDS_S_SKIP leaves the row out and 0 keeps it. The comparison is exact: with "Bob", the
        // rows Ann, Bob, Cid come out as Ann, Cid.
        return text(*record->GetValue(1)) == m_name ? UDS_S_SKIP : 0;
    }

private:
    QString m_name;
};

} // namespace

// Each test builds its own GraphStore, so the select counters, caches and OIDs it looks at come
// from its own steps and the tests can run in any order. The data-driven ones build a new store
// for each row.
class TestRecordReferences : public QObject
{
    Q_OBJECT
private slots:
    // A stored parent already has an OID, so SetReference can put it straight into the child's
    // ContactBook field. The child then differs from its row until Save, and no in-memory graph is
    // needed.
    void setReferenceFromStoredParent()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Stored(ContactId, u"Ann");
        // Both OIDs are preconditions. A parent without one would send the link into the maps
        // instead, which is the case of setReferenceFromUnsavedParent.
        QVERIFY(book->GetOid() != 0 && ann->GetOid() != 0);
        // Checked before linking, so that the flag and the mask further down can only come from
        // SetReference.
        QVERIFY(!ann->IsModified());

        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        QCOMPARE(intOf(ann, ContactBook), int(book->GetOid()));
        QVERIFY(ann->IsModified());
        // The bit of the key field and no other, so the Save below updates that one field and
        // leaves the rest of the row as it is.
        QCOMPARE(ann->GetModifiedMask(), zepCRecordValues::Bit(ContactBook));
        QVERIFY(!ann->HasRelations()); // the link is the key, not a map entry
        QVERIFY(!book->HasRelations());
        QCOMPARE(ann->Save(), 0);
        // Read from the stored row, not from the record, because the record held this value before
        // Save too.
        QCOMPARE(store.FieldInt(ContactId, ann->GetOid(), ContactBook), int(book->GetOid()));

        // The same link again changes nothing.
        QCOMPARE(book->SetReference(ann, RefContacts, true), 0);
        // Save had cleared the flag, and it stays clear because the key already holds this OID.
        // Linking again therefore costs no write.
        QVERIFY(!ann->IsModified());

        // A new child of a stored parent gets its key at once.
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.New(ContactId, u"Bob");
        // Bob has no OID yet, but the key needs only the parent's. It is in place before his first
        // Save and goes in with the insert.
        QCOMPARE(book->SetReference(bob, RefContacts, false), 0);
        QCOMPARE(intOf(bob, ContactBook), int(book->GetOid()));
        QCOMPARE(bob->Save(), 0);
        QCOMPARE(store.FieldInt(ContactId, bob->GetOid(), ContactBook), int(book->GetOid()));
    }

    void setReferenceErrors_data()
    {
        QTest::addColumn<int>("parentTable");
        QTest::addColumn<int>("childTable");
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("expected");
        // RefContacts does not lead to this table either, yet the answer is the system table's own
        // code, so that check comes before the one that compares the reference's tables.
        QTest::newRow("system table child") << BookId << int(zepCDbLayout::SysVarsTableId) << RefContacts
                                            << UDS_E_BIND_SYSTEM;
        QTest::newRow("unknown reference") << BookId << ContactId << 999 << UDS_E_NO_RELATION;
        QTest::newRow("other tables") << BookId << AddressId << RefContacts << UDS_E_MULTIPLE_FK;
        // RefContacts runs from BookId to ContactId. The row before this one has a wrong child
        // table, this one has the right two tables with their ends swapped, and both get the same
        // code.
        QTest::newRow("reversed") << ContactId << BookId << RefContacts << UDS_E_MULTIPLE_FK;
        QTest::newRow("two keys on the OID") << BookId << PairId << RefPairs << UDS_E_MULTIPLE_FK;
    }
    void setReferenceErrors()
    {
        QFETCH(int, parentTable);
        QFETCH(int, childTable);
        QFETCH(int, reference);
        QFETCH(int, expected);
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> parent = store.Stored(parentTable, u"P");
        zepCUDSObjectPtr<zepCUDSRecord> child;
        if (childTable == zepCDbLayout::SysVarsTableId)
            QCOMPARE(store.context->NewTableRecord(childTable, &child), 0);
        else
            child = store.New(childTable, u"C");
        QCOMPARE(parent->SetReference(child, reference, false), expected);
        // A null child is refused before the reference is looked up: the row with reference 999
        // gets UDS_E_INVALIDARG here, not UDS_E_NO_RELATION.
        QCOMPARE(parent->SetReference(nullptr, reference, false), UDS_E_INVALIDARG);
    }

    // An in-memory link has two halves, an entry in the child's related map that leads to the
    // parent and one in the parent's child map that leads to the child. Both are checked, since
    // navigation uses one or the other depending on the direction.
    void setReferenceFromUnsavedParent()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        // Only the maps hold the link; the key waits for the parent's OID.
        QVERIFY(ann->GetValue(ContactBook)->IsNull());
        zepCUDSObjectPtr<zepCUDSRecord> parent;
        QVERIFY(ann->GetRelatedMap()->FindRelated(RefContacts, &parent));
        QCOMPARE(static_cast<zepCUDSRecord *>(parent), static_cast<zepCUDSRecord *>(book));
        zepCUDSObjectPtr<zepCUDSRecord> first;
        QVERIFY(book->GetChildMap()->GetFirstChild(RefContacts, &first));
        QCOMPARE(static_cast<zepCUDSRecord *>(first), static_cast<zepCUDSRecord *>(ann));
        // Ruled out first, because two ids of 0 would also pass the comparison on the next line.
        QVERIFY(ann->GetForestId() != 0);
        QCOMPARE(ann->GetForestId(), book->GetForestId());
        zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests;
        store.context->GetForestManager(&forests);
        zepCUDSRecordForestMgr::Forest forest{};
        QVERIFY(forests->GetForest(std::int32_t(ann->GetForestId()), &forest));
        // Book and Ann make two: the forest counts records, not links or map entries.
        QCOMPARE(forest.Records, 2);

        // Linking again moves the child, it is not listed twice.
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        zepCUDSObjectPtr<zepCUDSRowset> children;
        QCOMPARE(book->OpenRelated(RefContacts, nullptr, &children, 1), 0);
        QCOMPARE(names(children), QStringList{"Ann"});
        // Unbinding from one end is enough. Called on the child, it also takes the entry out of
        // the parent's child map.
        ann->Unbind();
        QVERIFY(!book->HasRelations() && !ann->HasRelations());
    }

    // ClearReference is called on the child for both kinds of link, the foreign key to a stored
    // parent and the map entries of an unsaved one. What it removes differs, so each kind is
    // checked by its own means.
    void clearReference()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        QCOMPARE(ann->Save(), 0);
        // The link is made and saved first, so that the modified flag checked below is the work of
        // ClearReference.
        QVERIFY(!ann->IsModified());
        // A stored child: the key goes, with its field's type.
        QCOMPARE(ann->ClearReference(RefContacts), 0);
        QVERIFY(ann->GetValue(ContactBook)->IsNull());
        QCOMPARE(ann->GetValue(ContactBook)->GetEdbType(), std::uint16_t(CEVT_I4));
        QVERIFY(ann->IsModified());
        QCOMPARE(ann->Save(), 0);
        // FieldInt gives 0 for the cleared key, the value that stands for no book.
        QCOMPARE(store.FieldInt(ContactId, ann->GetOid(), ContactBook), 0);
        QCOMPARE(ann->ClearReference(999), UDS_E_NO_RELATION);
        // Reference 999 does not exist at all, while RefAddresses exists but has nothing to do
        // with a contact's own foreign keys here, so the two failures have different codes.
        QCOMPARE(ann->ClearReference(RefAddresses), UDS_E_REF_OTHER_TABLE);

        // An unsaved child of an unsaved parent: the in-memory link goes.
        zepCUDSObjectPtr<zepCUDSRecord> newBook = store.New(BookId, u"New");
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.New(ContactId, u"Bob");
        QCOMPARE(newBook->SetReference(bob, RefContacts, false), 0);
        QCOMPARE(bob->ClearReference(RefContacts), 0);
        // With a null out pointer FindRelated and GetFirstChild only answer whether there is a
        // live link; the removed entry does not count for them.
        QVERIFY(!bob->GetRelatedMap()->FindRelated(RefContacts, nullptr));
        QVERIFY(!newBook->GetChildMap()->GetFirstChild(RefContacts, nullptr));
        // The removed entry stays, still holding the parent, for unbinding.
        QCOMPARE(bob->GetRelatedMap()->GetCount(), 1);
        // Unbind also clears the removed entry, which GetCount still saw. After it neither record
        // reports relations.
        bob->Unbind();
        QVERIFY(!bob->HasRelations() && !newBook->HasRelations());
    }

    // The mode is the request: 1 for children, 2 for the parent, 3 for either. The direction is
    // the answer in the same numbers, 1 for children and 2 for the parent.
    void resolveDirection_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("self");
        QTest::newRow("owner, children") << BookId << RefContacts << 1 << 0 << 1 << false;
        // The direction is filled in even on UDS_E_DB_REFERENCE: a book asked for its parent fails
        // but still reports 1, the only way it can go. The test compares it for this code too.
        QTest::newRow("owner, parent wanted") << BookId << RefContacts << 2 << UDS_E_DB_REFERENCE << 1 << false;
        QTest::newRow("owner, either") << BookId << RefContacts << 3 << 0 << 1 << false;
        QTest::newRow("target, parent") << ContactId << RefContacts << 2 << 0 << 2 << false;
        QTest::newRow("target, children wanted") << ContactId << RefContacts << 1 << UDS_E_DB_REFERENCE << 2 << false;
        QTest::newRow("target, either") << ContactId << RefContacts << 3 << 0 << 2 << false;
        // NodeId is at both ends of RefChildren, so the table alone cannot settle the direction.
        // The mode does: 1 gives 1, 2 gives 2, and 3 falls back to children.
        QTest::newRow("self, children") << NodeId << RefChildren << 1 << 0 << 1 << true;
        QTest::newRow("self, parent") << NodeId << RefChildren << 2 << 0 << 2 << true;
        QTest::newRow("self, either means children") << NodeId << RefChildren << 3 << 0 << 1 << true;
        // The direction and self columns of this row and the next are fillers; resolveDirection
        // does not compare them for these two codes.
        QTest::newRow("another table's") << AddressId << RefContacts << 3 << UDS_E_REF_OTHER_TABLE << 1 << false;
        QTest::newRow("no reference") << BookId << 0 << 3 << UDS_E_INTERNAL << 0 << false;
    }
    void resolveDirection()
    {
        QFETCH(int, table);
        QFETCH(int, reference);
        QFETCH(int, mode);
        QFETCH(int, expected);
        QFETCH(int, direction);
        QFETCH(bool, self);
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCDbLayout> layout;
        QVERIFY(store.context->GetLayout(&layout));
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(table, u"R");
        int got = 0;
        // Starts as the opposite of the expected value, so the comparison fails if
        // ResolveDirection leaves it unwritten.
        bool gotSelf = !self;
        QCOMPARE(record->ResolveDirection(layout->GetRef(reference), mode, &got, &gotSelf), expected);
        // With these two codes no direction was worked out, so nothing is expected of the out
        // values.
        if (expected != UDS_E_INTERNAL && expected != UDS_E_REF_OTHER_TABLE) {
            QCOMPARE(got, direction);
            QCOMPARE(gotSelf, self);
        }
        // Null out pointers are refused before the table is looked at: in the AddressId row this
        // gives UDS_E_INTERNAL, although the same reference gave UDS_E_REF_OTHER_TABLE just above.
        QCOMPARE(record->ResolveDirection(layout->GetRef(RefContacts), 3, nullptr, nullptr), UDS_E_INTERNAL);
    }

    // All parents here are stored, so the answers come from rows and not from maps. The second
    // book with its own contact is there to show that the reference really narrows the rows to one
    // owner.
    void relatedFromStorage()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> other = store.Stored(BookId, u"Work");
        for (const char16_t *name : {u"Ann", u"Bob"}) {
            // The record goes out of scope after its Save, so the rows found later have to come
            // from the storage.
            zepCUDSObjectPtr<zepCUDSRecord> contact = store.New(ContactId, name);
            QCOMPARE(book->SetReference(contact, RefContacts, true), 0);
            QCOMPARE(contact->Save(), 0);
        }
        zepCUDSObjectPtr<zepCUDSRecord> carl = store.New(ContactId, u"Carl");
        QCOMPARE(other->SetReference(carl, RefContacts, true), 0);
        QCOMPARE(carl->Save(), 0);

        // Children of the owning row.
        zepCUDSObjectPtr<zepCUDSRowset> rows;
        // Mode 0 leaves the direction to the record's table: children from the book here, the
        // parent from Carl further down.
        QCOMPARE(book->OpenRelated(RefContacts, nullptr, &rows, 0), 0);
        QCOMPARE(names(rows), (QStringList{"Ann", "Bob"}));
        rows.Release();
        // The cached rowset is lent out again for another owner.
        const int selects = store.volume->SelectsByTable[ContactId];
        QCOMPARE(other->OpenRelated(RefContacts, nullptr, &rows, 1), 0);
        QCOMPARE(names(rows), QStringList{"Carl"});
        rows.Release();
        // The rows differ but the counter has not moved: the lent rowset was only pointed at the
        // other book's key, without a new select.
        QCOMPARE(store.volume->SelectsByTable[ContactId], selects);

        // The parent of a child, with the direction handed out.
        zepCUDSObjectPtr<zepCUDSObject> object;
        int direction = 0;
        // Direction and self are preset to wrong answers, 0 and true, so that the checks below
        // prove GetRelated wrote both.
        bool self = true;
        QCOMPARE(carl->GetRelated(RefContacts, nullptr, false, &object, 0, &direction, &self), 0);
        QCOMPARE(direction, 2);
        QVERIFY(!self);
        // Checked before the cast to zepCUDSRowset below. GetRelated can also hand out the parent
        // record itself, as it does in relatedInMemory, so a caller has to look at the type first.
        QCOMPARE(object->GetTypeId(), 2);
        QCOMPARE(names(static_cast<zepCUDSRowset *>(static_cast<zepCUDSObject *>(object))), QStringList{"Work"});
        object.Release();
        // By name: the name the table owns, else the target name.
        QCOMPARE(book->GetRelatedByName(u"contacts", nullptr, &rows), 0);
        QCOMPARE(names(rows), (QStringList{"Ann", "Bob"}));
        rows.Release();
        QCOMPARE(carl->GetRelatedByName(u"Book", nullptr, &rows), 0);
        QCOMPARE(names(rows), QStringList{"Work"});
        rows.Release();
        QCOMPARE(book->GetRelatedByName(u"Nothing", nullptr, &rows), UDS_E_NO_RELATION2);
        // A contact neither owns "Contacts" nor is it a target name there.
        QCOMPARE(carl->GetRelatedByName(u"Contacts", nullptr, &rows), UDS_E_NO_RELATION2);
        // A contact is at the child end, so mode 1, asking for children, is refused. The unknown
        // id 4242 and the reference with two keys below fail with codes of their own, which keeps
        // the three causes apart.
        QCOMPARE(carl->OpenRelated(RefContacts, nullptr, &rows, 1), UDS_E_DB_REFERENCE);
        QCOMPARE(book->OpenRelated(4242, nullptr, &rows, 0), UDS_E_NO_RELATION2);
        QCOMPARE(book->OpenRelated(RefPairs, nullptr, &rows, 0), UDS_E_MULTIPLE_FK);

        // A null foreign key: no parent, an empty rowset.
        zepCUDSObjectPtr<zepCUDSRecord> loner = store.Stored(ContactId, u"Loner");
        QCOMPARE(loner->OpenRelated(RefContacts, nullptr, &rows, 2), 0);
        // Opening succeeded although there is no parent, so callers have to look at MoveFirst and
        // not at the result of OpenRelated.
        QCOMPARE(rows->MoveFirst(), UDS_S_NO_MORE_ROWS);
        rows.Release();
        zepCUDSObjectPtr<zepCUDSRecord> none;
        // The single-record form reports the same case in its result and leaves the pointer empty.
        // The code is a status, not an error, so testing for failure alone would miss it.
        QCOMPARE(loner->GetReferencedRecord(RefContacts, &none, 0), UDS_S_NO_MORE_ROWS);
        QVERIFY(!none);
    }

    // A query given to GetRelated filters and sorts the rows the reference
    // reaches; a query with a seek of its own keeps the reference as a key
    // filter beside it.
    void relatedWithQuery()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> other = store.Stored(BookId, u"Work");
        for (const char16_t *name : {u"Ann", u"Bob", u"Cid"}) {
            zepCUDSObjectPtr<zepCUDSRecord> contact = store.New(ContactId, name);
            QCOMPARE(book->SetReference(contact, RefContacts, true), 0);
            QCOMPARE(contact->Save(), 0);
        }
        // The second book gets an Ann as well, so a search by name alone would find two rows and
        // the reference has to tell them apart.
        zepCUDSObjectPtr<zepCUDSRecord> otherAnn = store.New(ContactId, u"Ann");
        QCOMPARE(other->SetReference(otherAnn, RefContacts, true), 0);
        QCOMPARE(otherAnn->Save(), 0);
        // Fetched for the count at the end. Four rowsets are opened with a filter or a query
        // below, and names() calls DetachCached on each, yet none may end up in this cache.
        zepCUDSObjectPtr<zepCUDSRowsetCache> cache;
        store.context->GetRowsetCache(&cache);

        zepCUDSObjectPtr<zepCUDSRowset> rows;
        zepCUDSObjectPtr<zepCUDSRecordFilter> allButBob(new AllBut(u"Bob"));
        QCOMPARE(book->OpenRelated(RefContacts, allButBob, &rows, 1), 0);
        QCOMPARE(names(rows), (QStringList{"Ann", "Cid"}));
        rows.Release();

        zepCUDSObjectPtr<zepCUDSQuery> sorted(new zepCUDSQuery);
        // The 1 sorts downwards: the contacts saved as Ann, Bob, Cid come out as Cid, Bob, Ann.
        sorted->SetSortByOrdinal(Name, 1);
        QCOMPARE(book->OpenRelated(RefContacts, sorted, &rows, 1), 0);
        QCOMPARE(names(rows), (QStringList{"Cid", "Bob", "Ann"}));
        rows.Release();

        zepCUDSObjectPtr<zepCDbVariantList> keys(zepCDbVariantList::Create());
        // The seek through "ByName" has this single key and knows nothing of books, so it matches
        // both Anns. The reference has to be applied to the found rows as a second condition.
        keys->Add(Value(u"Ann"));
        zepCUDSObjectPtr<zepCUDSQuery> byName(new zepCUDSQuery);
        byName->SetPivot(zepCUDSObjectPtr<zepCUDSQueryPivot>(new zepCUDSQueryPivot(u"ByName", 0, keys)));
        QCOMPARE(book->OpenRelated(RefContacts, byName, &rows, 1), 0);
        QCOMPARE(names(rows), QStringList{"Ann"}); // not the other book's Ann
        rows.Release();
        // The same query object serves the other direction too. Only one parent can be reached, so
        // the sort makes no difference here.
        QCOMPARE(otherAnn->OpenRelated(RefContacts, sorted, &rows, 2), 0);
        QCOMPARE(names(rows), QStringList{"Work"});
        rows.Release();
        // Rowsets opened with a query are never cached.
        QCOMPARE(cache->GetCount(), 0);
    }

    // Three levels give mid both a parent and a child, so going the wrong way returns a wrong name
    // and not merely an empty list. Mode 3 has to give leaf and mode 2 top.
    void selfReferenceEitherWayWalksChildren()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> top = store.Stored(NodeId, u"top");
        zepCUDSObjectPtr<zepCUDSRecord> mid = store.New(NodeId, u"mid");
        QCOMPARE(top->SetReference(mid, RefChildren, false), 0);
        // Mid has to be saved before leaf is linked to it, since its OID becomes leaf's key.
        QCOMPARE(mid->Save(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> leaf = store.New(NodeId, u"leaf");
        QCOMPARE(mid->SetReference(leaf, RefChildren, false), 0);
        QCOMPARE(leaf->Save(), 0);
        // A parent of the record's own table is never cached.
        QVERIFY(!mid->GetRefCache() || mid->GetRefCache()->FindNext(RefChildren, 0) < 0);

        // Twice each: the second answer comes through the rowset cache.
        for (int round = 0; round < 2; ++round) {
            // Declared in each round, so the rowset of the last round is let go before the next
            // one asks again.
            zepCUDSObjectPtr<zepCUDSRowset> rows;
            QCOMPARE(mid->OpenRelated(RefChildren, nullptr, &rows, 3), 0);
            QCOMPARE(names(rows), QStringList{"leaf"});
            rows.Release();
            QCOMPARE(mid->OpenRelated(RefChildren, nullptr, &rows, 2), 0);
            QCOMPARE(names(rows), QStringList{"top"});
        }
        zepCUDSObjectPtr<zepCUDSRecord> parent;
        QCOMPARE(leaf->GetReferencedRecord(RefChildren, &parent, 2), 0);
        QCOMPARE(text(*parent->GetValue(Label)), QString("mid"));
        // The parent was found, but no entry may be left behind. Having no cache object and having
        // one without an entry for RefChildren are both accepted.
        QVERIFY(!leaf->GetRefCache() || leaf->GetRefCache()->FindNext(RefChildren, 0) < 0);
    }

    // The book is not saved in this test, so its links exist only in the maps. Everything up to
    // the Root record has to be answered from them.
    void relatedInMemory()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.New(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRowset> rows;
        // No child map yet: an empty rowset.
        QCOMPARE(book->OpenRelated(RefContacts, nullptr, &rows, 1), 0);
        QCOMPARE(rows->MoveFirst(), UDS_S_NO_MORE_ROWS);
        rows.Release();
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.New(ContactId, u"Bob");
        QCOMPARE(book->SetReference(ann, RefContacts, false), 0);
        QCOMPARE(book->SetReference(bob, RefContacts, false), 0);
        // Taken after the records are made and linked, so that the later comparison counts
        // navigation only.
        const int selects = store.volume->Selects;
        QCOMPARE(book->OpenRelated(RefContacts, nullptr, &rows, 1), 0);
        // The rowset reads the queue in place: a child linked later shows.
        zepCUDSObjectPtr<zepCUDSRecord> cid = store.New(ContactId, u"Cid");
        QCOMPARE(book->SetReference(cid, RefContacts, false), 0);
        // Three names from a rowset opened when there were two, in the order in which the contacts
        // were linked.
        QCOMPARE(names(rows), (QStringList{"Ann", "Bob", "Cid"}));
        rows.Release();

        zepCUDSObjectPtr<zepCUDSObject> object;
        QCOMPARE(ann->GetRelated(RefContacts, nullptr, false, &object, 2, nullptr, nullptr), 0);
        // An in-memory parent comes back as the very object that was linked, not as a copy and not
        // in a rowset. OpenRelated below gives the same parent as a rowset of one row.
        QCOMPARE(static_cast<zepCUDSObject *>(object), static_cast<zepCUDSObject *>(book.operator zepCUDSRecord *()));
        object.Release();
        QCOMPARE(ann->OpenRelated(RefContacts, nullptr, &rows, 2), 0);
        QCOMPARE(names(rows), QStringList{"Friends"});
        rows.Release();
        zepCUDSObjectPtr<zepCUDSRecord> parent;
        QCOMPARE(bob->GetReferencedRecord(RefContacts, &parent, 0), 0);
        QCOMPARE(static_cast<zepCUDSRecord *>(parent), static_cast<zepCUDSRecord *>(book));
        QCOMPARE(store.volume->Selects, selects); // nothing asked of storage

        // An unsaved entity's Root record is made and linked on demand.
        zepCUDSObjectPtr<zepCUDSRecord> root;
        // FindRootRecord only looks, so it answers false until GetReferencedRecord has made the
        // record.
        QVERIFY(!ann->FindRootRecord(&root));
        QCOMPARE(ann->GetReferencedRecord(rootLink(ContactId), &root, 0), 0);
        QCOMPARE(root->GetTableId(), int(zepCDbLayout::RootTableId));
        // Field 1 of the Root record holds the table id of the entity it belongs to.
        QCOMPARE(intOf(root, 1), int(ContactId));
        // Once it is linked, FindRootRecord and GetRootRecord both have to return this record;
        // making a second one would give the entity two Root links.
        zepCUDSObjectPtr<zepCUDSRecord> again;
        QVERIFY(ann->FindRootRecord(&again));
        QCOMPARE(static_cast<zepCUDSRecord *>(again), static_cast<zepCUDSRecord *>(root));
        zepCUDSObjectPtr<zepCUDSRecord> third;
        QVERIFY(ann->GetRootRecord(&third));
        QCOMPARE(static_cast<zepCUDSRecord *>(third), static_cast<zepCUDSRecord *>(root));
        // Cid is connected to Ann only through the book, so this shows that Unbind takes the whole
        // graph apart and not just the links of the record it is called on.
        ann->Unbind();
        QVERIFY(!book->HasRelations() && !root->HasRelations() && !cid->HasRelations());
    }

    void referencedRecordCache()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> book = store.Stored(BookId, u"Friends");
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        QCOMPARE(book->SetReference(ann, RefContacts, true), 0);
        QCOMPARE(ann->Save(), 0);
        // Read back as storage has it: a fresh record with an empty cache.
        zepCUDSObjectPtr<zepCUDSRecord> stored;
        QCOMPARE(store.context->LoadRecord(ann->GetOid(), ContactId, &stored), 0);
        QVERIFY(!stored->GetRefCache());

        // Counted for the book table alone, so that work on contacts does not disturb the figure.
        const int selects = store.volume->SelectsByTable[BookId];
        zepCUDSObjectPtr<zepCUDSRecord> first, second, third;
        QCOMPARE(stored->GetReferencedRecord(RefContacts, &first, 0), 0);
        QCOMPARE(text(*first->GetValue(Name)), QString("Friends"));
        QCOMPARE(store.volume->SelectsByTable[BookId], selects + 1);
        // The cache hands this same object out again, so it must not be reused for another row.
        QVERIFY(!first->GetRecyclable());
        // Cached: the same record, no seek.
        QCOMPARE(stored->GetReferencedRecord(RefContacts, &second, 0), 0);
        QCOMPARE(static_cast<zepCUDSRecord *>(second), static_cast<zepCUDSRecord *>(first));
        QCOMPARE(store.volume->SelectsByTable[BookId], selects + 1);
        // Any write to the parent's table makes the entry stale; the rowset
        // went back to the rowset cache, which lends it out again.
        QCOMPARE(store.Stored(BookId, u"Other")->GetOid() != 0, true);
        QCOMPARE(stored->GetReferencedRecord(RefContacts, &third, 0), 0);
        // First is still held, so its address cannot have been given to a new object, and a
        // different pointer really means a different record.
        QVERIFY(static_cast<zepCUDSRecord *>(third) != static_cast<zepCUDSRecord *>(first));
        QCOMPARE(text(*third->GetValue(Name)), QString("Friends"));
        QCOMPARE(store.volume->SelectsByTable[BookId], selects + 1);

        // A parent without the cached record drops the entry.
        stored->DropStaleCachedReference(RefContacts, third);
        // FindNext returns an index: 0 or more is an entry, a negative value is none. Third is the
        // record in the cache, so its entry stays.
        QVERIFY(stored->GetRefCache()->FindNext(RefContacts, 0) >= 0);
        // Book stands for the same stored row but is another object, and the entry goes. It is the
        // record itself that is compared here, not its OID.
        stored->DropStaleCachedReference(RefContacts, book);
        QVERIFY(stored->GetRefCache()->FindNext(RefContacts, 0) < 0);
    }

    void referenceValues()
    {
        GraphStore store;
        QVERIFY(store.IsOpen());
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.New(ContactId, u"Ann");
        // The key is written as a plain number. No record with OID 7 is needed, since GetRefValues
        // reads the field and does not follow it.
        ann->SetValue(ContactHome, Value(7));
        // Set so that a Root link wrongly taken into the list would show up as a third value.
        ann->SetRootOid(99);
        zepCUDSObjectPtr<zepCDbVariantList> values;
        QVERIFY(ann->GetRefValues(&values));
        // BookId and HomeId, not the Root link.
        QCOMPARE(values->GetCount(), 2);
        Value v;
        QVERIFY(values->GetValue(0, v));
        // The book key was not set, and its null comes out as 0. A 0 in this list therefore means
        // no reference.
        QCOMPARE(v.GetValue<int>(), 0);
        QVERIFY(values->GetValue(1, v));
        QCOMPARE(v.GetValue<int>(), 7);

        zepCUDSObjectPtr<zepCDbVariantList> two(zepCDbVariantList::Create());
        two->Add(Value(11));
        // One value for two reference fields: the count has to match, otherwise the list is
        // refused.
        QVERIFY(!ann->SetRefValues(two));
        two->Add(Value(12));
        // Cleared so that the flag checked next is the work of SetRefValues and not left from the
        // changes above.
        ann->SetModified(false);
        QVERIFY(ann->SetRefValues(two));
        QVERIFY(ann->IsModified());
        QCOMPARE(intOf(ann, ContactBook), 11);
        QCOMPARE(intOf(ann, ContactHome), 12);
        // The Root link is not part of the list, so writing 11 and 12 leaves the 99 in place.
        QCOMPARE(ann->GetRootOid(), 99u);
    }
};
ZW_TEST(TestRecordReferences)

#include "tst_RecordReferences.moc"
