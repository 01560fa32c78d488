// Filter chains, restrictions and sort predicates: how answers combine, what
// a restriction takes from its query, and that a failed comparison survives
// a sort.
#include "zwtest.h"

#include "UdsResult.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbVariantList.h"
#include "zepCUDSFilterChain.h"
#include "zepCUDSNoRowset.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSSortPred.h"

#include <algorithm>
#include <functional>
#include <random>

namespace {

// Answers with a fixed code and counts how often it was asked.
class FixedFilter : public zepCUDSRecordFilter
{
public:
    // The first number is what Match returns, the second what Prepare returns; neither depends on
    // the record or context passed in, so tests may pass null.
    explicit FixedFilter(int answer, int prepare = 0) : m_answer(answer), m_prepare(prepare) {}
    int Match(zepCUDSRecord *) override
    {
        ++asked;
        return m_answer;
    }
    int Prepare(zepCUDSContext *, int) override
    {
        ++prepared;
        return m_prepare;
    }
    // The counters are public so that a test can tell which filters a chain reached before it
    // stopped.
    int asked = 0;
    int prepared = 0;

private:
    int m_answer;
    int m_prepare;
};

// Proposes a seek on its index.
class SeekingFilter : public zepCUDSRecordFilter
{
public:
    // Prepare's answer is set apart from the seek, so a test can let Prepare fail and check that
    // GetSeek is then not called.
    SeekingFilter(zepCDbIndexLayout *index, int prepare) : m_index(index), m_prepare(prepare) {}
    int Prepare(zepCUDSContext *, int) override { return m_prepare; }
    bool GetSeek(zepCUDSContext *, zepCDbIndexLayout **index, int *kind, zepCDbVariantList **keys) override
    {
        ++asked;
        *index = m_index.Copy();
        *kind = zepCUDSRestriction::SeekGreaterEqual;
        // The list is held by a smart pointer while it is filled; Detach then gives that reference
        // to the caller instead of releasing it on return.
        zepCUDSObjectPtr<zepCDbVariantList> list(zepCDbVariantList::Create());
        list->Add(zepCStdVariantT<zepCEdbVarData>(42));
        *keys = list.Detach();
        return true;
    }
    // Counts GetSeek calls only, not calls of Prepare.
    int asked = 0;

private:
    zepCUDSObjectPtr<zepCDbIndexLayout> m_index;
    int m_prepare;
};

// Records here are stand-ins: the comparer reads the number each points at.
// A value of -1 cannot be compared.
class NumberComparer : public zepCUDSComparer
{
public:
    // The casts undo those of record(), so only pointers made there may come in. The values 3 and
    // 5 give UDS_S_CMP_BEFORE, 5 and 3 UDS_S_CMP_AFTER; a negative value on either side gives
    // UDS_E_COMPARE before any ordering is tried.
    int Compare(zepCUDSRecord *a, zepCUDSRecord *b) override
    {
        ++calls;
        const int x = *reinterpret_cast<int *>(a), y = *reinterpret_cast<int *>(b);
        if (x < 0 || y < 0)
            return UDS_E_COMPARE;
        return x == y ? UDS_S_CMP_EQUAL : x < y ? UDS_S_CMP_BEFORE : UDS_S_CMP_AFTER;
    }
    // Shows whether a predicate still consults the comparer after a failure.
    int calls = 0;
};

// The result is an address in disguise: it must not be used as a real record, and the int must
// outlive it.
zepCUDSRecord *record(int &value)
{
    return reinterpret_cast<zepCUDSRecord *>(&value);
}

} // namespace

// The tests run without a database: stub filters and a stub comparer give known answers, and their
// call counters show when the code under test stopped asking.
class FiltersAndRestrictionsTest : public QObject
{
    Q_OBJECT

private slots:
    // In mode 0 the first answer other than pass ends the chain and is returned as it is. In mode
    // 1 the first pass ends it; without one, the last answer counts, with stop turned into skip.
    void chainModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("asked"); // how many filters were asked
        const int pass = UDS_OK, skip = UDS_S_SKIP, stop = UDS_S_SKIP_END, error = UDS_E_INTERNAL;
        QTest::newRow("all: empty") << 0 << QList<int>{} << pass << 0;
        QTest::newRow("all: pass pass") << 0 << QList<int>{pass, pass} << pass << 2;
        // The asked count of 2 shows that the third filter is not reached after the skip.
        QTest::newRow("all: pass skip stop") << 0 << QList<int>{pass, skip, stop} << skip << 2;
        QTest::newRow("all: stop skip") << 0 << QList<int>{stop, skip} << stop << 1;
        QTest::newRow("all: error pass") << 0 << QList<int>{error, pass} << error << 1;
        QTest::newRow("any: empty") << 1 << QList<int>{} << pass << 0;
        QTest::newRow("any: skip pass") << 1 << QList<int>{skip, pass} << pass << 2;
        QTest::newRow("any: pass skip") << 1 << QList<int>{pass, skip} << pass << 1;
        // One filter's stop must not end an "any" chain, since a later filter could still pass the
        // record.
        QTest::newRow("any: stop skip") << 1 << QList<int>{stop, skip} << skip << 2;
        QTest::newRow("any: skip stop") << 1 << QList<int>{skip, stop} << skip << 2;
        QTest::newRow("any: skip stop stop") << 1 << QList<int>{skip, stop, stop} << skip << 3;
        // This row and the next differ only in order: an error followed by a skip is forgotten,
        // while an error in last place is returned.
        QTest::newRow("any: error skip") << 1 << QList<int>{error, skip} << skip << 2;
        QTest::newRow("any: skip error") << 1 << QList<int>{skip, error} << error << 2;
        QTest::newRow("any: skip skip") << 1 << QList<int>{skip, skip} << skip << 2;
    }
    void chainModes()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, answers);
        QFETCH(int, result);
        QFETCH(int, asked);
        zepCUDSObjectPtr<zepCUDSFilterChain> chain(zepCUDSFilterChain::Create(mode));
        std::vector<zepCUDSObjectPtr<FixedFilter>> filters;
        for (int answer : answers) {
            // The test keeps its own references, so it can read the counters after the match.
            filters.emplace_back(new FixedFilter(answer));
            chain->Add(filters.back());
        }
        // A null record will do, because FixedFilter does not look at it.
        QCOMPARE(chain->Match(nullptr), result);
        int seen = 0;
        for (const auto &f : filters)
            seen += f->asked;
        QCOMPARE(seen, asked);
    }

    void chainPrepareAndRemove()
    {
        zepCUDSObjectPtr<zepCUDSFilterChain> chain(zepCUDSFilterChain::Create(0));
        // An empty chain prepares successfully.
        QCOMPARE(chain->Prepare(nullptr, 1000), 0);
        zepCUDSObjectPtr<FixedFilter> a(new FixedFilter(0, 7)), b(new FixedFilter(0, UDS_E_INTERNAL)),
            c(new FixedFilter(0, 3));
        chain->Add(a);
        chain->Add(b);
        chain->Add(c);
        // The same filter may be in the chain twice; the order is now a, b, c, a.
        chain->Add(a);
        QCOMPARE(chain->Prepare(nullptr, 1000), UDS_E_INTERNAL);
        // The failure of b ends the preparation, so c behind it was not touched.
        QCOMPARE(c->prepared, 0);
        chain->Remove(b);
        // Left are a, c, a.
        QCOMPARE(chain->GetCount(), 3);
        QCOMPARE(chain->Prepare(nullptr, 1000), 7); // the last answer: a again
        chain->Remove(b);                            // absent: nothing
        QCOMPARE(chain->GetCount(), 3);
        chain->Remove(a);                            // the first of two
        QCOMPARE(chain->GetCount(), 2);
        // The order is now c, a, so the last answer is 7. Had the second a been removed instead, c
        // would be last and the answer 3.
        QCOMPARE(chain->Prepare(nullptr, 1000), 7);
        // The base filter passes, proposes nothing and has no further seek.
        zepCUDSObjectPtr<zepCUDSRecordFilter> plain(new zepCUDSRecordFilter);
        QCOMPARE(plain->Match(nullptr), 0);
        QVERIFY(!plain->GetSeek(nullptr, nullptr, nullptr, nullptr));
        QCOMPARE(plain->NextSeek(nullptr, nullptr, nullptr), UDS_E_CATASTROPHIC);
    }

    void restrictionKeys()
    {
        zepCUDSObjectPtr<zepCUDSRestriction> r(new zepCUDSRestriction);
        // A new restriction is a scan without index, keys, offset or OID source, and asking for a
        // missing key yields null.
        QCOMPARE(r->GetKind(), int(zepCUDSRestriction::SeekScan));
        QCOMPARE(r->GetIndexId(), 0);
        QCOMPARE(r->GetKeyCount(), 0);
        QCOMPARE(r->GetStartOffset(), 0);
        QVERIFY(!r->GetOidSource());
        QVERIFY(!r->GetKey(0));

        zepCStdVariantT<zepCEdbVarData> key(u"Smith");
        r->AddKey(key);
        key = 5; // the restriction keeps its own copy
        QVERIFY(r->GetKey(0)->GetString() && std::u16string(r->GetKey(0)->GetString()) == u"Smith");
        QVERIFY(r->SetKey(0, key));
        QCOMPARE(r->GetKey(0)->GetValue<int>(), 5);
        // SetKey replaces existing keys only: with one key, index 1 is refused rather than
        // appended.
        QVERIFY(!r->SetKey(1, key));
        QVERIFY(!r->GetKey(-1));

        // A shared list: later changes to it are the restriction's keys.
        zepCUDSObjectPtr<zepCDbVariantList> shared(zepCDbVariantList::Create());
        r->SetKeys(shared);
        // The shared list replaces the old keys, so the one set above no longer counts.
        QCOMPARE(r->GetKeyCount(), 0);
        shared->Add(zepCStdVariantT<zepCEdbVarData>(9));
        QCOMPARE(r->GetKeyCount(), 1);
        r->ClearKeys();
        // ClearKeys empties the list itself, which its other holder sees as well.
        QCOMPARE(shared->GetCount(), 0);
        // Null lets go of the shared list. The key added next goes elsewhere, so shared stays
        // empty.
        r->SetKeys(nullptr);
        r->AddKey(key);
        QCOMPARE(shared->GetCount(), 0);

        zepCUDSObjectPtr<zepCDbIndexLayout> index(new zepCDbIndexLayout(1, u"IX", 0, 2000007));
        r->SetIndex(index);
        QCOMPARE(r->GetIndexId(), 2000007);
        zepCUDSObjectPtr<zepCDbIndexLayout> back;
        r->GetIndex(&back);
        // GetIndex returns the very object that was set, not a copy.
        QCOMPARE(static_cast<zepCDbIndexLayout *>(back), static_cast<zepCDbIndexLayout *>(index));
    }

    // Prepare takes the query's proposed seek only when the restriction has
    // no index and is not an OID seek.
    void restrictionPrepare_data()
    {
        QTest::addColumn<bool>("withIndex");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("prepare");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("seekTaken");
        QTest::newRow("scan takes the seek") << false << 6 << 0 << 0 << true;
        // A positive answer is no failure: the seek is taken and the 3 still reaches the caller.
        QTest::newRow("positive prepare passes on") << false << 6 << 3 << 3 << true;
        QTest::newRow("failed prepare") << false << 6 << int(UDS_E_INTERNAL) << int(UDS_E_INTERNAL) << false;
        // Kind 5 is the OID seek of this row; the query is not even asked for its proposal.
        QTest::newRow("oid seek keeps its kind") << false << 5 << 0 << 0 << false;
        QTest::newRow("own index") << true << 0 << 0 << 0 << false;
    }
    void restrictionPrepare()
    {
        QFETCH(bool, withIndex);
        QFETCH(int, kind);
        QFETCH(int, prepare);
        QFETCH(int, result);
        QFETCH(bool, seekTaken);
        // The index IDs differ, 17 for the proposed one and 3 for the restriction's own, so
        // GetIndexId tells which is in use.
        zepCUDSObjectPtr<zepCDbIndexLayout> proposed(new zepCDbIndexLayout(2, u"IX_Proposed", 0, 17));
        zepCUDSObjectPtr<SeekingFilter> query(new SeekingFilter(proposed, prepare));
        zepCUDSObjectPtr<zepCUDSRestriction> r(new zepCUDSRestriction);
        r->SetKind(kind);
        if (withIndex)
            r->SetIndex(zepCUDSObjectPtr<zepCDbIndexLayout>(new zepCDbIndexLayout(1, u"IX_Own", 0, 3)));
        r->SetQuery(query);
        QCOMPARE(r->Prepare(nullptr, 1000), result);
        // Where no seek is taken, GetSeek must not have been called at all, rather than called and
        // its answer dropped.
        QCOMPARE(query->asked, seekTaken ? 1 : 0);
        QCOMPARE(r->GetIndexId(), seekTaken ? 17 : withIndex ? 3 : 0);
        QCOMPARE(r->GetKind(), seekTaken ? int(zepCUDSRestriction::SeekGreaterEqual) : kind);
        // The one key is the 42 that SeekingFilter proposes along with its index.
        QCOMPARE(r->GetKeyCount(), seekTaken ? 1 : 0);

        zepCUDSObjectPtr<zepCUDSRestriction> bare(new zepCUDSRestriction);
        // Without a query there is nothing to prepare, and that counts as success.
        QCOMPARE(bare->Prepare(nullptr, 1000), 0);
    }

    void noRowsetIsEmpty()
    {
        zepCUDSObjectPtr<zepCUDSRowset> rowset(new zepCUDSNoRowset);
        QCOMPARE(rowset->GetTypeId(), 2);
        QCOMPARE(rowset->GetCapabilities(), 0u);
        QCOMPARE(rowset->MoveFirst(), int(UDS_S_NO_MORE_ROWS));
        QCOMPARE(rowset->MoveNext(), int(UDS_S_NO_MORE_ROWS));
        // The pointer starts out non-null, so the last check proves that GetRecord clears it even
        // though it fails.
        zepCUDSRecord *out = reinterpret_cast<zepCUDSRecord *>(&out);
        QCOMPARE(rowset->GetRecord(&out), int(UDS_E_INTERNAL));
        QVERIFY(out == nullptr);
    }

    void sortPredicateOrder()
    {
        zepCUDSObjectPtr<NumberComparer> comparer(new NumberComparer);
        int one = 1, two = 2;
        // The second argument picks the direction: 0 sorts ascending, 1 descending.
        zepCUDSSortPred up(comparer, 0), down(comparer, 1);
        QVERIFY(up.Less(record(one), record(two)) && !up.Less(record(two), record(one)));
        // Equal records must not be less than each other, because std::sort requires a strict
        // order.
        QVERIFY(!up.Less(record(one), record(one)));
        QVERIFY(down.Less(record(two), record(one)) && !down.Less(record(one), record(two)));
        QCOMPARE(up.GetError(), 0);
        // A copy carries the comparer with a reference of its own.
        zepCUDSSortPred copy(up);
        QCOMPARE(copy.GetComparer(), static_cast<zepCUDSComparer *>(comparer));
    }

    // The first failure is kept, every later test answers false (a
    // consistent order for the sort routine), and a sort through a reference
    // to the predicate reports it afterwards.
    void sortKeepsTheFirstFailure()
    {
        zepCUDSObjectPtr<NumberComparer> comparer(new NumberComparer);
        std::vector<int> values(200);
        // The fixed seed gives the same numbers on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int &v : values)
            v = int(random() % 50);
        // The other values lie between 0 and 49, so this is the only record that cannot be
        // compared. With 200 values from 50 numbers there are also many equal ones.
        values[123] = -1;
        std::vector<zepCUDSRecord *> records;
        // The loop variable must be a reference: the records point at the elements of values,
        // which must not be resized from here on.
        for (int &v : values)
            records.push_back(record(v));
        zepCUDSSortPred predicate(comparer, 0);
        // std::sort takes its predicate by value; without std::ref the error would be noted in a
        // copy and GetError below would still return 0.
        std::sort(records.begin(), records.end(), std::ref(predicate));
        QCOMPARE(predicate.GetError(), int(UDS_E_COMPARE));
        const int callsAtError = comparer->calls;
        int a = 1, b = 2;
        // 1 before 2 would normally be true; the kept failure makes it false, and the unchanged
        // call count shows that the comparer was not asked.
        QVERIFY(!predicate.Less(record(a), record(b)));
        QCOMPARE(comparer->calls, callsAtError);
        // Every record is still there once.
        std::vector<int> after;
        for (zepCUDSRecord *r : records)
            after.push_back(*reinterpret_cast<int *>(r));
        // After a failed comparison the order is unspecified, so both sides are sorted as plain
        // numbers; this finds lost or doubled records, repeated values included.
        std::sort(after.begin(), after.end());
        std::vector<int> before = values;
        std::sort(before.begin(), before.end());
        QCOMPARE(after, before);
    }
};

ZW_TEST(FiltersAndRestrictionsTest)
#include "tst_FiltersAndRestrictions.moc"
