// EDB database: mount paths, transactions and their codes, clones sharing a
// mount, the cursor cache's limit, idle reuse and eviction, the name cache
// and the database id.
#include "tst_edbDatabaseSupport.h"
#include "UdsNewRecordGuid.h"
#include "UdsPerfCounter.h"
#include "zepCEdbCursorCache.h"
#include "zwtest.h"

#include <QDir>
#include <QFileInfo>

using namespace edbtest;

namespace {

// Item (1000): Name text, Count int, Note text; indexes on each field.
void itemLayout(Layout &layout, int indexes = 3)
{
    // Fields are addressed by number from 1 in the order they are added here, so the rows written
    // below with key 1 set Name. Adding a field in between would shift the keys.
    layout.p->AddSystemTables();
    zepCDbTableLayout *t = layout.AddTable(1000, u"Item");
    t->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    t->AddField(u"Count", CEVT_I4, 0, nullptr);
    t->AddField(u"Note", CEVT_LPWSTR, 0, nullptr);
    static const std::int16_t keys[] = {1, 2, 3};
    static const char16_t *names[] = {u"ByName", u"ByCount", u"ByNote"};
    // indexes must be 0 to 3, the size of both arrays; 1 would add ByName alone.
    for (int i = 0; i < indexes; ++i)
        t->AddIndex(keys[i], names[i], 0, nullptr);
}

} // namespace

class EdbDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    // The fault settings are static and would carry over into the next test. Qt calls init before
    // each data row too.
    void init() { Faults::reset(); }

    void volumePath_data()
    {
        QTest::addColumn<QString>("folderTail");
        QTest::addColumn<bool>("emptyFolder");
        QTest::newRow("plain folder") << QString() << false;
        // These tails must be cut off before the file name is joined on. Otherwise the volume
        // would land under another path and the exists checks on dir would fail.
        QTest::newRow("trailing slash and blanks") << QStringLiteral("/ \t ") << false;
        QTest::newRow("trailing backslash and spaces") << QStringLiteral("\\  ") << false;
        QTest::newRow("no folder: the file name as it is") << QString() << true;
    }
    void volumePath()
    {
        QFETCH(QString, folderTail);
        QFETCH(bool, emptyFolder);
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        const QString file = QStringLiteral("unit.edb");
        Db db;
        // Without a folder the file name has to carry the whole path, so it is made absolute here
        // to stay inside the temporary directory.
        if (emptyFolder)
            QCOMPARE(openDatabase(nullptr, layout.p, QString(), dir.filePath(file), 0x80, db), 0);
        else
            QCOMPARE(openDatabase(nullptr, layout.p, dir.path() + folderTail, file, 0x80, db), 0);
        QVERIFY(db->IsOpen());
        QVERIFY(db->GetSession() != -1);
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        // writeRow returns the id of the new record, and 0 means that nothing was written.
        QVERIFY(writeRow(db, 1000, {{1, CEVT_LPWSTR, QStringLiteral("a")}}) != 0);
        db->Close();
        QVERIFY(!db->IsOpen());
        QCOMPARE(db->GetSession(), std::intptr_t(-1));
        QVERIFY(QFileInfo::exists(dir.filePath(file)));
        QVERIFY(QFileInfo::exists(dir.filePath(file + QStringLiteral(".meta"))));
        // Exactly the volume and its .meta file may be left after Close; a leftover temporary or
        // journal file would make it three.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void mountOptions_data()
    {
        QTest::addColumn<uint>("poolKb");
        QTest::addColumn<QString>("password");
        QTest::addColumn<uint>("openFlags");
        QTest::addColumn<uint>("creation");
        QTest::addColumn<uint>("validFlags");
        QTest::newRow("defaults") << 0u << QString() << 0x80u << 2u << 0x6u;
        // Compared with the defaults, a buffer pool adds 0x1 to the valid flags and a password
        // adds 0x20, so the row with both expects 0x27.
        QTest::newRow("buffer pool") << 64u << QString() << 0x80u << 2u << 0x7u;
        QTest::newRow("password") << 0u << QStringLiteral("s3cret") << 0x80u << 2u << 0x26u;
        // Forty characters is the longest password accepted; tooLongPasswordRefused tries 41.
        QTest::newRow("40 characters") << 8u << QString(40, QLatin1Char('p')) << 0x80u << 2u << 0x27u;
        QTest::newRow("open always") << 0u << QString() << 0u << 4u << 0x6u;
    }
    void mountOptions()
    {
        QFETCH(uint, poolKb);
        QFETCH(QString, password);
        QFETCH(uint, openFlags);
        QFETCH(uint, creation);
        QFETCH(uint, validFlags);
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        // Without 0x80 the open needs an existing volume, so one is made first. The inner Db ends
        // with this block, and the options checked below are those of the second mount.
        if (!(openFlags & 0x80)) {
            Db db;
            QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("v.edb"), 0x80, db), 0);
        }
        zepCUDSOpenParams params;
        params.RootFolder = text(dir.path());
        params.VolumePath = u"v.edb";
        params.BufferPoolKb = poolKb;
        params.Password = text(password);
        params.OpenFlags = openFlags;
        Db db;
        db = new zepCEdbDatabase(nullptr, layout.p);
        // Opened through faultContext(), so that Faults can show the options and flags the mount
        // was given.
        QCOMPARE(db->Open(&params, faultContext()), 0);
        const CEVOLUMEOPTIONS &o = Faults::mountOptions();
        // Only the low three bits, which hold the creation mode, are compared; other flags may be
        // set beside them.
        QCOMPARE(Faults::mountFlags() & 7, DWORD(creation));
        QCOMPARE(o.wVersion, WORD(1));
        // The parameter is in kilobytes and the mount option in bytes: 64 becomes 65536, and 0
        // stays 0.
        QCOMPARE(o.cbBufferPool, DWORD(poolKb * 1024));
        QCOMPARE(o.dwAutoShrinkPercent, DWORD(10));
        QCOMPARE(o.dwFlushInterval, DWORD(1));
        // Or-ing the two fields gives 0 only if both are 0.
        QCOMPARE(o.cMaxNotifications | o.dwDefaultTimeout, DWORD(0));
        QCOMPARE(o.dwFlags, DWORD(validFlags));
        QCOMPARE(QString::fromUtf16(o.wszPassword), password);
    }

    void tooLongPasswordRefused()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        zepCUDSOpenParams params;
        params.RootFolder = text(dir.path());
        params.VolumePath = u"v.edb";
        params.Password = text(QString(41, QLatin1Char('p')));
        params.OpenFlags = 0x80;
        Db db;
        db = new zepCEdbDatabase(nullptr, layout.p);
        QCOMPARE(db->Open(&params, nullptr), UDS_E_INVALIDARG);
        QVERIFY(!db->IsOpen());
        // The length has to be checked before the mount, so that a refused password leaves no file
        // behind.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("v.edb"))));
    }

    void failedMountLeavesClosed()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        Db db;
        // Opening (not creating) a volume with no sidecar asks for the
        // engine that is never present here.
        QFile stray(dir.filePath(QStringLiteral("x.edb")));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("not a volume");
        stray.close();
        // Flag 0 opens without creating. The stray file exists but has no .meta beside it, so it
        // is not taken for a volume.
        QVERIFY(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("x.edb"), 0, db) < 0);
        QVERIFY(!db->IsOpen());
        QCOMPARE(db->GetSession(), std::intptr_t(-1));
        // A failed open has to leave the database in the closed state, where calls answer
        // UDS_E_INTERNAL and do not reach a volume.
        QCOMPARE(db->Begin(), UDS_E_INTERNAL);
        QCOMPARE(db->OpenTable(1000, 0, nullptr), UDS_E_INTERNAL);

        // 0x200 asks for SQL Server Compact even for a new volume.
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("y.edb"), 0x280, db), -ERROR_ACCESS_DENIED);
        QVERIFY(!db->IsOpen());
        // 0x280 is 0x200 together with the create flag 0x80. The refusal must come before a
        // sidecar is written.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("y.edb.meta"))));
    }

    void transactionCodes()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        Db db;
        db = new zepCEdbDatabase(nullptr, layout.p);
        // Not opened yet: all three calls give UDS_E_INTERNAL. Once the database is open, Commit
        // and Rollback without a Begin give the same code.
        QCOMPARE(db->Begin(), UDS_E_INTERNAL);
        QCOMPARE(db->Commit(), UDS_E_INTERNAL);
        QCOMPARE(db->Rollback(), UDS_E_INTERNAL);
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("t.edb"), 0x80, db), 0);
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        QCOMPARE(db->Commit(), UDS_E_INTERNAL);
        QCOMPARE(db->Rollback(), UDS_E_INTERNAL);
        QCOMPARE(db->Begin(), 0);
        QVERIFY(db->IsInTransaction());
        // The refused second Begin leaves the first transaction running, which the successful
        // Rollback below relies on.
        QCOMPARE(db->Begin(), UDS_E_NESTED_TRANSACTION);
        const FILETIME stamp = db->GetTimeStamp();
        // The time stamp is fixed for the length of a transaction. Two milliseconds are 20000
        // FILETIME units of 100 ns, so a stamp read afresh from the clock would differ.
        QTest::qSleep(2);
        const FILETIME again = db->GetTimeStamp();
        QCOMPARE(again.dwLowDateTime, stamp.dwLowDateTime);
        QCOMPARE(again.dwHighDateTime, stamp.dwHighDateTime);
        // The write itself succeeds and returns an id; it is the rollback that takes the row away.
        QVERIFY(writeRow(db, 1000, {{1, CEVT_LPWSTR, QStringLiteral("gone")}}) != 0);
        QCOMPARE(db->Rollback(), 0);
        QVERIFY(!db->IsInTransaction());
        std::map<CEOID, Row> rows;
        QCOMPARE(readRows(db, 1000, rows), 0);
        QCOMPARE(rows.size(), std::size_t(0));

        QCOMPARE(db->Begin(), 0);
        QVERIFY(writeRow(db, 1000, {{1, CEVT_LPWSTR, QStringLiteral("kept")}}) != 0);
        QCOMPARE(db->Commit(), 0);
        QCOMPARE(readRows(db, 1000, rows), 0);
        QCOMPARE(rows.size(), std::size_t(1));
        // Close rolls back what is still open.
        QCOMPARE(db->Begin(), 0);
        QVERIFY(writeRow(db, 1000, {{1, CEVT_LPWSTR, QStringLiteral("dropped")}}) != 0);
        QCOMPARE(db->Close(), 0);
        // Opened with 0, not 0x80, so that the existing volume is read and not created anew.
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("t.edb"), 0, db), 0);
        QCOMPARE(readRows(db, 1000, rows), 0);
        QCOMPARE(rows.size(), std::size_t(1));
        // Index 1 is the Name field. It tells the committed row from the one Close had to roll
        // back, which the row count alone would not.
        QCOMPARE(rows.begin()->second[1].toString(), QStringLiteral("kept"));
    }

    void failedCommitStaysInTransaction()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("c.edb"), 0x80, db, faultContext()), 0);
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        QCOMPARE(db->Begin(), 0);
        QVERIFY(writeRow(db, 1000, {{1, CEVT_LPWSTR, QStringLiteral("x")}}) != 0);
        // Armed only after the row is written, with the call count back at 0, so that the setup is
        // not hit and the first storage call from here on fails.
        Faults::reset(0);
        Faults::failAt() = 1;
        Faults::calls() = 0;
        // The only storage call of a commit is the end of the transaction.
        QCOMPARE(db->Commit(), -ERROR_WRITE_FAULT);
        // A failed commit keeps the transaction open, so the caller can still roll back. If the
        // flag were cleared, Rollback would answer UDS_E_INTERNAL and the row would be left
        // undecided.
        QVERIFY(db->IsInTransaction());
        QCOMPARE(db->Rollback(), 0);
        QVERIFY(!db->IsInTransaction());
        std::map<CEOID, Row> rows;
        QCOMPARE(readRows(db, 1000, rows), 0);
        QCOMPARE(rows.size(), std::size_t(0));
    }

    void clonesShareTheMount()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
        Db db;
        QCOMPARE(openDatabase(context, layout.p, dir.path(), QStringLiteral("m.edb"), 0x80, db), 0);
        zepCUDSObjectPtr<zepCUDSTable> table;
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        // Kept to show later that the clone's table stands for the same stored table.
        const CEOID stored = edbTable(table)->GetStorageOid();
        table.Release();
        QVERIFY(writeRow(db, 1000, {{1, CEVT_LPWSTR, QStringLiteral("shared")}}) != 0);

        zepCUDSObjectPtr<zepCUDSContext> other(new zepCUDSContext);
        ClosingPtr<zepCUDSDatabase> cloneBase;
        QCOMPARE(db->CloneForContext(other, &cloneBase), 0);
        auto *clone = static_cast<zepCEdbDatabase *>(cloneBase.operator->());
        QVERIFY(clone->IsOpen());
        // The clone has a session of its own on the same volume: the sessions differ while the
        // volume ids agree.
        QVERIFY(clone->GetSession() != db->GetSession());
        QCOMPARE(std::memcmp(clone->GetVolumeGuid(), db->GetVolumeGuid(), sizeof(CEGUID)), 0);
        // The clone was never asked to open table 1000. It has it from the database it was cloned
        // from, so no OpenTable is needed first.
        QVERIFY(clone->FindOpenTable(1000, &table));
        QCOMPARE(edbTable(table)->GetStorageOid(), stored);
        QVERIFY(table.operator->() != nullptr);
        table.Release();

        // The volume stays mounted for the clone: creating it anew is refused.
        db->Close();
        Db fresh;
        QVERIFY(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("m.edb"), 0x80, fresh) < 0);
        std::map<CEOID, Row> rows;
        // Reading through the clone after db is closed shows that its session and tables do not
        // depend on the original.
        QCOMPARE(readRows(clone, 1000, rows), 0);
        QCOMPARE(rows.size(), std::size_t(1));
        // The last holder unmounts.
        clone->Close();
        // The same Db that was refused above now opens, since no holder is left. Flag 0 keeps the
        // stored row, which the next lines count.
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("m.edb"), 0, fresh), 0);
        QCOMPARE(readRows(fresh, 1000, rows), 0);
        QCOMPARE(rows.size(), std::size_t(1));
    }

    void cursorCacheLimitAndEviction()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("k.edb"), 0x80, db), 0);
        zepCUDSObjectPtr<zepCUDSTable> table;
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        QVERIFY(writeRow(db, 1000, {{1, CEVT_LPWSTR, QStringLiteral("row")}}) != 0);
        zepCUDSObjectPtr<zepCEdbCursorCache> cache;
        db->GetCursorCache(&cache);
        // A cache whose limit was never set reports -1, the value a negative limit is also turned
        // into further down.
        QCOMPARE(cache->GetLimit(), -1);
        cache->SetLimit(4);

        zepCUDSObjectPtr<zepCUDSHandle> oldest;
        QCOMPARE(edbTable(table)->OpenCursor(0, &oldest), 0);
        // The cache hands out only idle handles, so this mark is what makes the later open of
        // index 0 create a second one.
        oldest->SetIdle(false); // a rowset is using it
        // Each h is released at the end of its turn, so the cache has to hold its own reference.
        // With the handle on index 0 these three fill the limit of 4.
        for (int index = 1; index <= 3; ++index) {
            zepCUDSObjectPtr<zepCUDSHandle> h;
            QCOMPARE(edbTable(table)->OpenCursor(index, &h), 0);
        }
        QCOMPARE(cache->GetCount(), 4);
        // An idle handle is handed out again.
        zepCUDSObjectPtr<zepCUDSHandle> again, reused;
        // Find gives the cached handle for index 2, and OpenCursor must return that very object
        // and not open another.
        QVERIFY(cache->Find(1000, 2, &again));
        QCOMPARE(edbTable(table)->OpenCursor(2, &reused), 0);
        QCOMPARE(reused.operator->(), again.operator->());
        // A busy one is not: a second handle joins the same key and, being
        // the fifth, pushes the oldest out.
        zepCUDSObjectPtr<zepCUDSHandle> second;
        QCOMPARE(edbTable(table)->OpenCursor(0, &second), 0);
        QVERIFY(second.operator->() != oldest.operator->());
        // The count would be 5 with the new handle; dropping the oldest brings it back to 4. Being
        // in use does not protect a handle from eviction.
        QCOMPARE(cache->GetCount(), 4);
        second->SetIdle(false);
        zepCUDSObjectPtr<zepCUDSHandle> none;
        // Nothing is left to find for index 0: oldest has gone from the cache, and second is in it
        // but busy.
        QVERIFY(!cache->Find(1000, 0, &none));
        // The evicted handle still works for whoever holds it.
        QVERIFY(UdaSeekDatabase(oldest->GetUdaHandle(), 2, 0, 0, nullptr) != 0);

        cache->SetLimit(-7);
        QCOMPARE(cache->GetLimit(), -1);
        // Emptied before the limit becomes 0, so that the count below speaks only of what is added
        // afterwards.
        cache->Clear();
        cache->SetLimit(0);
        zepCUDSObjectPtr<zepCUDSHandle> uncached;
        // With limit 0 a cursor still opens and works for its caller; it is just not kept. Add
        // then answers 0.
        QCOMPARE(edbTable(table)->OpenCursor(1, &uncached), 0);
        QCOMPARE(cache->GetCount(), 0);
        QCOMPARE(cache->Add(1000, 1, uncached), 0);
    }

    void cursorCacheBypassedByContext()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
        Db db;
        QCOMPARE(openDatabase(context, layout.p, dir.path(), QStringLiteral("b.edb"), 0x80, db), 0);
        zepCUDSObjectPtr<zepCUDSTable> table;
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        zepCUDSObjectPtr<zepCEdbCursorCache> cache;
        db->GetCursorCache(&cache);
        // OpenTable may already have left handles in the cache, so it is emptied to make the
        // counts below start from 0.
        cache->Clear();
        context->SetCursorCacheBypass(true);
        zepCUDSObjectPtr<zepCUDSHandle> h;
        QCOMPARE(edbTable(table)->OpenCursor(1, &h), 0);
        // Add answers 1 under the bypass although nothing is stored. Its result therefore does not
        // tell whether a handle was cached; GetCount does.
        QCOMPARE(cache->Add(1000, 1, h), 1);
        QCOMPARE(cache->GetCount(), 0);
        context->SetCursorCacheBypass(false);
        // The switch is looked at on each call, so the same handle is stored as soon as the bypass
        // is off.
        QCOMPARE(cache->Add(1000, 1, h), 1);
        QCOMPARE(cache->GetCount(), 1);
    }

    void nameCacheAndDatabaseId()
    {
        QTemporaryDir dir;
        Layout layout;
        itemLayout(layout);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("n.edb"), 0x80, db, faultContext()), 0);
        // Creates the stored table "Item" on the new volume, which the name lookups below need.
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        CEOID item = 0;
        QCOMPARE(db->FindDatabase(u"Item", &item), 0);
        QVERIFY(item != 0);
        // A name that is not there gives UDS_S_NOTHING, not an error. A negative code, as for
        // "Missing" below, means that the lookup itself failed.
        QCOMPARE(db->FindDatabase(u"item", nullptr), UDS_S_NOTHING); // case-sensitive

        // A name seen once is answered without the volume.
        Faults::reset(1, true);
        CEOID cached = 0;
        QCOMPARE(db->FindDatabase(u"Item", &cached), 0);
        QCOMPARE(cached, item);
        // An unknown name has to go to the volume and fails there. This also shows that the faults
        // were active while "Item" was answered from memory.
        QVERIFY(db->FindDatabase(u"Missing", nullptr) < 0);
        Faults::reset();

        // A later miss enumerates again and finds what is new.
        CEDBASEINFOEX info;
        zepCUDSObjectPtr<zepCDbTableLayout> itemLayout;
        QVERIFY(layout.p->FindTable(1000, &itemLayout));
        // The Item layout supplies a valid description, and only its name is replaced, so the new
        // table differs from Item by name and by its single property.
        QCOMPARE(zepCEdbTable::BuildDatabaseInfo(itemLayout, false, &info), 0);
        zepstring_t(u"Extra").CopyTo(info.szDbaseName);
        CEPROPSPEC spec{};
        spec.wVersion = 1;
        spec.propid = MakePropID(1, CEVT_I4);
        spec.pwszPropName = const_cast<char16_t *>(u"X");
        spec.cchPropName = 1;
        // Created by a direct storage call, past db, so the name cache cannot have heard of it.
        // Only a fresh enumeration finds it.
        const CEOID extra = UdaCreateDatabase(db->VolumeGuid(), &info, 1, &spec);
        QVERIFY(extra != 0);
        CEOID found = 0;
        QCOMPARE(db->FindDatabase(u"Extra", &found), 0);
        QCOMPARE(found, extra);

        // Database id: read from the Root table's volume, or the volume id
        // once mode 1 set it.
        CEGUID id{};
        QCOMPARE(db->GetDatabaseId(0, &id), 0);
        QCOMPARE(std::memcmp(&id, db->GetVolumeGuid(), sizeof id), 0);
        Db other;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("o.edb"), 0x80, other), 0);
        CEGUID untouched;
        // A pattern no earlier call put there, so that any byte written to out would be noticed.
        std::memset(&untouched, 0xAB, sizeof untouched);
        CEGUID out = untouched;
        // Mode 1 succeeds but writes nothing to out; the id has to be fetched with a mode 0 call
        // afterwards.
        QCOMPARE(other->GetDatabaseId(1, &out), 0);
        QCOMPARE(std::memcmp(&out, &untouched, sizeof out), 0);
        QCOMPARE(other->GetDatabaseId(0, &out), 0);
        QCOMPARE(std::memcmp(&out, other->GetVolumeGuid(), sizeof out), 0);
        // Neither asked the Root table of the second volume to exist.
        QVERIFY(!storedNames(other).contains(QStringLiteral("Root")));
    }

    void recordIdsAndCounters()
    {
        CEGUID a, b;
        UdsNewRecordGuid(&a);
        UdsNewRecordGuid(&b);
        QVERIFY(a.Data1 >= 2);
        // The first field counts up by one per call, so two ids made in a row differ even though
        // the other fields are the same.
        QCOMPARE(b.Data1, a.Data1 + 1);
        QCOMPARE(b.Data2, a.Data2); // the first call's tick count
        QCOMPARE(b.Data3 | b.Data4, DWORD(0));

        UdsPerfResetAll();
        // 4 is not a valid counter number and gives null, so a result has to be checked before it
        // is used, unlike 1 and 2 here.
        QVERIFY(!UdsPerfCounter(4));
        UdsPerfStart(1);
        UdsPerfStop(1);
        // Compared exactly with 0: a Start and Stop pair must not add any time to the counter.
        QCOMPARE(*UdsPerfCounter(1), std::int64_t(0));
        *UdsPerfCounter(2) = 7000000;
        // The counter is in nanoseconds: 7000000 divided by 1000000 is 7 ms.
        QCOMPARE(UdsPerfElapsedMs(2), std::int64_t(7));
        UdsPerfReset(2);
        QCOMPARE(UdsPerfElapsedMs(2), std::int64_t(0));
    }
};

ZW_TEST(EdbDatabaseTest)

#include "tst_edbDatabase.moc"
