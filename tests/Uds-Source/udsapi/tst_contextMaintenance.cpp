// The context's maintenance side: the rowset cache lease, the sync log,
// purging unreferenced rows, provider registration and table handles.
#include "zwtest.h"

#include "IWalkSyncLogCallback.h"
#include "MemRowset.h"
#include "RecordTestStore.h"
#include "edbRowsetFixture.h"
#include "udaapi.h"
#include "zepCCachedRowsetLease.h"
#include "zepCDbRefLayout.h"
#include "zepCUDSPurgeExclusion.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowsetCache.h"
#include "zepCUdaSettingsQueues.h"

#include <algorithm>
#include <tuple>

using namespace recordtest;

namespace {

// Runs a context's upkeep operations against stored rows and reads the rows back to see what is
// left. The lease test works on an in-memory store; the sync log, purge and handle tests open a
// database file on the storage engine. For the purge tests purgeLayout builds the schema before
// the database opens, addRow writes rows through the context, and rowNames lists the survivors
// after PurgeTable. SyncRows collects what a walk of the sync log delivers. Provider registration
// needs only a layout, but it fills process-wide queues that are emptied after each test.
memstore::MemRowset *mem(zepCUDSRowset *rowset)
{
    // An unchecked cast, valid only for rowsets that come from the in-memory TestStore.
    return static_cast<memstore::MemRowset *>(rowset);
}

// Every SyncLog row walked: (row OID, LocalOID, RemoteOID).
struct SyncRows : IWalkSyncLogCallback
{
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> rows;
    int OnEntry(std::uint32_t rowOid, std::uint32_t localOid, std::uint32_t remoteOid) override
    {
        rows.emplace_back(rowOid, localOid, remoteOid);
        return 1; // the answer is ignored
    }
    // Drops the row OIDs, which the storage hands out, and keeps the order of the walk, so a test
    // can compare the log with a fixed list.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Pairs() const
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const auto &row : rows)
            out.emplace_back(std::get<1>(row), std::get<2>(row));
        return out;
    }
};
// Expected lists of this type stand in an extra pair of parentheses inside QCOMPARE, because the
// preprocessor would otherwise split them at the commas between the braces.
typedef std::vector<std::pair<std::uint32_t, std::uint32_t>> Pairs;

// The purge schema, on the storage engine:
//   Point (1003): 1 Name, 2 OwnerId, 3 ParentPoint
//   Fix (1002): 1 Note, 2 PointId      Place (1005): 1 Name, 2 PointId
//   Owner (1007): 1 Name
// References keyed on the parent's OID: Point owns Fixes (100201), Places
// (100501) and its self reference Near (100301, child field ParentPoint);
// Owner owns Points (100701, child field OwnerId).
enum : int { PointId = 1003, FixId = 1002, PlaceId = 1005, OwnerId = 1007 };
enum : int { FixesRef = 100201, NearRef = 100301, PlacesRef = 100501, PointsRef = 100701 };
// Field ordinals count from 1. ChildPoint serves Fix and Place alike, since PointId is the second
// field in both.
enum : int { PointName = 1, PointOwner = 2, PointParent = 3, ChildPoint = 2 };

// Fields get their ordinals from their order in the list, so the lists in purgeLayout must match
// the ordinal constants above: OwnerId comes second because PointOwner is 2. The returned pointer
// is borrowed; once the local pointer is gone, the schema's reference keeps the table alive.
zepCDbTableLayout *addTable(zepCDbLayout *schema, int id, const char16_t *name,
                            std::initializer_list<std::pair<const char16_t *, WORD>> fields)
{
    zepCUDSObjectPtr<zepCDbTableLayout> table(new zepCDbTableLayout(schema, id, name, 0));
    for (const auto &field : fields)
        table->AddField(field.first, field.second, 0, nullptr);
    schema->AddTable(table);
    return table;
}

// Returns a borrowed pointer too: the table keeps the index after the local reference is released.
zepCDbIndexLayout *addIndex(zepCDbTableLayout *table, std::int16_t ordinal, const char16_t *name)
{
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    table->AddIndex(ordinal, name, 0, &index);
    return index;
}

// Returned without a reference, so the caller has to hand it to an owner at once, such as the
// Database fixture or a smart pointer.
zepCDbLayout *purgeLayout()
{
    auto *schema = new zepCDbLayout;
    schema->AddSystemTables();
    zepCDbTableLayout *point =
        addTable(schema, PointId, u"Point", {{u"Name", CEVT_LPWSTR}, {u"OwnerId", CEVT_I4}, {u"ParentPoint", CEVT_I4}});
    zepCDbTableLayout *fix = addTable(schema, FixId, u"Fix", {{u"Note", CEVT_LPWSTR}, {u"PointId", CEVT_I4}});
    zepCDbTableLayout *place = addTable(schema, PlaceId, u"Place", {{u"Name", CEVT_LPWSTR}, {u"PointId", CEVT_I4}});
    zepCDbTableLayout *owner = addTable(schema, OwnerId, u"Owner", {{u"Name", CEVT_LPWSTR}});
    // Both indexes lie on Point, because Point is the child side of these two references. The
    // references themselves are added to the parent tables below.
    zepCDbIndexLayout *byOwner = addIndex(point, PointOwner, u"IX_Point_Owner");
    zepCDbIndexLayout *byParent = addIndex(point, PointParent, u"IX_Point_Parent");
    // A reference is entered at the parent table with the index on the child's link field. To find
    // the fixes of a point, that index on Fix is searched for the point's OID.
    point->AddRef(nullptr, addIndex(fix, ChildPoint, u"IX_Fix_Point"), FixesRef, u"Fixes", u"Point", 0, nullptr);
    // Parent and child are the same table here, so the index is one of Point's own. A purge
    // therefore meets this reference from both directions.
    point->AddRef(nullptr, byParent, NearRef, u"Near", u"Parent", 0, nullptr);
    point->AddRef(nullptr, addIndex(place, ChildPoint, u"IX_Place_Point"), PlacesRef, u"Places", u"Point", 0,
                  nullptr);
    owner->AddRef(nullptr, byOwner, PointsRef, u"Points", u"Owner", 0, nullptr);
    // Comes after the tables have been added, so that they are there to be linked with Root.
    schema->AddRootLinks();
    return schema;
}

// A stored row of the table with the int values (ordinal, value) and a name.
std::uint32_t addRow(zepCUDSContext *context, int tableId, const char16_t *name,
                     std::initializer_list<std::pair<int, int>> values = {})
{
    // A failed create or save gives 0, which is no valid OID here, so the tests check the OIDs
    // they build on with QVERIFY.
    zepCUDSObjectPtr<zepCUDSRecord> record;
    if (context->CreateRecord(tableId, &record) != 0)
        return 0;
    // Field 1 is the text field in all four tables of the purge schema, so one helper fills them
    // all.
    record->SetValue(1, edbrowsets::Value(name));
    for (const auto &value : values)
        record->SetValue(value.first, edbrowsets::Value(value.second));
    return record->Save() == 0 ? record->GetOid() : 0;
}

QStringList rowNames(const edbrowsets::Database &db, int tableId)
{
    // Sorted, so the result does not depend on the order in which the storage returns the rows.
    // Expected lists must be in alphabetical order as well.
    QStringList names = edbrowsets::names(db.Rows(tableId), 1);
    names.sort();
    return names;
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
        // The records have to be stored first, because the rowset made below finds them by their
        // OIDs.
        QCOMPARE(ann->WriteSelf(), 0);
        QCOMPARE(bob->WriteSelf(), 0);
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekOid);
        // The 0 only holds the place of the key. When the cache lends the rowset out, Lookup puts
        // in the OID of the record it is given, which is why the loop below gets ann and then bob
        // from one rowset.
        restriction->AddKey(Value(0));
        zepCUDSObjectPtr<zepCUDSRowset> children;
        QCOMPARE(store.Table(ContactId)->Select(restriction, &children), 0);

        zepCUDSObjectPtr<zepCUDSRowsetCache> cache;
        store.context->GetRowsetCache(&cache);
        QVERIFY(cache);
        zepCUDSObjectPtr<zepCUDSRowsetCache> same;
        store.context->GetRowsetCache(&same);
        // Asking again gives the same cache object, so what is stored through one pointer is found
        // through the other.
        QCOMPARE(static_cast<zepCUDSRowsetCache *>(same), static_cast<zepCUDSRowsetCache *>(cache));
        // A stored rowset counts as lent out to whoever stored it. It must be released once before
        // the first Lookup can have it.
        cache->Store(500, children, 0, ContactId, false);
        QVERIFY(store.context->ReleaseCachedRowset(ContactId, children)); // its storer is done
        // It is no longer lent out, so there is nothing to give back a second time.
        QVERIFY(!store.context->ReleaseCachedRowset(ContactId, children));
        QVERIFY(!store.context->ReleaseCachedRowset(ContactId, nullptr));

        // Two passes show that the rowset can be lent again after a lease has ended, and for
        // another record.
        for (zepCUDSRecord *record : {static_cast<zepCUDSRecord *>(ann), static_cast<zepCUDSRecord *>(bob)}) {
            zepCUDSObjectPtr<zepCUDSRowset> lent;
            QVERIFY(cache->Lookup(store.context, 500, record, 1, &lent, nullptr, nullptr));
            {
                // The lease takes over a rowset that is already lent out, and gives it back in its
                // destructor. The 7 is a value it merely carries for its user.
                zepCCachedRowsetLease lease(store.context, ContactId, lent, 7);
                QCOMPARE(lease.GetValue(), 7);
                QVERIFY(lent->IsCached());
                // While it is lent out the rowset holds the context it was looked up with. That
                // hold has to end with the lease.
                QCOMPARE(mem(lent)->GetHeldContext(), static_cast<zepCUDSContext *>(store.context));
                zepCUDSObjectPtr<zepCUDSRowset> busy;
                // The entry has one rowset and it is in use, so a second Lookup for the same key
                // gets nothing.
                QVERIFY(!cache->Lookup(store.context, 500, record, 1, &busy, nullptr, nullptr));
                QCOMPARE(lent->MoveFirst(), 0);
                zepCUDSObjectPtr<zepCUDSRecord> row;
                QCOMPARE(lent->GetRecord(&row), 0);
                // The row found is the one whose OID was put in as the key, not a row left over
                // from the previous pass.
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
        // No lease did this, so the test detaches the rowset itself, which clears the mark and
        // lets go of the context.
        QVERIFY(lent->DetachCached());
        cache->Clear();
    }
};
ZW_TEST(ContextRowsetLeaseTest)

class ContextSyncLogTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutDatabase()
    {
        // The smart pointer takes the new context directly, so no extra reference has to be
        // released.
        zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
        zepCUDSObjectPtr<zepCUDSRecord> row;
        QCOMPARE(context->SeekSyncLogRecord(1, false, &row), UDS_E_INTERNAL);
        QCOMPARE(context->AddSyncLogEntry(1, 2), UDS_E_INTERNAL);
        QCOMPARE(context->RemoveSyncLogEntry(1), UDS_E_INTERNAL);
        QCOMPARE(context->ClearSyncLog(), UDS_E_INTERNAL);
        SyncRows walked;
        QCOMPARE(context->WalkSyncLog(&walked), UDS_E_INTERNAL);
        QCOMPARE(context->PurgeTable(PointId, 0, nullptr, 0), UDS_E_INTERNAL);
        // Table 10 is Root, which has purge rules of its own; without a database it is refused
        // just like an ordinary table.
        QCOMPARE(context->PurgeTable(10, 0, nullptr, 0), UDS_E_INTERNAL);
        QVERIFY(!context->OpenTableHandle(PointId));
    }

    void addSeekRemoveWalkClear()
    {
        edbrowsets::Database db;
        QCOMPARE(db.OpenResult(), 0);
        zepCUDSContext *context = db.Context();
        SyncRows walked;
        // An empty log is walked with success and no callback, whereas a missing callback is an
        // error even then.
        QCOMPARE(context->WalkSyncLog(&walked), 0);
        QVERIFY(walked.rows.empty());
        QCOMPARE(context->WalkSyncLog(nullptr), UDS_E_INVALIDARG);

        QCOMPARE(context->AddSyncLogEntry(1, 101), 0);
        QCOMPARE(context->AddSyncLogEntry(2, 102), 0);
        QCOMPARE(context->AddSyncLogEntry(3, 103), 0);
        // Local OIDs need not be unique in the log. The checks on removal further down depend on
        // this second row.
        QCOMPARE(context->AddSyncLogEntry(2, 202), 0); // a second row for local 2

        zepCUDSObjectPtr<zepCUDSRecord> row;
        // With true the number is taken as a remote OID, with false as a local one. 102 leads to
        // the row whose field 1, the local OID, is 2.
        QCOMPARE(context->SeekSyncLogRecord(102, true, &row), 0);
        QCOMPARE(int(*row->GetValue(1)), 2);
        row.Release();
        QCOMPARE(context->SeekSyncLogRecord(3, false, &row), 0);
        QCOMPARE(int(*row->GetValue(2)), 103);
        row.Release();
        // A local OID is not found as a remote one, nor the other way.
        QCOMPARE(context->SeekSyncLogRecord(3, true, &row), UDS_S_NOTHING);
        QVERIFY(!row);
        QCOMPARE(context->SeekSyncLogRecord(101, false, &row), UDS_S_NOTHING);

        int oid = -1;
        QCOMPARE(context->GetLocalOid(103, &oid), 0);
        QCOMPARE(oid, 3);
        QCOMPARE(context->GetRemoteOid(1, &oid), 0);
        QCOMPARE(oid, 101);
        // Reset to a value no lookup would give, so that the check after the two failures shows
        // they left the out parameter alone.
        oid = -1;
        QCOMPARE(context->GetLocalOid(999, &oid), UDS_E_NOT_OBJECT);
        QCOMPARE(context->GetRemoteOid(999, &oid), UDS_E_NOT_OBJECT);
        QCOMPARE(oid, -1);

        // A row whose RemoteOID is null: read as 0 by the walk, refused by
        // the lookup.
        zepCUDSObjectPtr<zepCUDSRecord> half;
        // Table 12 is the sync log itself. Writing to it directly is how the test gets a row with
        // field 1 set and field 2 still null, which AddSyncLogEntry does not produce from two
        // numbers.
        QCOMPARE(context->NewTableRecord(12, &half), 0);
        QVERIFY(half->SetValue(1, edbrowsets::Value(7)));
        QCOMPARE(half->Save(), 0);
        QCOMPARE(context->GetRemoteOid(7, &oid), UDS_E_CATASTROPHIC);

        QCOMPARE(context->WalkSyncLog(&walked), 0);
        // The rows come in the order they were added, so the second row for local 2 stands after
        // that of 3.
        QCOMPARE(walked.Pairs(), (Pairs{{1, 101}, {2, 102}, {3, 103}, {2, 202}, {7, 0}}));
        for (const auto &entry : walked.rows)
            QVERIFY(std::get<0>(entry) != 0);

        // Remove takes the first row of the local OID only.
        QCOMPARE(context->RemoveSyncLogEntry(2), 0);
        // Finding nothing to remove is reported by a code of its own and changes nothing.
        QCOMPARE(context->RemoveSyncLogEntry(999), UDS_S_NOTHING);
        walked.rows.clear();
        QCOMPARE(context->WalkSyncLog(&walked), 0);
        QCOMPARE(walked.Pairs(), (Pairs{{1, 101}, {3, 103}, {2, 202}, {7, 0}}));
        QCOMPARE(context->GetRemoteOid(2, &oid), 0);
        // With the row for 102 gone, the lookup moves on to the remaining row of the same local
        // OID.
        QCOMPARE(oid, 202);

        QCOMPARE(context->ClearSyncLog(), 0);
        walked.rows.clear();
        QCOMPARE(context->WalkSyncLog(&walked), 0);
        QVERIFY(walked.rows.empty());
        // Clearing a log that is already empty succeeds too.
        QCOMPARE(context->ClearSyncLog(), 0);
        // The calls above must have closed whatever transactions they opened.
        QVERIFY(!context->IsInTransaction());
    }

    // Inside an outer transaction the log changes with it: a rollback takes
    // them back.
    void changesFollowTheOuterTransaction()
    {
        edbrowsets::Database db;
        QCOMPARE(db.OpenResult(), 0);
        zepCUDSContext *context = db.Context();
        // Added before the outer transaction begins, so this entry must survive the rollback.
        QCOMPARE(context->AddSyncLogEntry(1, 101), 0);
        QCOMPARE(context->BeginTransaction(), 0);
        QCOMPARE(context->AddSyncLogEntry(2, 102), 0);
        QCOMPARE(context->ClearSyncLog(), 0);
        // Neither the new entry nor the clearing may end the transaction that the caller began.
        QVERIFY(context->IsInTransaction());
        QCOMPARE(context->RollbackTransaction(), 0);
        SyncRows walked;
        QCOMPARE(context->WalkSyncLog(&walked), 0);
        // Both changes are undone: the entry for 2 is gone, and the entry for 1, which the
        // clearing had removed, is back.
        QCOMPARE(walked.Pairs(), (Pairs{{1, 101}}));
    }
};
ZW_TEST(ContextSyncLogTest)

class ContextPurgeTest : public QObject
{
    Q_OBJECT

private slots:
    void exclusionKinds_data()
    {
        QTest::addColumn<int>("kind");
        // Side 1 asks about the table as a parent, side 0 as a child.
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("excluded");
        // Kind 0 matches either side, kind 1 only the parent side and kind 2 only the child side.
        // A kind beyond these excludes nothing.
        QTest::newRow("both sides, side 0") << 0 << 0 << 1002 << true;
        QTest::newRow("both sides, side 1") << 0 << 1 << 1002 << true;
        QTest::newRow("parent side, side 1") << 1 << 1 << 1002 << true;
        QTest::newRow("parent side, side 0") << 1 << 0 << 1002 << false;
        QTest::newRow("child side, side 0") << 2 << 0 << 1002 << true;
        QTest::newRow("child side, side 1") << 2 << 1 << 1002 << false;
        QTest::newRow("other table") << 0 << 0 << 1003 << false;
        QTest::newRow("unknown kind") << 3 << 0 << 1002 << false;
    }
    void exclusionKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, side);
        QFETCH(int, table);
        QFETCH(bool, excluded);
        // The entry under test stands second, behind one for a table that no row asks about. A
        // count of 1 therefore hides it, and a count of 2 shows that the search goes past an entry
        // that does not match.
        const zepCUDSPurgeExclusion list[] = {{1, 1500}, {kind, 1002}};
        QCOMPARE(zepCUDSContext::IsExcluded(side, table, list, 2), excluded);
        // Only count entries are read; none or no list excludes nothing.
        QVERIFY(!zepCUDSContext::IsExcluded(side, table, list, 1));
        QVERIFY(!zepCUDSContext::IsExcluded(side, table, list, 0));
        QVERIFY(!zepCUDSContext::IsExcluded(side, table, nullptr, 2));
    }

    // Flag 2 decides by the link fields of the child tables, flag 1 leaves
    // the Owner's references out: what Place and (unless excluded) Fix rows
    // point at stays.
    void keepListPurge_data()
    {
        QTest::addColumn<bool>("excludeFixes");
        QTest::addColumn<QStringList>("kept");
        // The points named alone, owned and child are missing from both lists, since no Fix or
        // Place row points at them.
        QTest::newRow("all child tables") << false << QStringList{"by fix", "by fix and place", "by place"};
        // The point by fix and place stays when fixes are excluded, because a Place row points at
        // it as well.
        QTest::newRow("fixes excluded") << true << QStringList{"by fix and place", "by place"};
    }
    void keepListPurge()
    {
        QFETCH(bool, excludeFixes);
        QFETCH(QStringList, kept);
        // The database is given the layout that purgeLayout returns without a reference.
        edbrowsets::Database db(QString(), purgeLayout());
        QCOMPARE(db.OpenResult(), 0);
        zepCUDSContext *context = db.Context();
        const std::uint32_t owner = addRow(context, OwnerId, u"owner");
        const std::uint32_t alone = addRow(context, PointId, u"alone");
        const std::uint32_t byFix = addRow(context, PointId, u"by fix");
        const std::uint32_t byPlace = addRow(context, PointId, u"by place");
        const std::uint32_t both = addRow(context, PointId, u"by fix and place");
        // Neither the owner nor a child point keeps a point under flag 2.
        addRow(context, PointId, u"owned", {{PointOwner, int(owner)}});
        // This makes alone a parent, which must not save it either: under flag 2 the self
        // reference does not count.
        addRow(context, PointId, u"child", {{PointParent, int(alone)}});
        QVERIFY(owner && alone && byFix && byPlace && both);
        addRow(context, FixId, u"f1", {{ChildPoint, int(byFix)}});
        addRow(context, FixId, u"f2", {{ChildPoint, int(both)}});
        addRow(context, PlaceId, u"p1", {{ChildPoint, int(byPlace)}});
        addRow(context, PlaceId, u"p2", {{ChildPoint, int(both)}});
        // A link to a row that does not exist must neither fail the purge nor keep anything.
        addRow(context, PlaceId, u"p3", {{ChildPoint, 999999}}); // points at no row

        const zepCUDSPurgeExclusion fixes = {0, FixId};
        // 3 is flag 1 and flag 2 together. With no exclusion both the list pointer and the count
        // are empty.
        QCOMPARE(context->PurgeTable(PointId, 3, excludeFixes ? &fixes : nullptr, excludeFixes ? 1 : 0), 0);
        QCOMPARE(rowNames(db, PointId), kept);
        // Only rows of the purged table are deleted. When fixes are excluded the point of f1 goes,
        // but f1 itself stays.
        QCOMPARE(rowNames(db, FixId), (QStringList{"f1", "f2"}));
        QCOMPARE(rowNames(db, PlaceId).size(), 3);
        QVERIFY(!context->IsInTransaction());
    }

    // Seeks per row: own references (children), references of other tables
    // (a parent) and both directions of the self reference, as the flags
    // and exclusions leave them.
    void referencePurge_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("kind");  // exclusion kind, -1 for none
        QTest::addColumn<int>("table"); // excluded table
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("again"); // kept by a second purge
        // The point named alone is in none of the lists: it has no owner, parent, child, fix or
        // place, so it goes in each case.
        const QStringList all{"child", "fixed", "owned", "parent", "placed"};
        // Under flag 1 a row with children goes once they are gone.
        QTest::newRow("everything") << 0 << -1 << 0 << all << all;
        // Under flag 1 only rows that others refer to are kept, so owned and child go. The parent
        // is still held by its child in the first purge, although the child goes in that same
        // purge; the second purge finds no child and takes the parent too.
        QTest::newRow("own references only") << 1 << -1 << 0 << QStringList{"fixed", "parent", "placed"}
                                             << QStringList{"fixed", "placed"};
        // Flag 2 without flag 1 still lets the owner keep its point, but the self reference does
        // not count, so parent and child both go.
        const QStringList keepList{"fixed", "owned", "placed"};
        QTest::newRow("keep list and owners") << 2 << -1 << 0 << keepList << keepList;
        const QStringList noOwner{"child", "fixed", "parent", "placed"};
        // Kind 1 takes the owner out as a parent, and with it the only reason to keep owned.
        QTest::newRow("owner as parent left out") << 0 << 1 << int(OwnerId) << noOwner << noOwner;
        // In its reference to Point the owner is the parent, so excluding it as a child matches
        // nothing.
        QTest::newRow("owner as child side: no effect") << 0 << 2 << int(OwnerId) << all << all;
        const QStringList noFixes{"child", "owned", "parent", "placed"};
        QTest::newRow("fixes as children left out") << 0 << 2 << int(FixId) << noFixes << noFixes;
        QTest::newRow("fixes as parent side: no effect") << 0 << 1 << int(FixId) << all << all;
        // Kind 0 on Point itself removes the self reference in both directions. The result equals
        // that of flag 2 alone, reached in another way.
        QTest::newRow("self reference left out") << 0 << 0 << int(PointId) << keepList << keepList;
    }
    void referencePurge()
    {
        QFETCH(int, flags);
        QFETCH(int, kind);
        QFETCH(int, table);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, again);
        edbrowsets::Database db(QString(), purgeLayout());
        QCOMPARE(db.OpenResult(), 0);
        zepCUDSContext *context = db.Context();
        const std::uint32_t owner = addRow(context, OwnerId, u"owner");
        addRow(context, PointId, u"alone");
        addRow(context, PointId, u"owned", {{PointOwner, int(owner)}});
        const std::uint32_t parent = addRow(context, PointId, u"parent");
        addRow(context, PointId, u"child", {{PointParent, int(parent)}});
        const std::uint32_t fixed = addRow(context, PointId, u"fixed");
        const std::uint32_t placed = addRow(context, PointId, u"placed");
        QVERIFY(owner && parent && fixed && placed);
        addRow(context, FixId, u"f", {{ChildPoint, int(fixed)}});
        addRow(context, PlaceId, u"p", {{ChildPoint, int(placed)}});
        const zepCUDSPurgeExclusion exclusion = {kind, table};
        // A kind of -1 means no exclusion: the entry built above is then not passed at all,
        // instead of being passed with an unknown kind.
        QCOMPARE(context->PurgeTable(PointId, flags, kind < 0 ? nullptr : &exclusion, kind < 0 ? 0 : 1), 0);
        QCOMPARE(rowNames(db, PointId), kept);
        // The owner's row lies outside the purged table and stays, even when its point has been
        // deleted.
        QCOMPARE(rowNames(db, OwnerId), QStringList{"owner"});
        QVERIFY(!context->IsInTransaction());
        // The same call again shows whether the first purge left rows that had lost their reason
        // to stay. Only under flag 1 does the second list differ.
        QCOMPARE(context->PurgeTable(PointId, flags, kind < 0 ? nullptr : &exclusion, kind < 0 ? 0 : 1), 0);
        QCOMPARE(rowNames(db, PointId), again);
    }

    // Root rows stay while their entity row exists or the sync log names
    // them; a Root row of a table the layout lacks fails the purge, which
    // then deletes nothing.
    void rootPurge()
    {
        edbrowsets::Database db(QString(), purgeLayout());
        QCOMPARE(db.OpenResult(), 0);
        zepCUDSContext *context = db.Context();
        const std::uint32_t point = addRow(context, PointId, u"point");
        QVERIFY(point);
        // Root already has rows once the point is saved, so the later counts are all relative to
        // this number.
        const std::size_t live = db.Rows(10).size();
        QVERIFY(live >= 1);
        // Writes a Root row that claims to belong to Point without any Point row behind it. As in
        // addRow, 0 means failure.
        auto orphan = [&] {
            zepCUDSObjectPtr<zepCUDSRecord> root;
            if (context->NewTableRecord(10, &root) != 0 || !root->SetValue(1, edbrowsets::Value(int(PointId))))
                return 0u;
            return root->Save() == 0 ? root->GetOid() : 0u;
        };
        const std::uint32_t synced = orphan();
        const std::uint32_t remoteSynced = orphan();
        const std::uint32_t lost = orphan();
        QVERIFY(synced && remoteSynced && lost);
        // One orphan is named as a local OID and the next as a remote one, since either column of
        // the log must protect a Root row. The 7 and 8 only fill the other column.
        QCOMPARE(context->AddSyncLogEntry(int(synced), 7), 0);
        QCOMPARE(context->AddSyncLogEntry(8, int(remoteSynced)), 0);
        QCOMPARE(db.Rows(10).size(), live + 3);

        QCOMPARE(context->PurgeTable(10, 0, nullptr, 0), 0);
        std::vector<std::uint32_t> left;
        for (const auto &row : db.Rows(10))
            left.push_back(row->GetOid());
        // Of the three orphans just the one missing from the log is deleted: live + 3 - 1.
        QCOMPARE(left.size(), live + 2);
        QVERIFY(std::find(left.begin(), left.end(), synced) != left.end());
        QVERIFY(std::find(left.begin(), left.end(), remoteSynced) != left.end());
        QVERIFY(std::find(left.begin(), left.end(), lost) == left.end());
        QCOMPARE(rowNames(db, PointId), QStringList{"point"});

        // Corrupt: a Root row of no table. Nothing is deleted.
        orphan();
        zepCUDSObjectPtr<zepCUDSRecord> bad;
        QCOMPARE(context->NewTableRecord(10, &bad), 0);
        QVERIFY(bad->SetValue(1, edbrowsets::Value(4242)));
        QCOMPARE(bad->Save(), 0);
        QVERIFY(context->PurgeTable(10, 0, nullptr, 0) < 0);
        // The live + 2 rows left by the first purge plus the new orphan and the bad row.
        QCOMPARE(db.Rows(10).size(), live + 4);
        QVERIFY(!context->IsInTransaction());

        // The stock shell sees the same rows in a sound file.
        db.Close();
        QCOMPARE(edbtest::shell(db.Path(), {"PRAGMA integrity_check"}), QString("ok"));
        QCOMPARE(edbtest::shell(db.Path(), {"SELECT count(*) FROM \"Root\""}), QString::number(live + 4));
        QCOMPARE(edbtest::shell(db.Path(), {"SELECT count(*) FROM \"Point\""}), QString("1"));
    }

    // The children rowset goes back to the rowset cache after each answer,
    // so the next row seeks through the same rowset.
    void hasRelated()
    {
        edbrowsets::Database db(QString(), purgeLayout());
        QCOMPARE(db.OpenResult(), 0);
        zepCUDSContext *context = db.Context();
        const std::uint32_t fixed = addRow(context, PointId, u"fixed");
        const std::uint32_t alone = addRow(context, PointId, u"alone");
        addRow(context, FixId, u"f", {{ChildPoint, int(fixed)}});
        zepCUDSObjectPtr<zepCUDSRecord> withFix, without;
        QCOMPARE(context->LoadRecord(fixed, PointId, &withFix), 0);
        QCOMPARE(context->LoadRecord(alone, PointId, &without), 0);
        zepCUDSObjectPtr<zepCUDSRowsetCache> cache;
        context->GetRowsetCache(&cache);
        // The second round has to work with the rowset that the first one put into the cache.
        for (int round = 0; round < 2; ++round) {
            // The last argument 1 asks for children, 2 for a parent. Found is 0 and none is
            // UDS_S_NOTHING, so a test for failure alone does not tell the two apart.
            QCOMPARE(context->HasRelated(withFix, FixesRef, 1), 0);
            QCOMPARE(context->HasRelated(without, FixesRef, 1), UDS_S_NOTHING);
        }
        // Four calls for two records have left one entry, since the cache is keyed by the
        // reference and not by the record.
        QCOMPARE(cache->GetCount(), 1);
        zepCUDSObjectPtr<zepCUDSRowset> lent;
        QVERIFY(cache->Lookup(context, FixesRef, without, 1, &lent, nullptr, nullptr)); // not left lent out
        // This Lookup lent the rowset out without a lease, so it is detached by hand.
        QVERIFY(lent->DetachCached());
        QCOMPARE(context->HasRelated(nullptr, FixesRef, 1), UDS_E_INVALIDARG);
        // Point is the parent side of its Fixes: asking for its parent there
        // is refused, and that refusal comes back as it is.
        QCOMPARE(context->HasRelated(withFix, FixesRef, 2), UDS_E_DB_REFERENCE);
    }

    void purgeErrors()
    {
        edbrowsets::Database db(QString(), purgeLayout());
        QCOMPARE(db.OpenResult(), 0);
        zepCUDSContext *context = db.Context();
        // The layout lacks table 4242. The failure must not leave behind a transaction that the
        // purge may have begun.
        QVERIFY(context->PurgeTable(4242, 3, nullptr, 0) < 0);
        QVERIFY(!context->IsInTransaction());
        // A table without references keeps nothing.
        addRow(context, OwnerId, u"o1");
        addRow(context, OwnerId, u"o2");
        QCOMPARE(context->PurgeTable(OwnerId, 3, nullptr, 0), 0);
        // No point refers to either owner, so both rows go.
        QVERIFY(db.Rows(OwnerId).empty());
    }
};
ZW_TEST(ContextPurgeTest)

class ContextStorageHooksTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also after a failed one. The queues belong to
    // the whole process, so entries left here would reach later tests.
    void cleanup()
    {
        zepCUdaSettingsQueues::Instance().providers.clear();
        zepCUdaSettingsQueues::Instance().related.clear();
    }

    // Each provider table is queued with its index spec under the provider's
    // base name, followed by the tables that refer to it.
    void registerProvidersQueuesSettings()
    {
        zepCUDSObjectPtr<zepCDbLayout> schema(purgeLayout());
        // A path with folders, so the test can see that only the part after the last separator is
        // queued.
        schema->GetTable(PointId)->SetProvider(u"C:\\Maker\\zepvstg.dll");
        schema->GetTable(PointId)->SetVirtualIndexSpec(u"bbox(2,3)");
        schema->GetTable(FixId)->SetProvider(u"fixes.so");
        zepCUdaSettingsQueues &queues = zepCUdaSettingsQueues::Instance();
        // The sizes below are exact, so anything queued earlier in the process has to go first.
        queues.providers.clear();
        queues.related.clear();
        QCOMPARE(zepCUDSContext::RegisterProviders(schema), 0);
        QCOMPARE(queues.providers.size(), std::size_t(2));
        // Point comes before Fix although its id is higher: the queue follows the order in which
        // purgeLayout adds the tables.
        QVERIFY(queues.providers[0].table == u"Point");
        QVERIFY(queues.providers[0].dllPath == u"zepvstg.dll");
        QVERIFY(queues.providers[0].indexSpec == u"bbox(2,3)");
        QVERIFY(queues.providers[1].table == u"Fix");
        // No index spec was set for Fix, and it is queued with an empty one instead of being left
        // out.
        QVERIFY(queues.providers[1].indexSpec.empty());
        QStringList related;
        for (const zepCUdaRelatedSetting &r : queues.related)
            related << QString::fromStdU16String(r.providerTable + u">" + r.related);
        // Root refers to every entity table through its Root link.
        QVERIFY(related.contains("Point>Owner"));
        QVERIFY(related.contains("Point>Root"));
        // The self reference does not make a table related to itself.
        QVERIFY(!related.contains("Point>Point"));
        QVERIFY(related.contains("Fix>Root"));
        // The entry for Fix names Point, the parent in the reference Fixes, and not the other way
        // round.
        QVERIFY(related.contains("Fix>Point"));
        QVERIFY(related.indexOf("Point>Owner") < related.indexOf("Fix>Root"));

        // A provider name without a file name cannot be loaded.
        schema->GetTable(FixId)->SetProvider(u"plugins/");
        QCOMPARE(zepCUDSContext::RegisterProviders(schema), UDS_E_PROVIDER_INIT);
        QCOMPARE(zepCUDSContext::RegisterProviders(nullptr), UDS_E_INVALIDARG);
        // This layout was not given to a database, so the test clears it itself.
        schema->Clear();
    }

    void tableHandle()
    {
        edbrowsets::Database db;
        QCOMPARE(db.OpenResult(), 0);
        QVERIFY(db.AddContact("Ann", "Paris", 30, 1) != 0);
        UDAHANDLE handle = db.Context()->OpenTableHandle(edbrowsets::ContactId);
        QVERIFY(udaIsHandle(handle));
        WORD count = 0;
        // Only the count is asked for; the other two outputs may be null.
        QVERIFY(UdaGetDatabaseProps(handle, &count, nullptr, nullptr));
        QVERIFY(count >= 42);
        // The handle belongs to the caller, who has to close it.
        QVERIFY(UdaCloseHandle(handle));
        // An unknown table gives a null handle and no error code.
        QVERIFY(!db.Context()->OpenTableHandle(4242));
    }
};
ZW_TEST(ContextStorageHooksTest)

#include "tst_contextMaintenance.moc"
