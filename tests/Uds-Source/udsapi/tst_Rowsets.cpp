// Key and quick-spell filters, the field comparer and sorting (NaN, nulls,
// missing fields), the in-memory rowsets, the rowset cache, and the seeks of
// the in-memory storage.
#include "zwtest.h"

#include "MemRowset.h"
#include "RecordTestStore.h"
#include "zepCDbVariantList.h"
#include "zepCQSRecordFilter.h"
#include "zepCUDSFieldComparer.h"
#include "zepCUDSInMemRowset.h"
#include "zepCUDSKeyFilter.h"
#include "zepCUDSOidSource.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowsetCache.h"
#include "zepCUDSRowsetOnSTL.h"
#include "zepCUDSSingleRecordRowset.h"
#include "zepCUDSSortPred.h"

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <set>

using namespace recordtest;

namespace {

// Answers from a list, one answer per row asked (then passes).
class ListFilter : public zepCUDSRecordFilter
{
public:
    // The answers are taken in order, so the first one belongs to the first row the rowset asks
    // about, whichever record that is.
    explicit ListFilter(std::vector<int> answers) : m_answers(std::move(answers)) {}
    // The record is ignored; only the number of earlier calls decides the answer. With
    // {UDS_S_SKIP, 0} the first call skips, the second passes, and so do later ones, because 0 is
    // the answer past the end of the list.
    int Match(zepCUDSRecord *) override
    {
        // The count goes up even past the end of the list, so it stays the true number of rows
        // asked about.
        const std::size_t i = asked++;
        return i < m_answers.size() ? m_answers[i] : 0;
    }
    // Public so that a test can check how far a scan went, for example that it stopped asking
    // after UDS_S_SKIP_END.
    std::size_t asked = 0;

private:
    std::vector<int> m_answers;
};

// Hands out a fixed list of OIDs in the order given. It makes no check that a row exists for an
// OID, so a test can mix in one that has none.
class ListOidSource : public zepCUDSOidSource
{
public:
    explicit ListOidSource(std::vector<int> oids) : m_oids(std::move(oids)) {}
    // Returns 1 with an OID, or 0 at the end of the list, in which case oid is left untouched. The
    // position never goes back, so one source serves a single seek.
    int NextOid(Value &oid) override
    {
        if (m_at >= m_oids.size())
            return 0;
        oid = m_oids[m_at++];
        return 1;
    }

private:
    std::vector<int> m_oids;
    std::size_t m_at = 0;
};

// The OIDs a rowset delivers.
std::vector<std::uint32_t> walk(zepCUDSRowset *rowset, int *end = nullptr)
{
    std::vector<std::uint32_t> oids;
    // The walk starts from MoveFirst, so a rowset that was already part way through is read from
    // its start again.
    int r = rowset->MoveFirst();
    while (r == 0) {
        // A fresh pointer for each row, so a GetRecord that delivers nothing shows up as OID 0 in
        // the result instead of repeating the previous row.
        zepCUDSObjectPtr<zepCUDSRecord> record;
        rowset->GetRecord(&record);
        oids.push_back(record ? record->GetOid() : 0);
        r = rowset->MoveNext();
    }
    // The code that ended the loop: UDS_S_NO_MORE_ROWS for a normal end, or an error. Without it a
    // walk cut short by an error looks like a short rowset.
    if (end)
        *end = r;
    return oids;
}

// Stores contacts with the given ages (a negative age: null) and returns
// their records.
std::vector<zepCUDSObjectPtr<zepCUDSRecord>> contacts(TestStore &store, const std::vector<int> &ages)
{
    // The records come back in the order of ages, so position i in the result is the row with
    // ages[i]. The tests use these positions to name the rows they expect.
    std::vector<zepCUDSObjectPtr<zepCUDSRecord>> out;
    for (std::size_t i = 0; i < ages.size(); ++i) {
        // The names run from "ca" to "cz" and repeat after 26 rows.
        const std::u16string name = u"c" + std::u16string(1, char16_t(u'a' + i % 26));
        // The digit and the last letter together tell 260 rows apart: row 0 gets "ca@0a", row 12
        // gets "cm@2b". Beyond that the addresses repeat.
        const std::u16string email = name + u"@" + std::u16string(1, char16_t(u'0' + i % 10)) + std::u16string(1, char16_t(u'a' + i / 10 % 26));
        zepCUDSObjectPtr<zepCUDSRecord> r = store.Contact(name.c_str(), email.c_str(), ages[i]);
        // The age parameter is a plain number, so null has to be set on the record afterwards, and
        // before the write so that the stored row has it too.
        if (ages[i] < 0)
            r->SetValue(Age, Value());
        // QCOMPARE leaves a test by a plain return, which does not fit a function that returns a
        // value. qFatal ends the whole run instead, as no test can go on without its rows.
        if (r->WriteSelf() != 0)
            qFatal("contact not written");
        out.push_back(r);
    }
    return out;
}

} // namespace

// Checks the filters and the comparer directly on records, with no rowset in between. Qt Test runs
// fieldComparer once for each row of fieldComparer_data; the other slots run once. Each test
// builds its own TestStore, so none depends on rows left by another.
class TestFiltersAndComparer : public QObject
{
    Q_OBJECT
private slots:
    // With no index the filter compares its key with the record's OID; with an index it compares
    // its keys with the index's fields in order. A mismatch is UDS_S_SKIP, while a key list that
    // does not fit the index is an error.
    void keyFilter()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x", 30);
        // The OID is set by hand and the record is not written, so the filter must read it from
        // the record itself.
        ann->SetOid(12);
        zepCUDSObjectPtr<zepCDbVariantList> keys(zepCDbVariantList::Create());
        keys->Add(Value(12));
        zepCUDSObjectPtr<zepCUDSKeyFilter> byOid(new zepCUDSKeyFilter(nullptr, keys));
        QCOMPARE(byOid->Match(ann), 0);
        ann->SetOid(13);
        QCOMPARE(byOid->Match(ann), UDS_S_SKIP);

        zepCUDSObjectPtr<zepCDbIndexLayout> index(new zepCDbIndexLayout(Name, u"two", 0, 1));
        // The index now has two key fields, Name and then Age, and the keys below have to be added
        // in that order.
        index->AddKeyField(Age);
        zepCUDSObjectPtr<zepCDbVariantList> two(zepCDbVariantList::Create());
        two->Add(Value(u"Ann"));
        two->Add(Value(30));
        zepCUDSObjectPtr<zepCUDSKeyFilter> byIndex(new zepCUDSKeyFilter(index, two));
        QCOMPARE(byIndex->Match(ann), 0);
        // Only the second key field changes. The name still matches, so a filter that stopped at
        // the first key would wrongly pass the record.
        ann->SetValue(Age, Value(31));
        QCOMPARE(byIndex->Match(ann), UDS_S_SKIP);
        // The filter shares this list, so the third key reaches it although it was built earlier.
        // Three keys for two fields give UDS_E_INDEX2, even though the age no longer matches and a
        // plain comparison would say skip.
        two->Add(Value(1));
        QCOMPARE(byIndex->Match(ann), UDS_E_INDEX2);

        // The index points at field 9, which the contact record cannot supply. That has to come
        // back as an error, since a skip would hide the broken index as an empty result.
        zepCUDSObjectPtr<zepCDbIndexLayout> outside(new zepCDbIndexLayout(9, u"bad", 0, 2));
        zepCUDSObjectPtr<zepCDbVariantList> one(zepCDbVariantList::Create());
        one->Add(Value(1));
        zepCUDSObjectPtr<zepCUDSKeyFilter> missing(new zepCUDSKeyFilter(outside, one));
        QCOMPARE(missing->Match(ann), UDS_E_INTERNAL);
    }

    void quickSpellTypeCheck()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> row = store.New(zepCDbLayout::QuickSpellTableId);
        // The row's type is 1001 and the filter accepts just 1002, so the row is turned down by
        // its type.
        row->SetValue(zepCQSRecordFilter::TypeField, Value(1001));
        zepCUDSObjectPtr<zepCUDSObjectTypes> types(zepCUDSObjectTypes::Create());
        types->Add(1002);
        zepCUDSObjectPtr<zepCQSRecordFilter> filter(new zepCQSRecordFilter(types));
        QCOMPARE(filter->Match(row), UDS_S_SKIP);
        zepCUDSObjectPtr<zepCUDSRecord> linked;
        // A row turned down by its type must leave no linked record behind for the caller to pick
        // up.
        filter->GetLinkedRecord(&linked);
        QVERIFY(!linked);
        zepCUDSObjectPtr<zepCUDSRecord> contact = store.New(ContactId); // has no field 4 of that meaning
        // A record made without a table has no type field to read. The filter answers with an
        // error here, not with a skip.
        zepCUDSObjectPtr<zepCUDSRecord> unbound(new zepCUDSRecord);
        QCOMPARE(filter->Match(unbound), UDS_E_INTERNAL);
    }

    void fieldComparer_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("result");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("less") << 1.0 << 2.0 << UDS_S_CMP_BEFORE;
        QTest::newRow("greater") << 3.0 << 2.0 << UDS_S_CMP_AFTER;
        QTest::newRow("equal") << 2.0 << 2.0 << UDS_S_CMP_EQUAL;
        // NaN is neither less than, greater than nor equal to any number, itself included, so
        // there is no order to report. All three placings are tried because a check on one side
        // alone would miss the others.
        QTest::newRow("nan left") << nan << 2.0 << UDS_E_COMPARE;
        QTest::newRow("nan right") << 2.0 << nan << UDS_E_COMPARE;
        QTest::newRow("nan both") << nan << nan << UDS_E_COMPARE;
        // Infinities do have an order, so the check for NaN must not reject them along with it.
        QTest::newRow("infinities") << -HUGE_VAL << HUGE_VAL << UDS_S_CMP_BEFORE;
    }
    void fieldComparer()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(int, result);
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> ra = store.New(ContactId);
        zepCUDSObjectPtr<zepCUDSRecord> rb = store.New(ContactId);
        ra->SetValue(Score, Value(a));
        rb->SetValue(Score, Value(b));
        // The cast picks the constructor that takes a field's ordinal; the next comparer finds the
        // same field by its name. Both must give the same result for every data row.
        zepCUDSObjectPtr<zepCUDSFieldComparer> byOrdinal(new zepCUDSFieldComparer(std::uint16_t(Score)));
        zepCUDSObjectPtr<zepCUDSFieldComparer> byName(new zepCUDSFieldComparer(u"score"));
        QCOMPARE(byOrdinal->Compare(ra, rb), result);
        QCOMPARE(byName->Compare(ra, rb), result);
    }

    void comparerNullsAndMissing()
    {
        TestStore store;
        // The score of this record is never set, so it is null in the comparisons below.
        zepCUDSObjectPtr<zepCUDSRecord> a = store.New(ContactId);
        zepCUDSObjectPtr<zepCUDSRecord> b = store.New(ContactId);
        b->SetValue(Score, Value(1.0));
        zepCUDSObjectPtr<zepCUDSFieldComparer> cmp(new zepCUDSFieldComparer(std::uint16_t(Score)));
        // Two nulls are equal, and null comes before any value from either side. Sorting needs
        // this: if null against null had an order, the two sides would contradict each other.
        QCOMPARE(cmp->Compare(a, a), UDS_S_CMP_EQUAL);
        QCOMPARE(cmp->Compare(a, b), UDS_S_CMP_BEFORE);
        QCOMPARE(cmp->Compare(b, a), UDS_S_CMP_AFTER);
        // This record comes from a table without the score field. A missing field is an error and
        // is not treated like a null.
        zepCUDSObjectPtr<zepCUDSRecord> limited = store.New(LimitedId);
        QCOMPARE(cmp->Compare(a, limited), UDS_E_COMPARE);
        // Ordinal 0 names no field, so the comparison fails even though both records are good.
        zepCUDSObjectPtr<zepCUDSFieldComparer> unset(new zepCUDSFieldComparer(std::uint16_t(0)));
        QCOMPARE(unset->Compare(a, b), UDS_E_COMPARE);
        zepCUDSObjectPtr<zepCUDSFieldComparer> text(new zepCUDSFieldComparer(std::uint16_t(Name)));
        b->SetValue(Name, Value(u"x"));
        a->SetValue(Name, Value(u"y"));
        QCOMPARE(text->Compare(b, a), UDS_S_CMP_BEFORE);
    }
};
ZW_TEST(TestFiltersAndComparer)

class TestSorting : public QObject
{
    Q_OBJECT
private slots:
    // The second argument of the sort predicate is the direction: 0 is ascending, 1 is descending.
    // Descending is the full reverse, nulls included, so {5, null, 3, 9, null, 1} ends with its
    // two nulls.
    void nullsFirstAscendingLastDescending()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSInMemRowset> rowset(new zepCUDSInMemRowset);
        for (zepCUDSObjectPtr<zepCUDSRecord> &r : contacts(store, {5, -1, 3, 9, -1, 1}))
            rowset->Append(r);
        zepCUDSObjectPtr<zepCUDSComparer> cmp(new zepCUDSFieldComparer(std::uint16_t(Age)));
        zepCUDSObjectPtr<zepCUDSSortPred> up(new zepCUDSSortPred(cmp, 0));
        QCOMPARE(rowset->Sort(up), 0);
        std::vector<int> ages;
        // Null is tested first and written as -1, the same mark that contacts takes for a null
        // age, so the expected lists can be compared as plain numbers.
        for (int i = 0; i < rowset->GetCount(); ++i)
            ages.push_back(rowset->GetAt(i)->GetValue(Age)->IsNull() ? -1 : rowset->GetAt(i)->GetValue(Age)->GetValue<int>());
        QCOMPARE(ages, (std::vector<int>{-1, -1, 1, 3, 5, 9}));
        // The second sort starts from the ascending order left by the first, so it has to turn the
        // whole list round.
        zepCUDSObjectPtr<zepCUDSSortPred> down(new zepCUDSSortPred(cmp, 1));
        QCOMPARE(rowset->Sort(down), 0);
        ages.clear();
        for (int i = 0; i < rowset->GetCount(); ++i)
            ages.push_back(rowset->GetAt(i)->GetValue(Age)->IsNull() ? -1 : rowset->GetAt(i)->GetValue(Age)->GetValue<int>());
        QCOMPARE(ages, (std::vector<int>{9, 5, 3, 1, -1, -1}));
        QCOMPARE(up->GetError(), 0); // the rowset sorted with a copy
        QCOMPARE(rowset->Sort(nullptr), UDS_E_INTERNAL);
    }

    // Sort algorithms such as std::sort rely on a consistent order, and a comparison that fails
    // cannot give one. These rows place the failure once, often, everywhere and between two
    // tables; in each case Sort must report it and keep the records.
    void failuresSurviveAndLoseNothing_data()
    {
        QTest::addColumn<int>("nanEvery"); // every n-th score is NaN; 0: a foreign-table record
        QTest::newRow("one NaN") << 1000;
        QTest::newRow("every 7th NaN") << 7;
        QTest::newRow("all NaN") << 1;
        QTest::newRow("field missing in one table") << 0;
    }
    void failuresSurviveAndLoseNothing()
    {
        QFETCH(int, nanEvery);
        TestStore store;
        // A fixed seed gives the same scores on each run, so a failure can be repeated.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> score(-100.0, 100.0);
        zepCUDSObjectPtr<zepCUDSInMemRowset> rowset(new zepCUDSInMemRowset);
        std::set<zepCUDSRecord *> all;
        for (int i = 0; i < 300; ++i) {
            // In the last data row, record 150 of 300 comes from the other table. It sits in the
            // middle, among records that compare well with each other.
            zepCUDSObjectPtr<zepCUDSRecord> r = (nanEvery == 0 && i == 150) ? store.New(LimitedId) : store.New(ContactId);
            // For 1000 only record 3 is NaN; for 7 it is records 3, 10, 17 and so on; for 1 it is
            // every record, as 3 % 1 is 0. The test of nanEvery comes first because a remainder by
            // 0 is undefined.
            if (r->GetTableId() == ContactId)
                r->SetValue(Score, Value(nanEvery && i % nanEvery == 3 % nanEvery ? std::nan("") : score(random)));
            rowset->Append(r);
            // The set holds bare pointers and keeps nothing alive. Once r goes out of scope, the
            // rowset is what holds the record.
            all.insert(r);
        }
        zepCUDSObjectPtr<zepCUDSComparer> cmp(new zepCUDSFieldComparer(u"Score"));
        zepCUDSObjectPtr<zepCUDSSortPred> pred(new zepCUDSSortPred(cmp, 0));
        // The error has to come back from Sort itself. The order after a failed sort is left open;
        // the checks below look only at which records are there.
        QCOMPARE(rowset->Sort(pred), UDS_E_COMPARE);
        std::set<zepCUDSRecord *> after;
        for (int i = 0; i < rowset->GetCount(); ++i)
            after.insert(rowset->GetAt(i));
        // The count and the set are both needed. A set hides duplicates, so 300 entries together
        // with the same 300 distinct pointers prove that each record is there exactly once.
        QCOMPARE(rowset->GetCount(), 300);
        QVERIFY(after == all);
        // The rowset still walks every record.
        QCOMPARE(int(walk(rowset).size()), 300);
    }

    void selectWithSortPredicate()
    {
        TestStore store;
        contacts(store, {40, 10, 30, 20});
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        zepCUDSObjectPtr<zepCUDSComparer> cmp(new zepCUDSFieldComparer(std::uint16_t(Age)));
        zepCUDSObjectPtr<zepCUDSSortPred> pred(new zepCUDSSortPred(cmp, 0));
        // Select does the sorting here: the rows are stored as 40, 10, 30, 20 and the rowset must
        // deliver them in order without a call to Sort.
        restriction->SetSortPredicate(pred);
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(store.Table(ContactId)->Select(restriction, &rowset), 0);
        std::vector<int> ages;
        int r = rowset->MoveFirst();
        while (r == 0) {
            zepCUDSObjectPtr<zepCUDSRecord> rec;
            rowset->GetRecord(&rec);
            ages.push_back(rec->GetValue(Age)->GetValue<int>());
            r = rowset->MoveNext();
        }
        QCOMPARE(ages, (std::vector<int>{10, 20, 30, 40}));
        // A failing comparison comes back from Select.
        zepCUDSObjectPtr<zepCUDSComparer> bad(new zepCUDSFieldComparer(u"NoSuchField"));
        // This replaces the predicate set earlier on the same restriction. The field name exists
        // in no record, so the first comparison already fails.
        restriction->SetSortPredicate(zepCUDSObjectPtr<zepCUDSSortPred>(new zepCUDSSortPred(bad, 0)));
        zepCUDSObjectPtr<zepCUDSRowset> failed;
        QCOMPARE(store.Table(ContactId)->Select(restriction, &failed), UDS_E_COMPARE);
        // On failure the caller must get no rowset at all, not one that is unsorted or half
        // sorted.
        QVERIFY(!failed);
    }
};
ZW_TEST(TestSorting)

class TestMemoryRowsets : public QObject
{
    Q_OBJECT
private slots:
    // Adding a record makes the current position invalid, and only MoveFirst sets it again.
    // MoveNext before that is an error, so a caller cannot take a changed rowset for one that has
    // come to its end.
    void inMemRowsetWalks()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSInMemRowset> rowset(new zepCUDSInMemRowset);
        QCOMPARE(rowset->MoveNext(), UDS_E_ROWSET_CHANGED); // before any MoveFirst
        QCOMPARE(rowset->MoveFirst(), UDS_S_NO_MORE_ROWS);
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x");
        rowset->Append(ann);
        QCOMPARE(rowset->MoveNext(), UDS_E_ROWSET_CHANGED); // changed since
        QCOMPARE(rowset->MoveFirst(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> got;
        QCOMPARE(rowset->GetRecord(&got), 0);
        // The pointers are compared, so the rowset must deliver the very record that was added and
        // not a copy.
        QCOMPARE(static_cast<zepCUDSRecord *>(got), static_cast<zepCUDSRecord *>(ann));
        QCOMPARE(rowset->MoveNext(), UDS_S_NO_MORE_ROWS);
        QCOMPARE(rowset->GetTypeId(), 2);
        QCOMPARE(rowset->GetCapabilities(), 0u);

        // Filled from an empty source, and from a table.
        zepCUDSObjectPtr<zepCUDSInMemRowset> empty(new zepCUDSInMemRowset);
        zepCUDSObjectPtr<zepCUDSRowset> none;
        // Nothing was written to this table, so the rowset exists but has no rows. Filling from it
        // succeeds, unlike filling from a null source, which is an error.
        QCOMPARE(store.Table(LimitedId)->Select(nullptr, &none), 0);
        QCOMPARE(empty->Fill(none), 0);
        QCOMPARE(empty->MoveFirst(), UDS_S_NO_MORE_ROWS);
        QCOMPARE(empty->Fill(nullptr), UDS_E_INTERNAL);
        contacts(store, {1, 2, 3});
        zepCUDSObjectPtr<zepCUDSRowset> scan;
        QCOMPARE(store.Table(ContactId)->Select(nullptr, &scan), 0);
        QCOMPARE(empty->Fill(scan), 0);
        QCOMPARE(scan->GetFetchMode(), 1);
        QCOMPARE(empty->GetCount(), 3);
    }

    void rowsetOverContainer()
    {
        TestStore store;
        std::deque<zepCUDSObjectPtr<zepCUDSRecord>> queue;
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> records = contacts(store, {1, 2, 3, 4, 5});
        for (auto &r : records)
            queue.push_back(r);
        // Only the queue's element becomes null; records keeps its own reference. The queue still
        // has five elements, of which the walk delivers four.
        queue[1].Release(); // nulled elements are skipped
        zepCUDSObjectPtr<zepCUDSRowsetOnSTL<std::deque<zepCUDSObjectPtr<zepCUDSRecord>>>> rowset(
            new zepCUDSRowsetOnSTL<std::deque<zepCUDSObjectPtr<zepCUDSRecord>>>(&queue, nullptr));
        QCOMPARE(walk(rowset), (std::vector<std::uint32_t>{records[0]->GetOid(), records[2]->GetOid(),
                                                           records[3]->GetOid(), records[4]->GetOid()}));
        // The rowset reads in place: a record added later is seen, even when
        // the queue grows while the walk is on it.
        QCOMPARE(rowset->MoveFirst(), 0);
        // Adding to a std::deque invalidates its iterators, so this would break a rowset that kept
        // one between calls.
        for (int i = 0; i < 100; ++i)
            queue.push_back(records[0]);
        // Starts at 1 for the row MoveFirst is already on. With the 3 other records left and the
        // 100 added, that makes 104.
        int n = 1;
        while (rowset->MoveNext() == 0)
            ++n;
        QCOMPARE(n, 104);

        // Made without a container, the rowset acts as an empty one. Here MoveNext without a
        // MoveFirst is a normal end, while zepCUDSInMemRowset answers with an error.
        zepCUDSObjectPtr<zepCUDSRowsetOnSTL<std::vector<zepCUDSObjectPtr<zepCUDSRecord>>>> empty(
            new zepCUDSRowsetOnSTL<std::vector<zepCUDSObjectPtr<zepCUDSRecord>>>());
        QCOMPARE(empty->MoveFirst(), UDS_S_NO_MORE_ROWS);
        QCOMPARE(empty->MoveNext(), UDS_S_NO_MORE_ROWS);
    }

    void containerFilterAnswers_data()
    {
        QTest::addColumn<std::vector<int>>("answers");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<int>("end");
        // The third row stops the walk and is not delivered itself. The caller sees
        // UDS_S_NO_MORE_ROWS, as the filter's own code stays inside the rowset.
        QTest::newRow("stop on the third") << std::vector<int>{0, 0, UDS_S_SKIP_END} << 2 << UDS_S_NO_MORE_ROWS;
        // The unknown answer 7 counts as a skip. Rows 2 and 4 pass by the list, and row 5 passes
        // because the list has run out, which makes three.
        QTest::newRow("skips") << std::vector<int>{UDS_S_SKIP, 0, 7, 0} << 3 << UDS_S_NO_MORE_ROWS;
        // A negative answer ends the walk and reaches the caller unchanged; the row before it has
        // already been delivered.
        QTest::newRow("error") << std::vector<int>{0, -65600} << 1 << -65600;
    }
    void containerFilterAnswers()
    {
        QFETCH(std::vector<int>, answers);
        QFETCH(int, delivered);
        QFETCH(int, end);
        TestStore store;
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> records = contacts(store, {1, 2, 3, 4, 5});
        zepCUDSObjectPtr<ListFilter> filter(new ListFilter(answers));
        zepCUDSObjectPtr<zepCUDSRowsetOnSTL<std::vector<zepCUDSObjectPtr<zepCUDSRecord>>>> rowset(
            new zepCUDSRowsetOnSTL<std::vector<zepCUDSObjectPtr<zepCUDSRecord>>>(&records, filter));
        int last = 0;
        QCOMPARE(int(walk(rowset, &last).size()), delivered);
        QCOMPARE(last, end);
    }

    void singleRecordRowset()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x");
        zepCUDSObjectPtr<zepCUDSSingleRecordRowset> one(new zepCUDSSingleRecordRowset(ann));
        QCOMPARE(one->MoveFirst(), 0);
        // A second MoveFirst starts again, so the single record is not used up by the first.
        QCOMPARE(one->MoveFirst(), 0);
        QCOMPARE(one->MoveNext(), UDS_S_NO_MORE_ROWS);
        zepCUDSObjectPtr<zepCUDSRecord> got;
        QCOMPARE(one->GetRecord(&got), 0);
        QCOMPARE(static_cast<zepCUDSRecord *>(got), static_cast<zepCUDSRecord *>(ann));
        // A null record makes an empty rowset, not an error.
        zepCUDSObjectPtr<zepCUDSSingleRecordRowset> none(new zepCUDSSingleRecordRowset(nullptr));
        QCOMPARE(none->MoveFirst(), UDS_S_NO_MORE_ROWS);
    }

    // Follows one rowset through the cache: stored while its storer still holds it, given back,
    // lent out, and given back again. A rowset that someone holds is never lent a second time,
    // because a new seek would move it under its holder.
    void rowsetCache()
    {
        TestStore store;
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> records = contacts(store, {1, 2});
        zepCUDSObjectPtr<zepCUDSRecord> other = store.New(LimitedId);
        QCOMPARE(other->WriteSelf(), 0);
        // A children rowset: one-key OID seek, so it can be re-seeked.
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekOid);
        // The key 0 matches no row and only makes the restriction a one-key seek. Lookup puts in
        // the real OID later.
        restriction->AddKey(Value(0));
        zepCUDSObjectPtr<zepCUDSRowset> children;
        QCOMPARE(store.Table(ContactId)->Select(restriction, &children), 0);

        zepCUDSObjectPtr<zepCUDSRowsetCache> cache(new zepCUDSRowsetCache);
        // Storing a null rowset is ignored and takes no slot, so the real one can be stored under
        // the same number next.
        cache->Store(500, nullptr, 0, ContactId, false);
        QCOMPARE(cache->GetCount(), 0);
        cache->Store(500, children, 0, ContactId, false);
        QCOMPARE(cache->GetCount(), 1);
        QVERIFY(children->IsCached()); // its storer holds it
        zepCUDSObjectPtr<zepCUDSRowset> lent;
        int direction = 0;
        // Starts as true although false is expected later, so the check after the successful
        // Lookup proves that it was written.
        bool self = true;
        // The right number, table and direction are not enough: the storer has not released the
        // rowset yet.
        QVERIFY(!cache->Lookup(store.context, 500, records[1], 1, &lent, &direction, &self));
        QVERIFY(cache->ReleaseRowset(children));
        // Only the first release counts. The second returns false, so a caller can tell that it
        // held nothing.
        QVERIFY(!cache->ReleaseRowset(children));
        QVERIFY(!cache->Lookup(store.context, 500, other, 1, &lent, &direction, &self)); // another table
        QVERIFY(!cache->Lookup(store.context, 501, records[1], 1, &lent, &direction, &self));
        QVERIFY(cache->Lookup(store.context, 500, records[1], 1, &lent, &direction, &self));
        QCOMPARE(static_cast<zepCUDSRowset *>(lent), static_cast<zepCUDSRowset *>(children));
        QCOMPARE(direction, 1);
        QVERIFY(!self);
        // Re-seeked to the record's OID.
        QCOMPARE(walk(lent), std::vector<std::uint32_t>{records[1]->GetOid()});
        QVERIFY(lent->IsCached());
        zepCUDSObjectPtr<zepCUDSRowset> again;
        // The rowset is still lent out, and a new seek to records[0] would change the rows under
        // the first borrower.
        QVERIFY(!cache->Lookup(store.context, 500, records[0], 1, &again, &direction, &self));
        // DetachCached also gives the rowset back, as ReleaseRowset does; the next Lookup gets it
        // and seeks it to another record.
        QVERIFY(lent->DetachCached());
        QVERIFY(cache->Lookup(store.context, 500, records[0], 1, &again, &direction, &self));
        QCOMPARE(walk(again), std::vector<std::uint32_t>{records[0]->GetOid()});
        // A second rowset for a taken slot is not cached.
        zepCUDSObjectPtr<zepCUDSRowset> second;
        QCOMPARE(store.Table(ContactId)->Select(nullptr, &second), 0);
        cache->Store(500, second, 0, ContactId, false);
        QVERIFY(!second->IsCached());
        // A parent rowset (slot 1) is keyed by the record's foreign-key field.
        zepCUDSObjectPtr<zepCUDSRestriction> byKey(new zepCUDSRestriction);
        byKey->SetKind(zepCUDSRestriction::SeekOid);
        byKey->AddKey(Value(0));
        zepCUDSObjectPtr<zepCUDSRowset> parents;
        QCOMPARE(store.Table(ContactId)->Select(byKey, &parents), 0);
        cache->Store(500, parents, std::int16_t(Age), ContactId, false);
        QVERIFY(cache->ReleaseRowset(parents));
        // The age serves as a foreign key here: it is set to the OID of records[1], which the
        // parent rowset must then find.
        records[0]->SetValue(Age, Value(int(records[1]->GetOid())));
        records[0]->SetOid(999999); // slot 0 is lent out already; slot 1 decides by table
        zepCUDSObjectPtr<zepCUDSRowset> parent;
        // The same record and direction succeed below, in a cache that holds the parent rowset
        // alone.
        QVERIFY(!cache->Lookup(store.context, 500, records[0], 2, &parent, &direction, &self));
        QVERIFY(again->DetachCached());
        zepCUDSObjectPtr<zepCUDSRowsetCache> parentsOnly(new zepCUDSRowsetCache);
        parentsOnly->Store(600, parents, std::int16_t(Age), ContactId, false);
        QVERIFY(parentsOnly->ReleaseRowset(parents));
        QVERIFY(parentsOnly->Lookup(store.context, 600, records[0], 2, &parent, &direction, &self));
        QCOMPARE(direction, 2);
        // The record's own OID is now 999999, so finding records[1] proves that the seek key came
        // from the age field.
        QCOMPARE(walk(parent), std::vector<std::uint32_t>{records[1]->GetOid()});
        // A lent rowset holds the context of the Lookup, and its release must drop it again, or a
        // rowset waiting in the cache would keep the context in use.
        QCOMPARE(static_cast<memstore::MemRowset *>(static_cast<zepCUDSRowset *>(parent))->GetHeldContext(),
                 static_cast<zepCUDSContext *>(store.context));
        QVERIFY(parentsOnly->ReleaseRowset(parent));
        QVERIFY(!static_cast<memstore::MemRowset *>(static_cast<zepCUDSRowset *>(parent))->GetHeldContext());
        parentsOnly->Clear();
        cache->Clear();
        QCOMPARE(cache->GetCount(), 0);
    }
};
ZW_TEST(TestMemoryRowsets)

class TestMemStorageSeeks : public QObject
{
    Q_OBJECT
private slots:
    // The "less" kinds walk the index backwards from the key, which also turns equal ages round.
    // Below 30 that gives age 20 at position 2, then the two tens as 3 and 1, while "equal"
    // delivers the same tens as 1 and 3.
    void seekKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::vector<int>>("keys"); // ages; the Age index is used
        QTest::addColumn<std::vector<int>>("expected"); // positions of the stored rows
        // Rows (by position): ages 30, 10, 20, 10, 40.
        QTest::newRow("equal") << 0 << std::vector<int>{10} << std::vector<int>{1, 3};
        QTest::newRow("less") << 1 << std::vector<int>{30} << std::vector<int>{2, 3, 1};
        QTest::newRow("less or equal") << 2 << std::vector<int>{20} << std::vector<int>{2, 3, 1};
        QTest::newRow("greater") << 3 << std::vector<int>{20} << std::vector<int>{0, 4};
        QTest::newRow("greater or equal") << 4 << std::vector<int>{20} << std::vector<int>{2, 0, 4};
        QTest::newRow("scan") << 6 << std::vector<int>{} << std::vector<int>{0, 1, 2, 3, 4};
    }
    void seekKinds()
    {
        QFETCH(int, kind);
        QFETCH(std::vector<int>, keys);
        QFETCH(std::vector<int>, expected);
        TestStore store;
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> rows = contacts(store, {30, 10, 20, 10, 40});
        zepCDbTableLayout *layout = store.layout->GetTable(ContactId);
        zepCUDSObjectPtr<zepCDbIndexLayout> byAge;
        // The index is added after the rows were written, so a seek must also find rows that are
        // older than the index.
        layout->AddIndex(Age, u"ByAge", 0, &byAge);
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(kind);
        // The scan runs without an index and therefore delivers the rows in stored order, not by
        // age.
        if (kind != 6)
            restriction->SetIndex(byAge);
        for (int k : keys)
            restriction->AddKey(Value(k));
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(store.Table(ContactId)->Select(restriction, &rowset), 0);
        std::vector<std::uint32_t> want;
        // Turns positions into the OIDs the store gave out, so the expected lists do not depend on
        // how OIDs are numbered.
        for (int i : expected)
            want.push_back(rows[std::size_t(i)]->GetOid());
        QCOMPARE(walk(rowset), want);
    }

    void oidPrefixOffsetAndBadKinds()
    {
        TestStore store;
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> rows = contacts(store, {1, 2, 3});
        // The mixed case is deliberate data for the prefix seek below: "ann" must find both "Anna"
        // and "annette" but not "bob".
        rows[0]->SetValue(Name, Value(u"Anna"));
        rows[1]->SetValue(Name, Value(u"bob"));
        rows[2]->SetValue(Name, Value(u"annette"));
        for (auto &r : rows)
            QCOMPARE(r->WriteSelf(), 0);
        zepCUDSTable *table = store.Table(ContactId);
        // Runs Select and the walk in one step. If Select fails, its code goes to end and the list
        // is empty, so a caller has to look at end to tell a failure from a seek that found
        // nothing.
        auto select = [&](zepCUDSRestriction *r, int *end) {
            zepCUDSObjectPtr<zepCUDSRowset> rowset;
            const int s = table->Select(r, &rowset);
            if (s < 0) {
                *end = s;
                return std::vector<std::uint32_t>();
            }
            return walk(rowset, end);
        };
        int end = 0;
        zepCUDSObjectPtr<zepCUDSRestriction> oid(new zepCUDSRestriction);
        oid->SetKind(zepCUDSRestriction::SeekOid);
        oid->AddKey(Value(int(rows[2]->GetOid())));
        QCOMPARE(select(oid, &end), std::vector<std::uint32_t>{rows[2]->GetOid()});
        oid->SetKey(0, Value(0));
        QVERIFY(select(oid, &end).empty()); // OID 0: no row
        // The OID 9999 has no row and is passed over without ending the seek. The rows come in the
        // order of the source, here the second before the first.
        ListOidSource source({int(rows[1]->GetOid()), 9999, int(rows[0]->GetOid())});
        // The key 0 is still set on this restriction, yet rows are found, so the source takes the
        // place of the key.
        oid->SetOidSource(&source);
        QCOMPARE(select(oid, &end), (std::vector<std::uint32_t>{rows[1]->GetOid(), rows[0]->GetOid()}));

        zepCUDSObjectPtr<zepCUDSRestriction> prefix(new zepCUDSRestriction);
        zepCUDSObjectPtr<zepCDbIndexLayout> byName;
        store.layout->GetTable(ContactId)->FindIndex(2, &byName);
        prefix->SetIndex(byName);
        prefix->SetKind(zepCUDSRestriction::SeekPrefix);
        prefix->AddKey(Value(u"ann"));
        // The order is that of the index, ignoring case: "anna" comes before "annette" because the
        // fourth letter a is before e.
        QCOMPARE(select(prefix, &end), (std::vector<std::uint32_t>{rows[0]->GetOid(), rows[2]->GetOid()}));

        zepCUDSObjectPtr<zepCUDSRestriction> offset(new zepCUDSRestriction);
        // Skips the first two of the three rows, so only the last is delivered.
        offset->SetStartOffset(2);
        QCOMPARE(select(offset, &end), std::vector<std::uint32_t>{rows[2]->GetOid()});

        zepCUDSObjectPtr<zepCUDSRestriction> bad(new zepCUDSRestriction);
        bad->SetKind(8);
        QVERIFY(select(bad, &end).empty());
        QCOMPARE(end, UDS_E_INVALIDARG);
        // A two-key restriction cannot take a new seek key.
        zepCUDSObjectPtr<zepCUDSRestriction> twoKeys(new zepCUDSRestriction);
        twoKeys->SetKind(zepCUDSRestriction::SeekEqual);
        twoKeys->SetIndex(byName);
        twoKeys->AddKey(Value(u"a"));
        twoKeys->AddKey(Value(u"b"));
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(table->Select(twoKeys, &rowset), 0);
        QVERIFY(!rowset->SetSeekKey(5));
        // The refused key must leave the restriction as it was, with its first key still "a".
        QCOMPARE(text(*twoKeys->GetKey(0)), QString("a"));
    }

    void queryFiltersTheScan()
    {
        TestStore store;
        contacts(store, {1, 2, 3, 4, 5});
        // Row 1 is skipped, rows 2 and 3 pass, and row 4 ends the scan, which leaves two rows.
        zepCUDSObjectPtr<ListFilter> filter(new ListFilter({UDS_S_SKIP, 0, 0, UDS_S_SKIP_END}));
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetQuery(filter);
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(store.Table(ContactId)->Select(restriction, &rowset), 0);
        int end = 0;
        QCOMPARE(walk(rowset, &end).size(), std::size_t(2));
        QCOMPARE(end, UDS_S_NO_MORE_ROWS);
        // Four questions for five rows: the fifth is never looked at after the stop, and no row is
        // asked about twice.
        QCOMPARE(filter->asked, std::size_t(4));
    }
};
ZW_TEST(TestMemStorageSeeks)


// What the tests of the upper layers rely on in the in-memory storage.
class TestMemStorageContract : public QObject
{
    Q_OBJECT
private slots:
    void databaseContract()
    {
        TestStore store;
        memstore::MemDatabase *database = store.database;
        QCOMPARE(database->Begin(), 0);
        // The refused second Begin must not end the first transaction, which the next lines go on
        // using.
        QCOMPARE(database->Begin(), UDS_E_NESTED_TRANSACTION);
        QVERIFY(database->IsInTransaction());
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x");
        QCOMPARE(ann->WriteSelf(), 0);
        QCOMPARE(database->Rollback(), 0);
        QCOMPARE(store.volume->RowCount(ContactId), 0); // rolled back
        // The rollback closed the transaction, so there is nothing left to commit or to roll back.
        QCOMPARE(database->Commit(), UDS_E_INTERNAL);
        QCOMPARE(database->Rollback(), UDS_E_INTERNAL);

        zepCUDSObjectPtr<zepCUDSTable> a, b;
        QCOMPARE(database->OpenTable(ContactId, 0, &a), 0);
        QCOMPARE(database->OpenTable(ContactId, 1, &b), 0);
        // Opening a table twice gives the same object, even with a different second argument.
        QCOMPARE(static_cast<zepCUDSTable *>(a), static_cast<zepCUDSTable *>(b));
        QCOMPARE(database->OpenTable(4242, 0, nullptr), UDS_E_INTERNAL);
        QCOMPARE(database->GetTypeId(), 0);

        // Every write and delete raises the table's change count.
        const std::uint32_t before = store.context->GetTableChangeCount(ContactId);
        // The earlier write was rolled back, so the OID from it no longer names a row. It is
        // cleared before the record is written again.
        ann->SetOid(0);
        QCOMPARE(ann->WriteSelf(), 0);
        QCOMPARE(ann->Delete(), 0);
        // One for the write and one for the delete. A step that counted twice, or not at all,
        // would show here.
        QCOMPARE(store.context->GetTableChangeCount(ContactId), before + 2);

        // A clone works on the same volume.
        zepCUDSObjectPtr<zepCUDSDatabase> clone;
        QCOMPARE(database->CloneForContext(store.context, &clone), 0);
        QVERIFY(clone->IsOpen());
        // Only the first part of the GUID is compared, which is enough here to tie the clone to
        // the volume of the original.
        QCOMPARE(clone->GetVolumeGuid()->Data1, database->GetVolumeGuid()->Data1);
        CEGUID id = {};
        QCOMPARE(clone->GetDatabaseId(1, nullptr), 0);
        QCOMPARE(clone->GetDatabaseId(0, &id), 0);
        QCOMPARE(id.Data1, database->GetVolumeGuid()->Data1);
        clone->Close();
        QVERIFY(!clone->IsOpen());
        // After Close the object still exists, but it must refuse to open tables.
        QCOMPARE(clone->OpenTable(ContactId, 0, nullptr), UDS_E_INTERNAL);
    }

    void installedMaker()
    {
        zepCUDSObjectPtr<memstore::MemVolume> volume(new memstore::MemVolume);
        // Install replaces the maker that all contexts share and returns the one before it. The
        // caller has to keep that, as Uninstall needs it to put things back.
        const zepCUDSContext::DatabaseMaker previous = volume->Install();
        QCOMPARE(memstore::MemVolume::Installed(), static_cast<memstore::MemVolume *>(volume));
        zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
        zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
        zepCUDSObjectPtr<zepCUDSDatabase> database;
        QCOMPARE(zepCUDSContext::GetDatabaseMaker()(context, layout, &database), 0);
        // The GUID shows that the shared maker really built the database on this volume.
        QCOMPARE(database->GetVolumeGuid()->Data1, volume->Guid.Data1);
        // Without this step, tests that run later in the same process would still get databases
        // from this volume.
        memstore::MemVolume::Uninstall(previous);
        QVERIFY(zepCUDSContext::GetDatabaseMaker() == previous);
    }
};
ZW_TEST(TestMemStorageContract)

#include "tst_Rowsets.moc"
