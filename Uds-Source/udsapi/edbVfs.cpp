// SQLite file-system layer "SQLITE3_EDB_VFS" (see edbVfs.h).
//
// A slot-backed file object's methods pointer is set to its handle, whose
// first member is a copy of the version-1 methods table, so each method finds
// its handle (and through it the slot) from the file object alone. Slots
// outlive handles: after the last close a slot keeps its name and content and
// the next open of the same name finds them.
#include "edbVfs.h"

#include "edbAlloc.h"
#include "edbChunkStore.h"
#include "edbPagedStore.h"

#include <cstdio>
#include <cstring>

namespace {

enum class SlotKind { Journal, Memory };

struct Slot {
    char name[kEdbVfsNameBytes];
    edbFileStore *store;
    int openCount;
    int lockLevel;
    int openFlags;
    unsigned state; // bit 0: the content was written to the real file by a spill
    int ownerKey;
};

struct Handle {
    sqlite3_io_methods methods; // must stay first
    Slot *slot;
    sqlite3_file *file;
    const char *sqliteName; // the name SQLite passed; valid until close
};

constexpr unsigned kStateSpilled = 1;
constexpr int kRealOpenMask = ~(SQLITE_OPEN_DELETEONCLOSE | SQLITE_OPEN_EXCLUSIVE);

Slot g_slots[kEdbVfsSlots];
Handle g_handles[kEdbVfsHandles];
sqlite3_vfs g_vfs;
sqlite3_vfs *g_platform = nullptr;
bool g_registered = false;
edbList g_memoryFiles;
bool g_memoryFilesReady = false;
sqlite3_io_methods g_probeMethods;
bool g_probed = false;

bool isJournalName(const char *name)
{
    return name && std::strstr(name, "-journal") != nullptr;
}

Handle *handleOf(sqlite3_file *file)
{
    if (!file || !file->pMethods)
        return nullptr;
    auto *h = reinterpret_cast<Handle *>(const_cast<sqlite3_io_methods *>(file->pMethods));
    if (h < g_handles || h >= g_handles + kEdbVfsHandles)
        return nullptr;
    return h;
}

bool slotFree(const Slot &s)
{
    return s.name[0] == 0;
}

int destroySlot(Slot &s, bool deleteFile, bool syncDir)
{
    int rc = SQLITE_OK;
    if (s.store) {
        rc = s.store->Destroy(deleteFile, syncDir);
        edbDelete(s.store);
    }
    std::memset(&s, 0, sizeof(s));
    return rc;
}

void releaseHandle(Handle &h)
{
    std::memset(&h, 0, sizeof(h));
}

// Lowers the slot's open count; the last close drops the lock and, with
// delete-on-close, the slot.
void closeHandle(Handle &h, bool destroyWhenUnused)
{
    Slot *s = h.slot;
    releaseHandle(h);
    if (!s)
        return;
    if (--s->openCount <= 0) {
        s->openCount = 0;
        s->lockLevel = 0;
        if (destroyWhenUnused || (s->openFlags & SQLITE_OPEN_DELETEONCLOSE))
            destroySlot(*s, true, false);
    }
}

int xClose(sqlite3_file *file)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot)
        return SQLITE_ERROR;
    closeHandle(*h, false);
    return SQLITE_OK;
}

int xRead(sqlite3_file *file, void *buf, int amount, sqlite3_int64 offset)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot || !h->slot->store)
        return SQLITE_ERROR;
    int got = 0;
    int rc = h->slot->store->Read(buf, offset, amount, &got);
    if (rc == SQLITE_IOERR_SHORT_READ && got < amount) // SQLite expects the rest zeroed
        std::memset(static_cast<char *>(buf) + got, 0, size_t(amount - got));
    return rc;
}

int xWrite(sqlite3_file *file, const void *buf, int amount, sqlite3_int64 offset)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot || !h->slot->store)
        return SQLITE_ERROR;
    return h->slot->store->Write(buf, offset, amount);
}

int xTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot || !h->slot->store)
        return SQLITE_ERROR;
    return h->slot->store->Truncate(size);
}

int xSync(sqlite3_file *file, int flags)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot || !h->slot->store)
        return SQLITE_ERROR;
    // A journal must be on disk before SQLite changes the database file.
    return h->slot->store->Sync(flags);
}

int xFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot || !h->slot->store)
        return SQLITE_ERROR;
    return h->slot->store->Size(size);
}

int xLock(sqlite3_file *file, int level)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot)
        return SQLITE_ERROR;
    h->slot->lockLevel = level;
    return SQLITE_OK;
}

int xCheckReservedLock(sqlite3_file *file, int *result)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot)
        return SQLITE_ERROR;
    *result = h->slot->lockLevel > SQLITE_LOCK_SHARED;
    return SQLITE_OK;
}

int xFileControl(sqlite3_file *file, int op, void *arg)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot)
        return SQLITE_ERROR;
    if (op == SQLITE_FCNTL_LOCKSTATE) {
        *static_cast<int *>(arg) = h->slot->lockLevel;
        return SQLITE_OK;
    }
    // SQLite 3.40 sends many opcodes (pragmas, sizes, sync hints) and goes on
    // only when a layer that does not know one says so.
    return SQLITE_NOTFOUND;
}

int xSectorSize(sqlite3_file *)
{
    return 512;
}

int xDeviceCharacteristics(sqlite3_file *)
{
    return 0;
}

const sqlite3_io_methods kSlotMethods = {
    1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xLock, xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int highestSlotNamed(const char *name)
{
    for (int i = kEdbVfsSlots - 1; i >= 0; --i)
        if (!slotFree(g_slots[i]) && std::strcmp(g_slots[i].name, name) == 0)
            return i;
    return -1;
}

int highestFreeSlot()
{
    for (int i = kEdbVfsSlots - 1; i >= 0; --i)
        if (slotFree(g_slots[i]))
            return i;
    return -1;
}

bool platformFileExists(const char *name)
{
    int exists = 0;
    return g_platform && g_platform->xAccess(g_platform, name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && exists;
}

int openSlot(const char *name, sqlite3_file *file, int flags, int *outFlags, SlotKind kind, int ownerKey,
             edbMemoryFile *registration)
{
    if (std::strlen(name) >= size_t(kEdbVfsNameBytes))
        return SQLITE_ERROR;
    int idx = highestSlotNamed(name);
    // A journal that is on disk without a slot (left by a process that died
    // mid-commit) must be opened so SQLite can roll it back.
    if (idx < 0 && ((flags & SQLITE_OPEN_CREATE) || (kind == SlotKind::Journal && platformFileExists(name))))
        idx = highestFreeSlot();
    if (idx < 0)
        return SQLITE_ERROR;
    Slot &s = g_slots[idx];
    if (s.ownerKey != 0 && s.ownerKey != ownerKey)
        return SQLITE_ERROR;
    Handle *h = nullptr;
    for (Handle &candidate : g_handles)
        if (!candidate.slot) {
            h = &candidate;
            break;
        }
    if (!h)
        return SQLITE_ERROR;
    if (!s.store) {
        if (kind == SlotKind::Journal) {
            edbChunkStore *store = edbChunkStore::create(g_platform, name, flags & kRealOpenMask);
            if (!store)
                return SQLITE_ERROR;
            if (store->openExisting() != SQLITE_OK) {
                edbDelete(store);
                return SQLITE_ERROR;
            }
            s.store = store;
        } else {
            s.store = edbPagedStore::create();
            if (!s.store)
                return SQLITE_ERROR;
        }
    }
    h->methods = kSlotMethods;
    h->slot = &s;
    h->file = file;
    h->sqliteName = name;
    std::strcpy(s.name, name);
    ++s.openCount;
    s.openFlags = flags;
    s.ownerKey = ownerKey;
    file->pMethods = &h->methods;
    if (outFlags)
        *outFlags = (flags & SQLITE_OPEN_READWRITE) ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (registration)
        registration->slotIndex = idx;
    return SQLITE_OK;
}

// Opens name through the layer, keeps a copy of its methods and closes it
// again (removing it when made for the purpose).
int captureMethods(sqlite3_vfs *vfs, const char *name, int flags, bool remove)
{
    auto *file = static_cast<sqlite3_file *>(edbCalloc(size_t(g_platform->szOsFile) * 2));
    if (!file)
        return SQLITE_NOMEM;
    int outFlags = 0;
    const int rc = edbVfsOpen(vfs, name, file, flags, &outFlags);
    if (rc == SQLITE_OK && file->pMethods) {
        g_probeMethods = *file->pMethods;
        g_probed = true;
        file->pMethods->xClose(file);
        if (remove)
            edbVfsDelete(vfs, name, 0);
    }
    edbFree(file);
    return rc;
}

// Entries of the platform layer that this layer keeps as they are.
int vfsFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return g_platform->xFullPathname(g_platform, name, n, out);
}
void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return g_platform->xDlOpen(g_platform, name);
}
void vfsDlError(sqlite3_vfs *, int n, char *msg)
{
    g_platform->xDlError(g_platform, n, msg);
}
void (*vfsDlSym(sqlite3_vfs *, void *lib, const char *sym))(void)
{
    return g_platform->xDlSym(g_platform, lib, sym);
}
void vfsDlClose(sqlite3_vfs *, void *lib)
{
    g_platform->xDlClose(g_platform, lib);
}
int vfsRandomness(sqlite3_vfs *, int n, char *out)
{
    return g_platform->xRandomness(g_platform, n, out);
}
int vfsSleep(sqlite3_vfs *, int micros)
{
    return g_platform->xSleep(g_platform, micros);
}
int vfsCurrentTime(sqlite3_vfs *, double *now)
{
    return g_platform->xCurrentTime(g_platform, now);
}
int vfsGetLastError(sqlite3_vfs *, int n, char *msg)
{
    return g_platform->xGetLastError ? g_platform->xGetLastError(g_platform, n, msg) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    if (g_platform->iVersion >= 2 && g_platform->xCurrentTimeInt64)
        return g_platform->xCurrentTimeInt64(g_platform, now);
    double days = 0;
    int rc = g_platform->xCurrentTime(g_platform, &days);
    *now = sqlite3_int64(days * 86400000.0);
    return rc;
}

// Writes a memory slot's content into an open real file, cuts the file to
// that size and syncs it: a volume's first copy on disk must survive a crash.
int saveInto(Slot &s, sqlite3_file *file)
{
    sqlite3_int64 size = 0;
    int rc = s.store->Size(&size);
    if (rc == SQLITE_OK)
        rc = s.store->Save(file);
    if (rc == SQLITE_OK)
        rc = file->pMethods->xTruncate(file, size);
    if (rc == SQLITE_OK)
        rc = file->pMethods->xSync(file, SQLITE_SYNC_FULL);
    return rc;
}

} // namespace

edbList *edbVfsMemoryFiles()
{
    if (!g_memoryFilesReady) {
        edbInitMemoryFileRegistry(&g_memoryFiles);
        g_memoryFilesReady = true;
    }
    return &g_memoryFiles;
}

sqlite3_vfs *edbVfsPlatform()
{
    return g_platform;
}

sqlite3_vfs *edbVfsRegister()
{
    if (g_registered)
        return &g_vfs;
    sqlite3_vfs *platform = sqlite3_vfs_find("unix");
    if (!platform)
        platform = sqlite3_vfs_find(nullptr);
    if (!platform || std::strcmp(platform->zName, kEdbVfsName) == 0)
        return nullptr;
    g_platform = platform;
    std::memset(&g_vfs, 0, sizeof(g_vfs));
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = platform->szOsFile;
    g_vfs.mxPathname = platform->mxPathname < kEdbVfsNameBytes - 1 ? platform->mxPathname : kEdbVfsNameBytes - 1;
    g_vfs.zName = kEdbVfsName;
    g_vfs.xOpen = edbVfsOpen;
    g_vfs.xDelete = edbVfsDelete;
    g_vfs.xAccess = edbVfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = vfsDlOpen;
    g_vfs.xDlError = vfsDlError;
    g_vfs.xDlSym = vfsDlSym;
    g_vfs.xDlClose = vfsDlClose;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = vfsGetLastError;
    g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    edbVfsMemoryFiles();
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) {
        g_platform = nullptr;
        return nullptr;
    }
    g_registered = true;
    return &g_vfs;
}

void (*edbVfsBeforeJournalDelete)(const char *) = nullptr;
bool (*edbVfsWriteProtected)(const char *) = nullptr;

int edbVfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    if (!g_platform)
        return SQLITE_ERROR;
    if (name && edbVfsWriteProtected && edbVfsWriteProtected(name)) {
        if (!platformFileExists(name))
            return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    if (isJournalName(name))
        return openSlot(name, file, flags, outFlags, SlotKind::Journal, kEdbOwnerJournal, nullptr);
    if (name) {
        if (edbMemoryFile *reg = edbMemoryFileOf(edbFindMemoryFileByName(edbVfsMemoryFiles(), nullptr, name))) {
            std::printf("Mempory Vfs open: %s\n", name);
            return openSlot(name, file, flags, outFlags, SlotKind::Memory, reg->mountNumber + kEdbOwnerMountBase, reg);
        }
    }
    std::printf("Default Vfs open: %s\n", name ? name : "");
    return g_platform->xOpen(g_platform, name, file, flags, outFlags);
}

int edbVfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (!g_platform)
        return SQLITE_ERROR;
    if (isJournalName(name)) {
        const int idx = highestSlotNamed(name);
        if (idx >= 0) {
            if (g_slots[idx].openCount > 0)
                return SQLITE_IOERR_DELETE;
            // A journal that cannot be removed leaves the transaction
            // undone at the next open: SQLite must not count it committed.
            return destroySlot(g_slots[idx], true, syncDir != 0);
        }
        // No slot, but a journal on disk (an earlier process's) goes too.
        if (platformFileExists(name))
            return g_platform->xDelete(g_platform, name, syncDir);
        return SQLITE_OK;
    }
    return g_platform->xDelete(g_platform, name, syncDir);
}

int edbVfsAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    if (!g_platform)
        return SQLITE_ERROR;
    if (isJournalName(name) && highestSlotNamed(name) >= 0) {
        *result = 1;
        return SQLITE_OK;
    }
    // Without a slot the disk decides: a journal left by a killed process
    // is hot and must be seen.
    return g_platform->xAccess(g_platform, name, flags, result);
}

bool edbVfsProbe(sqlite3_vfs *vfs, const char *volumePath, sqlite3_io_methods *methodsCopy)
{
    if (g_probed) {
        if (methodsCopy)
            *methodsCopy = g_probeMethods;
        return true;
    }
    if (!volumePath || !*volumePath || !g_platform)
        return false;
    const char *sep = std::strrchr(volumePath, '/');
    const char *back = std::strrchr(volumePath, '\\');
    if (!sep || (back && back > sep))
        sep = back;
    const size_t keep = sep ? size_t(sep - volumePath) + 1 : 1;
    if (keep + 2 > size_t(kEdbVfsNameBytes))
        return false;
    char probe[kEdbVfsNameBytes];
    std::memcpy(probe, volumePath, keep);
    probe[keep] = '0';
    probe[keep + 1] = 0;
    int rc = captureMethods(vfs, probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB, true);
    // A write-protected medium refuses the probe file; its volume is read
    // all the same, and opening it read-only shows the same methods.
    if (rc != SQLITE_OK && platformFileExists(volumePath))
        rc = captureMethods(vfs, volumePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, false);
    if (g_probed && methodsCopy)
        *methodsCopy = g_probeMethods;
    return rc == SQLITE_OK;
}

int edbSpillOpenFile(sqlite3_file *file)
{
    Handle *h = handleOf(file);
    if (!h || !h->slot || !g_platform)
        return SQLITE_ERROR;
    Slot *s = h->slot;
    const char *name = h->sqliteName ? h->sqliteName : s->name;
    const int flags = s->openFlags & kRealOpenMask;
    int outFlags = 0;
    int rc = g_platform->xOpen(g_platform, name, file, flags, &outFlags);
    if (rc != SQLITE_OK) {
        if (file->pMethods && file->pMethods != &h->methods)
            file->pMethods->xClose(file);
        file->pMethods = &h->methods;
        return rc;
    }
    // Take SQLite's lock level on the real file first (one level at a time,
    // as the platform layer requires), so nothing is written to a file that
    // another connection holds.
    for (int level = SQLITE_LOCK_SHARED; level <= s->lockLevel && rc == SQLITE_OK; ++level) {
        if (level != SQLITE_LOCK_PENDING)
            rc = file->pMethods->xLock(file, level);
    }
    // Another handle of this slot may already have put the content on disk.
    if (rc == SQLITE_OK && !(s->state & kStateSpilled))
        rc = saveInto(*s, file);
    if (rc == SQLITE_OK) {
        s->state |= kStateSpilled;
        closeHandle(*h, s->openCount <= 1);
        return SQLITE_OK;
    }
    file->pMethods->xClose(file);
    s->state &= ~kStateSpilled;
    file->pMethods = &h->methods;
    return SQLITE_ERROR;
}

int edbSpillMountFiles(int mountNumber)
{
    const int owner = mountNumber + kEdbOwnerMountBase;
    for (Handle &h : g_handles) {
        if (!h.slot || h.slot->ownerKey != owner)
            continue;
        int rc = edbSpillOpenFile(h.file);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int edbSaveSlot(sqlite3_vfs *platform, int slot, bool forced)
{
    if (slot < 0 || slot >= kEdbVfsSlots || slotFree(g_slots[slot]))
        return SQLITE_ERROR;
    Slot &s = g_slots[slot];
    if (forced && s.openCount > 0)
        return SQLITE_OK;
    if (!platform) {
        destroySlot(s, true, false);
        return SQLITE_OK;
    }
    auto *file = static_cast<sqlite3_file *>(edbCalloc(size_t(platform->szOsFile) * 2));
    if (!file)
        return SQLITE_ERROR;
    int outFlags = 0;
    int flags = (s.openFlags & kRealOpenMask) | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    flags &= ~SQLITE_OPEN_READONLY;
    int rc = platform->xOpen(platform, s.name, file, flags, &outFlags);
    if (rc != SQLITE_OK) {
        if (file->pMethods)
            file->pMethods->xClose(file);
        edbFree(file);
        return rc;
    }
    rc = saveInto(s, file);
    file->pMethods->xClose(file);
    edbFree(file);
    if (rc != SQLITE_OK)
        platform->xDelete(platform, s.name, 0);
    return rc;
}

bool edbVfsSlotInUse(int slot)
{
    return slot >= 0 && slot < kEdbVfsSlots && !slotFree(g_slots[slot]);
}

const char *edbVfsSlotName(int slot)
{
    return edbVfsSlotInUse(slot) ? g_slots[slot].name : nullptr;
}

int edbVfsSlotOpenCount(int slot)
{
    return edbVfsSlotInUse(slot) ? g_slots[slot].openCount : 0;
}

int edbVfsSlotLockLevel(int slot)
{
    return edbVfsSlotInUse(slot) ? g_slots[slot].lockLevel : 0;
}

int edbVfsFindSlot(const char *name)
{
    return name ? highestSlotNamed(name) : -1;
}

void edbVfsDestroySlot(int slot)
{
    if (edbVfsSlotInUse(slot))
        destroySlot(g_slots[slot], true, false);
}
