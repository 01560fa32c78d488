// Stands in for a disk without room under the local databases: SQLite's
// file layer made the process default by a thin layer over the one it had,
// which answers every write with SQLITE_FULL, as SQLite's own layer does
// when the disk is full (ENOSPC), while a FullDisk lives. Databases opened
// after install() go through it; while no FullDisk lives it only passes
// each call on. (A size limit on files, zwfilelimit.h, makes SQLite report
// an I/O error instead: EFBIG is not a full disk.)
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstddef>

namespace zwtest {

class FullDisk
{
public:
    FullDisk() { full() = true; }
    ~FullDisk() { full() = false; }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Makes the layer the default once per process; false when SQLite has
    // no layer to build on.
    static bool install()
    {
        static const bool installed = [] {
            sqlite3_vfs *below = sqlite3_vfs_find(nullptr);
            if (!below)
                return false;
            Layer &l = layer();
            l.below = below;
            l.vfs = *below;
            l.vfs.zName = "zwtest-fulldisk";
            l.vfs.szOsFile = int(offsetof(File, real)) + below->szOsFile;
            l.vfs.pAppData = nullptr;
            l.vfs.xOpen = &open;
            return sqlite3_vfs_register(&l.vfs, 1) == SQLITE_OK;
        }();
        return installed;
    }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file real; // the layer below's, szOsFile bytes from here
    };
    struct Layer
    {
        sqlite3_vfs vfs{};
        sqlite3_vfs *below = nullptr;
        sqlite3_io_methods methods{};
    };
    static Layer &layer()
    {
        static Layer l;
        return l;
    }
    static std::atomic<bool> &full()
    {
        static std::atomic<bool> on{false};
        return on;
    }
    static sqlite3_file *real(sqlite3_file *f) { return &reinterpret_cast<File *>(f)->real; }

    static int open(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
    {
        Layer &l = layer();
        sqlite3_file *r = real(f);
        const int rc = l.below->xOpen(l.below, name, r, flags, outFlags);
        if (rc != SQLITE_OK || !r->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        // The layer below's methods, but for the writes.
        static const bool made = [r] {
            Layer &m = layer();
            m.methods = *r->pMethods;
            m.methods.xClose = [](sqlite3_file *file) { return real(file)->pMethods->xClose(real(file)); };
            m.methods.xRead = [](sqlite3_file *file, void *buf, int n, sqlite3_int64 at) {
                return real(file)->pMethods->xRead(real(file), buf, n, at);
            };
            m.methods.xWrite = [](sqlite3_file *file, const void *buf, int n, sqlite3_int64 at) {
                return full() ? SQLITE_FULL : real(file)->pMethods->xWrite(real(file), buf, n, at);
            };
            m.methods.xTruncate = [](sqlite3_file *file, sqlite3_int64 size) {
                return real(file)->pMethods->xTruncate(real(file), size);
            };
            m.methods.xSync = [](sqlite3_file *file, int flags) { return real(file)->pMethods->xSync(real(file), flags); };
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
        f->pMethods = &layer().methods;
        return SQLITE_OK;
    }
};

} // namespace zwtest
