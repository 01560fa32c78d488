// Key-seek descriptions for typed queries, and the geographic query wrapper.
#include "zwtest.h"

#include "UdsResult.h"
#include "zepCDbVariantList.h"
#include "zepCUDSQueryPivot.h"
#include "zepCUdsGeoQueryWrap.h"
#include "zepCUdsQueryPivot.h"

namespace {

typedef zepCStdVariantT<zepCEdbVarData> Value;

// A plain copy of what a pivot reports, so the tests can compare it with ordinary values. The
// defaults stay in place where the pivot has no index name or no index number.
struct PivotView {
    int kind = -1;
    QString index;
    int indexId = -1;
    QList<int> keys; // int keys, -1 for an empty one
};

PivotView view(const zepCUdsQueryPivot &holder)
{
    PivotView out;
    zepCUDSObjectPtr<zepCUDSQueryPivot> pivot;
    holder.GetPivot(&pivot);
    out.kind = pivot->GetKind();
    zepstring_t name;
    if (pivot->GetIndexName(name))
        out.index = QString::fromUtf16(name.c_str());
    std::int32_t id = 0;
    if (pivot->GetIndexId(id))
        out.indexId = id;
    zepCUDSObjectPtr<zepCDbVariantList> keys;
    pivot->GetKeyList(&keys);
    // The loop also copes with a missing key list, which reads as no keys.
    for (int i = 0; keys && i < keys->GetCount(); ++i) {
        Value v;
        keys->GetValue(i, v);
        // Because -1 stands for an empty key, the int keys used in these tests must not be
        // negative.
        out.keys << (v.GetType() == UDS_VT_EMPTY ? -1 : int(v));
    }
    return out;
}

class CountingFilter : public zepCUDSRecordFilter
{
public:
    int calls = 0;
    // The comma expression counts the call first and then answers UDS_S_SKIP, so a test can see
    // both that the filter was asked and that its answer came through.
    int Match(zepCUDSRecord *) override { return ++calls, UDS_S_SKIP; }
};

} // namespace

class TestUdsQueryPivot : public QObject
{
    Q_OBJECT
private slots:
    void leadingValuesOnly_data()
    {
        QTest::addColumn<QList<int>>("given"); // -1: an empty value
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("all five") << QList<int>{1, 2, 3, 4, 5} << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("a, empty, c") << QList<int>{1, -1, 3, -1, -1} << QList<int>{1};
        // The list ends at the first empty value, so 7 and 8 are kept and both nines behind the
        // gap are dropped.
        QTest::newRow("two leading") << QList<int>{7, 8, -1, 9, 9} << QList<int>{7, 8};
        QTest::newRow("none") << QList<int>{-1, -1, -1, -1, -1} << QList<int>{};
    }
    void leadingValuesOnly()
    {
        QFETCH(QList<int>, given);
        QFETCH(QList<int>, kept);
        Value v[5];
        for (int i = 0; i < 5; ++i) {
            // A negative entry leaves the Value as constructed, which is the empty type.
            if (given[i] >= 0)
                v[i] = given[i];
        }
        const zepCUdsQueryPivot byName(0, u"UQ_Address", v[0], v[1], v[2], v[3], v[4]);
        PivotView seen = view(byName);
        QCOMPARE(seen.kind, 0);
        QCOMPARE(seen.index, QStringLiteral("UQ_Address"));
        QCOMPARE(seen.keys, kept);
        // The same values go in with a numeric index, to show that the cut at the first empty
        // value does not depend on how the index is named.
        const zepCUdsQueryPivot byId(4, 2001007, v[0], v[1], v[2], v[3], v[4]);
        seen = view(byId);
        QCOMPARE(seen.kind, 4);
        QCOMPARE(seen.indexId, 2001007);
        QCOMPARE(seen.keys, kept);
    }
    void keyLookupKeepsEveryValue()
    {
        // Lookups append all their keys, empty ones included, in order.
        Value lat(int(52)), lon(int(13)), empty;
        const zepCUdsQueryPivot latLon = zepCUdsQueryPivot::ForKey(0, u"IX_LatLon", {&lat, &lon});
        QCOMPARE(view(latLon).keys, (QList<int>{52, 13}));
        QCOMPARE(view(latLon).index, QStringLiteral("IX_LatLon"));
        // Unlike the constructor, ForKey keeps going past an empty value: 52, empty, 13 stays in
        // place with the two empty keys at the end. Dropping one would move the later values to
        // the wrong key fields.
        const zepCUdsQueryPivot five = zepCUdsQueryPivot::ForKey(3, u"UQ_Address", {&lat, &empty, &lon, &empty, &empty});
        QCOMPARE(view(five).keys, (QList<int>{52, -1, 13, -1, -1}));
        QCOMPARE(view(five).kind, 3);
    }
    void copiesShareThePivot()
    {
        const Value empty;
        const zepCUdsQueryPivot a(0, u"UQ_Contact_UID", empty, empty, empty, empty, empty);
        const zepCUdsQueryPivot b(a);
        zepCUDSObjectPtr<zepCUDSQueryPivot> pa, pb;
        a.GetPivot(&pa);
        b.GetPivot(&pb);
        // Compares addresses, so equal content in two separate pivots would not be enough.
        QVERIFY(pa == static_cast<zepCUDSQueryPivot *>(pb));
    }
    void geoWrapMatchesWithItsFilter()
    {
        zepCUDSObjectPtr<CountingFilter> filter(new CountingFilter);
        zepCUDSObjectPtr<zepCUdsGeoQueryWrap> query(new zepCUdsGeoQueryWrap(filter));
        QCOMPARE(query->Match(nullptr), UDS_S_SKIP);
        QCOMPARE(filter->calls, 1);
        QCOMPARE(query->Prepare(nullptr, 1003), 0);
        // The wrapper only filters: Prepare succeeds, but asking it for a seek is an error.
        QCOMPARE(query->NextSeek(nullptr, nullptr, nullptr), UDS_E_CATASTROPHIC);
        zepCUDSObjectPtr<zepCUdsGeoQueryWrap> none(new zepCUdsGeoQueryWrap(nullptr));
        // Without a filter nothing can reject the record, so Match answers 0, a pass.
        QCOMPARE(none->Match(nullptr), 0);
    }
};

ZW_TEST(TestUdsQueryPivot)
#include "tst_udsQueryPivot.moc"
