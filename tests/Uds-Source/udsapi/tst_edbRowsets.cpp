// The storage engine's rowsets on a real volume: every scan kind over a
// table of restrictions, the filter loop and its codes, record recycling,
// seek keys, delete-all, property streams and the QuickSpell rowset.
#include "zwtest.h"

#include "edbRowsetFixture.h"

#include "zepCEdbRowset.h"
#include "zepCUDSComparer.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUDSDBStream.h"
#include "zepCUDSObjectTypes.h"
#include "zepCUDSOidSource.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSSortPred.h"

using namespace edbrowsets;

namespace {

// Five contacts in rowid order.
struct Person {
    const char *name;
    const char *city;
    // Anna and Dora share 30, so the Age index holds a tie, and the restriction tests pin the
    // order in which tied rows come out.
    int age;
};
// The names ascend with the rowid while the ages do not, so a walk in Name order looks like a
// table scan but a walk in Age order does not. Tests address these rows by position through oids,
// so reordering or inserting entries changes what oids[3] means.
const Person People[] = {
    {"Anna", "Berlin", 30}, {"Bert", "Bonn", 25}, {"Carl", "Celle", 40}, {"Dora", "Dresden", 30}, {"Emil", "Essen", 35}};

// Answers by the record's Name: skip, stop or fail at the named rows.
class NameFilter : public zepCUDSRecordFilter
{
public:
    // Names to pass over; the entry "*" passes over every row.
    QStringList skip;
    QString stopAt;
    QString failAt;
    // Counts the calls of Match, so a test can tell whether a row was filtered once or again on a
    // later read.
    int matched = 0;
    int Match(zepCUDSRecord *record) override
    {
        // Counted before the verdict, so rows that are skipped, stopped at or failed count as
        // well.
        ++matched;
        const QString name = text(record->GetValue(Name));
        // The checks run in the order fail, stop, skip. A name given in more than one member
        // therefore gets the verdict of the first check that fits.
        if (name == failAt)
            return UDS_E_CATASTROPHIC;
        if (name == stopAt)
            return UDS_S_SKIP_END;
        if (skip.contains(name) || skip.contains("*"))
            return UDS_S_SKIP;
        // Zero accepts the row.
        return 0;
    }
};

// Orders records by ascending age: 25 against 40 gives UDS_S_CMP_BEFORE, 40 against 25 gives
// UDS_S_CMP_AFTER, and two ages of 30 are equal. A descending order comes from the sort predicate,
// not from here.
class AgeComparer : public zepCUDSComparer
{
public:
    int Compare(zepCUDSRecord *a, zepCUDSRecord *b) override
    {
        // Both values are dereferenced unchecked, so the comparer needs records that have an Age.
        // The rows made by fill() all get one.
        const int x = *a->GetValue(Age), y = *b->GetValue(Age);
        return x == y ? UDS_S_CMP_EQUAL : x < y ? UDS_S_CMP_BEFORE : UDS_S_CMP_AFTER;
    }
};

// Cancels the delete of the record with the given name.
class RefuseDelete : public zepCUDSNotificationSink
{
public:
    QString name;
    int OnNotify(zepCUDSEventArgs *args) override
    {
        // The event type is tested first, so the record is read for BeforeDelete alone. Other
        // events, and deletes of other names, get 0 and go ahead.
        return args->Event == zepCUDSEventArgs::BeforeDelete && text(args->Record->GetValue(Name)) == name
            ? UDS_S_SINK_CANCEL
            : 0;
    }
};

// Hands out a fixed list of OIDs, one per call. NextOid returns 1 with an OID, or 0 once the list
// is used up.
class ListSource : public zepCUDSOidSource
{
public:
    std::vector<std::uint32_t> oids;
    // Position of the next OID to hand out. Nothing sets it back, so an instance serves a single
    // pass over its list.
    std::size_t next = 0;
    int NextOid(Value &oid) override
    {
        // At the end the caller's value is left as it was; the return code alone tells that there
        // is no further OID.
        if (next >= oids.size())
            return 0;
        oid = Value(oids[next++]);
        return 1;
    }
};

// Builds a text key for an index seek from a Latin-1 string, converted to UTF-16, and tags it with
// the property it is meant for.
Value textKey(const char *s, int ordinal)
{
    Value v(QString::fromLatin1(s).toStdU16String().c_str());
    // The ordinal goes in as the property id of the value. The integer keys in these tests are
    // passed without one.
    v.SetPropId(static_cast<unsigned short>(ordinal));
    return v;
}

} // namespace

// Lets QTest carry a list of ints as a data column. It stands outside the unnamed namespace
// because the macro specialises a template in the global one.
Q_DECLARE_METATYPE(QList<int>)

class TestEdbRowsets : public QObject
{
    Q_OBJECT

    Database *db = nullptr;
    // OIDs of the stored contacts, parallel to People: oids[2] belongs to Carl. Empty until fill()
    // has run.
    std::vector<std::uint32_t> oids;

    // Stores the five contacts and notes their OIDs. It is not part of init() because some tests
    // need to begin with an empty table. It appends to oids, so call it once per test to keep the
    // positions in step with People.
    void fill()
    {
        // Gives the contacts the distinct codes 1 to 5.
        int code = 1;
        for (const Person &p : People)
            oids.push_back(db->AddContact(p.name, p.city, p.age, code++));
    }

private slots:
    // QTest runs this before each test function and before each row of a data-driven one, so
    // changes made by one case do not reach the next.
    void init()
    {
        db = new Database;
        QCOMPARE(db->OpenResult(), 0);
        oids.clear();
    }
    // Runs after the test function has returned, also when a failed check left it early. The smart
    // pointers to rowsets and records are locals of the tests, so they are gone before the
    // database is deleted.
    void cleanup()
    {
        oids.clear();
        delete db;
        db = nullptr;
    }

    // kind -1: no restriction. Keys: text keys for the Name index, else
    // ints; for kind 5 an index into the stored OIDs (-1: OID 0).
    void restrictions_data()
    {
        // The values of a row below must follow the order of these columns, with exactly these
        // types, because QTest checks both at run time.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("textKeys");
        QTest::addColumn<QList<int>>("intKeys");
        QTest::addColumn<int>("offset");
        // The code that ends the walk: 100002 when the rows have run out, or the error that
        // stopped it.
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("expected");

        const QStringList all{"Anna", "Bert", "Carl", "Dora", "Emil"};
        QTest::newRow("no restriction") << -1 << 0 << QStringList() << QList<int>() << 0 << 100002 << all;
        QTest::newRow("scan") << 6 << 0 << QStringList() << QList<int>() << 0 << 100002 << all;
        // The offset counts rows to pass over: 2 drops Anna and Bert. An offset of 5 drops all
        // five rows and ends like an empty result, not with an error.
        QTest::newRow("scan from offset 2") << 6 << 0 << QStringList() << QList<int>() << 2 << 100002
                                            << QStringList{"Carl", "Dora", "Emil"};
        QTest::newRow("scan past the end") << 6 << 0 << QStringList() << QList<int>() << 5 << 100002 << QStringList();
        // The ages come out as 25, 30, 30, 35, 40. Within the tie Anna precedes Dora, as in rowid
        // order.
        QTest::newRow("scan in Age order") << 6 << int(AgeIndex) << QStringList() << QList<int>() << 0 << 100002
                                           << QStringList{"Bert", "Anna", "Dora", "Emil", "Carl"};
        QTest::newRow("scan in Name order") << 6 << int(NameIndex) << QStringList() << QList<int>() << 0 << 100002
                                            << all;
        QTest::newRow("equal age") << 0 << int(AgeIndex) << QStringList() << QList<int>{30} << 0 << 100002
                                   << QStringList{"Anna", "Dora"};
        QTest::newRow("equal age, none") << 0 << int(AgeIndex) << QStringList() << QList<int>{99} << 0 << 100002
                                         << QStringList();
        QTest::newRow("equal name") << 0 << int(NameIndex) << QStringList{"Carl"} << QList<int>() << 0 << 100002
                                    << QStringList{"Carl"};
        QTest::newRow("less") << 1 << int(AgeIndex) << QStringList() << QList<int>{30} << 0 << 100002
                              << QStringList{"Bert"};
        // The "less" kinds walk the index downwards from the key, so ties are reversed too: Dora
        // (30), Anna (30), Bert (25).
        QTest::newRow("less or equal") << 2 << int(AgeIndex) << QStringList() << QList<int>{30} << 0 << 100002
                                       << QStringList{"Dora", "Anna", "Bert"};
        QTest::newRow("less than the smallest") << 1 << int(AgeIndex) << QStringList() << QList<int>{25} << 0
                                                << 100002 << QStringList();
        QTest::newRow("greater") << 3 << int(AgeIndex) << QStringList() << QList<int>{30} << 0 << 100002
                                 << QStringList{"Emil", "Carl"};
        // The "greater" kinds walk upwards from the key: Emil (35), then Carl (40). Kind 3 leaves
        // out rows equal to the key, kind 4 takes them in.
        QTest::newRow("greater or equal") << 4 << int(AgeIndex) << QStringList() << QList<int>{35} << 0 << 100002
                                          << QStringList{"Emil", "Carl"};
        QTest::newRow("greater than the largest") << 3 << int(AgeIndex) << QStringList() << QList<int>{40} << 0
                                                  << 100002 << QStringList();
        QTest::newRow("greater name") << 3 << int(NameIndex) << QStringList{"Carl"} << QList<int>() << 0 << 100002
                                      << QStringList{"Dora", "Emil"};
        // The 2 is a position in oids, not an OID; it picks Carl.
        QTest::newRow("oid") << 5 << 0 << QStringList() << QList<int>{2} << 0 << 100002 << QStringList{"Carl"};
        // The -1 becomes a key of OID 0, which finds no row but is not an error.
        QTest::newRow("oid 0") << 5 << 0 << QStringList() << QList<int>{-1} << 0 << 100002 << QStringList();
        QTest::newRow("prefix") << 7 << int(NameIndex) << QStringList{"Do"} << QList<int>() << 0 << 100002
                                << QStringList{"Dora"};
        QTest::newRow("prefix, none") << 7 << int(NameIndex) << QStringList{"Zed"} << QList<int>() << 0 << 100002
                                      << QStringList();
        // A prefix seek with two keys is refused with UDS_E_INVALIDARG; it does not fall back on
        // the first key.
        QTest::newRow("prefix with two keys") << 7 << int(NameIndex) << QStringList{"A", "B"} << QList<int>() << 0
                                              << UDS_E_INVALIDARG << QStringList();
        QTest::newRow("range kind out of range") << 9 << int(AgeIndex) << QStringList() << QList<int>{1} << 0
                                                 << UDS_E_INVALIDARG << QStringList();
    }
    void restrictions()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(QStringList, textKeys);
        QFETCH(QList<int>, intKeys);
        QFETCH(int, offset);
        QFETCH(int, end);
        QFETCH(QStringList, expected);
        // Must come before the keys are built, since kind 5 reads its OID from the list that
        // fill() sets up.
        fill();

        // Stays null for kind -1, so that row of the table covers a select without any restriction
        // object.
        zepCUDSObjectPtr<zepCUDSRestriction> restriction;
        if (kind >= 0) {
            restriction = new zepCUDSRestriction;
            restriction->SetKind(kind);
            restriction->SetStartOffset(offset);
            // Index 0 stands for no index here; SetIndex is then not called at all.
            if (index)
                restriction->SetIndex(db->Index(ContactId, index));
            for (const QString &k : textKeys)
                restriction->AddKey(textKey(k.toLatin1().constData(), Name));
            // OID keys are built from an unsigned value and the other integer keys from a signed
            // int, so the two end up in different Value constructors or conversions.
            for (int k : intKeys)
                restriction->AddKey(kind == 5 ? Value(k < 0 ? 0u : oids[std::size_t(k)]) : Value(k));
        }
        // Starts at a value that no row of the table expects, so a walk that left the code unset
        // would fail the comparison.
        int r = 0;
        const QStringList got = names(db->Rows(ContactId, restriction, &r));
        QCOMPARE(r, end);
        QCOMPARE(got, expected);
    }

    void filters_data()
    {
        QTest::addColumn<QStringList>("skip");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("accept all") << QStringList() << QString() << QString() << 100002
                                    << QStringList{"Anna", "Bert", "Carl", "Dora", "Emil"};
        QTest::newRow("skip some") << QStringList{"Anna", "Carl"} << QString() << QString() << 100002
                                   << QStringList{"Bert", "Dora", "Emil"};
        QTest::newRow("skip every row") << QStringList{"*"} << QString() << QString() << 100002 << QStringList();
        QTest::newRow("stop on the first row") << QStringList() << "Anna" << QString() << 100002 << QStringList();
        // The row on which the filter stops is dropped along with all that follow, yet the walk
        // ends with the normal 100002. Stopping at Dora leaves Anna, Bert and Carl.
        QTest::newRow("stop later") << QStringList() << "Dora" << QString() << 100002
                                    << QStringList{"Anna", "Bert", "Carl"};
        QTest::newRow("fail on the first row") << QStringList() << QString() << "Anna" << int(UDS_E_CATASTROPHIC)
                                               << QStringList();
        // Rows delivered before the failure stay in the result; only the end code shows that the
        // walk was cut short.
        QTest::newRow("fail in MoveNext") << QStringList() << QString() << "Carl" << int(UDS_E_CATASTROPHIC)
                                          << QStringList{"Anna", "Bert"};
    }
    void filters()
    {
        QFETCH(QStringList, skip);
        QFETCH(QString, stopAt);
        QFETCH(QString, failAt);
        QFETCH(int, end);
        QFETCH(QStringList, expected);
        fill();
        zepCUDSObjectPtr<NameFilter> filter(new NameFilter);
        filter->skip = skip;
        filter->stopAt = stopAt;
        filter->failAt = failAt;
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        // No kind or index is set, so the filter alone decides which rows pass, and they arrive in
        // rowid order.
        restriction->SetQuery(filter);
        int r = 0;
        QCOMPARE(names(db->Rows(ContactId, restriction, &r)), expected);
        QCOMPARE(r, end);
    }

    void emptyTable()
    {
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        // One rowset is kept across the insert below. MoveFirst starts the walk afresh, so the
        // rowset sees rows added after it was opened.
        QCOMPARE(db->Table(ContactId)->Select(nullptr, &rowset), 0);
        QCOMPARE(rowset->MoveFirst(), 100002);
        fill();
        QCOMPARE(rowset->MoveFirst(), 0);
        // MoveFirst took the first of the five rows, so four moves reach the last one and the
        // fifth reports the end.
        for (int i = 1; i < 5; ++i)
            QCOMPARE(rowset->MoveNext(), 0);
        QCOMPARE(rowset->MoveNext(), 100002);
    }

    void oidSource()
    {
        fill();
        // Declared before the restriction that refers to it, so it is destroyed after it.
        ListSource source;
        // The order is deliberately not that of the rowids: rows come in the order the source
        // names them. Carl, behind the 0, is not reached.
        source.oids = {oids[4], oids[1], 0, oids[2]};
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekOid);
        restriction->SetOidSource(&source);
        // An OID of 0 ends the seek.
        QCOMPARE(names(db->Rows(ContactId, restriction)), (QStringList{"Emil", "Bert"}));
    }

    void filterReadIsTheRecordHandedOut()
    {
        fill();
        zepCUDSObjectPtr<NameFilter> filter(new NameFilter);
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetQuery(filter);
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(db->Table(ContactId)->Select(restriction, &rowset), 0);
        QCOMPARE(rowset->MoveFirst(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> a, b;
        QCOMPARE(rowset->GetRecord(&a), 0);
        QCOMPARE(rowset->GetRecord(&b), 0);
        // Both calls hand out the same object, not two copies of the row.
        QCOMPARE(static_cast<zepCUDSRecord *>(a), static_cast<zepCUDSRecord *>(b));
        // One match for one move and two reads: the record read for the filter is kept for
        // GetRecord, and the filter is not asked again.
        QCOMPARE(filter->matched, 1);
        QCOMPARE(a->GetOid(), oids[0]);
    }

    void recycling()
    {
        fill();
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(db->Table(ContactId)->Select(nullptr, &rowset), 0);
        QCOMPARE(rowset->MoveFirst(), 0);
        // A bare pointer holds no reference. It is kept for comparing addresses, while the smart
        // pointer in the block below lets go of the record at the closing brace.
        zepCUDSRecord *first = nullptr;
        {
            zepCUDSObjectPtr<zepCUDSRecord> r;
            QCOMPARE(rowset->GetRecord(&r), 0);
            first = r;
        }
        // Nobody holds it: the next row reuses the record object.
        QCOMPARE(rowset->MoveNext(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> held;
        QCOMPARE(rowset->GetRecord(&held), 0);
        QCOMPARE(static_cast<zepCUDSRecord *>(held), first);
        QCOMPARE(text(held->GetValue(Name)), QString("Bert"));
        // Held by the caller: the next row gets a new record, the held one
        // keeps its values.
        QCOMPARE(rowset->MoveNext(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> third;
        QCOMPARE(rowset->GetRecord(&third), 0);
        // The held record is still alive, so its address cannot have been given to a new one;
        // different pointers mean different records.
        QVERIFY(static_cast<zepCUDSRecord *>(third) != static_cast<zepCUDSRecord *>(held));
        QCOMPARE(text(held->GetValue(Name)), QString("Bert"));
        QCOMPARE(text(third->GetValue(Name)), QString("Carl"));
        third.Release();

        // Fetch mode 1: every row its own record.
        rowset->SetFetchMode(1);
        QCOMPARE(rowset->MoveFirst(), 0);
        zepCUDSRecord *before = nullptr;
        {
            zepCUDSObjectPtr<zepCUDSRecord> r;
            QCOMPARE(rowset->GetRecord(&r), 0);
            before = r;
            QCOMPARE(rowset->MoveNext(), 0);
            zepCUDSObjectPtr<zepCUDSRecord> next;
            QCOMPARE(rowset->GetRecord(&next), 0);
            // r still refers to Anna's record across the move, so the address of the next row's
            // record must differ and Anna's values must remain readable.
            QVERIFY(static_cast<zepCUDSRecord *>(next) != before);
            QCOMPARE(text(r->GetValue(Name)), QString("Anna"));
        }
    }

    void seekKey()
    {
        fill();
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekEqual);
        restriction->SetIndex(db->Index(ContactId, AgeIndex));
        restriction->AddKey(Value(30));
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(db->Table(ContactId)->Select(restriction, &rowset), 0);
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> rows;
        QCOMPARE(Database::Walk(rowset, rows), 100002);
        QCOMPARE(names(rows), (QStringList{"Anna", "Dora"}));
        // Swaps the key 30 for 40 in the open rowset. The next walk uses it without a new Select
        // and finds Carl.
        QVERIFY(rowset->SetSeekKey(40));
        rows.clear();
        QCOMPARE(Database::Walk(rowset, rows), 100002);
        QCOMPARE(names(rows), QStringList{"Carl"});

        // The key is added after the rowset was opened, and SetSeekKey then refuses: the rowset
        // works with the caller's restriction object, so later changes to it count.
        restriction->AddKey(Value(1));
        QVERIFY(!rowset->SetSeekKey(25));
        zepCUDSObjectPtr<zepCUDSRestriction> range(new zepCUDSRestriction);
        range->SetKind(zepCUDSRestriction::SeekGreater);
        range->AddKey(Value(1));
        zepCUDSObjectPtr<zepCUDSRowset> other;
        // The range opens without error although its key cannot be swapped: SetSeekKey returns
        // false for this SeekGreater restriction even with a single key.
        QCOMPARE(db->Table(ContactId)->Select(range, &other), 0);
        QVERIFY(!other->SetSeekKey(2));
    }

    void sortedSelect()
    {
        fill();
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        zepCUDSObjectPtr<zepCUDSComparer> comparer(new AgeComparer);
        // With 1 as the second argument the ascending comparer yields a descending result: Carl
        // (40) first, Bert (25) last.
        zepCUDSObjectPtr<zepCUDSSortPred> predicate(new zepCUDSSortPred(comparer, 1));
        restriction->SetSortPredicate(predicate);
        const QStringList got = names(db->Rows(ContactId, restriction));
        // Anna and Dora compare as equal, so the ends and the size are checked and the order
        // inside the tie is left open.
        QCOMPARE(got.first(), QString("Carl"));
        QCOMPARE(got.last(), QString("Bert"));
        QCOMPARE(got.size(), 5);
    }

    void handles()
    {
        fill();
        zepCUDSObjectPtr<zepCUDSRowset> a, b;
        QCOMPARE(db->Table(ContactId)->Select(nullptr, &a), 0);
        QCOMPARE(db->Table(ContactId)->Select(nullptr, &b), 0);
        // The inner cast takes the plain pointer out of the smart pointer; the outer one is an
        // unchecked downcast, valid because the table's rowsets are of this engine class.
        zepCEdbRowset *ea = static_cast<zepCEdbRowset *>(static_cast<zepCUDSRowset *>(a));
        zepCEdbRowset *eb = static_cast<zepCEdbRowset *>(static_cast<zepCUDSRowset *>(b));
        QVERIFY(ea->GetHandle() != eb->GetHandle());
        QVERIFY(!ea->GetHandle()->IsIdle());
        // An extra reference, so the handle can still be asked after its rowset is gone.
        zepCUDSObjectPtr<zepCUDSHandle> handle(ea->GetHandle());
        // Both walk on their own.
        QCOMPARE(a->MoveFirst(), 0);
        QCOMPARE(b->MoveFirst(), 0);
        // The moves are interleaved on purpose. With a shared position, the second MoveNext would
        // carry on from the first and land on Carl instead of Bert.
        QCOMPARE(b->MoveNext(), 0);
        QCOMPARE(a->MoveNext(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> ra, rb;
        QCOMPARE(a->GetRecord(&ra), 0);
        QCOMPARE(b->GetRecord(&rb), 0);
        QCOMPARE(text(ra->GetValue(Name)), QString("Bert"));
        QCOMPARE(text(rb->GetValue(Name)), QString("Bert"));
        // The row goes first, then the rowset, so neither is still held by the test when the
        // handle is asked whether it is idle.
        ra.Release();
        a.Release();
        // The rowset gave its handle back to the cursor cache.
        QVERIFY(handle->IsIdle());
    }

    void moveWithoutOpen()
    {
        // Built directly instead of through Select, so it was not opened. UDS_E_NOTINIT keeps this
        // state apart from an empty table, where MoveFirst gives 100002.
        zepCUDSObjectPtr<zepCEdbRowset> rowset(new zepCEdbRowset(db->Table(ContactId), nullptr));
        QCOMPARE(rowset->MoveFirst(), int(UDS_E_NOTINIT));
        QCOMPARE(rowset->MoveNext(), int(UDS_E_NOTINIT));
        zepCUDSObjectPtr<zepCUDSRecord> record;
        QCOMPARE(rowset->GetRecord(&record), int(UDS_E_NOTINIT));
    }

    void deleteAll()
    {
        fill();
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekEqual);
        restriction->SetIndex(db->Index(ContactId, AgeIndex));
        restriction->AddKey(Value(30));
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(db->Table(ContactId)->Select(restriction, &rowset), 0);
        // Deletes just the rows of the restriction, Anna and Dora. With no transaction open,
        // DeleteAll runs and ends its own, as the next check shows.
        QCOMPARE(rowset->DeleteAll(), 0);
        QVERIFY(!db->Db()->IsInTransaction());
        QCOMPARE(names(db->Rows(ContactId)), (QStringList{"Bert", "Carl", "Emil"}));
        // Nothing left: 0, nothing to commit.
        QCOMPARE(rowset->DeleteAll(), 0);

        // Inside the caller's transaction committing stays the caller's.
        QCOMPARE(db->Db()->Begin(), 0);
        zepCUDSObjectPtr<zepCUDSRowset> all;
        QCOMPARE(db->Table(ContactId)->Select(nullptr, &all), 0);
        QCOMPARE(all->DeleteAll(), 0);
        // The transaction begun above is still open after DeleteAll, so the rollback can bring
        // back all three remaining rows.
        QVERIFY(db->Db()->IsInTransaction());
        QCOMPARE(db->Db()->Rollback(), 0);
        QCOMPARE(names(db->Rows(ContactId)), (QStringList{"Bert", "Carl", "Emil"}));
    }

    void deleteAllRollsBackOnFailure()
    {
        fill();
        zepCUDSObjectPtr<RefuseDelete> sink(new RefuseDelete);
        sink->name = "Dora";
        // The sink has to be registered before DeleteAll, since it acts through the BeforeDelete
        // event of each row.
        db->Context()->Advise(sink);
        zepCUDSObjectPtr<zepCUDSRowset> all;
        QCOMPARE(db->Table(ContactId)->Select(nullptr, &all), 0);
        // Anna, Bert and Carl are deleted before the sink refuses Dora. The cancel comes back as
        // an error, and the transaction that DeleteAll opened is rolled back.
        QCOMPARE(all->DeleteAll(), int(UDS_E_CANCELLED));
        QVERIFY(!db->Db()->IsInTransaction());
        // The rows deleted before the refusal are back.
        QCOMPARE(names(db->Rows(ContactId)), (QStringList{"Anna", "Bert", "Carl", "Dora", "Emil"}));
        db->Context()->Unadvise(sink);
    }

    void streams()
    {
        fill();
        const QByteArray photo = QByteArray("\x89PNG\r\n", 6) + QByteArray(3000, 'x');
        {
            zepCUDSObjectPtr<zepCUDSRecord> record = db->Load(ContactId, oids[3]);
            QVERIFY(record);
            Value blob;
            // The blob points straight into the photo's buffer, 3006 bytes long, so photo must
            // outlive its use here. The const_cast is there because the field takes a non-const
            // pointer.
            CEBLOB b{DWORD(photo.size()), reinterpret_cast<LPBYTE>(const_cast<char *>(photo.constData()))};
            blob = b;
            QVERIFY(record->SetValue(Photo, blob));
            QCOMPARE(record->Save(), 0);
        }
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekOid);
        restriction->AddKey(Value(oids[3]));
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(db->Table(ContactId)->Select(restriction, &rowset), 0);
        QCOMPARE(rowset->MoveFirst(), 0);
        {
            zepCUDSDBStream *raw = nullptr;
            QCOMPARE(rowset->OpenStream(Photo, 0x3, &raw), 0);
            zepCUDSObjectPtr<zepCUDSDBStream> stream;
            stream = raw;
            // OpenStream hands out a reference of its own and the smart pointer has taken another;
            // this gives back the first, leaving the smart pointer as sole owner on this side.
            raw->Release();
            std::uint32_t at = 0, done = 0;
            // The first argument is the origin and the second the distance: (0, 1) leads to
            // position 1, while (2, 0) further down leads to the end, 3006.
            QCOMPARE(stream->Seek(0, 1, &at), 0);
            QCOMPARE(at, 1u);
            QCOMPARE(stream->Write("Q", 1, &done), 0);
            QCOMPARE(done, 1u);
            // The change is written in place: one byte at position 1 is replaced and the length
            // stays the same.
            QCOMPARE(stream->Commit(), 0);
        }
        QByteArray expected = photo;
        // Writing to the copy detaches it, so photo keeps its original bytes.
        expected[1] = 'Q';
        QCOMPARE(rowset->MoveFirst(), 0);
        zepCUDSDBStream *raw = nullptr;
        QCOMPARE(rowset->OpenStream(Photo, 0x1, &raw), 0);
        zepCUDSObjectPtr<zepCUDSDBStream> stream;
        stream = raw;
        raw->Release();
        // The stream lives on without its rowset.
        rowset.Release();
        std::uint32_t at = 0;
        QCOMPARE(stream->Seek(2, 0, &at), 0);
        QCOMPARE(at, std::uint32_t(photo.size()));
        QCOMPARE(stream->Seek(0, 0, &at), 0);
        QByteArray back(photo.size(), 0);
        std::uint32_t done = 0;
        QCOMPARE(stream->Read(back.data(), std::uint32_t(back.size()), &done), 0);
        QCOMPARE(back, expected);

        // A full property id needs a provider with stream capability.
        QCOMPARE(db->Table(ContactId)->Select(restriction, &rowset), 0);
        QCOMPARE(rowset->MoveFirst(), 0);
        zepCUDSDBStream *none = nullptr;
        // The property id sits in the upper 16 bits and the type in the lower ones, unlike the
        // bare ordinal passed earlier. The call fails and the out pointer stays null.
        QCOMPARE(rowset->OpenStream((Photo << 16) | CEVT_STREAM, 0x5, &none), int(UDS_E_NOT_SUPPORTED));
        QVERIFY(!none);
    }

    void quickSpell()
    {
        fill();
        // Every word of the Contact rows is there, in lower case.
        QCOMPARE(db->Rows(11).size(), std::size_t(10));
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(db->Db()->OpenQuickSpell(u"b", nullptr, &rowset), 0);
        QCOMPARE(rowset->GetCapabilities(), 12u);
        zepCUDSObjectPtr<zepCUDSRowset> second;
        QCOMPARE(db->Db()->OpenQuickSpell(u"b", nullptr, &second), 0);
        QVERIFY(static_cast<zepCEdbRowset *>(static_cast<zepCUDSRowset *>(rowset))->GetHandle()
                != static_cast<zepCEdbRowset *>(static_cast<zepCUDSRowset *>(second))->GetHandle());

        // Other object types only: every row is skipped.
        zepCUDSObjectPtr<zepCUDSObjectTypes> types(zepCUDSObjectTypes::Create());
        // A type that none of the Contact rows has, so the words starting with "b" are found but
        // none of them passes.
        types->Add(1500);
        zepCUDSObjectPtr<zepCUDSRowset> others;
        QCOMPARE(db->Db()->OpenQuickSpell(u"b", types, &others), 0);
        QCOMPARE(others->MoveFirst(), 100002);

        // The rows deliver the Root rows that own the words (reference 777);
        // each Root row leads on to its entity through its Root link.
        std::vector<zepCUDSObjectPtr<zepCUDSRecord>> roots, owners;
        QCOMPARE(Database::Walk(rowset, roots), 100002);
        for (const zepCUDSObjectPtr<zepCUDSRecord> &root : roots) {
            QCOMPARE(root->GetTableId(), int(zepCDbLayout::RootTableId));
            // Column 1 of a Root row gives the entity's type. Added to the base below, it forms
            // the id of the reference that leads to that entity.
            const int type = root->GetValue(1)->GetValue<int>();
            zepCUDSObjectPtr<zepCUDSRecord> owner;
            QCOMPARE(root->GetReferencedRecord(type + zepCDbLayout::RootLinkRefIdBase, &owner, 0), 0);
            owners.push_back(owner);
        }
        // "bert" (Name) and "berlin", "bonn" (City): Anna, Bert, Bert.
        QStringList got = names(owners);
        // Sorted so that the check does not depend on the order of the words. Bert stays in twice,
        // since both his name and his city match and owners are not merged.
        got.sort();
        QCOMPARE(got, (QStringList{"Anna", "Bert", "Bert"}));
    }
};

ZW_TEST(TestEdbRowsets)
#include "tst_edbRowsets.moc"
