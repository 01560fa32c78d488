// The base behaviour of the abstract storage classes that the storage engine
// fills in: what a concrete class inherits when it leaves an operation alone.
#include "zwtest.h"

#include "LayoutTestSupport.h"
#include "UdsResult.h"
#include "zepBCRecFetch.h"
#include "zepCUDSDBStream.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSExtractor.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"

using namespace layouttest;

namespace {

// Small subclasses answer the storage operations with fixed results, so whatever else the tests
// read from them comes from the base classes. A database is built on a layout and a table on a
// database and an id; a table finds its table layout by going back along that chain. Reference
// counts taken before, inside and after a scope show who holds the layout. Rowsets, fetchers and
// extractors are made without a database, and a rowset that counts its SetContext calls shows what
// DetachCached asks of a subclass.
class BareDatabase : public zepCUDSDatabase
{
public:
    // The base gets null as its first argument, so the tests built on this class also show that
    // holding and handing out the layout works without it.
    explicit BareDatabase(zepCDbLayout *layout) : zepCUDSDatabase(nullptr, layout) {}
    int Open(zepCUDSOpenParams *, zepCUdaContext *) override { return 0; }
    int CloneForContext(zepCUDSContext *, zepCUDSDatabase **) override { return UDS_E_NOTIMPL; }
    bool IsOpen() const override { return false; }
    int Close() override { return 0; }
    int OpenTable(int, unsigned int, zepCUDSTable **) override { return UDS_E_NOTIMPL; }
    int Begin() override { return 0; }
    int Commit() override { return 0; }
    int Rollback() override { return 0; }
    int OpenQuickSpell(const char16_t *, zepCUDSObjectTypes *, zepCUDSRowset **) override { return UDS_E_NOTIMPL; }
    std::intptr_t GetSession() const override { return -1; }
    int Flush() override { return 0; }
    bool SyncVolume(int) override { return true; }
    // Points into this object, so the result is valid only as long as the database lives.
    const CEGUID *GetVolumeGuid() const override { return &m_volume; }

private:
    CEGUID m_volume = {};
};

class BareTable : public zepCUDSTable
{
public:
    BareTable(zepCUDSDatabase *database, int id) : zepCUDSTable(database, id) {}
    int Select(zepCUDSRestriction *, zepCUDSRowset **) override { return UDS_E_NOTIMPL; }
    int WriteRecord(zepCUDSRecord *) override { return UDS_E_NOTIMPL; }
    int DeleteRecord(zepCUDSRecord *) override { return UDS_E_NOTIMPL; }
};

// A rowset that answers SetContext as told and counts the calls.
class CountingRowset : public zepCUDSRowset
{
public:
    explicit CountingRowset(bool answer) : zepCUDSRowset(0), m_answer(answer) {}
    int MoveFirst() override { return UDS_S_NO_MORE_ROWS; }
    int MoveNext() override { return UDS_S_NO_MORE_ROWS; }
    int GetRecord(zepCUDSRecord **) override { return UDS_S_NO_MORE_ROWS; }
    // Counts and records before answering, so a refused call leaves the same traces as an accepted
    // one.
    bool SetContext(zepCUDSContext *context) override
    {
        ++calls;
        lastContext = context;
        return m_answer;
    }
    int calls = 0;
    // A non-null marker that is never dereferenced: if the pointer is null later, SetContext must
    // have been called with null.
    zepCUDSContext *lastContext = reinterpret_cast<zepCUDSContext *>(1);

private:
    bool m_answer;
};

class BareRowset : public zepCUDSRowset
{
public:
    // 12 has to come back unchanged from GetCapabilities in rowsetBase.
    BareRowset() : zepCUDSRowset(12) {}
    int MoveFirst() override { return UDS_S_NO_MORE_ROWS; }
    int MoveNext() override { return UDS_S_NO_MORE_ROWS; }
    int GetRecord(zepCUDSRecord **) override { return UDS_S_NO_MORE_ROWS; }
};

class BareFetch : public zepBCRecFetch
{
public:
    int Fetch(zepCUDSRecord **) override { return UDS_E_NOTIMPL; }
    void ReleaseCached() override {}
};

class BareExtractor : public zepCUDSExtractor
{
public:
    // 77 has to come back unchanged from GetHandle.
    BareExtractor() : zepCUDSExtractor(77) {}
    int ReadBatch(void *, unsigned int, int *) override { return UDS_E_BUFFER_TOO_SMALL; }
    int Rewind() override { return 0; }
    int WriteBatch(const void *, unsigned int, int) override { return UDS_E_NOT_SUPPORTED; }
    int Close() override { return 1; }
};

} // namespace

class StorageInterfacesTest : public QObject
{
    Q_OBJECT

private slots:
    void databaseHoldsItsLayout()
    {
        ClearedLayout layout;
        layout->AddSystemTables();
        // Taken as a baseline, so the checks below do not depend on how many references the layout
        // already has.
        const int before = layout.get()->GetRefCount();
        {
            zepCUDSObjectPtr<zepCUDSDatabase> database(new BareDatabase(layout.get()));
            QCOMPARE(layout.get()->GetRefCount(), before + 1);
            QVERIFY(!database->IsInTransaction());
            // Declared inside the scope, after the database, so both references are gone before
            // the last check.
            zepCUDSObjectPtr<zepCDbLayout> held;
            database->GetLayout(&held);
            QCOMPARE(static_cast<zepCDbLayout *>(held), layout.get());
            // One reference belongs to the database and one to held, so GetLayout adds a reference
            // that its caller must release.
            QCOMPARE(layout.get()->GetRefCount(), before + 2);
            // Filled with non-zero values so that a write by the refused call would show; Data1
            // must still be 1 afterwards.
            CEGUID id = {1, 2, 3, 4};
            QCOMPARE(database->GetDatabaseId(2, &id), UDS_E_NOTIMPL);
            QCOMPARE(id.Data1, 1u);
        }
        // Back at the baseline: the database gave up its reference when it was destroyed.
        QCOMPARE(layout.get()->GetRefCount(), before);
    }

    void tableFindsItsLayout()
    {
        ClearedLayout layout;
        layout->AddSystemTables();
        zepCUDSObjectPtr<zepCUDSDatabase> database(new BareDatabase(layout.get()));
        // 13 is the id under which AddSystemTables enters SysVars, so the lookup by id has
        // something to find.
        zepCUDSObjectPtr<zepCUDSTable> sysVars(new BareTable(database, 13));
        QCOMPARE(sysVars->GetTableId(), 13);
        QCOMPARE(sysVars->GetDatabase(), static_cast<zepCUDSDatabase *>(database));
        zepCUDSObjectPtr<zepCDbTableLayout> table;
        QVERIFY(sysVars->GetTableLayout(&table));
        QVERIFY(table->GetName() == u"SysVars");

        // The layout has no table 4242. Creating the table object still works; the gap shows only
        // when its layout is asked for, as false with the out pointer left null.
        zepCUDSObjectPtr<zepCUDSTable> unknown(new BareTable(database, 4242));
        zepCUDSObjectPtr<zepCDbTableLayout> none;
        QVERIFY(!unknown->GetTableLayout(&none));
        QVERIFY(none == nullptr);
        // The base reports success here, unlike OpenExtractor below, so a caller cannot tell from
        // the result that a table has no index handling of its own.
        QCOMPARE(unknown->SuspendIndexes(true), 0);
        zepCUDSObjectPtr<zepCUDSExtractor> extractor;
        const int spec[] = {-2, 0, 1};
        QCOMPARE(unknown->OpenExtractor(1, spec, 3, &extractor), UDS_E_NOTIMPL);
        QVERIFY(extractor == nullptr);
    }

    void rowsetBase()
    {
        zepCUDSObjectPtr<zepCUDSRowset> rowset(new BareRowset);
        // The type id comes from the base, since BareRowset sets none, and it must be one that
        // UdsIsRowsetType accepts.
        QCOMPARE(rowset->GetTypeId(), 2);
        QVERIFY(UdsIsRowsetType(rowset->GetTypeId()));
        QCOMPARE(rowset->GetCapabilities(), 12u);
        QCOMPARE(rowset->DeleteAll(), UDS_E_NOTIMPL);
        QCOMPARE(rowset->Reserved1(), UDS_E_NOTIMPL);
        QCOMPARE(rowset->Reserved2(), UDS_E_NOTIMPL);
        zepCUDSObjectPtr<zepCUDSDBStream> stream;
        QCOMPARE(rowset->OpenStream(1, 0, &stream), UDS_E_NOTIMPL);
        QCOMPARE(rowset->GetFetchMode(), 0);
        QCOMPARE(rowset->SetFetchMode(3), 0);
        QCOMPARE(rowset->GetFetchMode(), 3);
        QVERIFY(!rowset->SetSeekKey(5));
        // The base refuses even a null context. DetachCached passes that answer on, so a rowset
        // class meant for the cache has to override SetContext to detach with success.
        QVERIFY(!rowset->SetContext(nullptr));
        QVERIFY(!rowset->IsCached());
    }

    void detachCached_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("calls");
        // Without the cached mark there is nothing to undo: the result is true and SetContext is
        // not called, although it would have answered false.
        QTest::newRow("not cached") << false << false << true << 0;
        QTest::newRow("cached, context dropped") << true << true << true << 1;
        // The refusal becomes the result of DetachCached, but the cached mark is cleared all the
        // same.
        QTest::newRow("cached, context kept") << true << false << false << 1;
    }
    void detachCached()
    {
        QFETCH(bool, cached);
        QFETCH(bool, answer);
        QFETCH(bool, result);
        QFETCH(int, calls);
        zepCUDSObjectPtr<CountingRowset> rowset(new CountingRowset(answer));
        rowset->SetCached(cached);
        QCOMPARE(rowset->DetachCached(), result);
        QCOMPARE(rowset->calls, calls);
        QVERIFY(!rowset->IsCached());
        // Without a call lastContext still holds its marker, so the null check applies only to the
        // cached rows.
        if (calls)
            QVERIFY(rowset->lastContext == nullptr);
    }

    void fetcherAndExtractorBases()
    {
        zepCUDSObjectPtr<zepBCRecFetch> fetch(new BareFetch);
        // BareFetch overrides neither SetMode nor Unbind, so these two calls run the base
        // versions, with nothing fetched before.
        fetch->SetMode(1);
        fetch->Unbind(0);
        QCOMPARE(fetch->GetTypeId(), 0);
        zepCUDSObjectPtr<zepCUDSExtractor> extractor(new BareExtractor);
        QCOMPARE(extractor->GetHandle(), std::intptr_t(77));
        int count = -1;
        char small[2];
        QCOMPARE(extractor->ReadBatch(small, sizeof small, &count), UDS_E_BUFFER_TOO_SMALL);
    }
};

ZW_TEST(StorageInterfacesTest)
#include "tst_StorageInterfaces.moc"
