// The file-system layer SQLITE3_EDB_VFS: journal slots and their chunk
// cache, memory files of new volumes and their move to disk, the fixed
// limits, and durability of commits through the layer when the process is
// killed (judged by the stock sqlite3 shell).
#include "zwtest.h"

#include "edbChunkStore.h"
#include "edbVfs.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The layer is tested from the inside out: first its sqlite3_vfs methods on bare file objects,
// then whole connections opened through it, then child processes that are killed. Journals and
// registered memory files live in a fixed set of slots found by name, and a slot stays in use
// after its last handle is closed. Tests therefore have to delete their journals, or destroy their
// slots and unregister the names, or slotAndHandleLimits finds slots taken. initTestCase has to
// run first because it sets the vfs pointer. What reached the disk is read by QFile or the sqlite3
// shell, which know nothing of the slots.
constexpr int kJournalFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_JOURNAL;
// Opened with these flags, a database lives in memory if its full name was registered before, and
// on disk otherwise.
constexpr int kDbFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB;

// A file object of the size SQLite would give the layer.
struct File {
    // Twice the size the layer asks for, and zeroed, so pMethods is null until xOpen sets it.
    explicit File(sqlite3_vfs *vfs) : bytes(size_t(vfs->szOsFile) * 2, 0) {}
    sqlite3_file *get() { return reinterpret_cast<sqlite3_file *>(bytes.data()); }
    // May be used after a successful xOpen; before that the method table is null.
    const sqlite3_io_methods *m() { return get()->pMethods; }
    std::vector<char> bytes;
};

// Byte i is (i * 7 + seed) & 0xFF: with seed 3 the bytes run 3, 10, 17 up to 255 at index 36, then
// 6. The pattern repeats every 256 bytes, so data read from a wrong offset shows unless it is off
// by a multiple of 256.
QByteArray pattern(int size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 7 + seed) & 0xFF);
    return out;
}

// Runs the stock shell as a process of its own, so it sees what is on disk and nothing held in
// slots. Error output is appended to the result, which makes a comparison with the expected text
// fail. "timeout" is also what a shell that did not start gives.
QString vfsShell(const QString &db, const QString &sql)
{
    QProcess p;
    p.start("sqlite3", {db, sql});
    if (!p.waitForFinished(60000))
        return "timeout";
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Returns the first column of the first row, or -1 when the statement does not compile or gives no
// row; the counts asked for here cannot be negative. The statement is finalized before returning,
// since sqlite3_close refuses a connection with open statements.
qint64 scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

// Memory files are matched by name, and SQLite passes xOpen the path that xFullPathname made.
// Names have to be registered in that same form.
QByteArray fullPath(sqlite3_vfs *vfs, const QString &path)
{
    QByteArray out(vfs->mxPathname + 1, '\0');
    vfs->xFullPathname(vfs, path.toUtf8().constData(), int(out.size()), out.data());
    // Cuts the buffer at its first null byte, so the unused rest does not become part of the name.
    return QByteArray(out.constData());
}

// Registers a memory file as the provider does for a new volume.
void registerMemoryFile(const QByteArray &name, int mount)
{
    edbMemoryFile reg{};
    reg.name = const_cast<char *>(name.constData());
    reg.mountNumber = mount;
    // No slot yet; opening the file enters the index, as memoryFileKeepsContentUntilSaved checks.
    reg.slotIndex = -1;
    QVERIFY(edbRegisterMemoryFile(edbVfsMemoryFiles(), &reg));
}

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

void unregisterMemoryFile(const QByteArray &name)
{
    edbList *reg = edbVfsMemoryFiles();
    // Searches again after each removal, as the node just found is gone, and ends when no entry of
    // that name is left.
    while (edbListNode *n = edbFindMemoryFileByName(reg, nullptr, name.constData()))
        edbListRemove(reg, n);
}

} // namespace

class TestEdbVfs : public QObject
{
    Q_OBJECT

    sqlite3_vfs *vfs = nullptr;
    // Shared by the tests, so each of them works with file names of its own.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        vfs = edbVfsRegister();
        QVERIFY(vfs);
        QVERIFY(dir.isValid());
        QCOMPARE(sqlite3_vfs_find(kEdbVfsName), vfs);
        // Registered, but the process default stays SQLite's own layer.
        QVERIFY(sqlite3_vfs_find(nullptr) != vfs);
        // Registering again gives back the same layer instead of adding another.
        QCOMPARE(edbVfsRegister(), vfs);
    }

    // Two handles opened on one journal name share one slot: what one writes the other reads, and
    // the journal cannot be deleted while either is open. Closing both keeps the content; xDelete
    // is what frees the slot.
    void journalSlotSharedByTwoOpens()
    {
        const QByteArray name = (dir.path() + "/db.edb-journal").toUtf8();
        File a(vfs), b(vfs);
        int out = 0;
        QCOMPARE(vfs->xOpen(vfs, name, a.get(), kJournalFlags, &out), SQLITE_OK);
        // The flags reported back hold the access mode alone, without the create and journal bits
        // that were passed.
        QCOMPARE(out, SQLITE_OPEN_READWRITE);
        QCOMPARE(vfs->xOpen(vfs, name, b.get(), kJournalFlags, &out), SQLITE_OK);
        const int slot = edbVfsFindSlot(name);
        QVERIFY(slot >= 0);
        QCOMPARE(edbVfsSlotOpenCount(slot), 2);
        // Refused because two handles are open. The same call succeeds below, after both are
        // closed.
        QCOMPARE(vfs->xDelete(vfs, name, 0), SQLITE_IOERR_DELETE);
        QCOMPARE(a.m()->xWrite(a.get(), "journal", 7, 0), SQLITE_OK);
        char buf[8] = {};
        QCOMPARE(b.m()->xRead(b.get(), buf, 7, 0), SQLITE_OK);
        QCOMPARE(QByteArray(buf), QByteArray("journal"));
        QCOMPARE(a.m()->xClose(a.get()), SQLITE_OK);
        QCOMPARE(b.m()->xClose(b.get()), SQLITE_OK);
        int exists = 0;
        QCOMPARE(vfs->xAccess(vfs, name, SQLITE_ACCESS_EXISTS, &exists), SQLITE_OK);
        QCOMPARE(exists, 1); // the slot outlives its handles
        QCOMPARE(vfs->xDelete(vfs, name, 0), SQLITE_OK);
        QCOMPARE(vfs->xAccess(vfs, name, SQLITE_ACCESS_EXISTS, &exists), SQLITE_OK);
        QCOMPARE(exists, 0);
        // The seven bytes stayed in the chunk cache, so no real file was made at any time.
        QVERIFY(!QFile::exists(QString::fromUtf8(name)));
    }

    // Follows a journal larger than one chunk through the cache: filling it, moving it away and
    // back, writing into a reloaded chunk, syncing and truncating. After the steps that matter the
    // real file is compared with what the handle reports.
    void journalChunkWritesBack()
    {
        const QByteArray name = (dir.path() + "/big.edb-journal").toUtf8();
        const QString real = QString::fromUtf8(name);
        touch(dir.path() + "/big.edb"); // the platform layer takes a journal's mode from its database
        File f(vfs);
        QCOMPARE(vfs->xOpen(vfs, name, f.get(), kJournalFlags, nullptr), SQLITE_OK);
        const QByteArray data = pattern(40000, 3);
        for (int at = 0; at < data.size(); at += 1000) {
            QCOMPARE(f.m()->xWrite(f.get(), data.constData() + at, 1000, at), SQLITE_OK);
            // Nothing reaches the disk until the chunk must move on.
            QCOMPARE(QFileInfo(real).size(), at + 1000 <= edbChunkStore::kChunkBytes ? 0 : edbChunkStore::kChunkBytes);
        }
        sqlite3_int64 size = 0;
        // The size covers bytes that are still in the chunk and not yet on disk.
        QCOMPARE(f.m()->xFileSize(f.get(), &size), SQLITE_OK);
        QCOMPARE(size, sqlite3_int64(data.size()));
        // Reading the header at 0 writes the chunk back and reloads it at 0.
        char header[28];
        QCOMPARE(f.m()->xRead(f.get(), header, 28, 0), SQLITE_OK);
        QCOMPARE(QByteArray(header, 28), data.left(28));
        QCOMPARE(QFileInfo(real).size(), qint64(data.size()));
        // This single read covers the full 40000 bytes, more than one chunk, and so has to move
        // the window while it copies.
        QByteArray back(data.size(), '\0');
        QCOMPARE(f.m()->xRead(f.get(), back.data(), int(back.size()), 0), SQLITE_OK);
        QCOMPARE(back, data);
        // A write inside the reloaded window and a sync put it on disk.
        QCOMPARE(f.m()->xWrite(f.get(), "XY", 2, 100), SQLITE_OK);
        // Without the sync the two changed bytes could still be in the chunk, and the file read
        // below would show the old ones.
        QCOMPARE(f.m()->xSync(f.get(), SQLITE_SYNC_NORMAL), SQLITE_OK);
        QFile disk(real);
        QVERIFY(disk.open(QIODevice::ReadOnly));
        QByteArray expected = data;
        expected[100] = 'X';
        expected[101] = 'Y';
        QCOMPARE(disk.readAll(), expected);
        // Truncate cuts both the real file and the chunk.
        QCOMPARE(f.m()->xTruncate(f.get(), 50), SQLITE_OK);
        QCOMPARE(f.m()->xFileSize(f.get(), &size), SQLITE_OK);
        QCOMPARE(size, sqlite3_int64(50));
        QCOMPARE(f.m()->xClose(f.get()), SQLITE_OK);
        QCOMPARE(vfs->xDelete(vfs, name, 0), SQLITE_OK);
        QVERIFY(!QFile::exists(real));
    }

    // SQLite expects a read past the end to return SQLITE_IOERR_SHORT_READ with the missing part
    // of the buffer set to zero, and may damage a database if it is not. Checked for a journal
    // slot and for a memory file.
    void shortReadsZeroFill()
    {
        const QByteArray journal = (dir.path() + "/empty.edb-journal").toUtf8();
        File f(vfs);
        QCOMPARE(vfs->xOpen(vfs, journal, f.get(), kJournalFlags, nullptr), SQLITE_OK);
        char buf[100];
        // Filled with 0xAA so that zeros found afterwards must come from xRead.
        std::memset(buf, 0xAA, sizeof(buf));
        QCOMPARE(f.m()->xRead(f.get(), buf, 100, 0), SQLITE_IOERR_SHORT_READ);
        QCOMPARE(QByteArray(buf, 100), QByteArray(100, '\0'));
        QCOMPARE(f.m()->xWrite(f.get(), "abc", 3, 0), SQLITE_OK);
        std::memset(buf, 0xAA, sizeof(buf));
        // Three bytes exist and ten are asked for: "abc" and seven zeros.
        QCOMPARE(f.m()->xRead(f.get(), buf, 10, 0), SQLITE_IOERR_SHORT_READ);
        QCOMPARE(QByteArray(buf, 10), QByteArray("abc\0\0\0\0\0\0\0", 10));
        QCOMPARE(f.m()->xClose(f.get()), SQLITE_OK);
        QCOMPARE(vfs->xDelete(vfs, journal, 0), SQLITE_OK);

        const QByteArray mem = fullPath(vfs, dir.path() + "/short.edb");
        registerMemoryFile(mem, 1);
        File m(vfs);
        QCOMPARE(vfs->xOpen(vfs, mem, m.get(), kDbFlags, nullptr), SQLITE_OK);
        QCOMPARE(m.m()->xWrite(m.get(), "xyz", 3, 0), SQLITE_OK);
        std::memset(buf, 0xAA, sizeof(buf));
        // Reading six bytes from offset 1 of "xyz" gives "yz" and four zeros.
        QCOMPARE(m.m()->xRead(m.get(), buf, 6, 1), SQLITE_IOERR_SHORT_READ);
        QCOMPARE(QByteArray(buf, 6), QByteArray("yz\0\0\0\0", 6));
        QCOMPARE(m.m()->xClose(m.get()), SQLITE_OK);
        // Closing a memory file leaves its slot in use, so the slot is destroyed by hand and the
        // name unregistered. A journal's slot goes with xDelete instead.
        edbVfsDestroySlot(edbVfsFindSlot(mem));
        unregisterMemoryFile(mem);
    }

    // Two limits are tested apart: the number of slots, which is the number of different names,
    // and the number of open handles, which is one higher.
    void slotAndHandleLimits()
    {
        for (int i = 0; i < kEdbVfsSlots; ++i)
            QVERIFY2(!edbVfsSlotInUse(i), edbVfsSlotName(i)); // nothing left by earlier work
        std::vector<std::unique_ptr<File>> files;
        std::vector<QByteArray> names;
        for (int i = 0; i < kEdbVfsSlots; ++i) {
            names.push_back((dir.path() + QString("/v%1.edb-journal").arg(i)).toUtf8());
            files.push_back(std::make_unique<File>(vfs));
            QCOMPARE(vfs->xOpen(vfs, names.back(), files.back()->get(), kJournalFlags, nullptr), SQLITE_OK);
        }
        File extra(vfs);
        const QByteArray another = (dir.path() + "/another.edb-journal").toUtf8();
        // A new name needs a slot and all are taken. A handle is still free, as the next open
        // shows.
        QCOMPARE(vfs->xOpen(vfs, another, extra.get(), kJournalFlags, nullptr), SQLITE_ERROR);
        // The 49th handle fits on an existing slot; the 50th does not.
        files.push_back(std::make_unique<File>(vfs));
        QCOMPARE(vfs->xOpen(vfs, names[0], files.back()->get(), kJournalFlags, nullptr), SQLITE_OK);
        // This name has its slot already, so what is lacking here is the handle.
        QCOMPARE(vfs->xOpen(vfs, names[1], extra.get(), kJournalFlags, nullptr), SQLITE_ERROR);
        // All handles are closed before the names are deleted, because xDelete refuses an open
        // journal. extra was never opened and needs no close.
        for (auto &f : files)
            QCOMPARE(f->m()->xClose(f->get()), SQLITE_OK);
        for (const QByteArray &n : names)
            QCOMPARE(vfs->xDelete(vfs, n, 0), SQLITE_OK);
        // A name longer than a slot holds is refused.
        const QByteArray longName = (dir.path() + "/" + QString(600, 'n') + ".edb-journal").toUtf8();
        QCOMPARE(vfs->xOpen(vfs, longName, extra.get(), kJournalFlags, nullptr), SQLITE_ERROR);
    }

    void methodsOfASlotFile()
    {
        const QByteArray name = (dir.path() + "/ctl.edb-journal").toUtf8();
        File f(vfs);
        QCOMPARE(vfs->xOpen(vfs, name, f.get(), kJournalFlags, nullptr), SQLITE_OK);
        // Version 1 of the method table has no shared-memory methods, so SQLite does not look for
        // them on these files.
        QCOMPARE(f.m()->iVersion, 1);
        QCOMPARE(f.m()->xSectorSize(f.get()), 512);
        // No promise of atomic or ordered writes is made, so SQLite leaves out none of its journal
        // and sync steps.
        QCOMPARE(f.m()->xDeviceCharacteristics(f.get()), 0);
        int level = -1;
        int reserved = -1;
        QCOMPARE(f.m()->xLock(f.get(), SQLITE_LOCK_SHARED), SQLITE_OK);
        QCOMPARE(f.m()->xCheckReservedLock(f.get(), &reserved), SQLITE_OK);
        // A shared lock does not count as reserved; after the exclusive lock the same question
        // gives 1.
        QCOMPARE(reserved, 0);
        QCOMPARE(f.m()->xLock(f.get(), SQLITE_LOCK_EXCLUSIVE), SQLITE_OK);
        QCOMPARE(f.m()->xFileControl(f.get(), SQLITE_FCNTL_LOCKSTATE, &level), SQLITE_OK);
        QCOMPARE(level, SQLITE_LOCK_EXCLUSIVE);
        QCOMPARE(f.m()->xCheckReservedLock(f.get(), &reserved), SQLITE_OK);
        QCOMPARE(reserved, 1);
        QCOMPARE(f.m()->xUnlock(f.get(), SQLITE_LOCK_NONE), SQLITE_OK);
        QCOMPARE(edbVfsSlotLockLevel(edbVfsFindSlot(name)), SQLITE_LOCK_NONE);
        int arg = 0;
        QCOMPARE(f.m()->xFileControl(f.get(), SQLITE_FCNTL_PRAGMA, &arg), SQLITE_NOTFOUND);
        QCOMPARE(f.m()->xFileControl(f.get(), 9999, &arg), SQLITE_NOTFOUND);
        QCOMPARE(f.m()->xClose(f.get()), SQLITE_OK);
        QCOMPARE(vfs->xDelete(vfs, name, 0), SQLITE_OK);
    }

    // A registered file stays in its slot over close and reopen and reaches the disk when
    // edbSaveSlot is called with a platform layer and no handle is open.
    void memoryFileKeepsContentUntilSaved()
    {
        const QByteArray name = fullPath(vfs, dir.path() + "/new.edb.meta");
        registerMemoryFile(name, 3);
        File f(vfs);
        QCOMPARE(vfs->xOpen(vfs, name, f.get(), kDbFlags, nullptr), SQLITE_OK);
        const int slot = edbVfsFindSlot(name);
        QVERIFY(slot >= 0);
        QCOMPARE(edbMemoryFileOf(edbFindMemoryFileByName(edbVfsMemoryFiles(), nullptr, name))->slotIndex, slot);
        const QByteArray data = pattern(10000, 9);
        QCOMPARE(f.m()->xWrite(f.get(), data.constData(), int(data.size()), 0), SQLITE_OK);
        // Truncating can shorten a memory file but not lengthen it from 10000 to 20000 bytes.
        QCOMPARE(f.m()->xTruncate(f.get(), 20000), SQLITE_ERROR);
        QCOMPARE(f.m()->xClose(f.get()), SQLITE_OK);
        QVERIFY(!QFile::exists(QString::fromUtf8(name)));

        File again(vfs);
        // Opened without the create flag, so success shows that the content in the slot counts as
        // an existing file.
        QCOMPARE(vfs->xOpen(vfs, name, again.get(), SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, nullptr), SQLITE_OK);
        QByteArray back(data.size(), '\0');
        QCOMPARE(again.m()->xRead(again.get(), back.data(), int(back.size()), 0), SQLITE_OK);
        QCOMPARE(back, data);
        // A slot held open is left alone by a forced save.
        QCOMPARE(edbSaveSlot(edbVfsPlatform(), slot, true), SQLITE_OK);
        QVERIFY(!QFile::exists(QString::fromUtf8(name)));
        QCOMPARE(again.m()->xClose(again.get()), SQLITE_OK);

        QCOMPARE(edbSaveSlot(edbVfsPlatform(), slot, false), SQLITE_OK);
        QFile disk(QString::fromUtf8(name));
        QVERIFY(disk.open(QIODevice::ReadOnly));
        QCOMPARE(disk.readAll(), data);
        // Saving with the second handle closed leaves the slot to be given up here, so that the
        // next open starts with a new one.
        edbVfsDestroySlot(slot);

        // Without a platform layer the content is discarded.
        File third(vfs);
        // The name is still registered, so this opens an empty slot in memory although a file of
        // that name is now on disk.
        QCOMPARE(vfs->xOpen(vfs, name, third.get(), kDbFlags, nullptr), SQLITE_OK);
        QCOMPARE(third.m()->xWrite(third.get(), "gone", 4, 0), SQLITE_OK);
        QCOMPARE(third.m()->xClose(third.get()), SQLITE_OK);
        const int slot3 = edbVfsFindSlot(name);
        QCOMPARE(edbSaveSlot(nullptr, slot3, false), SQLITE_OK);
        QVERIFY(!edbVfsSlotInUse(slot3));
        // The file still has the 10000 bytes saved before; "gone" went nowhere.
        QCOMPARE(disk.size(), qint64(data.size()));
        unregisterMemoryFile(name);
    }

    void ownerKeysSeparateMounts()
    {
        const QByteArray name = fullPath(vfs, dir.path() + "/owned.edb");
        registerMemoryFile(name, 4);
        File f(vfs);
        QCOMPARE(vfs->xOpen(vfs, name, f.get(), kDbFlags, nullptr), SQLITE_OK);
        QCOMPARE(f.m()->xClose(f.get()), SQLITE_OK);
        // Registered again under another mount: the slot belongs to mount 4.
        unregisterMemoryFile(name);
        registerMemoryFile(name, 5);
        // The name matches, but the slot left by the first open belongs to mount 4 and the
        // registration now says 5. The open is refused rather than handing one mount the content
        // of another.
        QCOMPARE(vfs->xOpen(vfs, name, f.get(), kDbFlags, nullptr), SQLITE_ERROR);
        edbVfsDestroySlot(edbVfsFindSlot(name));
        unregisterMemoryFile(name);
    }

    // A connection begins on a memory file and is moved to disk while it stays open. It must be
    // able to go on writing, and the resulting file must hold up when the stock shell reads it.
    void newVolumeSpillsToDisk()
    {
        const QByteArray name = fullPath(vfs, dir.path() + "/spill.edb");
        registerMemoryFile(name, 6);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(name, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kEdbVfsName), SQLITE_OK);
        // The encoding has to be set before the first table is created; after that SQLite no
        // longer changes it.
        QCOMPARE(exec(db, "PRAGMA encoding = \"UTF-16\";"
                          "CREATE TABLE t(a INTEGER, b VARCHAR);"
                          "WITH RECURSIVE s(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM s WHERE v < 500)"
                          " INSERT INTO t SELECT v, hex(randomblob(40)) FROM s;"),
                 SQLITE_OK);
        QVERIFY(!QFile::exists(QString::fromUtf8(name)));
        // Moves the files registered for mount 6. The connection is still open, but no transaction
        // is running.
        QCOMPARE(edbSpillMountFiles(6), SQLITE_OK);
        QVERIFY(QFile::exists(QString::fromUtf8(name)));
        QCOMPARE(edbVfsFindSlot(name), -1); // the memory slot is gone
        // The same connection now writes to the real file and doubles the 500 rows, so both the
        // old and the new content are counted.
        QCOMPARE(exec(db, "INSERT INTO t SELECT a + 500, b FROM t;"), SQLITE_OK);
        QCOMPARE(scalar(db, "SELECT count(*) FROM t"), 1000);
        QCOMPARE(sqlite3_close(db), SQLITE_OK);
        unregisterMemoryFile(name);
        QCOMPARE(vfsShell(QString::fromUtf8(name), "PRAGMA integrity_check"), QString("ok"));
        QCOMPARE(vfsShell(QString::fromUtf8(name), "SELECT count(*) FROM t"), QString("1000"));
        // SQLite turns plain UTF-16 into the byte order of the machine, so this text holds on
        // little-endian hosts.
        QCOMPARE(vfsShell(QString::fromUtf8(name), "PRAGMA encoding"), QString("UTF-16le"));
    }

    // The target of the move is locked by another connection, so the spill has to fail with both
    // sides unharmed: the memory file goes on with its open transaction, and the real file keeps
    // its bytes.
    void spillWhoseLockFailsKeepsMemory()
    {
        const QByteArray name = fullPath(vfs, dir.path() + "/locked.edb");
        // Another connection holds the real file exclusively.
        sqlite3 *other = nullptr;
        // sqlite3_open uses the default layer, so this connection works on the real file while db
        // below gets the memory file of the same name.
        QCOMPARE(sqlite3_open(name, &other), SQLITE_OK);
        QCOMPARE(exec(other, "CREATE TABLE keep(x); INSERT INTO keep VALUES(42); BEGIN EXCLUSIVE;"), SQLITE_OK);
        const QByteArray before = [&] { QFile f(QString::fromUtf8(name)); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        registerMemoryFile(name, 8);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(name, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kEdbVfsName), SQLITE_OK);
        // The transaction is left open on purpose. The row inserted after the failed spill must
        // join it, which gives the count of 2.
        QCOMPARE(exec(db, "CREATE TABLE t(a); BEGIN; INSERT INTO t VALUES(1);"), SQLITE_OK);
        sqlite3_file *file = nullptr;
        // The spill works on the layer's own file object, which SQLite hands out through this
        // control call.
        QCOMPARE(sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
        QCOMPARE(edbSpillOpenFile(file), SQLITE_ERROR);
        // The memory handle still works, and the other file was not touched.
        QVERIFY(edbVfsFindSlot(name) >= 0);
        QCOMPARE(exec(db, "INSERT INTO t VALUES(2); COMMIT;"), SQLITE_OK);
        QCOMPARE(scalar(db, "SELECT count(*) FROM t"), 2);
        const QByteArray after = [&] { QFile f(QString::fromUtf8(name)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QCOMPARE(after, before);
        QCOMPARE(exec(other, "COMMIT"), SQLITE_OK);
        QCOMPARE(scalar(other, "SELECT x FROM keep"), 42);
        QCOMPARE(sqlite3_close(db), SQLITE_OK);
        QCOMPARE(sqlite3_close(other), SQLITE_OK);
        edbVfsDestroySlot(edbVfsFindSlot(name));
        unregisterMemoryFile(name);
    }

    void commitsThroughTheLayer()
    {
        const QString path = dir.path() + "/plain.edb";
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kEdbVfsName), SQLITE_OK);
        // A cache of four pages is far too small for the transactions below, so SQLite has to
        // write pages out before the commit and keep more than a few of them in the journal.
        QCOMPARE(exec(db, "PRAGMA cache_size = 4; CREATE TABLE t(a, b); CREATE INDEX t_b ON t(b);"), SQLITE_OK);
        for (int round = 0; round < 5; ++round) {
            QCOMPARE(exec(db, "BEGIN;"
                              "WITH RECURSIVE s(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM s WHERE v < 300)"
                              " INSERT INTO t SELECT v, randomblob(200) FROM s;"
                              "UPDATE t SET b = randomblob(210) WHERE a % 3 = 0;"
                              "COMMIT;"),
                     SQLITE_OK);
            // The journal is deleted at commit, whether it stayed in its chunk or had been written
            // back to disk. One left behind would be taken for an unfinished transaction.
            QVERIFY(!QFile::exists(path + "-journal"));
        }
        // A rolled-back transaction reads its pages back from the journal.
        QCOMPARE(exec(db, "BEGIN; DELETE FROM t; UPDATE t SET b = 1; ROLLBACK;"), SQLITE_OK);
        // Five rounds of 300 rows; the delete must have been undone completely.
        QCOMPARE(scalar(db, "SELECT count(*) FROM t"), 1500);
        QCOMPARE(sqlite3_close(db), SQLITE_OK);
        QCOMPARE(vfsShell(path, "PRAGMA integrity_check"), QString("ok"));
        QCOMPARE(vfsShell(path, "SELECT count(*) FROM t"), QString("1500"));
    }

    // Runs the probe in child processes, so its output can be read and this process is left alone.
    // The probe makes a file named 0 beside the volume and removes it again; with a folder that
    // does not exist it must end with a report, not hang or crash.
    void probeCreatesAndDeletesFileZero()
    {
        QDir(dir.path()).mkpath("uds");
        const QString volume = dir.path() + "/uds/vol.edb";
        QProcess child;
        child.start(zwtest::path("EDB_VFS_CRASH_CHILD"), {"probe", volume});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out.contains("Default Vfs open: " + dir.path() + "/uds/0\n"), qPrintable(out));
        QVERIFY2(out.contains("probe 0 1 1 1"), qPrintable(out));
        QVERIFY(!QFile::exists(dir.path() + "/uds/0"));

        QProcess missing;
        missing.start(zwtest::path("EDB_VFS_CRASH_CHILD"), {"probe", dir.path() + "/no/such/folder/vol.edb"});
        QVERIFY(missing.waitForFinished(60000));
        QVERIFY(QString::fromUtf8(missing.readAllStandardOutput()).contains("probe 0 0 0 0"));

        // A write-protected unit refuses the probe file: its volume is
        // opened read-only instead, and nothing is made in its folder.
        {
            // SQLite's platform layer takes an empty file for none.
            QFile file(volume);
            // 4096 bytes are written because an empty file would not count as an existing volume.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pattern(4096, 1)) == 4096);
        }
        QProcess protectedUnit;
        protectedUnit.start(zwtest::path("EDB_VFS_CRASH_CHILD"), {"probe-ro", volume});
        QVERIFY(protectedUnit.waitForFinished(60000));
        const QString said = QString::fromUtf8(protectedUnit.readAllStandardOutput());
        QVERIFY2(said.contains("probe 0 1 1 1"), qPrintable(said));
        QVERIFY(!QFile::exists(dir.path() + "/uds/0"));
    }

    // A commit whose journal cannot be removed (the volume's folder went
    // away right before) is a failed commit: the journal stays, and the
    // next open rolls the transaction back.
    void commitWithoutJournalRemovalFails()
    {
        QVERIFY(QDir(dir.path()).mkpath("gone/uds"));
        const QString folder = dir.path() + "/gone/uds";
        const QString path = folder + "/vol.edb";
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kEdbVfsName), SQLITE_OK);
        QCOMPARE(exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES(1);"), SQLITE_OK);
        // The hook takes a lambda without captures, so the two paths have to be static to be
        // reachable from it.
        static QString away;
        static QString back;
        away = folder + ".away";
        back = folder;
        // Called right before the journal is deleted. Renaming the folder at that moment makes the
        // deletion fail while the files are already open.
        edbVfsBeforeJournalDelete = [](const char *) { QDir().rename(back, away); };
        const int rc = exec(db, "BEGIN; INSERT INTO t VALUES(2); COMMIT;");
        // Cleared before the first check, so that a failing check cannot leave the hook in place
        // for later commits.
        edbVfsBeforeJournalDelete = nullptr;
        QVERIFY2(rc != SQLITE_OK, qPrintable(QString::number(rc)));
        // The journal went along with the folder and still exists, which is what lets the next
        // open undo the insert.
        QVERIFY(QFile::exists(away + "/vol.edb-journal"));
        sqlite3_close(db);
        QVERIFY(QDir().rename(away, folder));
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READWRITE, kEdbVfsName), SQLITE_OK);
        // SQLite recovers on the first read and not on opening. The journal brings back the state
        // before the second insert, so one row is left.
        QCOMPARE(scalar(db, "SELECT count(*) FROM t"), 1);
        QCOMPARE(sqlite3_close(db), SQLITE_OK);
        QVERIFY(!QFile::exists(path + "-journal"));
        QCOMPARE(vfsShell(path, "PRAGMA integrity_check"), QString("ok"));
    }

    // Kills a child that commits without pause and checks that the volume holds whole
    // transactions. In odd rounds the layer recovers the file first; in even rounds the shell has
    // to do it, so the journal on disk must also be readable by stock SQLite.
    void killedMidCommitLeavesConsistentVolume()
    {
        // A fixed seed gives the same series of kill points each time; the exact moment within a
        // commit still varies with timing.
        QRandomGenerator rng(20261216);
        for (int round = 0; round < 12; ++round) {
            const QString path = dir.path() + QString("/crash%1.edb").arg(round);
            QProcess child;
            child.start(zwtest::path("EDB_VFS_CRASH_CHILD"), {"commit", path});
            QVERIFY(child.waitForStarted());
            QByteArray out;
            // Output arrives in pieces, so it is gathered until the whole word is there or nothing
            // has come for 30 seconds.
            while (!out.contains("ready\n") && child.waitForReadyRead(30000))
                out += child.readAllStandardOutput();
            QVERIFY2(out.contains("ready\n"), child.readAllStandardError().constData());
            // Killed in the middle of a commit after a varying number of
            // whole ones (it commits without a break).
            const int whole = int(rng.bounded(0, 6));
            const auto reached = [&] { return whole == 0 || out.contains("committed " + QByteArray::number(whole) + '\n'); };
            while (!reached() && child.waitForReadyRead(30000))
                out += child.readAllStandardOutput();
            QVERIFY2(reached(), child.readAllStandardError().constData());
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            // The child may have reported further commits between the last read and the kill. They
            // are still in the pipe and must be counted, or k could seem too high.
            out += child.readAllStandardOutput();
            int reported = 0;
            for (const QByteArray &line : out.split('\n'))
                if (line.startsWith("committed "))
                    reported = line.mid(10).toInt();

            if (round % 2 == 1) {
                // Our own layer must see the hot journal and roll it back.
                sqlite3 *db = nullptr;
                QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READWRITE, kEdbVfsName), SQLITE_OK);
                // This read is what makes the layer find the journal and roll back; opening the
                // connection alone does not.
                QCOMPARE(scalar(db, "SELECT count(*) FROM meta"), 1);
                QCOMPARE(sqlite3_close(db), SQLITE_OK);
            }
            QCOMPARE(vfsShell(path, "PRAGMA integrity_check"), QString("ok"));
            // The shell separates columns with a bar, so the line splits into k, the row count and
            // the highest batch.
            const QStringList v = vfsShell(path, "SELECT k, (SELECT count(*) FROM t), (SELECT max(batch) FROM t)"
                                              " FROM meta").split('|');
            QCOMPARE(v.size(), 3);
            const int k = v[0].toInt();
            // Either the old or the new rows: the last reported commit or
            // the one after it, whole.
            QVERIFY2(k == reported || k == reported + 1, qPrintable(QString("k %1 reported %2").arg(k).arg(reported)));
            // A batch adds 120 rows, so k = 3 must go with 360. Another count would mean that part
            // of a transaction survived.
            QCOMPARE(v[1].toInt(), 120 * k);
            // Without a commit the table is empty and max(batch) is null, printed as nothing, so
            // there is no number to compare.
            if (k > 0)
                QCOMPARE(v[2].toInt(), k);
        }
    }
};
ZW_TEST(TestEdbVfs)

#include "tst_edbVfs.moc"
