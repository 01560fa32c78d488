// The storage access interface over the own EDB provider: the provider
// choice, the volume table with its open counts, unknown ids and handles,
// databases and records routed to the provider, record buffers, and the
// reference-counted contexts, volumes and handles.
#include "zwtest.h"

#include "edbTestVolume.h"
#include "udaapi.h"
#include "udaVolumeTable.h"
#include "zepCEdbContext.h"
#include "zepCUDSHandle.h"
#include "zepCUdaHandleHolder.h"

#include <QFile>
#include <functional>
#include <QTemporaryDir>

using namespace edbtest;

namespace {

// The tests address these columns by position counted from 1: Name is property 1 and Zip is
// property 2.
const std::vector<Prop> kAccessProps = {{"Name", CEVT_LPWSTR}, {"Zip", CEVT_I4}};

struct Mount {
    CEGUID id{};
    BOOL ok = FALSE;
    int error = 0;
};

// Mounts without a context, so the interface chooses the provider itself. The last error is
// cleared first and read straight after the call, so the error in the result belongs to this mount
// and not to an earlier one.
Mount mountVolume(const QString &path, DWORD flags)
{
    Mount m;
    const std::u16string name = path.toStdU16String();
    zwSetLastError(0);
    m.ok = UdaMountDBVolWithProviders(nullptr, &m.id, name.c_str(), nullptr, flags);
    m.error = zwGetLastError();
    return m;
}

// Creates a table with the two access columns and a sort order on property 2. The answer is the
// new table's OID, or 0 when it could not be created.
CEOID createTable(CEGUID *id, const QString &name)
{
    PropList props(kAccessProps);
    const CEDBASEINFOEX info = describe(name, {{{2}, 0}}, kAccessProps);
    return UdaCreateDatabase(id, &info, props.count(), props.data());
}

// A context whose Shutdown and lifetime the test sees.
struct CountingContext : zepCUdaContext {
    // The counters are static because a test reads them after the object is gone. They run on from
    // test to test, so a test sets them to zero before it counts.
    static int shutdowns;
    static int destroyed;
    ~CountingContext() override { ++destroyed; }
    bool Load(DWORD) override { return true; }
    // With no function table this context cannot serve a volume; it is there for counting
    // references alone.
    const EdbFunctionTable *GetFunctionTable() const override { return nullptr; }
    bool Shutdown() override
    {
        ++shutdowns;
        return true;
    }
};
int CountingContext::shutdowns = 0;
int CountingContext::destroyed = 0;

} // namespace

// The temporary folder lives as long as the test object, so the test functions share it and each
// must use file names of its own.
class TestUdaAccess : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // A volume on disk with one table, written by the own provider.
    void makeVolume(const QString &file)
    {
        Mount m = mountVolume(file, EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        QVERIFY(createTable(&m.id, "Addresses") != 0);
        // The volume must be out of the table before the caller goes on, so that the next mount
        // opens the file afresh instead of joining a mount that is still open.
        QVERIFY(UdaUnmountDBVol(&m.id));
    }

private slots:
    // Each row combines the state of the file with the mount flags. The rows with the top bit set
    // fail in either state. Without that bit a new file or one with a sidecar mounts, while a
    // volume without its sidecar mounts just with create always, where the old content does not
    // matter. The error column is compared for failing rows alone.
    void providerChoice_data()
    {
        QTest::addColumn<QString>("setup"); // none, sidecar, bare (volume without sidecar)
        QTest::addColumn<uint>("flags");
        QTest::addColumn<bool>("mounts");
        QTest::addColumn<int>("error");
        QTest::newRow("new file, open always") << "none" << 4u << true << 0;
        QTest::newRow("new file, forced engine") << "none" << (0x80000000u | 4u) << false << ERROR_ACCESS_DENIED;
        QTest::newRow("sidecar, open always") << "sidecar" << 4u << true << 0;
        QTest::newRow("sidecar, open existing") << "sidecar" << 3u << true << 0;
        QTest::newRow("no sidecar, open always") << "bare" << 4u << false << ERROR_ACCESS_DENIED;
        QTest::newRow("no sidecar, open existing") << "bare" << 3u << false << ERROR_ACCESS_DENIED;
        QTest::newRow("no sidecar, create always") << "bare" << 2u << true << 0;
        QTest::newRow("sidecar, create always forced") << "sidecar" << (0x80000000u | 2u) << false << ERROR_ACCESS_DENIED;
    }
    void providerChoice()
    {
        QFETCH(QString, setup);
        QFETCH(uint, flags);
        QFETCH(bool, mounts);
        QFETCH(int, error);
        // The row name becomes part of the file name, so no row meets a volume left by another:
        // "sidecar, open always" gives choice-sidecar,_open_always.edb.
        const QString file = path(QString("choice-%1.edb").arg(QTest::currentDataTag()).replace(' ', '_'));
        if (setup != "none") {
            makeVolume(file);
            if (setup == "bare")
                QVERIFY(QFile::remove(file + ".meta"));
        }
        // Both counts are taken after the setup, because makeVolume mounts a volume itself and so
        // makes a context of its own.
        const int before = udaVolumeCount();
        const int contexts = zepCEdbContext::CreatedCount();
        Mount m = mountVolume(file, flags);
        QCOMPARE(bool(m.ok), mounts);
        // Each mount without a context of its own makes one.
        QCOMPARE(zepCEdbContext::CreatedCount(), contexts + 1);
        // A refused mount must report its reason and leave no entry behind in the volume table.
        if (!mounts) {
            QCOMPARE(m.error, error);
            QCOMPARE(udaVolumeCount(), before);
            return;
        }
        QCOMPARE(udaVolumeCount(), before + 1);
        QVERIFY(UdaUnmountDBVol(&m.id));
        QCOMPARE(udaVolumeCount(), before);
    }

    void sharedMountCountsOpens()
    {
        const QString file = path("shared.edb");
        Mount a = mountVolume(file, EDB_OPEN_ALWAYS);
        // The same path gives the same id and a second open on the one table entry, not a second
        // entry.
        Mount b = mountVolume(file, EDB_OPEN_ALWAYS);
        QVERIFY(a.ok && b.ok);
        QVERIFY(std::memcmp(&a.id, &b.id, sizeof a.id) == 0);
        QCOMPARE(udaFindVolume(&a.id)->OpenCount(), 2);
        // Takes the open count from 2 to 1. As both mounts have the same id, a.id serves for both
        // unmounts.
        QVERIFY(UdaUnmountDBVol(&a.id));
        // Still in the table: a session can be made.
        UDAHANDLE s = UdaCreateSession(&a.id);
        QVERIFY(udaIsHandle(s));
        QVERIFY(UdaCloseHandle(s));
        // The last open goes, and with it the table entry, so the id is unknown from here on.
        QVERIFY(UdaUnmountDBVol(&a.id));
        QVERIFY(udaFindVolume(&a.id) == nullptr);
        zwSetLastError(0);
        QCOMPARE(UdaCreateSession(&a.id), UDA_INVALID_HANDLE);
        QCOMPARE(zwGetLastError(), ERROR_FILE_NOT_FOUND);
    }

    void unknownVolumeId()
    {
        // An id that no mount handed out. The other arguments are well formed, so a failure can be
        // put down to the id.
        CEGUID id{1, 2, 3, 4};
        CEOIDINFOEX oidInfo{};
        PropList props(kAccessProps);
        const CEDBASEINFOEX info = describe("T", {}, kAccessProps);
        // One row per entry point. The results are BOOLs, OIDs and handles, so each is widened to
        // intptr_t to be compared in one loop with that entry's own failure value.
        struct Call {
            const char *name;
            std::function<intptr_t()> run;
            intptr_t failure;
        };
        const intptr_t invalid = intptr_t(UDA_INVALID_HANDLE);
        // The lambdas hold references to the locals above and must run before this function
        // returns.
        const std::vector<Call> calls = {
            {"UdaUnmountDBVol", [&] { return intptr_t(UdaUnmountDBVol(&id)); }, 0},
            {"UdaFlushDBVol", [&] { return intptr_t(UdaFlushDBVol(&id)); }, 0},
            {"UdaOidGetInfo", [&] { return intptr_t(UdaOidGetInfo(&id, 5, &oidInfo)); }, 0},
            {"UdaCreateDatabase", [&] { return intptr_t(UdaCreateDatabase(&id, &info, props.count(), props.data())); }, 0},
            {"UdaSetDatabaseInfo", [&] { return intptr_t(UdaSetDatabaseInfo(&id, 5, &info)); }, 0},
            {"UdaDeleteDatabase", [&] { return intptr_t(UdaDeleteDatabase(&id, 5)); }, 0},
            {"UdaCreateSession", [&] { return intptr_t(UdaCreateSession(&id)); }, invalid},
            {"UdaFindFirstDatabase", [&] { return intptr_t(UdaFindFirstDatabase(&id, 0)); }, invalid},
            {"UdaOpenExtractor", [&] { int c[] = {0}; return intptr_t(UdaOpenExtractor(nullptr, &id, 5, c, 1, 1)); }, invalid},
        };
        for (const Call &c : calls) {
            // Cleared for each call, as otherwise the error of the previous entry would satisfy
            // the check below.
            zwSetLastError(0);
            QVERIFY2(c.run() == c.failure, c.name);
            QVERIFY2(zwGetLastError() == ERROR_FILE_NOT_FOUND, c.name);
        }
        // Answers that need no volume.
        QCOMPARE(UdaSyncVolume(&id, 1), TRUE);
        // A block on the stack, which no provider allocated. Index 0 must therefore answer TRUE
        // for an unknown volume without really freeing it; an index without a provider and a null
        // id are refused.
        BYTE block[4];
        QCOMPARE(UdaFreeRecordBuffer(&id, 0, block), TRUE);
        QCOMPARE(UdaFreeRecordBuffer(&id, 1000, block), FALSE);
        QCOMPARE(UdaFreeRecordBuffer(nullptr, 0, block), FALSE);
    }

    void missingHandles()
    {
        BYTE buffer[8];
        DWORD n = 0;
        // Both forms of a missing handle, null and the invalid value, must be refused alike.
        const UDAHANDLE none[] = {nullptr, UDA_INVALID_HANDLE};
        for (UDAHANDLE h : none) {
            zwSetLastError(0);
            QCOMPARE(UdaStreamRead(h, buffer, 8, &n), FALSE);
            QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
            zwSetLastError(0);
            QCOMPARE(UdaStreamWrite(h, buffer, 8, &n), FALSE);
            QCOMPARE(UdaStreamSeek(h, 0, 0, &n), FALSE);
            QCOMPARE(UdaStreamSetSize(h, 0), FALSE);
            QCOMPARE(UdaStreamSaveChanges(h), FALSE);
            QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
            // The other handle entries refuse it as an invalid handle.
            zwSetLastError(0);
            QCOMPARE(UdaCloseHandle(h), FALSE);
            QCOMPARE(zwGetLastError(), ERROR_INVALID_HANDLE);
            QCOMPARE(UdaSeekDatabase(h, 2, 0, 0, nullptr), CEOID(0));
            DWORD flags = 7;
            QCOMPARE(UdaGetProviderFlags(h, &flags), FALSE);
            CEGUID id{};
            QCOMPARE(UdaGetHandleVolumeGuid(h, &id), FALSE);
            // The extractor's read and rewind answer a result code, 3 for a missing handle, where
            // the entries above answer FALSE or 0.
            QCOMPARE(UdaExtractorRead(h, buffer, 8, &n), 3);
            QCOMPARE(UdaExtractorRewind(h), 3);
            QCOMPARE(UdaCloseExtractor(h), FALSE);
        }
    }

    void databasesAndRecordsThroughTheInterface()
    {
        const QString file = path("records.edb");
        Mount m = mountVolume(file, EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        const CEOID t1 = createTable(&m.id, "First");
        const CEOID t2 = createTable(&m.id, "Second");
        QVERIFY(t1 && t2);

        UDAHANDLE e = UdaFindFirstDatabase(&m.id, 0);
        QVERIFY(udaIsHandle(e));
        std::vector<CEOID> seen;
        // OID 0 ends the enumeration. The tables come back in the order they were created.
        while (const CEOID oid = UdaFindNextDatabase(e, nullptr))
            seen.push_back(oid);
        QCOMPARE(seen, std::vector<CEOID>({t1, t2}));
        QVERIFY(UdaCloseHandle(e));

        CEOIDINFOEX oi{};
        oi.wVersion = 2;
        QVERIFY(UdaOidGetInfo(&m.id, t2, &oi));
        QCOMPARE(QString::fromStdU16String(oi.infDatabase.szDbaseName), QString("Second"));

        UDAHANDLE session = UdaCreateSession(&m.id);
        QVERIFY(udaIsHandle(session));
        // Zero with a name opens the table by name, and the call writes the OID it found back into
        // this variable. The stream test does the reverse, with an OID and a null name.
        CEOID oid = 0;
        UDAHANDLE db = UdaOpenDatabase(session, &m.id, &oid, u"First", nullptr, 0, nullptr);
        QVERIFY(udaIsHandle(db));
        QCOMPARE(oid, t1);
        CEGUID handleId{};
        QVERIFY(UdaGetHandleVolumeGuid(db, &handleId));
        QVERIFY(std::memcmp(&handleId, &m.id, sizeof m.id) == 0);

        DWORD flags = 0;
        QVERIFY(UdaGetProviderFlags(db, &flags));
        QCOMPARE(flags & 1, DWORD(1)); // the own provider hands out its buffers
        int index = -1;
        QVERIFY(UdaGetProviderIndex(db, &index));
        // Index 0 means the storage provider itself; pluggable providers count from 1. The same
        // index goes to UdaFreeRecordBuffer below, to give the buffer back to the side that made
        // it.
        QCOMPARE(index, 0);

        // The transaction belongs to the session, and it covers the write on db because db was
        // opened with that session.
        QVERIFY(UdaBeginTransaction(session, 1));
        CEPROPVAL values[2] = {};
        values[0].propid = MakePropID(1, CEVT_LPWSTR);
        // The field takes a non-const pointer, hence the cast; the literal must not be written
        // through it.
        values[0].val.lpwstr = const_cast<char16_t *>(u"Ada");
        values[1].propid = MakePropID(2, CEVT_I4);
        values[1].val.lVal = 12345;
        // A record OID of 0 asks for a new record, whose OID is the answer.
        const CEOID rec = UdaWriteRecordProps(db, 0, 2, values);
        QVERIFY(rec != 0);
        QVERIFY(UdaEndTransaction(session, TRUE));

        // The seek sets the current row, and the read that follows takes no OID because it works
        // on that row.
        QCOMPARE(UdaSeekDatabase(db, 2, 0, 0, nullptr), rec);
        WORD count = 0;
        // Starting from null and size 0 leaves the allocation to the provider. The caller then
        // owes it an UdaFreeRecordBuffer.
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        QCOMPARE(UdaReadRecordProps(db, 0, &count, nullptr, &buffer, &size, nullptr), rec);
        QCOMPARE(count, WORD(2));
        // The buffer starts with one CEPROPVAL per column, in column order. Both values must be
        // compared before the buffer is freed.
        const CEPROPVAL *read = reinterpret_cast<const CEPROPVAL *>(buffer);
        QCOMPARE(QString::fromStdU16String(read[0].val.lpwstr), QString("Ada"));
        QCOMPARE(read[1].val.lVal, LONG(12345));
        QVERIFY(UdaFreeRecordBuffer(&m.id, 0, buffer));

        BY_HANDLE_DB_INFORMATION bi{};
        QVERIFY(UdaGetDBInformationByHandle(db, &bi));
        QCOMPARE(bi.oidDbase, t1);
        WORD props = 0;
        // The null arguments leave out the details, so just the number of properties comes back.
        QVERIFY(UdaGetDatabaseProps(db, &props, nullptr, nullptr));
        QCOMPARE(props, WORD(2));

        QVERIFY(UdaDeleteRecord(db, rec));
        // The table is empty again, so the seek finds no row: it answers 0 and sets ERROR_SEEK.
        QCOMPARE(UdaSeekDatabase(db, 2, 0, 0, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        // No pluggable provider serves these names.
        QCOMPARE(UdaDeleteRelated(session, 0, u"First", rec), FALSE);

        // Opening a database that is not there fails with the provider's error.
        CEOID none = 0;
        zwSetLastError(0);
        QCOMPARE(UdaOpenDatabase(session, &m.id, &none, u"Missing", nullptr, 0, nullptr), UDA_INVALID_HANDLE);
        QVERIFY(zwGetLastError() != 0);

        // Handles are closed before the unmount, since an open handle keeps a reference to its
        // volume. The other table is deleted by OID through the volume, without a session.
        QVERIFY(UdaCloseHandle(db));
        QVERIFY(UdaCloseHandle(session));
        QVERIFY(UdaDeleteDatabase(&m.id, t2));
        QVERIFY(UdaFlushDBVol(&m.id));
        QVERIFY(UdaSyncVolume(&m.id, 1));
        QVERIFY(UdaUnmountDBVol(&m.id));
        // Looks into the file with SQL after the unmount, past the interface, to see that the
        // deletion reached the disk.
        QCOMPARE(shell(file, {"SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"}).contains("Second"),
                 false);
        QCOMPARE(shell(file, {"PRAGMA integrity_check"}), QString("ok"));
    }

    void streamsOnTheCurrentRow()
    {
        Mount m = mountVolume(path("streams.edb"), EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        const std::vector<Prop> props = {{"Name", CEVT_LPWSTR}, {"Data", CEVT_STREAM}};
        PropList list(props);
        const CEDBASEINFOEX info = describe("Blobs", {}, props);
        const CEOID table = UdaCreateDatabase(&m.id, &info, list.count(), list.data());
        QVERIFY(table);
        UDAHANDLE session = UdaCreateSession(&m.id);
        // The OID is already known, so the table is opened by it and the name stays null.
        CEOID oid = table;
        UDAHANDLE db = UdaOpenDatabase(session, &m.id, &oid, nullptr, nullptr, 0, nullptr);
        BYTE bytes[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
        CEPROPVAL v[2] = {};
        v[0].propid = MakePropID(1, CEVT_LPWSTR);
        v[0].val.lpwstr = const_cast<char16_t *>(u"x");
        v[1].propid = MakePropID(2, CEVT_STREAM);
        // The blob holds a length and a pointer to bytes, so the array must live until the write
        // is done.
        v[1].val.blob = {10, bytes};
        const CEOID rec = UdaWriteRecordProps(db, 0, 2, v);
        QVERIFY(rec);
        // Sets the new record as the current row; the stream opened next belongs to that row.
        QCOMPARE(UdaSeekDatabase(db, 1, rec, 0, nullptr), rec);

        UDAHANDLE stream = UdaOpenStream(db, MakePropID(2, CEVT_STREAM), 0x40000000);
        QVERIFY(udaIsHandle(stream));
        BYTE got[100] = {};
        DWORD n = 0;
        // Asking for more than there is succeeds: of the 100 bytes wanted, 10 arrive. The next
        // read, at the end, succeeds too, with a count of 0.
        QVERIFY(UdaStreamRead(stream, got, 100, &n));
        QCOMPARE(n, DWORD(10));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(got), 10), QByteArray("0123456789"));
        QVERIFY(UdaStreamRead(stream, got, 100, &n));
        QCOMPARE(n, DWORD(0));
        DWORD position = 0;
        // Offset 2 from the start. The two bytes written there replace "23", so "0123456789"
        // becomes "01ab456789".
        QVERIFY(UdaStreamSeek(stream, 2, 0, &position));
        QVERIFY(UdaStreamWrite(stream, reinterpret_cast<const BYTE *>("ab"), 2, &n));
        QCOMPARE(n, DWORD(2));
        QVERIFY(UdaStreamSaveChanges(stream));
        // Resizing is refused, and the value keeps its ten bytes, as the last check of this test
        // shows.
        QCOMPARE(UdaStreamSetSize(stream, 4), FALSE);
        QVERIFY(UdaCloseHandle(stream));
        // A property the database does not have.
        QCOMPARE(UdaOpenStream(db, MakePropID(9, CEVT_STREAM), 0), UDA_INVALID_HANDLE);
        QVERIFY(UdaCloseHandle(db));
        QVERIFY(UdaCloseHandle(session));
        QVERIFY(UdaUnmountDBVol(&m.id));
        // SQLite's hex() answers in upper case, so the expected text is raised too; it starts with
        // 30316162, the bytes of "01ab".
        QCOMPARE(shell(path("streams.edb"), {"SELECT hex(Data) FROM Blobs"}), QString(QByteArray("01ab456789").toHex().toUpper()));
    }

    void handleOwnersCloseTheirHandles()
    {
        Mount m = mountVolume(path("owners.edb"), EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        zepCUdaVolume *volume = udaFindVolume(&m.id);
        QVERIFY(volume);
        // The volume's own references are taken as the base, so the checks below count just what
        // the handles add.
        const int refs = volume->RefCount();
        {
            zepCUdaHandleHolder holder;
            holder.Attach(UdaCreateSession(&m.id));
            QVERIFY(udaIsHandle(holder.Get()));
            QCOMPARE(volume->RefCount(), refs + 1); // the handle keeps its volume
            // The second session exists before the holder lets go of the first, so the count rises
            // to refs + 2 for a moment and is back at refs + 1 when Attach returns.
            holder.Attach(UdaCreateSession(&m.id)); // closes the first
            QCOMPARE(volume->RefCount(), refs + 1);
        }
        QCOMPARE(volume->RefCount(), refs);
        {
            // Made on the heap, as the object deletes itself when its last reference goes. That
            // closes the session handle, which the volume's count shows afterwards.
            auto *cursor = new zepCUDSHandle(UdaCreateSession(&m.id));
            cursor->AddRef();
            QVERIFY(cursor->IsIdle());
            cursor->SetIdle(false);
            QVERIFY(!cursor->IsIdle());
            QCOMPARE(volume->RefCount(), refs + 1);
            cursor->Release();
        }
        QCOMPARE(volume->RefCount(), refs);
        QVERIFY(UdaUnmountDBVol(&m.id));
    }

    void refHolderCounts()
    {
        // A new context starts without a reference; the first holder brings the count to 1.
        auto *c = new CountingContext;
        CountingContext::destroyed = 0;
        {
            zepCRefHolder<zepCUdaContext> a(c);
            QCOMPARE(c->RefCount(), 1);
            zepCRefHolder<zepCUdaContext> b(a);
            QCOMPARE(c->RefCount(), 2);
            b = c; // assigning the held object keeps it
            QCOMPARE(c->RefCount(), 2);
            b.Release();
            QVERIFY(b.Get() == nullptr);
            // Detach hands the reference over without dropping it, and Attach below takes it
            // without adding one. The count stays 1, so the end of the scope destroys the object
            // exactly once.
            zepCUdaContext *raw = a.Detach();
            QCOMPARE(raw->RefCount(), 1);
            b.Attach(raw);
        }
        QCOMPARE(CountingContext::destroyed, 1);

        auto *d = new CountingContext;
        // Two references by hand, so that the first UdaReleaseContext leaves the object alive to
        // be looked at. It calls Shutdown and takes the count from 2 to 1; the second destroys the
        // object, and d must not be used after it.
        d->AddRef();
        d->AddRef();
        CountingContext::shutdowns = 0;
        QCOMPARE(UdaReleaseContext(d), TRUE);
        QCOMPARE(CountingContext::shutdowns, 1);
        QCOMPARE(d->RefCount(), 1);
        QCOMPARE(UdaReleaseContext(d), TRUE);
        // Two, because the counter was not reset after the first object.
        QCOMPARE(CountingContext::destroyed, 2);
        QCOMPARE(UdaReleaseContext(nullptr), TRUE);
    }

    void contextLoads()
    {
        zepCEdbContext own;
        // The module handle tells the state: 0 before a load or after a failed one, -1 once the
        // own provider is loaded, which has no library behind it.
        QCOMPARE(own.ModuleHandle(), intptr_t(0));
        QVERIFY(own.Load(1));
        QCOMPARE(own.ModuleHandle(), intptr_t(-1));
        const EdbFunctionTable *f = own.GetFunctionTable();
        QVERIFY(f->MountDBVol && f->CreateSession && f->SeekDatabase && f->FreeRecordBuffer && f->GetProviderFlags &&
                f->SyncVolume);
        // Samples of the slots without a function, which must stay null.
        QVERIFY(!f->unused5[0] && !f->unused11 && !f->unused34[16]);
        // A loaded context loads once, whatever is asked the second time.
        QVERIFY(own.Load(0));
        QCOMPARE(own.ModuleHandle(), intptr_t(-1));

        zepCEdbContext engine;
        // A fresh context asked for the engine fails to load. Its function table can still be
        // fetched, but the entries in it are null.
        QVERIFY(!engine.Load(0));
        QCOMPARE(engine.ModuleHandle(), intptr_t(0));
        QVERIFY(engine.GetFunctionTable()->MountDBVol == nullptr);

        const int before = zepCEdbContext::CreatedCount();
        QVERIFY(zepCEdbContext::Create(false) == nullptr);
        zepCEdbContext *made = zepCEdbContext::Create(true);
        QVERIFY(made);
        QCOMPARE(made->RefCount(), 1); // the context list's reference
        // Both calls of Create count, also the one that answered null.
        QCOMPARE(zepCEdbContext::CreatedCount(), before + 2);
    }

    void suppliedContextIsUsedAsItIs()
    {
        // A volume without sidecar would need the engine, but a caller's own
        // context decides.
        const QString file = path("supplied.edb");
        // The same setup as the "no sidecar, open always" row, where the mount is refused with
        // ERROR_ACCESS_DENIED.
        makeVolume(file);
        QVERIFY(QFile::remove(file + ".meta"));
        zepCRefHolder<zepCEdbContext> own(new zepCEdbContext);
        // The context must be loaded before the mount, which takes it as it comes.
        QVERIFY(own->Load(1));
        const std::u16string name = file.toStdU16String();
        CEGUID id{};
        const int contexts = zepCEdbContext::CreatedCount();
        QVERIFY(UdaMountDBVolWithProviders(own, &id, name.c_str(), nullptr, EDB_OPEN_ALWAYS));
        QCOMPARE(zepCEdbContext::CreatedCount(), contexts);
        QVERIFY(udaFindVolume(&id)->GetContext() == own.Get());
        QVERIFY(UdaUnmountDBVol(&id));
        // The unmount has given back what the mount held, so the holder's reference alone is left.
        QCOMPARE(own->RefCount(), 1);
    }

    void plainMount()
    {
        const QString file = path("plain.edb");
        const std::u16string name = file.toStdU16String();
        CEGUID id{};
        QVERIFY(UdaMountDBVol(&id, name.c_str(), nullptr, EDB_CREATE_ALWAYS));
        QVERIFY(createTable(&id, "T") != 0);
        QVERIFY(UdaUnmountDBVol(&id));
        QVERIFY(udaFindVolume(&id) == nullptr);
        zwSetLastError(0);
        // A missing path is refused as a bad parameter; the flags are ordinary ones, so they are
        // not the cause.
        QCOMPARE(UdaMountDBVol(&id, nullptr, nullptr, 4), FALSE);
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
    }
};

ZW_TEST(TestUdaAccess)
#include "tst_udaAccess.moc"
