// IN queries and the related-records check: the OID list (always ascending,
// one table), matching along the reference tree (a record of the listed
// table, a Root row by its field 1, a related record, no path), and the
// process-wide cache of UdsIsRecordRelated, which never lets two layouts or
// two modes share a prepared query and reads the table again on every call.
#include "zwtest.h"

#include "QueryTestStore.h"
#include "zepCUDSInQuery.h"
#include "zepCUDSInQueryCache.h"

#include <QStringList>

using namespace querytest;

namespace {

QString oids(zepCUDSInQuery *query)
{
    QStringList out;
    for (int i = 0; i < query->GetOids()->GetCount(); ++i) {
        int oid = 0;
        query->GetOids()->GetAt(i, oid);
        out << QString::number(oid);
    }
    return out.join(' ');
}

zepCUDSObjectPtr<zepCUDSInQuery> inTable(Store &store, int tableId, bool mode = false)
{
    zepCUDSObjectPtr<zepCUDSInQuery> query(zepCUDSInQuery::Create(mode));
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    store.context->OpenRowset(tableId, &rowset);
    query->AddRowsetOids(rowset);
    return query;
}

int cachedMode(Store &store, int mode, int from, int to)
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    store.context->GetLayout(&layout);
    zepCUDSObjectPtr<zepCUDSInQuery> cached;
    if (!zepCUDSInQueryCache::Instance().FindCachedInQuery(layout, mode, from, to, &cached))
        return -1;
    return cached->GetMode();
}

} // namespace

class TestOQLInQuery : public QObject
{
    Q_OBJECT
private slots:
    void collectOids()
    {
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCUDSInQuery> query(zepCUDSInQuery::Create(false));
        QCOMPARE(query->AddRecord(nullptr), UDS_E_INVALIDARG);
        QCOMPARE(query->AddRecord(store.Load(PetId, 203)), 0);
        QCOMPARE(query->AddRecord(store.Load(PetId, 201)), 0);
        QCOMPARE(query->AddRecord(store.Load(PetId, 202)), 0);
        QCOMPARE(oids(query), QString("201 202 203"));
        QCOMPARE(query->GetOidTableId(), int(PetId));
        QCOMPARE(query->AddRecord(store.Load(PersonId, 101)), UDS_E_INVALIDARG);
        QCOMPARE(oids(query), QString("201 202 203"));

        QCOMPARE(query->SetRecord(store.Load(PersonId, 102)), 0);
        QCOMPARE(oids(query), QString("102"));
        QCOMPARE(query->GetOidTableId(), int(PersonId));

        QCOMPARE(query->AddRowsetOids(nullptr), UDS_E_INVALIDARG);
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(store.context->OpenRowset(IslandId, &rowset), 0);
        QCOMPARE(query->AddRowsetOids(rowset), UDS_S_NO_MORE_ROWS);
        QCOMPARE(oids(query), QString());
        QCOMPARE(query->GetOidTableId(), 0);
        rowset.Release();
        QCOMPARE(store.context->OpenRowset(PetId, &rowset), 0);
        QCOMPARE(query->AddRowsetOids(rowset), 0);
        QCOMPARE(oids(query), QString("201 202 203"));
        // The rowset is left on its first row.
        zepCUDSObjectPtr<zepCUDSRecord> first;
        QCOMPARE(rowset->GetRecord(&first), 0);
        QCOMPARE(first->GetOid(), 201u);
    }

    // Records of Person matched against the Pets (or Persons) listed.
    void match_data()
    {
        QTest::addColumn<int>("listTable");
        QTest::addColumn<int>("scanTable");
        QTest::addColumn<bool>("mode");
        QTest::addColumn<QString>("results"); // Ann Bob Cid
        const QString skip = QString::number(UDS_S_SKIP);
        const QString end = QString::number(UDS_S_SKIP_END);
        QTest::newRow("related through Pets") << int(PetId) << int(PersonId) << false << "0 0 " + skip;
        QTest::newRow("related, flagged tables avoided") << int(PetId) << int(PersonId) << true << "0 0 " + skip;
        QTest::newRow("the listed table itself") << int(PersonId) << int(PersonId) << false << "0 0 0";
        QTest::newRow("no path stops the scan") << int(IslandId) << int(PersonId) << false << end + " " + end + " " + end;
    }
    void match()
    {
        QFETCH(int, listTable);
        QFETCH(int, scanTable);
        QFETCH(bool, mode);
        QFETCH(QString, results);
        Store store;
        store.Fill();
        store.Put(IslandId, 301, {Value(u"Atoll")});
        zepCUDSObjectPtr<zepCUDSInQuery> query = inTable(store, listTable, mode);
        QCOMPARE(query->Prepare(store.context, scanTable), 0);
        QStringList got;
        for (std::uint32_t oid : {101u, 102u, 103u})
            got << QString::number(query->Match(store.Load(PersonId, oid)));
        QCOMPARE(got.join(' '), results);
    }

    // A prepared query whose list is emptied by an empty rowset and then
    // filled from another table builds its tree again towards that table.
    void refilledFromAnotherTable()
    {
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCUDSInQuery> query = inTable(store, PersonId);
        QCOMPARE(query->Prepare(store.context, PersonId), 0);
        QCOMPARE(query->Match(store.Load(PersonId, 101)), 0);
        zepCUDSObjectPtr<zepCUDSRowset> islands;
        QCOMPARE(store.context->OpenRowset(IslandId, &islands), 0);
        QCOMPARE(query->AddRowsetOids(islands), UDS_S_NO_MORE_ROWS);
        for (std::uint32_t pet : {201u, 202u, 203u})
            QCOMPARE(query->AddRecord(store.Load(PetId, pet)), 0);
        QCOMPARE(query->Prepare(store.context, PersonId), 0);
        QStringList got;
        for (std::uint32_t oid : {101u, 102u, 103u})
            got << QString::number(query->Match(store.Load(PersonId, oid)));
        QCOMPARE(got.join(' '), "0 0 " + QString::number(UDS_S_SKIP));
    }

    // Without the Pets reference, Person and Pet are joined only through
    // the Shelter table, which is flagged as not searchable: the mode
    // decides whether that path counts.
    void modeShapesTheTree()
    {
        Store store(false);
        store.Fill();
        QStringList shapes;
        for (bool mode : {false, true}) {
            zepCUDSObjectPtr<zepCUDSInQuery> query = inTable(store, PetId, mode);
            QCOMPARE(query->GetMode(), mode ? 2 : 0);
            QCOMPARE(query->Prepare(store.context, PersonId), 0);
            QStringList children;
            for (int i = 0; query->GetNode() && i < query->GetNode()->GetChildCount(); ++i) {
                zepCUDSInQuery::Node *child = query->GetNode()->EntityChildAt(i);
                children << QString::number(child->GetKey());
                for (int j = 0; j < child->GetChildCount(); ++j)
                    children << QString::number(child->EntityChildAt(j)->GetKey());
            }
            shapes << children.join(' ');

            zepCUDSObjectPtr<zepCUDSInQuery> copy;
            query->CopyPrepared(&copy);
            QCOMPARE(copy->IsPrepared(), query->IsPrepared());
            QCOMPARE(copy->GetMode(), query->GetMode());
            QCOMPARE(copy->GetNode(), query->GetNode());
            QCOMPARE(copy->GetOids()->GetCount(), 0);
        }
        QCOMPARE(shapes, QStringList({"100201 100202", ""}));
    }

    // Through the records' own references: the Persons related to Rex,
    // and Rex related to a Person.
    void storedReferences()
    {
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCUDSRowset> pets;
        QCOMPARE(store.context->OpenRowset(PetId, &pets), 0);
        QCOMPARE(pets->MoveFirst(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> rex;
        QCOMPARE(pets->GetRecord(&rex), 0);
        zepCUDSObjectPtr<zepCUDSInQuery> query(zepCUDSInQuery::Create(false));
        QCOMPARE(query->SetRecord(rex), 0);
        zepCUDSObjectPtr<zepCUDSRowset> people;
        QCOMPARE(store.context->OpenRowset(PersonId, query, &people), 0);
        QStringList names;
        for (int r = people->MoveFirst(); r == 0; r = people->MoveNext()) {
            zepCUDSObjectPtr<zepCUDSRecord> person;
            QCOMPARE(people->GetRecord(&person), 0);
            names << QString::fromUtf16(person->GetValue(1)->GetString());
        }
        QCOMPARE(names.join(' '), QString("Ann"));
        QCOMPARE(UdsIsRecordRelated(rex, PersonId, false), 0);
    }

    void emptyListStopsTheScan()
    {
        Store store;
        store.Fill();
        zepCUDSObjectPtr<zepCUDSInQuery> query(zepCUDSInQuery::Create(false));
        QCOMPARE(query->Prepare(store.context, PersonId), UDS_E_INVALIDARG); // no OID table yet
        QCOMPARE(query->SetRecord(store.Load(PetId, 201)), 0);
        QCOMPARE(query->Prepare(nullptr, PersonId), UDS_E_INVALIDARG);
        QCOMPARE(query->Prepare(store.context, PersonId), 0);
        query->GetOids()->Clear();
        QCOMPARE(query->Match(store.Load(PersonId, 101)), UDS_S_SKIP_END);
    }

    // A Root row stands for the entity its field 1 names, not for its own
    // OID.
    void rootRowByField1()
    {
        Store store;
        store.Put(zepCDbLayout::RootTableId, 7, {Value(1000), Value(), Value(0), Value(0), Value(0)});
        store.Put(zepCDbLayout::RootTableId, 8, {Value(7), Value(), Value(0), Value(0), Value(0)});
        zepCUDSObjectPtr<zepCUDSInQuery> query(zepCUDSInQuery::Create(false));
        QCOMPARE(query->SetRecord(store.Load(zepCDbLayout::RootTableId, 7)), 0);
        QCOMPARE(query->Prepare(store.context, zepCDbLayout::RootTableId), 0);
        QCOMPARE(query->Match(store.Load(zepCDbLayout::RootTableId, 7)), UDS_S_SKIP);
        QCOMPARE(query->Match(store.Load(zepCDbLayout::RootTableId, 8)), 0);
    }

    void isRecordRelated_data()
    {
        QTest::addColumn<int>("person");
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("result");
        QTest::newRow("has pets") << 101 << int(PetId) << 0;
        QTest::newRow("has none") << 103 << int(PetId) << int(UDS_S_NOTHING);
        QTest::newRow("own table") << 102 << int(PersonId) << 0;
        QTest::newRow("no path") << 101 << int(IslandId) << int(UDS_S_NOTHING);
        QTest::newRow("empty table") << 101 << int(ShelterId) << int(UDS_S_NO_MORE_ROWS);
    }
    void isRecordRelated()
    {
        QFETCH(int, person);
        QFETCH(int, table);
        QFETCH(int, result);
        Store store;
        store.Fill();
        store.Put(IslandId, 301, {Value(u"Atoll")});
        zepCUDSObjectPtr<zepCUDSRecord> record = store.Load(PersonId, std::uint32_t(person));
        QCOMPARE(UdsIsRecordRelated(record, table, false), result);
        // A cached query answers the same.
        QCOMPARE(UdsIsRecordRelated(record, table, false), result);
    }

    void isRecordRelatedErrors()
    {
        QCOMPARE(UdsIsRecordRelated(nullptr, PetId, false), UDS_E_INVALIDARG);
        zepCUDSObjectPtr<zepCUDSRecord> unbound(new zepCUDSRecord);
        QCOMPARE(UdsIsRecordRelated(unbound, PetId, false), UDS_E_INTERNAL);
    }

    // One entry per layout, mode and pair of tables; the table is read
    // again on every call, so a new row counts at once.
    void cacheEntries()
    {
        Store store;
        store.Fill();
        zepCUDSInQueryCache &cache = zepCUDSInQueryCache::Instance();
        const int before = cache.GetEntryCount();
        zepCUDSObjectPtr<zepCUDSRecord> cid = store.Load(PersonId, 103);
        QCOMPARE(UdsIsRecordRelated(cid, PetId, false), int(UDS_S_NOTHING));
        QCOMPARE(cache.GetEntryCount(), before + 1);
        const int selects = store.volume->Selects;
        QVERIFY(store.Write(PetId, {Value(u"Kit"), Value(103)}) != 0);
        QCOMPARE(UdsIsRecordRelated(cid, PetId, false), 0);
        QCOMPARE(cache.GetEntryCount(), before + 1);
        QVERIFY(store.volume->Selects > selects);
        QCOMPARE(UdsIsRecordRelated(store.Load(PersonId, 102), PetId, false), 0);
        QCOMPARE(cache.GetEntryCount(), before + 1);

        QCOMPARE(UdsIsRecordRelated(cid, PetId, true), 0);
        QCOMPARE(cache.GetEntryCount(), before + 2);
        QCOMPARE(cachedMode(store, 0, PersonId, PetId), 0);
        QCOMPARE(cachedMode(store, 2, PersonId, PetId), 2);
        QCOMPARE(cachedMode(store, 0, PetId, PersonId), -1);
    }

    // The same table ids under another layout: there Person reaches Pet
    // only through Shelter, so Ann has no related Pet. A cache keyed on the
    // table ids alone would answer with the first layout's paths.
    void layoutsNeverShare()
    {
        Store linked(true, "linked.bin");
        linked.Fill();
        QCOMPARE(UdsIsRecordRelated(linked.Load(PersonId, 101), PetId, false), 0);
        Store unlinked(false, "unlinked.bin");
        QCOMPARE(unlinked.openResult, 0);
        unlinked.Fill();
        QCOMPARE(UdsIsRecordRelated(unlinked.Load(PersonId, 101), PetId, false), int(UDS_S_NOTHING));
        QCOMPARE(UdsIsRecordRelated(linked.Load(PersonId, 101), PetId, false), 0);
    }
};
ZW_TEST(TestOQLInQuery)

#include "tst_oqlInQuery.moc"
