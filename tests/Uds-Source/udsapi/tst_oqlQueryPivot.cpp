// Queries into restrictions: the pivot's index by id or name, its keys
// stamped with the index fields' ordinals and types, the full-scan and OID
// kinds, the sort predicate, and the OID-source query.
#include "zwtest.h"

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCUDSOidSource.h"
#include "zepCUDSPrimaryKeysQuery.h"

namespace {
// Name (text, EDB 31) and Age (int, EDB 3); index 1 IX_Name, index 2 IX_Age.
struct Fixture
{
    Fixture()
    {
        layout = new zepCDbLayout;
        table = new zepCDbTableLayout(layout, 1000, u"Person", 0);
        // Ordinals follow the order of these calls, starting at 1: Name is 1 and Age is 2. The key
        // checks in the tests depend on it.
        table->AddField(u"Name", 31, 0, nullptr);
        table->AddField(u"Age", 3, 0, nullptr);
        table->AddIndex(1, u"IX_Name", 0, nullptr);
        table->AddIndex(2, u"IX_Age", 0, nullptr);
        layout->AddTable(table);
    }
    // The table is constructed with the layout and then added to it, so each can reach the other;
    // Clear runs before the two member pointers are released.
    ~Fixture() { layout->Clear(); }
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCUDSObjectPtr<zepCDbTableLayout> table;
};

// An empty initializer gives a list with no keys, which is not the same as having no list: the
// first suits a full scan, the second is refused for an index seek.
zepCDbVariantList *keys(std::initializer_list<int> values)
{
    zepCDbVariantList *list = zepCDbVariantList::Create();
    for (int v : values)
        list->Add(zepCStdVariantT<zepCEdbVarData>(v));
    return list;
}

class NoOids : public zepCUDSOidSource
{
public:
    int NextOid(zepCStdVariantT<zepCEdbVarData> &) override { return 0; }
};

// Calls any two records equal, which is enough here because no rows are sorted; it merely gives
// SetSort something to carry.
class Comparer : public zepCUDSComparer
{
public:
    int Compare(zepCUDSRecord *, zepCUDSRecord *) override { return UDS_S_CMP_EQUAL; }
};
} // namespace

class TestOQLQueryPivot : public QObject
{
    Q_OBJECT
private slots:
    void restriction_data()
    {
        QTest::addColumn<QString>("pivot");   // "none", "id N", "name X"
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("keyCount");     // -1: no key list
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("index");    // name of the restriction's index, "-" for none
        // The kind and keyCount columns are both input and expectation: they build the pivot and
        // are compared with the restriction afterwards. Without a pivot they state the default,
        // kind 6 with no keys.
        QTest::newRow("no pivot: full scan") << "none" << 6 << 0 << 0 << "-";
        QTest::newRow("index by id") << "id 2" << 0 << 1 << 0 << "IX_Age";
        // The int key is converted to the text field's type.
        QTest::newRow("index by name") << "name IX_Name" << 7 << 1 << 0 << "IX_Name";
        QTest::newRow("unknown id") << "id 9" << 0 << 1 << UDS_E_INDEX << "-";
        QTest::newRow("unknown name") << "name IX_Zip" << 0 << 1 << UDS_E_INDEX << "-";
        // IX_Name covers one field, so a second key has no field to be stamped for.
        QTest::newRow("too many keys") << "id 1" << 0 << 2 << UDS_E_INDEX2 << "-";
        QTest::newRow("no key list") << "id 1" << 0 << -1 << UDS_E_CATASTROPHIC << "-";
        // Id 1 does exist, but kind 5 seeks by OID, so the index is not looked up and the key
        // stays.
        QTest::newRow("OID seek names no index") << "id 1" << 5 << 1 << 0 << "-";
        QTest::newRow("full scan names no index") << "name IX_Age" << 6 << 0 << 0 << "-";
    }
    void restriction()
    {
        QFETCH(QString, pivot);
        QFETCH(int, kind);
        QFETCH(int, keyCount);
        QFETCH(int, result);
        QFETCH(QString, index);
        Fixture f;
        zepCUDSObjectPtr<zepCUDSQuery> query = new zepCUDSQuery;
        zepCUDSObjectPtr<Comparer> comparer = new Comparer;
        // The second argument asks for descending order, which the last check of this test reads
        // back from the restriction.
        query->SetSort(comparer, 1);
        if (pivot != "none") {
            zepCUDSObjectPtr<zepCDbVariantList> list;
            if (keyCount >= 0)
                list = keys(keyCount == 2 ? std::initializer_list<int>{7, 8} : keyCount == 1 ? std::initializer_list<int>{7}
                                                                                            : std::initializer_list<int>{});
            // Kept in a named variable so that the buffer behind utf16() stays valid while the
            // pivot is constructed.
            const QString arg = pivot.section(' ', 1);
            zepCUDSObjectPtr<zepCUDSQueryPivot> p =
                pivot.startsWith("id") ? new zepCUDSQueryPivot(arg.toInt(), kind, list)
                                       : new zepCUDSQueryPivot(reinterpret_cast<const char16_t *>(arg.utf16()), kind, list);
            query->SetPivot(p);
        }
        zepCUDSObjectPtr<zepCUDSRestriction> r = new zepCUDSRestriction;
        QCOMPARE(query->BuildRestriction(f.table, r), result);
        // Error codes are negative. After a failed build the contents of the restriction are not
        // examined.
        if (result < 0)
            return;
        QCOMPARE(r->GetKind(), kind);
        zepCUDSObjectPtr<zepCDbIndexLayout> ix;
        r->GetIndex(&ix);
        QCOMPARE(ix ? QString::fromUtf16(ix->GetName().c_str()) : QString("-"), index);
        QCOMPARE(r->GetKeyCount(), keyCount);
        // The OID case also has a key, but without an index there is no field whose ordinal and
        // type it could carry.
        if (ix) {
            // The key is stamped with the index field's ordinal and type.
            zepCStdVariantT<zepCEdbVarData> *key = r->GetKey(0);
            QCOMPARE(int(key->GetPropId()), int(ix->GetFieldOrdinal(0)));
            // The low 16 bits hold the field type. For IX_Name the integer key 7 must have become
            // the text "7" of type 31; for IX_Age it stays the integer 7 of type 3.
            QCOMPARE(int(key->GetCePropId() & 0xFFFF), ix->GetFieldOrdinal(0) == 1 ? 31 : 3);
            if (ix->GetFieldOrdinal(0) == 1)
                QCOMPARE(QString::fromUtf16(key->GetString()), QString("7"));
            else
                QCOMPARE(key->GetValue<int>(), 7);
        }
        zepCUDSObjectPtr<zepCUDSRecordFilter> filter;
        r->GetQuery(&filter);
        // The query itself serves as the record filter, so the same object must come back, not a
        // copy.
        QCOMPARE(static_cast<zepCUDSRecordFilter *>(filter), static_cast<zepCUDSRecordFilter *>(query));
        zepCUDSObjectPtr<zepCUDSSortPred> sort;
        r->GetSortPredicate(&sort);
        QVERIFY(sort && sort->IsDescending());
    }

    void keyThatDoesNotConvertIsRefused()
    {
        // A text key for the int field: refused, not reinterpreted.
        Fixture f;
        zepCUDSObjectPtr<zepCDbVariantList> list = zepCDbVariantList::Create();
        list->Add(zepCStdVariantT<zepCEdbVarData>(u"seven"));
        zepCUDSObjectPtr<zepCUDSQueryPivot> p = new zepCUDSQueryPivot(u"IX_Age", 0, list);
        zepCUDSObjectPtr<zepCDbIndexLayout> ix;
        QCOMPARE(p->ResolveIndex(f.table, &ix), UDS_E_CAST);
        // IX_Age exists, but the index is not handed out when a key fails to convert.
        QVERIFY(!ix);
        // A numeric text converts.
        zepCStdVariantT<zepCEdbVarData> *key = nullptr;
        // The key is changed inside the list the pivot was built with. The pivot shares that list,
        // so the next ResolveIndex meets "42" instead of "seven".
        QVERIFY(list->GetAt(0, &key));
        *key = u"42";
        QCOMPARE(p->ResolveIndex(f.table, &ix), 0);
        // Conversion happens in place: the pointer taken before the call now shows the integer 42,
        // stamped with Age's ordinal 2.
        QCOMPARE(key->GetType(), 9);
        QCOMPARE(key->GetValue<int>(), 42);
        QCOMPARE(int(key->GetPropId()), 2);
    }

    void pivotIndexNames()
    {
        zepCUDSObjectPtr<zepCUDSQueryPivot> p = zepCUDSQueryPivot::Create();
        std::int32_t id = 0;
        zepstring_t name;
        // A fresh pivot starts as a full scan, so it has no index id to give.
        QCOMPARE(p->GetKind(), 6);
        QVERIFY(!p->GetIndexId(id));
        p->SetValue(std::int32_t(4));
        QVERIFY(!p->GetIndexId(id)); // kind 6 names no index
        // The value 4 set earlier was kept while kind 6 hid it; changing the kind is enough to
        // make it visible.
        p->SetKind(0);
        QVERIFY(p->GetIndexId(id));
        QCOMPARE(id, 4);
        // A pivot holds either an id or a name, and the latest SetValue decides which getter
        // succeeds.
        QVERIFY(!p->GetIndexName(name));
        p->SetValue(u"IX_Age");
        QVERIFY(p->GetIndexName(name));
        QVERIFY(name == u"IX_Age");
        // Kind 5 hides the name just as kind 6 hid the id.
        p->SetKind(5);
        QVERIFY(!p->GetIndexName(name));

        Fixture f;
        QCOMPARE(p->StampKeys(nullptr), UDS_E_INVALIDARG);
        zepCUDSObjectPtr<zepCDbIndexLayout> ix;
        QCOMPARE(p->ResolveIndex(nullptr, &ix), UDS_E_INVALIDARG);
        zepCUDSObjectPtr<zepCUDSQuery> q = new zepCUDSQuery;
        QCOMPARE(q->BuildRestriction(nullptr, nullptr), UDS_E_INVALIDARG);
    }

    void primaryKeysQuery()
    {
        Fixture f;
        zepCUDSObjectPtr<zepCUDSPrimaryKeysQuery> q = zepCUDSPrimaryKeysQuery::Create();
        zepCUDSObjectPtr<zepCUDSRestriction> r = new zepCUDSRestriction;
        // Without an OID source this query has nothing to seek by, so the build fails even with a
        // valid table.
        QCOMPARE(q->BuildRestriction(f.table, r), UDS_E_CATASTROPHIC);
        NoOids source;
        q->SetOidSource(&source);
        QCOMPARE(q->BuildRestriction(f.table, r), 0);
        QCOMPARE(r->GetKind(), 5);
        QCOMPARE(r->GetOidSource(), static_cast<zepCUDSOidSource *>(&source));
        zepCUDSObjectPtr<zepCUDSRecordFilter> filter;
        r->GetQuery(&filter);
        // Unlike the plain query in restriction(), this one does not install itself as a filter:
        // the OIDs alone select the rows.
        QVERIFY(!filter);
    }
};
ZW_TEST(TestOQLQueryPivot)

#include "tst_oqlQueryPivot.moc"
