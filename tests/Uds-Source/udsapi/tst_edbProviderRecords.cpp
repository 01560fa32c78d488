// Own EDB provider rows: inserts, updates and deletes with the unique check,
// reads into property values, the next-rowid memory, transactions and the
// current position; a randomised run against an in-memory model; files
// judged by the stock sqlite3 shell.
#include "zwtest.h"

#include "edbProviderRecords.h"
#include "edbProviderStreams.h"
#include "edbMlang.h"
#include "edbTestVolume.h"

#include <sqlite3.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace edbtest;

namespace {

// Places: Name (string, unique), Zip (I4), Visited (FILETIME), Score (R8),
// Photo (blob), Id (record id); sort orders: Name unique, Zip.
const std::vector<Prop> kProps = {{"Name", CEVT_LPWSTR}, {"Zip", CEVT_I4}, {"Visited", CEVT_FILETIME},
                                  {"Score", CEVT_R8}, {"Photo", CEVT_BLOB}, {"Id", CEVT_RECID}};

// Ordinals count from 1, while the arrays read back are indexed from 0, so ordinal 1 is r[0]. The
// value borrows the string, which must stay alive until the call that takes it has returned.
CEPROPVAL str(int ordinal, const char16_t *s)
{
    CEPROPVAL v{};
    v.propid = MakePropID(WORD(ordinal), CEVT_LPWSTR);
    v.val.lpwstr = const_cast<char16_t *>(s);
    return v;
}

CEPROPVAL i4(int ordinal, int32_t n)
{
    CEPROPVAL v{};
    v.propid = MakePropID(WORD(ordinal), CEVT_I4);
    v.val.lVal = n;
    return v;
}

// A value without content. CEDB_PROPDELETE in a write asks for NULL, and CEDB_PROPNOTFOUND in a
// seek key stands for a NULL key.
CEPROPVAL flagged(int ordinal, WORD type, WORD flags)
{
    CEPROPVAL v{};
    v.propid = MakePropID(WORD(ordinal), type);
    v.wFlags = flags;
    return v;
}

// One mounted volume with a session and a handle on Places. Nothing is released by itself: a test
// calls close(), and can then hand path to the shell or open the same file again.
struct Volume {
    CEGUID id{};
    EDBHANDLE session = EDB_INVALID_HANDLE;
    EDBHANDLE db = EDB_INVALID_HANDLE;
    // The OID of Places, from which the OIDs of its rows follow: (oid - 1) << 22 with the rowid in
    // the low 22 bits.
    CEOID oid = 0;
    QString path;

    // Mounts the file and opens Places by name, in rowid order unless a sort order is given.
    // Places is created when the mode is EDB_CREATE_ALWAYS; with another mode it must be in the
    // file already.
    bool open(const QString &file, DWORD mode = EDB_CREATE_ALWAYS, const SORTORDERSPECEX *sort = nullptr)
    {
        path = file;
        const std::u16string name = file.toStdU16String();
        if (!EdbMountDBVol(&id, name.c_str(), nullptr, mode))
            return false;
        // The copy flag is masked out first, so that creating a volume is recognised in both read
        // modes.
        if ((mode & ~DWORD(EDB_MOUNT_COPY_RECORDS)) == EDB_CREATE_ALWAYS) {
            PropList props(kProps);
            // Property 1 gets the first sort order with the flag 0x200, which makes it unique, and
            // property 2 gets a plain one. They are stored as IX_Places0 and IX_Places1.
            const CEDBASEINFOEX info = describe("Places", {{{1}, 0x200}, {{2}}}, kProps);
            oid = EdbCreateDatabase(&id, &info, props.count(), props.data());
        }
        session = EdbCreateSession(&id);
        const std::u16string table = u"Places";
        // Zero here means that the name selects the table. The OID found is written back and kept
        // for building row OIDs.
        CEOID o = 0;
        db = EdbOpenDatabase(session, &id, &o, table.c_str(), sort, 0, nullptr);
        oid = o;
        return db != EDB_INVALID_HANDLE;
    }
    // Goes from the inside out: the database handle, its session, then the volume. The tests look
    // at the file with the shell or a hash after this.
    void close()
    {
        EdbCloseHandle(db);
        EdbCloseHandle(session);
        EdbUnmountDBVol(&id);
    }
    // A rec of 0 inserts a row, another value updates the row with that OID. Returns the OID of
    // the row, or 0 with the reason in the last error.
    CEOID write(CEOID rec, std::vector<CEPROPVAL> values)
    {
        // Clears what an earlier call left behind, so that an error checked after the write comes
        // from this write.
        zwSetLastError(0);
        return EdbWriteRecordProps(db, rec, WORD(values.size()), values.data());
    }
    // Reads the row at rec; the caller frees the array.
    CEPROPVAL *read(CEOID rec, EDBHANDLE on = nullptr)
    {
        // A caller may name another handle, such as one on an index. The seek moves the current
        // position of the handle used, which later relative seeks start from.
        EDBHANDLE h = on ? on : db;
        if (EdbSeekDatabase(h, EDB_SEEK_OID, rec, 0, nullptr) != rec)
            return nullptr;
        WORD count = 0;
        LPBYTE buf = nullptr;
        DWORD size = 0;
        // With buf null the provider supplies the array, which goes back through
        // EdbFreeRecordBuffer. Outside copy mode it has an entry for each property in ordinal
        // order, with absent values flagged.
        if (!EdbReadRecordProps(h, 0, &count, nullptr, &buf, &size, nullptr))
            return nullptr;
        return reinterpret_cast<CEPROPVAL *>(buf);
    }
    int count() { return shell(path, {"SELECT count(*) FROM Places"}).toInt(); }
    // Another handle on Places in the order of one property (1 Name, 2 Zip).
    EDBHANDLE byIndex(CEPROPID prop, DWORD flags = 0)
    {
        // The table is selected by its OID, the name being null. The handle has a position of its
        // own, apart from db, and the caller closes it.
        SORTORDERSPECEX spec{};
        spec.wNumProps = 1;
        spec.rgPropID[0] = prop;
        CEOID o = oid;
        return EdbOpenDatabase(session, &id, &o, nullptr, &spec, flags, nullptr);
    }
};

// The tags (Name) of the rows a first seek and its continuations (none for
// then 0) reach.
QStringList walk(EDBHANDLE h, DWORD kind, uintptr_t value, WORD count, DWORD then)
{
    QStringList tags;
    // EDB_SEEK_CURRENT is given a distance of 1, the other continuations take no value. With then
    // at 0 the loop ends after the first hit and leaves the handle standing on it.
    for (CEOID at = EdbSeekDatabase(h, kind, value, count, nullptr); at;
         at = then ? EdbSeekDatabase(h, then, then == EDB_SEEK_CURRENT ? 1 : 0, 0, nullptr) : 0) {
        WORD n = 0;
        LPBYTE buf = nullptr;
        // The macros of Qt Test return without a value and do not fit here. A failed read, or one
        // that delivers another row than the seek, becomes a tag that no expected list contains.
        if (EdbReadRecordProps(h, 0, &n, nullptr, &buf, nullptr, nullptr) != at)
            return {"<read failed>"};
        tags << QString::fromUtf16(reinterpret_cast<CEPROPVAL *>(buf)[0].val.lpwstr);
        EdbFreeRecordBuffer(buf);
    }
    // A walk that ran out, or found nothing, must end with ERROR_SEEK. Another error is added as a
    // tag and so fails the caller's comparison. After a single hit there is no such error to
    // check.
    if ((then || tags.isEmpty()) && zwGetLastError() != ERROR_SEEK)
        tags << QString("<error %1>").arg(zwGetLastError());
    return tags;
}

// A copy-mode read in the two calls callers make: the size, then the row
// into a buffer of that size (8-byte aligned).
struct CopyRead {
    // Stays 0 when one of the two calls fails, which is what ends a loop over copyRead.
    CEOID oid = 0;
    WORD count = 0;
    DWORD size = 0;
    // Elements of 8 bytes give the block the alignment that the CEPROPVAL entries at its start
    // need.
    std::vector<quint64> block;
    const CEPROPVAL *values() const { return reinterpret_cast<const CEPROPVAL *>(block.data()); }
    // Tells whether a value points into the caller's own block and not into memory of the
    // provider. The end of the block counts as outside.
    bool inBlock(const void *p) const
    {
        auto *b = reinterpret_cast<const char *>(block.data());
        auto *c = static_cast<const char *>(p);
        return c >= b && c < b + block.size() * 8;
    }
};

// Without ids every value present is asked for. The values of the result point into its block, so
// they can be used as long as the CopyRead itself exists.
CopyRead copyRead(EDBHANDLE h, std::vector<CEPROPID> ids = {})
{
    CopyRead r;
    WORD count = WORD(ids.size());
    LPBYTE buf = nullptr;
    // With a null buffer the call just reports the size. A failure, as at the end of a walk,
    // returns the empty result with OID 0.
    if (!EdbReadRecordProps(h, 0, &count, ids.empty() ? nullptr : ids.data(), &buf, &r.size, nullptr) || !r.size)
        return r;
    // Rounds up to whole elements: a size of 100 bytes gives (100 + 7) / 8 = 13 elements, which
    // are 104 bytes.
    r.block.assign((r.size + 7) / 8, 0);
    buf = reinterpret_cast<LPBYTE>(r.block.data());
    // The count goes in as the number of ids and comes out as the number of entries, so it is set
    // again before the second call.
    count = WORD(ids.size());
    r.oid = EdbReadRecordProps(h, 0, &count, ids.empty() ? nullptr : ids.data(), &buf, &r.size, nullptr);
    r.count = count;
    return r;
}

// Gives NULL a text of its own, because an empty string is a different stored value and must not
// look the same.
QString text(const CEPROPVAL &v)
{
    return (v.wFlags & CEDB_PROPNOTFOUND) ? QString("<null>") : QString::fromUtf16(v.val.lpwstr);
}

} // namespace

// The tests share one temporary folder and keep apart by file name. Where a data-driven test uses
// a name again, EDB_CREATE_ALWAYS starts the volume afresh for each data row.
class TestEdbProviderRecords : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void insertAndReadBack()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("rw.edb")));
        QVERIFY(!QFile::exists(v.path)); // still in memory
        CEPROPVAL photo{};
        photo.propid = MakePropID(5, CEVT_BLOB);
        const char bytes[] = "\x01\x02\x03";
        // The count leaves out the zero byte that ends the literal.
        photo.val.blob.dwCount = 3;
        photo.val.blob.lpb = reinterpret_cast<LPBYTE>(const_cast<char *>(bytes));
        CEPROPVAL visited{};
        visited.propid = MakePropID(3, CEVT_FILETIME);
        // The low half comes first in the structure. In the file the two halves are one integer,
        // 0x0123456789ABCDEF, which the shell prints below as 81985529216486895.
        visited.val.filetime = {0x89ABCDEF, 0x01234567};
        CEPROPVAL score{};
        score.propid = MakePropID(4, CEVT_R8);
        score.val.dblVal = 2.5;
        // The values are in ordinal order, as a write needs them. Property 6 is left out, and the
        // provider fills in a record id by itself.
        const CEOID first = v.write(0, {str(1, u"ab"), i4(2, 0), visited, score, photo});
        // For the first row the rowid part is 1, and the bits above it hold the number of the
        // database less one.
        QCOMPARE(first, CEOID(((v.oid - 1) << 22) | 1));
        QVERIFY(QFile::exists(v.path)); // the first write put the volume on disk
        // An empty string is a value: it is stored as a lone terminator, 0000 in the shell output,
        // whereas the missing name of the third row is NULL.
        const CEOID second = v.write(0, {str(1, u""), i4(2, -7)});
        QCOMPARE(second & 0x3FFFFF, CEOID(2));
        // Values given as deleted are stored as NULL, like values not given,
        // also right after a row that had them.
        const CEOID third = v.write(0, {visited, score, photo});
        // If the values bound for the third row were left in place, its time, score and photo
        // would turn up here again.
        const CEOID fourth = v.write(0, {str(1, u"c"), flagged(3, CEVT_FILETIME, CEDB_PROPDELETE),
                                         flagged(4, CEVT_R8, CEDB_PROPDELETE), flagged(5, CEVT_BLOB, CEDB_PROPDELETE)});
        QCOMPARE(fourth & 0x3FFFFF, CEOID(4));

        CEPROPVAL *r = v.read(first);
        QVERIFY(r);
        QCOMPARE(text(r[0]), QString("ab"));
        QCOMPARE(r[0].val.lpwstr[2], char16_t(0)); // the stored terminator
        // The provider hands out a pointer to the text itself, which has to be even to be read as
        // 16-bit units.
        QCOMPARE(reinterpret_cast<uintptr_t>(r[0].val.lpwstr) % 2, uintptr_t(0));
        QCOMPARE(r[1].val.lVal, 0);
        QCOMPARE(r[2].val.filetime.dwHighDateTime, DWORD(0x01234567));
        QCOMPARE(r[2].val.filetime.dwLowDateTime, DWORD(0x89ABCDEF));
        QCOMPARE(r[3].val.dblVal, 2.5);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(r[4].val.blob.lpb), int(r[4].val.blob.dwCount)), QByteArray("\x01\x02\x03"));
        // The id was not given in the write, so its 16 bytes were made by the provider.
        QCOMPARE(r[5].val.blob.dwCount, DWORD(16)); // a fresh record id
        QCOMPARE(r[5].propid, MakePropID(6, CEVT_RECID));
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
        r = v.read(second);
        QCOMPARE(text(r[0]), QString(""));
        QCOMPARE(r[1].val.lVal, -7);
        // The indexes 2, 3 and 4 are the ordinals 3, 4 and 5: Visited, Score and Photo.
        for (int p : {2, 3, 4})
            QCOMPARE(r[p].wFlags, WORD(CEDB_PROPNOTFOUND)); // never written
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
        QVERIFY(third);
        r = v.read(fourth);
        QVERIFY(r);
        QCOMPARE(text(r[0]), QString("c"));
        for (int p : {1, 2, 3, 4})
            QCOMPARE(r[p].wFlags, WORD(CEDB_PROPNOTFOUND));
        QCOMPARE(r[5].val.blob.dwCount, DWORD(16));
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
        v.close();

        // The stored forms, as the stock shell sees them.
        QCOMPARE(shell(v.path, {"SELECT hex(Name), typeof(Zip), Zip, typeof(Visited), Visited, length(Id) "
                                "FROM Places ORDER BY rowid"}),
                 QString("610062000000|integer|0|integer|81985529216486895|16\n0000|integer|-7|null||16\n"
                         "|null||integer|81985529216486895|16\n63000000|null||null||16"));
        // Also compares the indexes with the table, so an index entry that was lost or left over
        // would show here.
        QCOMPARE(shell(v.path, {"PRAGMA integrity_check"}), QString("ok"));
    }

    // Follows the unique key on Name through inserts, updates and NULL keys. A refused write must
    // change nothing, which the rows left at the end prove.
    void uniqueSortOrders()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("unique.edb")));
        const CEOID a = v.write(0, {str(1, u"Berlin"), i4(2, 10115)});
        QVERIFY(a);
        // The volume is closed before the hash is taken, so that the file is complete. The hash at
        // the end must differ from it, since writes that succeed follow.
        const QByteArray before = [&] { v.close(); return md5(v.path); }();
        QVERIFY(v.open(v.path, EDB_OPEN_EXISTING));
        // The values differ in Zip, but the key on Name is taken, so the whole row is refused.
        QCOMPARE(v.write(0, {str(1, u"Berlin"), i4(2, 1)}), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_ALREADY_EXISTS);
        // Its own unique key unchanged: fine.
        QCOMPARE(v.write(a, {str(1, u"Berlin"), i4(2, 10117)}), a);
        const CEOID b = v.write(0, {str(1, u"Bonn")});
        QVERIFY(b);
        // An update is checked like an insert. Bonn keeps its name and its NULL Zip, which is the
        // dash in the final list.
        QCOMPARE(v.write(b, {str(1, u"Berlin")}), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_ALREADY_EXISTS);
        // Two rows whose unique key is NULL conflict.
        QVERIFY(v.write(0, {i4(2, 5)}));
        // A unique index of SQLite accepts several NULL keys. This conflict therefore has to come
        // from the provider's own check and would be lost if the index were left to decide.
        QCOMPARE(v.write(0, {i4(2, 6)}), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_ALREADY_EXISTS);
        v.close();
        // Three rows remain in rowid order: Berlin with the updated 10117, Bonn without a Zip, and
        // the row without a name. None of the refused writes left a row.
        QCOMPARE(shell(v.path, {"SELECT group_concat(z) FROM (SELECT coalesce(Zip, '-') AS z FROM Places ORDER BY rowid)"}), QString("10117,-,5"));
        QCOMPARE(shell(v.path, {"PRAGMA integrity_check"}), QString("ok"));
        QVERIFY(md5(v.path) != before);
    }

    // Shows which rowid an insert takes after deletes, within a transaction and after its end.
    void nextRowidMemory()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("rowid.edb")));
        const std::u16string names[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(v.write(0, {str(1, names[i].c_str())}) & 0x3FFFFF, CEOID(i + 1));
        // Rows 5 and 4 go inside the transaction, so the highest one left is 3. The insert still
        // gets 6, because the next rowid is remembered until the transaction ends.
        QVERIFY(EdbBeginTransaction(v.session, 0));
        QVERIFY(EdbDeleteRecord(v.db, ((v.oid - 1) << 22) | 5));
        QVERIFY(EdbDeleteRecord(v.db, ((v.oid - 1) << 22) | 4));
        // Inside the transaction the deleted rowids are not reused.
        QCOMPARE(v.write(0, {str(1, names[5].c_str())}) & 0x3FFFFF, CEOID(6));
        QVERIFY(EdbEndTransaction(v.session, TRUE));
        // With 6 gone as well, the highest rowid is 3. The memory ended with the commit, so the
        // next insert gets 3 + 1 = 4.
        QVERIFY(EdbDeleteRecord(v.db, ((v.oid - 1) << 22) | 6));
        QCOMPARE(v.write(0, {str(1, names[6].c_str())}) & 0x3FFFFF, CEOID(4));
        // Row 99 does not exist. A delete reports this as -10000 and an update as -10001, so the
        // two codes must be kept apart.
        QVERIFY(!EdbDeleteRecord(v.db, ((v.oid - 1) << 22) | 99));
        QCOMPARE(zwGetLastError(), -10000);
        QCOMPARE(v.write(((v.oid - 1) << 22) | 99, {i4(2, 1)}), CEOID(0));
        QCOMPARE(zwGetLastError(), -10001);
        v.close();
    }

    void updatesAndFlags()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("update.edb")));
        const CEOID a = v.write(0, {str(1, u"x"), i4(2, 3)});
        CEPROPVAL *r = v.read(a);
        // A copy of the id, because the buffer it lies in is released on the next line.
        QByteArray id(reinterpret_cast<char *>(r[5].val.blob.lpb), 16);
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
        // Deleted value: NULL; a deleted record id gets a fresh one.
        QCOMPARE(v.write(a, {flagged(2, CEVT_I4, CEDB_PROPDELETE), flagged(6, CEVT_RECID, CEDB_PROPDELETE)}), a);
        r = v.read(a);
        QCOMPARE(r[1].wFlags, WORD(CEDB_PROPNOTFOUND));
        QCOMPARE(text(r[0]), QString("x"));
        // Deleting the record id cannot leave it NULL: the row gets 16 new bytes, which must
        // differ from the old ones.
        QVERIFY(QByteArray(reinterpret_cast<char *>(r[5].val.blob.lpb), 16) != id);
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
        // Values out of ordinal order: only the first is taken.
        const CEOID b = v.write(0, {i4(2, 44), str(1, u"late")});
        r = v.read(b);
        // The write names ordinal 2 and then ordinal 1. The step back ends the taking of values,
        // so Zip is stored and Name stays NULL, without an error.
        QCOMPARE(r[1].val.lVal, 44);
        QCOMPARE(text(r[0]), QString("<null>"));
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
        v.close();
    }

    // An array that was read belongs to its reader. It must keep its values while the handle moves
    // on, and even after the volume is unmounted.
    void valueArrayOutlivesTheRow()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("hold.edb")));
        const CEOID a = v.write(0, {str(1, u"first row"), i4(2, 1)});
        const CEOID b = v.write(0, {str(1, u"second row"), i4(2, 2)});
        CEPROPVAL *held = v.read(a);
        QVERIFY(held);
        CEPROPVAL *other = v.read(b); // the handle moved on
        QCOMPARE(text(held[0]), QString("first row"));
        QCOMPARE(text(other[0]), QString("second row"));
        // Asking for one property still returns every one.
        WORD count = 1;
        // Outside copy mode the list of ids does not narrow the result. The count comes back as
        // the number of properties, so entries can be found by ordinal less one.
        const CEPROPID ids[1] = {MakePropID(2, CEVT_I4)};
        LPBYTE buf = nullptr;
        DWORD size = 0;
        QCOMPARE(EdbReadRecordProps(v.db, 0, &count, ids, &buf, &size, nullptr), b);
        QCOMPARE(count, WORD(kProps.size()));
        EdbFreeRecordBuffer(buf);
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(other));
        v.close(); // the held array survives its handle
        QCOMPARE(text(held[0]), QString("first row"));
        // The release needs neither a handle nor a mounted volume, so the array can be given back
        // this late.
        EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(held));
    }

    void transactions()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("tx.edb")));
        QVERIFY(v.write(0, {str(1, u"kept")}));
        QVERIFY(EdbBeginTransaction(v.session, 0));
        // Transactions do not nest. The second begin is refused and leaves the first one open,
        // which the rollback below still ends.
        QVERIFY(!EdbBeginTransaction(v.session, 0));
        QCOMPARE(zwGetLastError(), -10001);
        QVERIFY(v.write(0, {str(1, u"rolled back")}));
        // FALSE rolls back, so the row written just before must be missing from the file.
        QVERIFY(EdbEndTransaction(v.session, FALSE));
        // No transaction is open any more, and ending one is an error even with TRUE.
        QVERIFY(!EdbEndTransaction(v.session, TRUE));
        QCOMPARE(zwGetLastError(), -10001);
        v.close();
        // The expected text is "kept" in UTF-16 with its terminator. The blank in the literal is
        // there for the eye and is removed before comparing.
        QCOMPARE(shell(v.path, {"SELECT group_concat(hex(Name)) FROM Places"}), QString("6B0065007000740000 00").remove(' '));
    }

    void seeks()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("seek.edb")));
        // On an empty table the seek to the beginning is a valid request without a result. The
        // seek to the end, two lines on, reports a wrong parameter instead.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_BEGINNING, 0, 0, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_END, 0, 0, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        const std::u16string names[] = {u"delta", u"alpha", u"charlie", u"bravo", u"echo"};
        std::vector<CEOID> oids;
        // Zip becomes 0, 1, 0, 1, 0, so rows 2 and 4 share the key 1 and the others the key 0.
        for (int i = 0; i < 5; ++i)
            oids.push_back(v.write(0, {str(1, names[i].c_str()), i4(2, i % 2)}));
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_BEGINNING, 0, 0, nullptr), oids[0]);
        // Without a sort order the handle goes by rowid, which is the order of insertion. Two
        // steps from the first row reach the third.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_CURRENT, 2, 0, nullptr), oids[2]);
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_BEGINNING, 4, 0, nullptr), oids[4]);
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_CURRENT, 1, 0, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        // Adding 1 << 22 changes the database part of the OID and leaves the rowid as it is. The
        // row must not be found by its low bits alone.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, oids[1] + (1u << 22), 0, nullptr), CEOID(0)); // another database
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_FIRST_EQUAL, 0, 0, nullptr), CEOID(0)); // needs a sort order
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);

        // In index order: by Name.
        EDBHANDLE idx = v.byIndex(MakePropID(1, CEVT_LPWSTR), 1);
        // The handle was opened with flag 1, so each read moves on by itself. The loop below needs
        // no seek, not even for the first row.
        QVERIFY(idx != EDB_INVALID_HANDLE);
        QStringList walked;
        WORD count = 0;
        LPBYTE buf = nullptr;
        while (EdbReadRecordProps(idx, 0, &count, nullptr, &buf, nullptr, nullptr)) { // auto-increment
            walked << text(reinterpret_cast<CEPROPVAL *>(buf)[0]);
            EdbFreeRecordBuffer(buf);
        }
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        QCOMPARE(walked, QStringList({"alpha", "bravo", "charlie", "delta", "echo"}));
        EdbCloseHandle(idx);

        // Equal keys by Zip, then the next equal ones.
        idx = v.byIndex(MakePropID(2, CEVT_I4));
        // A value seek takes the address of a property value, not the number, and the count of 1
        // says how many such values make up the key.
        CEPROPVAL one = i4(2, 1);
        QCOMPARE(EdbSeekDatabase(idx, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&one), 1, nullptr), oids[1]);
        // Continues the key of the seek before, so no key is passed again. Row 4 is the second and
        // last one with Zip 1.
        QCOMPARE(EdbSeekDatabase(idx, EDB_SEEK_NEXT_EQUAL, 0, 0, nullptr), oids[3]);
        QCOMPARE(EdbSeekDatabase(idx, EDB_SEEK_NEXT_EQUAL, 0, 0, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        CEPROPVAL nine = i4(2, 9);
        QCOMPARE(EdbSeekDatabase(idx, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&nine), 1, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        // After an OID seek the walk goes on in index order from that row.
        QCOMPARE(EdbSeekDatabase(idx, EDB_SEEK_OID, oids[2], 0, nullptr), oids[2]);
        // The row sought has Zip 0, and the next entry with that key is row 5. In rowid order the
        // move would reach row 4 instead.
        QCOMPARE(EdbSeekDatabase(idx, EDB_SEEK_CURRENT, 1, 0, nullptr), oids[4]);
        EdbCloseHandle(idx);
        v.close();
    }

    // The expected rows stand in the order of the walk. Greater seeks go up the index and smaller
    // ones down, so smaller or equal to 20 starts at c, the last entry that fits. NULL sorts below
    // the numbers.
    void valueSeeks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key"); // -1: a NULL key
        QTest::addColumn<int>("then"); // the seek kind that continues
        QTest::addColumn<QString>("rows"); // rows reached, by their tag
        // Rows in insertion order: a 10, b 20, c 20, d 30, e NULL.
        QTest::newRow("greater or equal") << 0x200 << 20 << 8 << "b c d";
        QTest::newRow("greater") << 0x40 << 20 << 8 << "d";
        QTest::newRow("smaller") << 0x10 << 20 << 8 << "a e";
        QTest::newRow("smaller or equal") << 0x400 << 20 << 8 << "c b a e";
        // Continues with 0x80, the next equal entry, so d is not reached although it follows in
        // the index.
        QTest::newRow("first equal") << 0x20 << 20 << 0x80 << "b c";
        QTest::newRow("first equal, none") << 0x20 << 25 << 0x80 << "";
        QTest::newRow("greater or equal past the end") << 0x200 << 40 << 8 << "";
        QTest::newRow("smaller than the least") << 0x10 << 10 << 8 << "e";
        QTest::newRow("NULL key equal") << 0x20 << -1 << 0x80 << "e";
        QTest::newRow("greater than NULL") << 0x40 << -1 << 8 << "a b c d";
        // The prefix modifier leaves integer keys compared as they are.
        QTest::newRow("prefix greater") << 0x140 << 20 << 8 << "d";
        // 0x300 is the kind 0x200 with the modifier 0x100 added, and the expected rows repeat
        // those of the plain kind.
        QTest::newRow("prefix greater or equal") << 0x300 << 20 << 8 << "b c d";
        QTest::newRow("prefix smaller") << 0x110 << 20 << 8 << "a e";
        QTest::newRow("prefix smaller or equal") << 0x500 << 20 << 8 << "c b a e";
    }
    // Writes the five rows into a new volume, seeks on the Zip index and collects the names
    // reached until the continuation fails.
    void valueSeeks()
    {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(int, then);
        QFETCH(QString, rows);
        Volume v;
        QVERIFY(v.open(dir.filePath("vseek.edb")));
        const std::u16string tags[] = {u"a", u"b", u"c", u"d", u"e"};
        // The -1 is not stored: that row is written without a Zip and so has a NULL key.
        const int zips[] = {10, 20, 20, 30, -1};
        // One transaction for the five rows saves a disk sync for each of them.
        QVERIFY(EdbBeginTransaction(v.session, 0));
        for (int i = 0; i < 5; ++i) {
            std::vector<CEPROPVAL> values = {str(1, tags[i].c_str())};
            if (zips[i] >= 0)
                values.push_back(i4(2, zips[i]));
            QVERIFY(v.write(0, values));
        }
        QVERIFY(EdbEndTransaction(v.session, TRUE));
        EDBHANDLE idx = v.byIndex(MakePropID(2, CEVT_I4));
        // The NULL key keeps the type of the column and says by its flag that it has no value.
        CEPROPVAL k = key >= 0 ? i4(2, key) : flagged(2, CEVT_I4, CEDB_PROPNOTFOUND);
        QStringList reached;
        // The distance is 1 for walks down the index as well: the first seek sets the direction,
        // and a move by one follows it.
        for (CEOID at = EdbSeekDatabase(idx, DWORD(kind), reinterpret_cast<uintptr_t>(&k), 1, nullptr); at;
             at = EdbSeekDatabase(idx, DWORD(then), then == 8 ? 1 : 0, 0, nullptr)) {
            WORD count = 0;
            LPBYTE buf = nullptr;
            QCOMPARE(EdbReadRecordProps(idx, 0, &count, nullptr, &buf, nullptr, nullptr), at);
            reached << text(reinterpret_cast<CEPROPVAL *>(buf)[0]);
            EdbFreeRecordBuffer(buf);
        }
        // Holds for an empty result too. Finding nothing has to look the same as coming to the end
        // of the walk.
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        QCOMPARE(reached.join(' '), rows);
        EdbCloseHandle(idx);
        v.close();
    }

    void prefixComparisonsOnBlobKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key"); // hex
        QTest::addColumn<QString>("rows"); // blobs reached, hex
        // Entries 01, 0102, 0103, 02: with the modifier greater and
        // smaller-or-equal take an entry equal over the shorter length as equal.
        QTest::newRow("greater") << 0x40 << "01" << "0102 0103 02";
        // 0102 and 0103 equal the key over its one byte, so they are not greater, and 02 is the
        // first entry left.
        QTest::newRow("prefix greater") << 0x140 << "01" << "02";
        // The shorter side may also be the entry: 0102 equals 0102ff over two bytes and is passed
        // over.
        QTest::newRow("prefix greater, longer key") << 0x140 << "0102ff" << "0103 02";
        QTest::newRow("smaller or equal") << 0x400 << "01" << "01";
        // The three entries that begin with 01 count as equal. The seek starts at the last of
        // them, 0103, and walks down.
        QTest::newRow("prefix smaller or equal") << 0x500 << "01" << "0103 0102 01";
        QTest::newRow("prefix greater or equal") << 0x300 << "0102" << "0102 0103 02";
        // Entry 01 equals the key over one byte and is still reached, so this kind is not changed
        // by the modifier.
        QTest::newRow("prefix smaller") << 0x110 << "0103" << "0102 01";
    }
    void prefixComparisonsOnBlobKeys()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, rows);
        CEGUID id{};
        const std::u16string name = dir.filePath("blobkeys.edb").toStdU16String();
        QVERIFY(EdbMountDBVol(&id, name.c_str(), nullptr, EDB_CREATE_ALWAYS));
        PropList props({{"Tag", CEVT_BLOB}});
        // One sort order without the unique flag, on the single blob property.
        const CEDBASEINFOEX info = describe("Tags", {{{1}}}, {{"Tag", CEVT_BLOB}});
        CEOID oid = EdbCreateDatabase(&id, &info, props.count(), props.data());
        QVERIFY(oid);
        EDBHANDLE session = EdbCreateSession(&id);
        SORTORDERSPECEX byTag{};
        byTag.wNumProps = 1;
        byTag.rgPropID[0] = MakePropID(1, CEVT_BLOB);
        EDBHANDLE db = EdbOpenDatabase(session, &id, &oid, nullptr, &byTag, 0, nullptr);
        // The value points into the caller's bytes. They are taken by reference to a named array,
        // which outlives the call that uses the value.
        auto blob = [](QByteArray &bytes) {
            CEPROPVAL v{};
            v.propid = MakePropID(1, CEVT_BLOB);
            v.val.blob.dwCount = DWORD(bytes.size());
            v.val.blob.lpb = reinterpret_cast<BYTE *>(bytes.data());
            return v;
        };
        // Written out of order, so that the expected rows can come from the index and not from the
        // rowids.
        for (const char *hex : {"0103", "02", "01", "0102"}) {
            QByteArray bytes = QByteArray::fromHex(hex);
            CEPROPVAL v = blob(bytes);
            QVERIFY(EdbWriteRecordProps(db, 0, 1, &v));
        }
        QByteArray keyBytes = QByteArray::fromHex(key.toLatin1());
        CEPROPVAL k = blob(keyBytes);
        QStringList reached;
        for (CEOID at = EdbSeekDatabase(db, DWORD(kind), reinterpret_cast<uintptr_t>(&k), 1, nullptr); at;
             at = EdbSeekDatabase(db, EDB_SEEK_CURRENT, 1, 0, nullptr)) {
            WORD count = 0;
            LPBYTE buf = nullptr;
            EdbReadRecordProps(db, 0, &count, nullptr, &buf, nullptr, nullptr);
            // The reference leads into the provider's buffer, so the hex text is made from it
            // before the buffer is released.
            const CEBLOB &b = reinterpret_cast<CEPROPVAL *>(buf)[0].val.blob;
            reached << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(b.lpb), int(b.dwCount)).toHex());
            EdbFreeRecordBuffer(buf);
        }
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        QCOMPARE(reached.join(' '), rows);
        EdbCloseHandle(db);
        EdbCloseHandle(session);
        QVERIFY(EdbUnmountDBVol(&id));
    }

    void prefixSeekOnMlangVolume()
    {
        // A volume whose schema declares MLANG: string keys compare by it.
        const QString file = dir.filePath("prefix.edb");
        {
            // The file is prepared with SQLite directly, because the schema must name MLANG before
            // the provider mounts it.
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8(), &raw), SQLITE_OK);
            sqlite3_exec(raw, "PRAGMA encoding = \"UTF-16\"", nullptr, nullptr, nullptr);
            QCOMPARE(mlangRegister(raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "CREATE TABLE Dev(a VARCHAR COLLATE MLANG)", nullptr, nullptr, nullptr), SQLITE_OK);
            // Closed before the mount, so that the provider finds a finished file.
            sqlite3_close(raw);
        }
        CEGUID id{};
        const std::u16string name = file.toStdU16String();
        // EDB_OPEN_EXISTING keeps the prepared schema, which creating the volume anew would
        // discard.
        QVERIFY(EdbMountDBVol(&id, name.c_str(), nullptr, EDB_OPEN_EXISTING));
        PropList props({{"City", CEVT_LPWSTR}});
        const CEDBASEINFOEX info = describe("Cities", {{{1}}}, {{"City", CEVT_LPWSTR}});
        CEOID oid = EdbCreateDatabase(&id, &info, props.count(), props.data());
        QVERIFY(oid);
        EDBHANDLE session = EdbCreateSession(&id);
        SORTORDERSPECEX byCity{};
        byCity.wNumProps = 1;
        byCity.rgPropID[0] = MakePropID(1, CEVT_LPWSTR);
        EDBHANDLE db = EdbOpenDatabase(session, &id, &oid, nullptr, &byCity, 0, nullptr);
        for (const char16_t *c : {u"berlin", u"Bern", u"Aachen", u"BERGEN", u"bonn", u"Be"})
            QVERIFY(EdbWriteRecordProps(db, 0, 1, std::vector<CEPROPVAL>{str(1, c)}.data()));
        // The key has three letters. With the modifier it matches the entries that begin with them
        // in either case, while "Be" is too short to match.
        CEPROPVAL key = str(1, u"Ber");
        QStringList reached;
        for (CEOID at = EdbSeekDatabase(db, EDB_SEEK_FIRST_EQUAL | EDB_SEEK_PREFIX, reinterpret_cast<uintptr_t>(&key), 1, nullptr);
             at; at = EdbSeekDatabase(db, EDB_SEEK_NEXT_EQUAL, 0, 0, nullptr)) {
            WORD count = 0;
            LPBYTE buf = nullptr;
            EdbReadRecordProps(db, 0, &count, nullptr, &buf, nullptr, nullptr);
            reached << text(reinterpret_cast<CEPROPVAL *>(buf)[0]);
            EdbFreeRecordBuffer(buf);
        }
        // The order is that of the index. G, L and N decide before the case of the first letter
        // does, so the lower-case name stands in the middle.
        QCOMPARE(reached, QStringList({"BERGEN", "berlin", "Bern"}));
        // With the modifier the comparisons are case-blind; an entry equal to
        // the key counts as smaller for greater and smaller-or-equal. The
        // handle stays case-blind for one value seek after a prefix seek
        // (moves between them keep the mode; a seek to the beginning ends it).
        using Seek = std::pair<DWORD, const char16_t *>;
        const Seek ber{EDB_SEEK_FIRST_EQUAL | EDB_SEEK_PREFIX, u"Ber"};
        // Each entry names the seeks to run first, then the seek under test and the rows it must
        // reach. Several results depend on the mode an earlier seek leaves behind.
        const struct {
            std::vector<Seek> before;
            DWORD kind;
            const char16_t *key;
            QStringList rows;
        } comparisons[] = {
            {{}, 0x40 | EDB_SEEK_PREFIX, u"BERLIN", {"Bern", "bonn"}},
            {{}, 0x200 | EDB_SEEK_PREFIX, u"bern", {"Bern", "bonn"}},
            {{}, 0x10 | EDB_SEEK_PREFIX, u"bern", {"berlin", "BERGEN", "Be", "Aachen"}},
            {{}, 0x400 | EDB_SEEK_PREFIX, u"BERLIN", {"berlin", "BERGEN", "Be", "Aachen"}},
            {{}, 0x400 | EDB_SEEK_PREFIX, u"ber", {"Be", "Aachen"}},
            // Without the modifier the key must equal, case and all.
            {{}, 0x20, u"bern", {}},
            {{}, 0x20, u"Bern", {"Bern"}},
            {{}, 0x200, u"BERLIN", {"berlin", "Bern", "bonn"}},
            // The seek after a prefix seek still compares case-blind.
            {{ber}, 0x20, u"bern", {"Bern"}},
            {{ber}, 0x200, u"BERLIN", {"berlin", "Bern", "bonn"}},
            {{ber}, 0x40, u"BERLIN", {"Bern", "bonn"}},
            {{ber, {EDB_SEEK_NEXT_EQUAL, nullptr}, {EDB_SEEK_CURRENT, nullptr}}, 0x20, u"BERN", {"Bern"}},
            // ... but only that one.
            {{ber, {0x20, u"Bern"}}, 0x20, u"bern", {}},
            {{ber, {EDB_SEEK_BEGINNING, nullptr}}, 0x20, u"bern", {}},
        };
        for (const auto &c : comparisons) {
            // Ends a case-blind mode that the entry before may have left on the handle, so that
            // each comparison starts from the same state.
            QVERIFY(EdbSeekDatabase(db, EDB_SEEK_BEGINNING, 0, 0, nullptr));
            for (const Seek &b : c.before) {
                // A null key marks a move. The text given in its place is not used, since arg then
                // carries a distance or 0 and not the address of the key.
                key = str(1, b.second ? b.second : u"");
                const uintptr_t arg = b.second ? reinterpret_cast<uintptr_t>(&key) : b.first == EDB_SEEK_CURRENT ? 1 : 0;
                QVERIFY(EdbSeekDatabase(db, b.first, arg, 1, nullptr));
            }
            // The key is reused and now holds the one under test. It must be set after the leading
            // seeks, which put their own keys into it.
            key = str(1, c.key);
            QStringList rows;
            for (CEOID at = EdbSeekDatabase(db, c.kind, reinterpret_cast<uintptr_t>(&key), 1, nullptr); at;
                 at = EdbSeekDatabase(db, EDB_SEEK_CURRENT, 1, 0, nullptr)) {
                WORD count = 0;
                LPBYTE buf = nullptr;
                EdbReadRecordProps(db, 0, &count, nullptr, &buf, nullptr, nullptr);
                rows << text(reinterpret_cast<CEPROPVAL *>(buf)[0]);
                EdbFreeRecordBuffer(buf);
            }
            QCOMPARE(zwGetLastError(), ERROR_SEEK);
            QCOMPARE(rows, c.rows);
        }
        EdbCloseHandle(db);
        EdbCloseHandle(session);
        QVERIFY(EdbUnmountDBVol(&id));
        // Neighbouring index entries are in MLANG order in the file.
        const QStringList stored = shell(file, {".imposter IX_Cities0 imp", "SELECT hex(\"City\") FROM imp"}).split('\n');
        QStringList names;
        for (const QString &line : stored) {
            if (line.startsWith("CREATE") || line.startsWith("WARNING") || line.isEmpty())
                continue;
            const QByteArray b = QByteArray::fromHex(line.toLatin1());
            names << QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2 - 1);
        }
        // "Be" comes before "BERGEN" although e ranks above E: the strings are compared with their
        // terminators, and 0 against R is a difference of letters, which decides before case.
        QCOMPARE(names, QStringList({"Aachen", "Be", "BERGEN", "berlin", "Bern", "bonn"}));
    }

    // Reads, moves in and overwrites one blob through a stream. Its length stays fixed at 10 bytes
    // throughout.
    void blobStreams()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("stream.edb")));
        QCOMPARE(EdbOpenStream(v.db, MakePropID(5, CEVT_BLOB), 0), EDB_INVALID_HANDLE); // no current row
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        CEPROPVAL photo{};
        photo.propid = MakePropID(5, CEVT_BLOB);
        unsigned char ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        photo.val.blob = {10, ten};
        const CEOID a = v.write(0, {str(1, u"with photo"), photo});
        const CEOID b = v.write(0, {str(1, u"without")});
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, a, 0, nullptr), a);
        // There is no property 9, so no stream can be opened although a row is current.
        QCOMPARE(EdbOpenStream(v.db, MakePropID(9, CEVT_BLOB), 0), EDB_INVALID_HANDLE);
        EDBHANDLE s = EdbOpenStream(v.db, MakePropID(5, CEVT_BLOB), EDB_STREAM_WRITE);
        QVERIFY(s != EDB_INVALID_HANDLE);
        BYTE buf[100];
        DWORD done = 0;
        // Asks for more than there is. The call succeeds and reports the 10 bytes it delivered, so
        // a caller has to go by the count.
        QVERIFY(EdbStreamRead(s, buf, 100, &done));
        QCOMPARE(done, DWORD(10));
        QCOMPARE(buf[9], BYTE(9));
        // At the end of the blob a read is no failure either: it succeeds with a count of 0.
        QVERIFY(EdbStreamRead(s, buf, 100, &done));
        QCOMPARE(done, DWORD(0));
        DWORD at = 99;
        // The third argument is the origin: 2 counts from the end, 0 from the start and 1 from the
        // current position. The new position comes back in the last one.
        QVERIFY(EdbStreamSeek(s, 0, 2, &at));
        QCOMPARE(at, DWORD(10));
        QVERIFY(EdbStreamSeek(s, 4, 0, &at));
        const BYTE xs[] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11};
        // From position 4 there is room for 10 - 4 = 6 of the 7 bytes. The call still succeeds,
        // and the last byte, 0x11, is dropped.
        QVERIFY(EdbStreamWrite(s, xs, 7, &done));
        QCOMPARE(done, DWORD(6)); // never grows the blob
        // A move beyond the end stops at the end, so the position is 10 and not 60.
        QVERIFY(EdbStreamSeek(s, 50, 1, &at));
        QCOMPARE(at, DWORD(10));
        QVERIFY(!EdbStreamSetSize(s, 20));
        QCOMPARE(zwGetLastError(), ERROR_NOT_SUPPORTED);
        QVERIFY(EdbStreamSaveChanges(s));
        QVERIFY(EdbCloseHandle(s));
        // A NULL value has no blob to stream.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, b, 0, nullptr), b);
        // A NULL photo gives -10001, a different code from the one for having no current row.
        QCOMPARE(EdbOpenStream(v.db, MakePropID(5, CEVT_BLOB), 0), EDB_INVALID_HANDLE);
        QCOMPARE(zwGetLastError(), -10001);
        v.close();
        // The first four bytes are the old ones, the other six come from the stream.
        QCOMPARE(shell(v.path, {"SELECT hex(Photo) FROM Places WHERE rowid=1"}), QString("00010203AABBCCDDEEFF"));
    }

    void copyModeReads()
    {
        Volume v;
        // The copy flag belongs to the mount, so it holds for the handles opened on this volume,
        // among them the walker further down.
        QVERIFY(v.open(dir.filePath("copy.edb"), EDB_CREATE_ALWAYS | EDB_MOUNT_COPY_RECORDS));
        QCOMPARE(EdbGetProviderFlags(v.db), DWORD(0));
        CEPROPVAL photo{};
        photo.propid = MakePropID(5, CEVT_BLOB);
        unsigned char three[3] = {7, 8, 9};
        photo.val.blob = {3, three};
        const CEOID a = v.write(0, {str(1, u"ab"), i4(2, 7), photo});
        const CEOID b = v.write(0, {str(1, u"second"), i4(2, 8)});
        QVERIFY(a && b);

        // Every value present, packed behind room for all six entries: "ab"
        // with its terminator (6 bytes, 8 with padding), 3 photo bytes (4), a
        // 16-byte record id.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, a, 0, nullptr), a);
        CopyRead r = copyRead(v.db);
        QCOMPARE(r.oid, a);
        // Four values are present: Name, Zip, Photo and Id. Absent ones take no entry here,
        // although the size below still has room for six.
        QCOMPARE(r.count, WORD(4));
        QCOMPARE(r.size, DWORD(6 * sizeof(CEPROPVAL) + 8 + 4 + 16));
        // The entries are packed, so an index is not an ordinal less one: the photo is got[2]
        // here, but r[4] in the other mode.
        const CEPROPVAL *got = r.values();
        QCOMPARE(got[0].propid, MakePropID(1, CEVT_LPWSTR));
        QCOMPARE(QString::fromUtf16(got[0].val.lpwstr), QString("ab"));
        QVERIFY(r.inBlock(got[0].val.lpwstr)); // points into the caller's copy
        QCOMPARE(reinterpret_cast<uintptr_t>(got[0].val.lpwstr) % 4, uintptr_t(0));
        QCOMPARE(got[1].val.lVal, 7);
        QCOMPARE(got[2].propid, MakePropID(5, CEVT_BLOB));
        QCOMPARE(got[2].val.blob.dwCount, DWORD(3));
        QVERIFY(r.inBlock(got[2].val.blob.lpb));
        QCOMPARE(got[2].val.blob.lpb[2], BYTE(9));
        QCOMPARE(reinterpret_cast<uintptr_t>(got[2].val.blob.lpb) % 4, uintptr_t(0));
        QCOMPARE(got[3].propid, MakePropID(6, CEVT_RECID));
        QVERIFY(r.inBlock(got[3].val.blob.lpb));
        // The caller's copy outlives the row.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, b, 0, nullptr), b);
        QCOMPARE(QString::fromUtf16(got[0].val.lpwstr), QString("ab"));

        // Listed ids: only those, in property order, a missing one flagged.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, a, 0, nullptr), a);
        // The row has no Visited. When the ids are listed, a missing value gets an entry with a
        // flag, whereas without a list it is left out.
        r = copyRead(v.db, {MakePropID(2, CEVT_I4), MakePropID(3, CEVT_FILETIME)});
        QCOMPARE(r.count, WORD(2));
        // Neither value needs space behind the entries, but the room for six of them is counted
        // although two are used.
        QCOMPARE(r.size, DWORD(6 * sizeof(CEPROPVAL)));
        QCOMPARE(r.values()[0].propid, MakePropID(2, CEVT_I4));
        QCOMPARE(r.values()[1].wFlags, WORD(CEDB_PROPNOTFOUND));

        // A buffer too small: 122 and the size needed, the block stays kept.
        WORD count = 0;
        LPBYTE buf = nullptr;
        DWORD size = 0;
        // Asks for the size first. The failing call below must name this same size again, so that
        // a caller can repeat it with a larger buffer.
        QCOMPARE(EdbReadRecordProps(v.db, 0, &count, nullptr, &buf, &size, nullptr), a);
        std::vector<quint64> small(4);
        buf = reinterpret_cast<LPBYTE>(small.data());
        // On input this is the room in the buffer, 4 * 8 = 32 bytes. On failure it is overwritten
        // with the size needed.
        DWORD smallSize = 32;
        QCOMPARE(EdbReadRecordProps(v.db, 0, &count, nullptr, &buf, &smallSize, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_INSUFFICIENT_BUFFER);
        QCOMPARE(smallSize, size);
        // A seek drops a kept block: the next read packs the row reached.
        QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, b, 0, nullptr), b);
        std::vector<quint64> big(64);
        buf = reinterpret_cast<LPBYTE>(big.data());
        DWORD bigSize = DWORD(big.size() * 8);
        // No size call comes first here. If the block packed for the first row were still kept,
        // this read would deliver "ab".
        QCOMPARE(EdbReadRecordProps(v.db, 0, &count, nullptr, &buf, &bigSize, nullptr), b);
        QCOMPARE(QString::fromUtf16(reinterpret_cast<CEPROPVAL *>(big.data())[0].val.lpwstr), QString("second"));

        // Auto-increment: the size call moves on, the call with the buffer
        // takes that row, the next size call moves on again.
        CEOID o = v.oid;
        EDBHANDLE walker = EdbOpenDatabase(v.session, &v.id, &o, nullptr, nullptr, 1, nullptr);
        QStringList names;
        // A copyRead makes two calls on an auto-increment handle. If both of them moved on, the
        // walk would skip rows and miss one of the two names.
        for (CopyRead row = copyRead(walker); row.oid; row = copyRead(walker))
            names << QString::fromUtf16(row.values()[0].val.lpwstr);
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        QCOMPARE(names, QStringList({"ab", "second"}));
        EdbCloseHandle(walker);
        v.close();
    }

    void foreignStorageClassesRead()
    {
        // A file written elsewhere may hold a blob in a text column, or text
        // and a number in blob columns: each reads as its property's type,
        // in both read modes, so no value carries other bits as an address.
        for (const DWORD mode : {DWORD(0), DWORD(EDB_MOUNT_COPY_RECORDS)}) {
            // Each mode gets a file of its own, so the second round does not meet the changed
            // values of the first.
            const QString file = dir.filePath(mode ? "foreign-copy.edb" : "foreign.edb");
            Volume v;
            QVERIFY(v.open(file, EDB_CREATE_ALWAYS | mode));
            const CEOID a = v.write(0, {str(1, u"plain"), i4(2, 7)});
            QVERIFY(a);
            v.close();
            // The bytes are "AB" in UTF-16 without a terminator. The statement changes the storage
            // class of three values behind the provider's back, while the volume is closed.
            QCOMPARE(shell(file, {"UPDATE Places SET Name = X'41004200', Photo = 'xyz', Id = 2.5"}), QString());
            QVERIFY(v.open(file, EDB_OPEN_EXISTING | mode));
            QCOMPARE(EdbSeekDatabase(v.db, EDB_SEEK_OID, a, 0, nullptr), a);
            // Declared outside the branch because got points into its block in copy mode and is
            // used until the end of the round.
            CopyRead r;
            const CEPROPVAL *got = nullptr;
            if (mode) {
                r = copyRead(v.db);
                QCOMPARE(r.oid, a);
                got = r.values();
                QCOMPARE(r.count, WORD(4));
            } else {
                got = v.read(a);
                QVERIFY(got);
            }
            // The text is read up to a zero unit. The stored bytes have none, so the provider has
            // to supply it.
            QCOMPARE(QString::fromUtf16(got[0].val.lpwstr), QString("AB"));
            // Visited and Score are NULL. Copy mode leaves them out, which moves Photo from index
            // 4 to 2 and Id from 5 to 3.
            const CEPROPVAL &photo = got[mode ? 2 : 4];
            QCOMPARE(photo.propid, MakePropID(5, CEVT_BLOB));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(photo.val.blob.lpb), int(photo.val.blob.dwCount)),
                     QByteArray("xyz"));
            const CEPROPVAL &id = got[mode ? 3 : 5];
            QCOMPARE(id.propid, MakePropID(6, CEVT_RECID));
            // The number arrives as its decimal text, one byte for a character, although the texts
            // of the volume are UTF-16.
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(id.val.blob.lpb), int(id.val.blob.dwCount)),
                     QByteArray("2.5"));
            // The array read in place belongs to the provider and is given back. In copy mode the
            // memory is that of r, which frees itself.
            if (!mode)
                EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(const_cast<CEPROPVAL *>(got)));
            v.close();
        }
    }

    void oidSeeksStepOrPosition()
    {
        // Rows 1..30 with Zip = 10 x rowid; rows 5 and 12 deleted.
        Volume v;
        QVERIFY(v.open(dir.filePath("oidseek.edb")));
        QVERIFY(EdbBeginTransaction(v.session, 0));
        // Holds the names while their rows are written, since each value carries just a pointer to
        // its text.
        std::vector<std::u16string> names;
        for (int i = 1; i <= 30; ++i)
            names.push_back(QString("r%1").arg(i).toStdU16String());
        for (int i = 1; i <= 30; ++i)
            QVERIFY(v.write(0, {str(1, names[size_t(i - 1)].c_str()), i4(2, 10 * i)}));
        QVERIFY(EdbEndTransaction(v.session, TRUE));
        const CEOID base = (v.oid - 1) << 22;
        QVERIFY(EdbDeleteRecord(v.db, base | 5));
        QVERIFY(EdbDeleteRecord(v.db, base | 12));
        // Reads without a seek and returns the Zip, or -2 when there is no row at the position. No
        // row here stores a negative Zip.
        auto readCurrent = [&]() -> int {
            WORD count = 0;
            LPBYTE buf = nullptr;
            if (!EdbReadRecordProps(v.db, 0, &count, nullptr, &buf, nullptr, nullptr))
                return -2;
            const int zip = reinterpret_cast<CEPROPVAL *>(buf)[1].val.lVal;
            EdbFreeRecordBuffer(buf);
            return zip;
        };
        // Seeks by OID and reads the Zip, or gives -1 when the row does not exist. A failed seek
        // leaves the position where it was.
        auto zipAt = [&](int rowid) -> int {
            if (EdbSeekDatabase(v.db, EDB_SEEK_OID, base | CEOID(rowid), 0, nullptr) != (base | CEOID(rowid)))
                return -1;
            return readCurrent();
        };
        // Moves on by one row and returns its rowid, the low 22 bits of the OID. At the end the
        // OID is 0, and so is the result.
        auto next = [&] { return int(EdbSeekDatabase(v.db, EDB_SEEK_CURRENT, 1, 0, nullptr) & 0x3FFFFF); };
        // Near ahead (stepped), far, backwards, onto a deleted row, past the
        // end; each followed by a move on from the row reached or kept.
        const struct {
            int rowid;
            int zip;  // -1: no such row
            int then; // the row a move by one reaches
        } steps[] = {{1, 10, 2}, {3, 30, 4}, {4, 40, 6}, {5, -1, 7}, {13, 130, 14}, {11, 110, 13},
                     {30, 300, 0}, {29, 290, 30}, {31, -1, 0}, {20, 200, 21}, {20, 200, 21}};
        // The order of the steps matters, since each starts where the last one stopped. After 4
        // the move reaches 6; the seek to the deleted 5 fails and keeps 6, so the next move
        // reaches 7.
        for (const auto &s : steps) {
            QCOMPARE(zipAt(s.rowid), s.zip);
            QCOMPARE(next(), s.then);
        }
        // A row rewritten under the handle reads with its new values, whether
        // it is the current row or one stepped to.
        QCOMPARE(zipAt(20), 200);
        // The handle has row 20 as its current row during this write. Values remembered from the
        // read before would show up below as 200.
        QCOMPARE(v.write(base | 20, {i4(2, 7)}), base | 20);
        QCOMPARE(v.write(base | 22, {i4(2, 8)}), base | 22);
        QCOMPARE(zipAt(20), 7);
        QCOMPARE(zipAt(22), 8);
        // ... and so does the current row read again without a seek.
        QCOMPARE(v.write(base | 22, {i4(2, 9)}), base | 22);
        QCOMPARE(readCurrent(), 9);
        // The current row is removed. A read now fails, but the handle keeps its place, so the
        // next move still reaches 23.
        QVERIFY(EdbDeleteRecord(v.db, base | 22));
        QCOMPARE(readCurrent(), -2);
        QCOMPARE(zwGetLastError(), ERROR_SEEK);
        QCOMPARE(next(), 23);
        // Rows inserted and deleted ahead of the walk.
        QCOMPARE(zipAt(28), 280);
        // Row 29 disappears and row 31 appears while the handle stands on 28. The seeks below must
        // see both changes and not a view taken earlier.
        QVERIFY(EdbDeleteRecord(v.db, base | 29));
        QCOMPARE(v.write(0, {str(1, u"r31"), i4(2, 310)}), base | 31);
        QCOMPARE(zipAt(29), -1);
        QCOMPARE(zipAt(31), 310);
        v.close();
    }

    void integerKeySeeks()
    {
        // First-equal seeks on the Zip index, positioned or stepped on from a
        // smaller key: the same rows either way.
        Volume v;
        QVERIFY(v.open(dir.filePath("intkeys.edb")));
        const char16_t *tags[] = {u"g", u"a", u"d", u"b", u"h", u"e", u"c", u"f"};
        const int zips[] = {40, 10, 21, 20, -1, 25, 20, 40};
        // The names are not in insertion order, so the expected walks show the order of the index.
        // The entry with -1 is written without a Zip.
        for (int i = 0; i < 8; ++i) {
            std::vector<CEPROPVAL> values = {str(1, tags[i])};
            if (zips[i] >= 0)
                values.push_back(i4(2, zips[i]));
            QVERIFY(v.write(0, values));
        }
        // Index order, by Zip and rowid: h NULL, a 10, b 20 (row 4), c 20
        // (row 7), d 21, e 25, g 40 (row 1), f 40 (row 8).
        EDBHANDLE idx = v.byIndex(MakePropID(2, CEVT_I4));
        QVERIFY(idx != EDB_INVALID_HANDLE);
        // Shared by the helpers below, so that the address passed to a seek stays valid while the
        // walk goes on.
        CEPROPVAL key{};
        // Walks the rows with one key, where a negative number asks for NULL. The continuation can
        // be changed, to compare next-equal seeks with moves by one.
        auto equal = [&](int zip, DWORD then = EDB_SEEK_NEXT_EQUAL) {
            key = zip >= 0 ? i4(2, zip) : flagged(2, CEVT_I4, CEDB_PROPNOTFOUND);
            return walk(idx, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&key), 1, then).join(' ');
        };
        // Puts the handle on a starting row. EDB_SEEK_BEGINNING takes a distance in index order,
        // so 0 is h and 1 is a; the other kinds take the address of a key.
        auto position = [&](DWORD kind, int value) {
            key = i4(2, value);
            return EdbSeekDatabase(idx, kind, kind == EDB_SEEK_BEGINNING ? uintptr_t(value) : reinterpret_cast<uintptr_t>(&key),
                                   1, nullptr);
        };
        QCOMPARE(equal(10), QString("a"));
        QCOMPARE(equal(20), QString("b c"));
        QCOMPARE(equal(21), QString("d"));
        QCOMPARE(equal(25), QString("e"));
        QCOMPARE(equal(30), QString(""));
        QCOMPARE(equal(40), QString("g f"));
        QCOMPARE(equal(20), QString("b c")); // back down
        QCOMPARE(equal(-1), QString("h"));
        // Seeks without continuing, so the handle stays on the row found and the next seek starts
        // from there.
        auto first = [&](int zip) {
            key = i4(2, zip);
            return walk(idx, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&key), 1, 0).join(' ');
        };
        // Standing on a smaller key of a walk through the rest of the index
        // (from the beginning, greater, greater-or-equal), the seek steps on;
        // from anywhere else it is positioned.
        QVERIFY(position(EDB_SEEK_BEGINNING, 1)); // a
        QCOMPARE(first(20), QString("b"));
        // From b the seek passes c and d to reach e.
        QCOMPARE(first(25), QString("e")); // on along the same walk
        QCOMPARE(first(30), QString(""));  // passed
        QVERIFY(position(EDB_SEEK_BEGINNING, 1));
        // The first entry at or above 21 is d. Stopping at b or c, which lie on the way, would be
        // wrong.
        QCOMPARE(first(21), QString("d")); // past b and c
        QVERIFY(position(EDB_SEEK_GREATER_OR_EQUAL, 20)); // b
        QCOMPARE(first(21), QString("d")); // one step allowed, c in the way: positioned
        QVERIFY(position(EDB_SEEK_BEGINNING, 0)); // h, NULL
        // The start is the NULL entry, which sorts below the numbers and so counts as a smaller
        // key.
        QCOMPARE(equal(20), QString("b c"));
        QVERIFY(position(EDB_SEEK_GREATER, 10)); // b
        QCOMPARE(equal(25), QString("e"));
        QVERIFY(position(EDB_SEEK_GREATER_OR_EQUAL, 20)); // b
        // The handle stands on b, whose key equals the one sought. Stepping on from there would
        // miss b and start with c.
        QCOMPARE(equal(20), QString("b c")); // not smaller
        QVERIFY(position(EDB_SEEK_SMALLER, 40)); // e, walking down
        // The walk from e runs down, away from 40, so stepping on would end at the low end of the
        // index and find nothing.
        QCOMPARE(equal(40), QString("g f"));
        QVERIFY(position(EDB_SEEK_FIRST_EQUAL, 10));
        QCOMPARE(equal(40), QString("g f"));
        // Moves by one after a first-equal seek stay on its key, stepped or not.
        QVERIFY(position(EDB_SEEK_BEGINNING, 1));
        // The walk must end after c, although the next entry, d, exists in the index.
        QCOMPARE(equal(20, EDB_SEEK_CURRENT), QString("b c"));
        // That walk has already run off its key. Asking for another equal row is then a wrong
        // parameter, not ERROR_SEEK.
        QCOMPARE(EdbSeekDatabase(idx, EDB_SEEK_NEXT_EQUAL, 0, 0, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        QVERIFY(position(EDB_SEEK_FIRST_EQUAL, 10));
        QCOMPARE(equal(20, EDB_SEEK_CURRENT), QString("b c"));
        // A key of another type takes the general path.
        CEPROPVAL wide{};
        // An unsigned key against a signed column: the number is the same, and both rows with 40
        // must be found.
        wide.propid = MakePropID(2, CEVT_UI4);
        wide.val.ulVal = 40;
        QCOMPARE(walk(idx, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&wide), 1, EDB_SEEK_NEXT_EQUAL).join(' '),
                 QString("g f"));
        EdbCloseHandle(idx);
        v.close();
    }

    // Runs inserts, updates, deletes and seeks on the volume and on two maps side by side. After
    // each operation both must agree on the result, and at the end on the whole content.
    void randomOperationsAgreeWithModel()
    {
        Volume v;
        QVERIFY(v.open(dir.filePath("random.edb")));
        // The fixed seed gives the same sequence in each run, so a failure can be repeated.
        QRandomGenerator rng(42);
        // The two index handles stay open for the whole run, while the rows change through v.db.
        // Their seeks must find those changes and not the state at opening.
        EDBHANDLE byNameIndex = v.byIndex(MakePropID(1, CEVT_LPWSTR));
        QVERIFY(byNameIndex != EDB_INVALID_HANDLE);
        EDBHANDLE byZipIndex = v.byIndex(MakePropID(2, CEVT_I4));
        QVERIFY(byZipIndex != EDB_INVALID_HANDLE);
        int lastZip = 0;
        CEOID lastRead = 0;
        std::map<CEOID, std::pair<std::u16string, int>> model; // oid -> (name, zip)
        // The model turned round, from name to OID. It tells in advance whether a write must fail
        // on the unique name, so each change has to update both maps.
        std::map<std::u16string, CEOID> byName;
        // Mostly inside explicit transactions (each automatic one syncs the
        // disk); one stretch of single automatic writes.
        bool inTx = false;
        for (int step = 0; step < 3000; ++step) {
            // Every 250 steps the open transaction is committed and the next one begun, apart from
            // the stretch that starts at step 1000 and runs without one.
            if (step % 250 == 0) {
                if (inTx)
                    QVERIFY(EdbEndTransaction(v.session, TRUE));
                inTx = step != 1000;
                if (inTx)
                    QVERIFY(EdbBeginTransaction(v.session, 0));
            }
            // In the stretch without a transaction the first 60 steps are carried out, 1000 to
            // 1059, and the rest skipped, because each write there syncs the disk by itself.
            if (!inTx && step % 250 >= 60)
                continue;
            // Out of 100, 3 commit, 42 insert, 20 update, 15 delete and 20 read in four ways.
            // While the model is empty, updates and deletes fall through to the Zip walk, which
            // then expects nothing.
            const int op = int(rng.bounded(100));
            if (op < 3) {
                if (inTx) { // a rolled-back stretch would leave the model behind: commit
                    QVERIFY(EdbEndTransaction(v.session, TRUE));
                    QVERIFY(EdbBeginTransaction(v.session, 0));
                }
            } else if (op < 45) {
                // There are 800 possible names, few enough that inserts and renames run into used
                // ones again and again.
                const std::u16string name = QString("n%1").arg(rng.bounded(800)).toStdU16String();
                const int zip = int(rng.bounded(50));
                const CEOID got = v.write(0, {str(1, name.c_str()), i4(2, zip)});
                if (byName.count(name)) {
                    QCOMPARE(got, CEOID(0));
                    QCOMPARE(zwGetLastError(), ERROR_ALREADY_EXISTS);
                } else {
                    QVERIFY(got);
                    // A new row may take the OID of a deleted one, but not that of a row still
                    // there.
                    QVERIFY(!model.count(got));
                    model[got] = {name, zip};
                    byName[name] = got;
                }
            } else if (op < 65 && !model.empty()) {
                auto it = std::next(model.begin(), int(rng.bounded(quint32(model.size()))));
                const std::u16string name = QString("n%1").arg(rng.bounded(800)).toStdU16String();
                const int zip = int(rng.bounded(50));
                const CEOID got = v.write(it->first, {str(1, name.c_str()), i4(2, zip)});
                // Keeping its own name is no conflict for a row. Just a name held by another row
                // must be refused.
                if (byName.count(name) && byName[name] != it->first) {
                    QCOMPARE(got, CEOID(0));
                    QCOMPARE(zwGetLastError(), ERROR_ALREADY_EXISTS);
                } else {
                    QCOMPARE(got, it->first);
                    // The old name is removed before the new one is entered. When both are the
                    // same, the other order would drop the row from byName.
                    byName.erase(it->second.first);
                    it->second = {name, zip};
                    byName[name] = it->first;
                }
            } else if (op < 80 && !model.empty()) {
                auto it = std::next(model.begin(), int(rng.bounded(quint32(model.size()))));
                QVERIFY(EdbDeleteRecord(v.db, it->first));
                // The name is taken from the entry, so this must come before the entry itself is
                // erased.
                byName.erase(it->second.first);
                model.erase(it);
            } else if (op < 85) {
                // Mostly ascending Zip keys: each walk of equal keys holds
                // exactly the model's rows of that Zip, in rowid order.
                lastZip = (lastZip + int(rng.bounded(4))) % 50;
                CEPROPVAL key = i4(2, lastZip);
                // The map is sorted by OID, which within one table is the order of the rowids.
                // Rows with equal keys stand in this order in the index too.
                std::vector<CEOID> expected;
                for (const auto &row : model)
                    if (row.second.second == lastZip)
                        expected.push_back(row.first);
                // Half of them start from the last entry below the key, so
                // that the seek steps there.
                int below = 0;
                for (const auto &row : model)
                    below += row.second.second < lastZip;
                // The distance counts from the first entry, so with 3 rows below the key, 2 is the
                // last of them. With none below there is no such entry to start from.
                if (below && rng.bounded(2) == 0)
                    QVERIFY(EdbSeekDatabase(byZipIndex, EDB_SEEK_BEGINNING, uintptr_t(below - 1), 0, nullptr));
                // Half of the walks stop at the first hit and leave the handle there, so a later
                // seek begins in the middle of a run of equal keys.
                const bool whole = rng.bounded(2) == 0;
                std::vector<CEOID> got;
                for (CEOID at = EdbSeekDatabase(byZipIndex, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&key), 1, nullptr);
                     at; at = whole ? EdbSeekDatabase(byZipIndex, EDB_SEEK_NEXT_EQUAL, 0, 0, nullptr) : 0)
                    got.push_back(at);
                if (!whole && !expected.empty())
                    expected.resize(1);
                QCOMPARE(got, expected);
            } else if (op < 90) {
                // A key seek on the Name index finds exactly the model's row.
                const std::u16string name = QString("n%1").arg(rng.bounded(800)).toStdU16String();
                CEPROPVAL key = str(1, name.c_str());
                const CEOID got = EdbSeekDatabase(byNameIndex, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&key), 1, nullptr);
                // The name is looked up after count has found it, so the subscript cannot add an
                // entry to the map.
                QCOMPARE(got, byName.count(name) ? byName[name] : CEOID(0));
            } else if (op < 95 && lastRead) {
                // By OID a little behind or ahead of the last row read.
                const int64_t rowid = std::max<int64_t>(1, int64_t(lastRead & 0x3FFFFF) + int64_t(rng.bounded(15)) - 2);
                // The rowid lies between 2 below and 12 above the last one read, and not under 1.
                // The bits of the database are taken over unchanged.
                const CEOID oid = (lastRead & ~CEOID(0x3FFFFF)) | CEOID(rowid);
                auto it = model.find(oid);
                CEPROPVAL *r = v.read(oid);
                // Deleted rows and rowids not yet used must fail to read, just as surely as
                // existing ones must be found.
                QCOMPARE(r != nullptr, it != model.end());
                if (r) {
                    QCOMPARE(r[0].val.lpwstr, it->second.first);
                    QCOMPARE(r[1].val.lVal, it->second.second);
                    EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
                    lastRead = oid;
                }
            } else if (!model.empty()) {
                auto it = std::next(model.begin(), int(rng.bounded(quint32(model.size()))));
                CEPROPVAL *r = v.read(it->first);
                QVERIFY(r);
                QCOMPARE(r[0].val.lpwstr, it->second.first);
                QCOMPARE(r[1].val.lVal, it->second.second);
                EdbFreeRecordBuffer(reinterpret_cast<LPBYTE>(r));
                // Gives the reads by a near OID their starting point. Until the first such read it
                // is 0, and that branch is passed over.
                lastRead = it->first;
            }
        }
        if (inTx)
            QVERIFY(EdbEndTransaction(v.session, TRUE));
        // A full walk sees exactly the model.
        std::map<CEOID, std::pair<std::u16string, int>> seen;
        // This walk goes by rowid on the table handle, so it would also show rows that the model
        // lacks, which the seeks above cannot.
        for (CEOID at = EdbSeekDatabase(v.db, EDB_SEEK_BEGINNING, 0, 0, nullptr); at;
             at = EdbSeekDatabase(v.db, EDB_SEEK_CURRENT, 1, 0, nullptr)) {
            WORD count = 0;
            LPBYTE buf = nullptr;
            QCOMPARE(EdbReadRecordProps(v.db, 0, &count, nullptr, &buf, nullptr, nullptr), at);
            auto *r = reinterpret_cast<CEPROPVAL *>(buf);
            seen[at] = {r[0].val.lpwstr, r[1].val.lVal};
            EdbFreeRecordBuffer(buf);
        }
        QVERIFY(seen == model);
        EdbCloseHandle(byNameIndex);
        EdbCloseHandle(byZipIndex);
        v.close();
        // The file is judged once more from outside: the indexes must match the table, and the
        // number of rows the model.
        QCOMPARE(shell(v.path, {"PRAGMA integrity_check"}), QString("ok"));
        QCOMPARE(shell(v.path, {"SELECT count(*) FROM Places"}).toInt(), int(model.size()));
    }

    void referenceVolumeWithRows()
    {
        // The same statements and rows in the stock shell give the same content.
        Volume v;
        QVERIFY(v.open(dir.filePath("ours.edb")));
        CEPROPVAL id{};
        id.propid = MakePropID(6, CEVT_RECID);
        // The id is given here, because one made by the provider would differ from run to run and
        // could not be matched by the reference file.
        unsigned char fixed[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        id.val.blob = {16, fixed};
        CEPROPVAL score{};
        score.propid = MakePropID(4, CEVT_R8);
        score.val.dblVal = 0.5;
        QVERIFY(v.write(0, {str(1, u"Ab"), i4(2, 1), score, id}));
        QVERIFY(v.write(0, {str(1, u"Cd"), i4(2, 0), id}));
        v.close();
        const QString ref = dir.filePath("ref.edb");
        // The encoding has to be set before the first table exists. The texts are inserted as
        // UTF-16 bytes with a terminator, the form in which the provider stores them.
        shell(ref, {"PRAGMA encoding = \"UTF-16\"", ".dbconfig legacy_file_format on",
                    "CREATE TABLE \"Places\"('Name' VARCHAR,'Zip' INTEGER,'Visited' INT64,'Score' REAL,'Photo' BLOB,"
                    "'Id' BLOB)",
                    "CREATE UNIQUE INDEX \"IX_Places0\" ON \"Places\"('Name')",
                    "CREATE INDEX \"IX_Places1\" ON \"Places\"('Zip')",
                    "INSERT INTO Places(rowid, Name, Zip, Visited, Score, Photo, Id) VALUES"
                    "(1, CAST(x'410062000000' AS TEXT), 1, NULL, 0.5, NULL, x'0102030405060708090a0b0c0d0e0f10'),"
                    "(2, CAST(x'430064000000' AS TEXT), 0, NULL, NULL, NULL, x'0102030405060708090a0b0c0d0e0f10')"});
        // The hash covers the rows and, with this option, the text of the schema. The CREATE
        // statements above must therefore match the provider's to the letter, quotes included.
        QCOMPARE(shell(v.path, {".sha3sum --schema"}), shell(ref, {".sha3sum --schema"}));
        QCOMPARE(shell(v.path, {"PRAGMA integrity_check"}), QString("ok"));
    }
};
ZW_TEST(TestEdbProviderRecords)

#include "tst_edbProviderRecords.moc"
