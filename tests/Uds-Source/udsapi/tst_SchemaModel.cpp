// The schema model: built-in tables, lookups, index identity, Root links,
// the Trail table, lists, enumerators and the cutting of pointer cycles.
#include "zwtest.h"

#include "LayoutTestSupport.h"
#include "zepCDbLayout.h"
#include "zepCDbListEnumExp.h"
#include "zepCDbTableInfoEnum.h"

using namespace layouttest;

namespace {

// A schema that counts its destruction.
class CountedLayout : public zepCDbLayout
{
public:
    // The counter is held by reference, so it must outlive the schema. clearCutsTheCycles declares
    // its counter outside the block that owns the schema for this reason.
    explicit CountedLayout(int &deaths) : m_deaths(deaths) {}
    ~CountedLayout() override { ++m_deaths; }

private:
    int &m_deaths;
};

// Adds an empty table and returns a borrowed pointer. The local reference ends on return, so the
// result stays good only while the schema, or another holder, keeps the table.
zepCDbTableLayout *addTable(zepCDbLayout *schema, std::int32_t id, const char16_t *name,
                            std::uint32_t flags = 0)
{
    zepCUDSObjectPtr<zepCDbTableLayout> table(new zepCDbTableLayout(schema, id, name, flags));
    schema->AddTable(table);
    return table;
}

// The length is passed along, so the conversion does not depend on finding a terminator.
QString text(const zepstring_t &s)
{
    return QString::fromUtf16(s.c_str(), s.GetLength());
}

} // namespace

class SchemaModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test. Each one builds its own schema, so none depends on
    // what another left behind.
    void systemTables()
    {
        ClearedLayout schema;
        schema->AddSystemTables();
        // The count comes first because QCOMPARE leaves the test on failure, which keeps the loop
        // below from indexing past the end of the table list.
        QCOMPARE(schema->GetTables().size(), std::size_t(4));
        const std::int32_t ids[] = {10, 11, 12, 13};
        const char16_t *names[] = {u"Root", u"QuickSpell", u"SyncLog", u"SysVars"};
        const int fields[] = {5, 4, 2, 2};
        for (int i = 0; i < 4; ++i) {
            zepCDbTableLayout *table = schema->GetTables()[i];
            QCOMPARE(table->GetId(), ids[i]);
            QVERIFY(table->GetName() == names[i]);
            QCOMPARE(table->GetFieldCount(), fields[i]);
            QCOMPARE(table->GetFlags(), 0x4u);
            // Field ordinals start at 1, so 0 stands for a table without a Root link.
            QCOMPARE(table->GetRootLinkOrdinal(), std::int16_t(0));
        }
        // SyncLog and SysVars share index id 4000000: ids are unique per table.
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        QVERIFY(schema->GetTable(13)->FindIndex(4000000, &index));
        QVERIFY(index->GetName() == u"SysVars_Name");
        // Emptied before the second lookup, so the index from table 13 cannot be mistaken for a
        // result from table 12.
        index.Release();
        QVERIFY(schema->GetTable(12)->FindIndex(4000000, &index));
        QVERIFY(index->GetName() == u"IX_SyncLog_RemoteOID");

        zepCUDSObjectPtr<zepCDbRefLayout> ref;
        QVERIFY(schema->FindRef(777, &ref));
        QCOMPARE(ref->GetTable(), schema->GetTable(10));
        QCOMPARE(ref->GetTargetTable(), schema->GetTable(11));
        // This reference has an index only on its target side. The Root side is known by its table
        // alone.
        QVERIFY(!ref->GetOwnerIndex());
        QVERIFY(ref->GetTargetIndex()->GetName() == u"Root_QuickSpell");
        QVERIFY(ref->GetName() == u"Root" && ref->GetTargetName() == u"QuickSpell");
        QCOMPARE(schema->GetRefLayoutCount(), 1);
        // A schema of built-in tables alone has no entity table to link.
        QVERIFY(schema->AddRootLinks());
        QCOMPARE(schema->GetRefLayoutCount(), 1);
    }

    void lookupsAreCaseBlindAndTakeTheFirst()
    {
        ClearedLayout schema;
        schema->AddSystemTables();
        zepCDbTableLayout *contact = addTable(schema.get(), 1024, u"Contact");
        // Name and NAME differ only in case, and both are kept, as ordinals 1 and 2. Their types
        // differ too, so a lookup that picks the wrong one would matter.
        contact->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        contact->AddField(u"NAME", CEVT_I4, 0, nullptr);
        contact->AddField(u"Home", CEVT_I4, 0, nullptr);
        zepCUDSObjectPtr<zepCDbIndexLayout> home;
        // The key is ordinal 3, the Home field. As the table's first index it gets id 1, which the
        // FindIndexId check below relies on.
        contact->AddIndex(3, u"IX_Home", 0, &home);
        zepCDbTableLayout *address = addTable(schema.get(), 1007, u"Address");
        address->AddField(u"UID", CEVT_RECID, 0, nullptr);
        zepCUDSObjectPtr<zepCDbIndexLayout> uid;
        address->AddIndex(1, u"IX_UID", zepCDbIndexLayout::FlagUnique, &uid);
        // One reference's name equals another's target name.
        contact->AddRef(home, uid, 102402, u"Home", u"Address", 0, nullptr);
        // Added second but with the lower id, so table order (102402, 102401) and id order
        // (102401, 102402) disagree. The lookups below can then show which order each of them
        // follows.
        contact->AddRef(home, uid, 102401, u"Address", u"Work", 0, nullptr);

        std::int16_t ordinal = 0;
        QVERIFY(contact->FindFieldOrdinal(u"name", ordinal));
        QCOMPARE(ordinal, std::int16_t(1));
        // A marker value: a failed field lookup must leave the caller's variable as it was.
        ordinal = 42;
        QVERIFY(!contact->FindFieldOrdinal(u"Missing", ordinal));
        QCOMPARE(ordinal, std::int16_t(42));
        std::int32_t id = 0;
        QVERIFY(schema->FindTableId(u"CONTACT", id));
        QCOMPARE(id, 1024);
        QVERIFY(contact->FindIndexId(u"ix_home", id));
        QCOMPARE(id, 1);
        // The first reference in table order that matches either way.
        QVERIFY(contact->FindRefId(u"address", id));
        QCOMPARE(id, 102402);
        // The schema's lookup walks ascending ids and checks the target table.
        QVERIFY(schema->FindRefId(u"address", 1007, id));
        // Ascending order meets 102401 first, and its own name is Address, yet it is passed over.
        // This lookup therefore compares the target name only, unlike the table's FindRefId, which
        // accepts either name.
        QCOMPARE(id, 102402);
        QVERIFY(schema->FindRefId(u"work", 1007, id));
        QCOMPARE(id, 102401);
        // 1024 is the table that owns the references, not the one they target, so nothing matches.
        // Unlike FindFieldOrdinal, this lookup overwrites its output on failure: id goes from
        // 102401 to 0.
        QVERIFY(!schema->FindRefId(u"address", 1024, id));
        QCOMPARE(id, 0);

        zepCUDSObjectPtr<zepCDbTableLayout> found;
        QVERIFY(!schema->FindTable(999, &found));
        QVERIFY(found == nullptr);
        QVERIFY(schema->FindTable(1007, &found));
        QCOMPARE(static_cast<zepCDbTableLayout *>(found), address);
    }

    // An index equals another when name, flags and key order agree. The id takes no part in it,
    // and the name is compared with case, although lookups by name ignore case.
    void indexIdentity()
    {
        ClearedLayout schema;
        zepCDbTableLayout *table = addTable(schema.get(), 1000, u"T");
        zepCUDSObjectPtr<zepCDbIndexLayout> first(new zepCDbIndexLayout(1, u"IX_A", 0x2, 1));
        first->AddKeyField(2);
        table->AddIndex(first, nullptr);
        // Same name, flags and key (1, 2) as the first index; only the id, 9 against 1, differs.
        zepCUDSObjectPtr<zepCDbIndexLayout> same(new zepCDbIndexLayout(1, u"IX_A", 0x2, 9));
        same->AddKeyField(2);
        zepCUDSObjectPtr<zepCDbIndexLayout> handed;
        table->AddIndex(same, &handed);
        // The caller gets the index already in the table, not the one passed in. Code that goes on
        // to build references must use the pointer handed back, since the duplicate belongs to no
        // table.
        QCOMPARE(static_cast<zepCDbIndexLayout *>(handed), static_cast<zepCDbIndexLayout *>(first));
        QCOMPARE(table->GetIndexCount(), 1);
        QVERIFY(!same->GetTable());
        // Only the case of the name differs: another index.
        zepCUDSObjectPtr<zepCDbIndexLayout> otherCase(new zepCDbIndexLayout(1, u"ix_a", 0x2, 2));
        otherCase->AddKeyField(2);
        table->AddIndex(otherCase, nullptr);
        // Another key order, and the same key under another name.
        zepCUDSObjectPtr<zepCDbIndexLayout> reversed(new zepCDbIndexLayout(2, u"IX_B", 0x2, 3));
        reversed->AddKeyField(1);
        table->AddIndex(reversed, nullptr);
        QCOMPARE(table->GetIndexCount(), 3);
        QVERIFY(first->SameKeyAs(*otherCase) && !first->Equals(*otherCase));
        QVERIFY(!first->SameKeyAs(*reversed));

        // Distinct here means by key alone. Ids 1 and 2 share the key (1, 2), so only the first of
        // them is listed; id 3 has the key (2, 1) and is listed as well.
        zepCUDSObjectPtr<zepCDbIndexLayoutEnum> distinct;
        table->EnumDistinctIndexes(&distinct);
        QCOMPARE(distinct->Count(), 2);
        zepCUDSObjectPtr<zepCDbIndexLayout> next;
        QVERIFY(distinct->Next(*&next));
        QCOMPARE(next->GetId(), 1);
        next.Release();
        QVERIFY(distinct->Next(*&next));
        QCOMPARE(next->GetId(), 3);

        // Two nameless indexes are equal.
        zepCDbIndexLayout a(u"", 0, 1), b(nullptr, 0, 2);
        QVERIFY(a.Equals(b));
        QCOMPARE(first->GetFieldOrdinal(0), std::int16_t(1));
        QCOMPARE(first->GetFieldOrdinal(1), std::int16_t(2));
        // Positions count from 0 while ordinals count from 1, so -1 can never be a real ordinal.
        // Position 2, one past the end of this two-field key, and position -1 both give it.
        QCOMPARE(first->GetFieldOrdinal(first->GetFieldCount()), std::int16_t(-1));
        QCOMPARE(first->GetFieldOrdinal(-1), std::int16_t(-1));
        QVERIFY(first->HasField(2) && !first->HasField(3));

        // AddIndex by key numbers its indexes by count + 1.
        zepCUDSObjectPtr<zepCDbIndexLayout> numbered;
        table->AddIndex(1, u"IX_C", 0, &numbered);
        // The table holds three indexes, because the equal one was not added, so the new id is 3 +
        // 1 = 4.
        QCOMPARE(numbered->GetId(), 4);
    }

    void rootLinks()
    {
        ClearedLayout schema;
        schema->AddSystemTables();
        zepCDbTableLayout *entity = addTable(schema.get(), 1000, u"Entity");
        entity->AddField(u"A", CEVT_I4, 0, nullptr);
        entity->AddField(u"B", CEVT_I4, 0, nullptr);
        // Has a field just like the entity table; the flag is what keeps the link away from it.
        zepCDbTableLayout *noLink = addTable(schema.get(), 1001, u"Tracks", zepCDbTableLayout::FlagNoRootLink);
        noLink->AddField(u"A", CEVT_I4, 0, nullptr);
        QVERIFY(schema->AddRootLinks());

        // The link field is appended after A and B, so it takes ordinal 3, and the new index is
        // keyed on that ordinal.
        QCOMPARE(entity->GetRootLinkOrdinal(), std::int16_t(3));
        QVERIFY(entity->HasRootLink());
        zepCUDSObjectPtr<zepCDbFieldLayout> link;
        QVERIFY(entity->FindField(3, &link));
        QVERIFY(link->GetName() == u"Entity_ROID");
        QCOMPARE(link->GetType(), std::uint16_t(CEVT_I4));
        QCOMPARE(link->GetFlags(), 0x10u);
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        // The link's ids derive from the table id: 2000000 + 1000 for the index and 1000000 + 1000
        // for the reference. For table 1001 the reference would be 1001001, which is looked for
        // below and must be missing.
        QVERIFY(entity->FindIndex(2001000, &index));
        QCOMPARE(index->GetFlags(), 0x40u);
        QCOMPARE(index->GetFieldOrdinal(0), std::int16_t(3));
        zepCUDSObjectPtr<zepCDbRefLayout> ref;
        QVERIFY(schema->FindRef(1001000, &ref));
        QCOMPARE(ref->GetTable(), schema->GetTable(10));
        QCOMPARE(ref->GetTargetIndex(), static_cast<zepCDbIndexLayout *>(index));
        QVERIFY(ref->GetName() == u"Root" && ref->GetTargetName() == u"Entity");
        // Connects is directed, from the owning table to the target, so swapping the arguments
        // gives false.
        QVERIFY(ref->Connects(10, 1000) && !ref->Connects(1000, 10) && !ref->IsSelfReference());

        // The Root link is the one reference that targets the entity table.
        zepCUDSObjectPtr<zepCDbRefLayoutEnum> targeting;
        entity->EnumTargetingRefs(&targeting);
        QCOMPARE(targeting->Count(), 1);
        zepCUDSObjectPtr<zepCDbRefLayout> incoming;
        QVERIFY(targeting->Next(*&incoming));
        QCOMPARE(static_cast<zepCDbRefLayout *>(incoming), static_cast<zepCDbRefLayout *>(ref));

        QCOMPARE(noLink->GetRootLinkOrdinal(), std::int16_t(0));
        QCOMPARE(noLink->GetFieldCount(), 1);
        QVERIFY(!schema->GetRef(1001001));

        // Without a Root table nothing is added.
        ClearedLayout bare;
        zepCDbTableLayout *lone = addTable(bare.get(), 1000, u"Lone");
        // The result tells a missing Root table from a lack of work: with Root present and no
        // entity table, AddRootLinks still succeeds. On failure the table is left without a
        // half-made link.
        QVERIFY(!bare->AddRootLinks());
        QCOMPARE(lone->GetFieldCount(), 0);
    }

    void trailTables()
    {
        ClearedLayout schema;
        schema->AddSystemTables();
        zepCDbTableLayout *segment = addTable(schema.get(), 1050, u"TrackSegment");
        schema->AddTrailTables(segment);
        zepCDbTableLayout *trail = schema->GetTable(0x10000);
        QVERIFY(trail);
        QVERIFY(trail->GetName() == u"Trail");
        QCOMPARE(trail->GetFlags(), 0x8u);
        QVERIFY(trail->GetProvider() == u"zepvstg.dll");
        QVERIFY(trail->GetVirtualIndexSpec() == u"bbox(2,3);distance(2,3)");
        QCOMPARE(trail->GetFieldCount(), 6);
        // The index ids are not consecutive (7777779 is followed by 7777790), so they are listed,
        // while the reference ids below simply run from 8888888 to 8888892.
        const std::int32_t indexIds[] = {7777777, 7777778, 7777779, 7777790, 7777791};
        const std::uint32_t indexFlags[] = {0, 0xFF01, 0xFF02, 0xFF03, 0xFF04};
        for (int i = 0; i < 5; ++i) {
            zepCDbIndexLayout *index = trail->GetIndexes()[i];
            QCOMPARE(index->GetId(), indexIds[i]);
            QCOMPARE(index->GetFlags(), indexFlags[i]);
            // All five indexes share key field 1; what tells them apart is their id and flags.
            QCOMPARE(index->GetFieldOrdinal(0), std::int16_t(1));
            zepCDbRefLayout *ref = schema->GetRef(8888888 + i);
            QVERIFY(ref);
            // The references belong to the segment table and point at the trail's indexes, one
            // reference for each index. Only the first carries the 0x4 flag.
            QCOMPARE(ref->GetTable(), segment);
            QCOMPARE(ref->GetTargetIndex(), index);
            QCOMPARE(ref->GetFlags(), i == 0 ? 0x4u : 0u);
            QVERIFY(ref->GetName() == u"TrackSegment");
        }
        QCOMPARE(segment->GetRefLayoutCount(), 5);
        // The Trail table gets no Root link; the segment does.
        QVERIFY(schema->AddRootLinks());
        QCOMPARE(trail->GetFieldCount(), 6);
        // The segment had no fields of its own, so its link field becomes ordinal 1.
        QCOMPARE(segment->GetRootLinkOrdinal(), std::int16_t(1));
    }

    void referencesAndLists()
    {
        ClearedLayout schema;
        schema->AddSystemTables();
        zepCDbTableLayout *table = addTable(schema.get(), 1000, u"T");
        table->AddField(u"Parent", CEVT_I4, 0, nullptr);
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        table->AddIndex(1, u"IX_Parent", 0, &index);
        // Id -1 takes the number of registered references + 1.
        zepCUDSObjectPtr<zepCDbRefLayout> self;
        table->AddRef(index, index, -1, u"Parent", u"Child", 0, &self);
        // AddSystemTables has already registered reference 777, so the count is 1 and the new id
        // is 2. The lists below name this reference by that number.
        QCOMPARE(self->GetId(), 2);
        QVERIFY(self->IsSelfReference());
        table->AddRef(nullptr, index, 5, u"Other", u"T", 0, nullptr);
        // A second reference under a taken id is kept by the table, not the map.
        table->AddRef(nullptr, index, 5, u"Again", u"T", 0, nullptr);
        // The table counts all three references, while a lookup of id 5 through the schema keeps
        // giving the first one registered.
        QCOMPARE(table->GetRefLayoutCount(), 3);
        QVERIFY(schema->GetRef(5)->GetName() == u"Other");

        // The arguments are a reference id, the list id, then two more reference ids. A 0 in the
        // last place is accepted although no reference 0 was added, whereas 99 below makes the
        // list fail.
        zepCUDSObjectPtr<zepCDbListInfo> good(new zepCDbListInfo(2, 7, 5, 0));
        QVERIFY(schema->AddList(good));
        QCOMPARE(schema->GetRef(2)->GetListId(), 7);
        QCOMPARE(schema->GetRef(5)->GetListId(), 7);
        // A missing reference fails the list, which stays; nothing is stamped.
        zepCUDSObjectPtr<zepCDbListInfo> bad(new zepCDbListInfo(2, 8, 5, 99));
        QVERIFY(!schema->AddList(bad));
        QCOMPARE(schema->GetLists().size(), std::size_t(2));
        // References 2 and 5 do exist, but 99 does not. The stamp must wait until all ids are
        // resolved, or reference 2 would now carry 8.
        QCOMPARE(schema->GetRef(2)->GetListId(), 7);

        zepCUDSObjectPtr<zepCDbListEnumExp> lists(new zepCDbListEnumExp(schema.get()));
        zepCUDSObjectPtr<zepCDbListInfo> list;
        // Lists come back in the order they were added, the failed one included, so the third Next
        // is the first to return false.
        QVERIFY(lists->Next(&list));
        QCOMPARE(static_cast<zepCDbListInfo *>(list), static_cast<zepCDbListInfo *>(good));
        list.Release();
        QVERIFY(lists->Next(&list));
        list.Release();
        QVERIFY(!lists->Next(&list));
        lists->Reset();
        QVERIFY(lists->Next(&list));

        self->AddObjectType(1007);
        self->AddObjectType(1003);
        self->AddObjectType(1007);
        // Adding 1007 again changes nothing, so three calls leave two types.
        QCOMPARE(self->GetObjectTypes()->GetCount(), 2);
    }

    void tableSummaries()
    {
        ClearedLayout schema;
        schema->AddSystemTables();
        zepCUDSObjectPtr<zepCDbTableInfoEnum> tables(new zepCDbTableInfoEnum(schema.get()));
        QStringList seen;
        zepCUDSObjectPtr<zepCDbTableInfo> info;
        while (tables->Next(&info)) {
            seen << QStringLiteral("%1:%2:%3").arg(text(info->GetName())).arg(info->GetId()).arg(info->GetFieldCount());
            // Released on every pass, so info is empty both for the next summary and for its reuse
            // after Reset.
            info.Release();
        }
        QCOMPARE(seen, QStringList({"Root:10:5", "QuickSpell:11:4", "SyncLog:12:2", "SysVars:13:2"}));
        tables->Reset();
        QVERIFY(tables->Next(&info));
        QCOMPARE(info->GetId(), 10);
    }

    void versionText()
    {
        ClearedLayout schema;
        // The engine suffix is added when the version is read, even when no version is set, which
        // is why the text starts with a space. GetVersionText, used in the next test, gives the
        // stored part without it.
        QVERIFY(schema->GetVersion() == u" (engine_version: 1.8)");
        schema->SetVersion(u"3.2");
        QVERIFY(schema->GetVersion() == u"3.2 (engine_version: 1.8)");
    }

    // Clear keeps the lists and the version; afterwards the schema and all its
    // objects go with the last outside reference.
    void clearCutsTheCycles()
    {
        int deaths = 0;
        {
            zepCUDSObjectPtr<zepCDbLayout> schema(new CountedLayout(deaths));
            QVERIFY(schema->LoadFromBuffer(readFixture(QStringLiteral("good/v18.bin")).constData(),
                                           readFixture(QStringLiteral("good/v18.bin")).size()));
            // An outside reference that keeps one table alive through Clear, so the test can see
            // what Clear did to the table itself.
            zepCUDSObjectPtr<zepCDbTableLayout> contact;
            QVERIFY(schema->FindTable(1024, &contact));
            const std::size_t lists = schema->GetLists().size();
            schema->Clear();
            QVERIFY(!schema->GetTable(10));
            QCOMPARE(schema->GetLists().size(), lists);
            QVERIFY(schema->GetVersionText() == u"UDS Test Layout 3.2");
            // A table kept by a caller no longer holds the schema.
            QVERIFY(!contact->GetLayout());
            QCOMPARE(contact->GetFieldCount(), 0);
        }
        // Both smart pointers went out of scope with the block. A count of 0 would mean that a
        // pointer cycle still held the schema.
        QCOMPARE(deaths, 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
ZW_TEST(SchemaModelTest)
#include "tst_SchemaModel.moc"
