// A thin SQLite file layer, made the process default over the one it had,
// for the local databases of tests and benches. Databases opened after
// install() go through it. While a FullDisk lives it answers every write
// with SQLITE_FULL, as SQLite's own layer does when the disk has no room
// (ENOSPC); a size limit on files (zwfilelimit.h) makes SQLite report an
// I/O error instead, EFBIG being no full disk. It counts the syncs of the
// files it opened. Otherwise it only passes each call on.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace zwtest {

class SqliteLayer
{
public:
    // Once per process; false when SQLite has no layer to build on. Named
    // "unix", it stands in for SQLite's own layer also where that is asked
    // for by name (the storage engine's files, when installed before its
    // first mount).
    static bool install(const char *name = "zwtest-layer")
    {
        static const bool installed = [name] {
            sqlite3_vfs *below = sqlite3_vfs_find(nullptr);
            if (!below)
                return false;
            State &l = state();
            l.below = below;
            l.vfs = *below;
            l.vfs.zName = name;
            l.vfs.szOsFile = int(offsetof(File, real)) + below->szOsFile;
            l.vfs.pAppData = nullptr;
            l.vfs.xOpen = &open;
            return sqlite3_vfs_register(&l.vfs, 1) == SQLITE_OK;
        }();
        return installed;
    }

    static void setFull(bool on) { state().full = on; }

    // The syncs of files whose name starts with prefix, since the last
    // resetSyncs().
    static long syncs(const std::string &prefix)
    {
        State &l = state();
        std::lock_guard<std::mutex> lock(l.lock);
        long n = 0;
        for (const auto &[name, count] : l.syncs) {
            if (name.compare(0, prefix.size(), prefix) == 0)
                n += count;
        }
        return n;
    }
    static void resetSyncs()
    {
        State &l = state();
        std::lock_guard<std::mutex> lock(l.lock);
        l.syncs.clear();
    }

private:
    struct File
    {
        sqlite3_file base;
        const char *name;
        sqlite3_file real; // the layer below's, szOsFile bytes from here
    };
    struct State
    {
        sqlite3_vfs vfs{};
        sqlite3_vfs *below = nullptr;
        sqlite3_io_methods methods{};
        std::atomic<bool> full{false};
        std::mutex lock;
        std::map<std::string, long> syncs;
    };
    static State &state()
    {
        static State l;
        return l;
    }
    static sqlite3_file *real(sqlite3_file *f) { return &reinterpret_cast<File *>(f)->real; }

    static int open(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
    {
        State &l = state();
        sqlite3_file *r = real(f);
        reinterpret_cast<File *>(f)->name = name;
        const int rc = l.below->xOpen(l.below, name, r, flags, outFlags);
        if (rc != SQLITE_OK || !r->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        static const bool made = [r] {
            State &m = state();
            m.methods = *r->pMethods;
            m.methods.xClose = [](sqlite3_file *file) { return real(file)->pMethods->xClose(real(file)); };
            m.methods.xRead = [](sqlite3_file *file, void *buf, int n, sqlite3_int64 at) {
                return real(file)->pMethods->xRead(real(file), buf, n, at);
            };
            m.methods.xWrite = [](sqlite3_file *file, const void *buf, int n, sqlite3_int64 at) {
                return state().full ? SQLITE_FULL : real(file)->pMethods->xWrite(real(file), buf, n, at);
            };
            m.methods.xTruncate = [](sqlite3_file *file, sqlite3_int64 size) {
                return real(file)->pMethods->xTruncate(real(file), size);
            };
            m.methods.xSync = [](sqlite3_file *file, int flags) {
                const char *name = reinterpret_cast<File *>(file)->name;
                {
                    State &s = state();
                    std::lock_guard<std::mutex> lock(s.lock);
                    ++s.syncs[name ? name : ""];
                }
                return real(file)->pMethods->xSync(real(file), flags);
            };
            m.methods.xFileSize = [](sqlite3_file *file, sqlite3_int64 *size) {
                return real(file)->pMethods->xFileSize(real(file), size);
            };
            m.methods.xLock = [](sqlite3_file *file, int level) { return real(file)->pMethods->xLock(real(file), level); };
            m.methods.xUnlock = [](sqlite3_file *file, int level) {
                return real(file)->pMethods->xUnlock(real(file), level);
            };
            m.methods.xCheckReservedLock = [](sqlite3_file *file, int *out) {
                return real(file)->pMethods->xCheckReservedLock(real(file), out);
            };
            m.methods.xFileControl = [](sqlite3_file *file, int op, void *arg) {
                return real(file)->pMethods->xFileControl(real(file), op, arg);
            };
            m.methods.xSectorSize = [](sqlite3_file *file) { return real(file)->pMethods->xSectorSize(real(file)); };
            m.methods.xDeviceCharacteristics = [](sqlite3_file *file) {
                return real(file)->pMethods->xDeviceCharacteristics(real(file));
            };
            // The rollback journal needs no shared memory nor mapping.
            m.methods.iVersion = 1;
            return true;
        }();
        (void)made;
        f->pMethods = &state().methods;
        return SQLITE_OK;
    }
};

// A disk without room while the object lives (install() first).
class FullDisk
{
public:
    FullDisk() { SqliteLayer::setFull(true); }
    ~FullDisk() { SqliteLayer::setFull(false); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
};

} // namespace zwtest
