// Own EDB provider: volumes, sessions, databases, descriptions, enumeration
// (see edbProvider.h).
#include "edbProvider.h"

#include "edbAlloc.h"
#include "edbHandles.h"
#include "edbMlang.h"
#include "edbProviderErrors.h"
#include "edbSqlNames.h"
#include "edbVfs.h"
#include "zwLastError.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Mounted volumes by slot; null marks a free slot. The slot number is part of the volume id.
EdbVolume *g_volumes[EDB_MAX_VOLUMES];
// Number of occupied slots. When it falls to zero, the memory-file registry is emptied.
int g_volumeCount = 0;
int g_mountCounter = 0;
int32_t g_sessionCounter = 0;


// Turns a caller's id back into the volume, or null. The address in the id is only compared, never
// followed, so an id whose slot has been emptied is turned away without touching freed memory.
EdbVolume *volumeFromId(const CEGUID *id)
{
    if (!id || id->Data3 != EDB_VOLUME_TAG || id->Data4 >= DWORD(EDB_MAX_VOLUMES))
        return nullptr;
    EdbVolume *v = g_volumes[id->Data4];
    // The address does not fit one 32-bit word here: the slot finds the
    // volume, the first word confirms it.
    if (!v || DWORD(reinterpret_cast<uintptr_t>(v)) != id->Data1)
        return nullptr;
    return v;
}

} // namespace

// The counterpart of volumeFromId. The slot must be set before this runs. The registry compares
// all 16 bytes, so each field has to come out the same for the same mounted volume; that is why
// Data2 gets a fixed value.
void edbFillVolumeId(CEGUID *id, const EdbVolume *v)
{
    id->Data1 = DWORD(reinterpret_cast<uintptr_t>(v));
    id->Data2 = 0;
    id->Data3 = EDB_VOLUME_TAG;
    id->Data4 = DWORD(v->slot);
}

namespace {

void fillVolumeId(CEGUID *id, const EdbVolume *v)
{
    edbFillVolumeId(id, v);
}

void unregisterVolume(EdbVolume *v)
{
    // A volume that never got a slot, or has already left it, must not lower the count or clear
    // another volume's place.
    if (v->slot >= 0 && g_volumes[v->slot] == v) {
        g_volumes[v->slot] = nullptr;
        if (--g_volumeCount == 0)
            edbListClear(edbVfsMemoryFiles());
    }
    v->slot = -1;
}

// Returns an index into the entries, or -1. It is looked up afresh for each call, as entries come
// and go with databases.
int findEntryByOid(EdbVolume *v, CEOID oid)
{
    for (int i = 0; i < v->entryCount; ++i)
        if (CEOID(v->entries[i].oid) == oid)
            return i;
    return -1;
}

// Schema changes: SQLite refuses to drop a table or index while a statement
// of the connection reads, so the read hold goes first.
int execSql(EdbVolume *v, const std::string &sql)
{
    edbReleaseReads(v);
    const int rc = sqlite3_exec(v->db, sql.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? 0 : edbErrorFromSqlite(rc);
}

// Null marks a type that cannot be stored, which EdbCreateDatabase refuses. SQLite derives the
// column's affinity from the word: INT64 contains INT and becomes integer, VARCHAR contains CHAR
// and becomes text.
const char *sqlType(WORD type)
{
    switch (type) {
    case CEVT_I2:
    case CEVT_UI2:
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
        return "INTEGER";
    case CEVT_FILETIME:
        return "INT64";
    case CEVT_R8:
        return "REAL";
    case CEVT_LPWSTR:
        return "VARCHAR";
    case CEVT_BLOB:
    case CEVT_STREAM:
    case CEVT_RECID:
        return "BLOB";
    default:
        return nullptr;
    }
}

// Creates the indexes of a description's sort orders for entry e; on
// failure the sort orders are left as far as they were created.
int createSortOrders(EdbVolume *v, VolumeMetaEntry &e, const CEDBASEINFOEX *info)
{
    const int count = info->wNumSortOrder;
    if (count > kEdbMaxSortOrders)
        return ERROR_INVALID_PARAMETER;
    e.sortCount = 0;
    // At least one element is requested, so a count of zero does not look like a failed
    // allocation. The old pointer is overwritten, so the caller must have freed it before, as
    // EdbSetDatabaseInfo does.
    e.sorts = static_cast<EdbSortOrder *>(edbCalloc(sizeof(EdbSortOrder) * size_t(count ? count : 1)));
    if (!e.sorts)
        return EDB_ERROR_NO_MEMORY;
    const std::string table = edbNarrow(e.name);
    for (int s = 0; s < count; ++s) {
        const SORTORDERSPECEX &spec = info->rgSortSpecs[s];
        EdbSortOrder &so = e.sorts[s];
        // The second sort order of table Items is named IX_Items1. snprintf returns the full
        // length it needed, so a result of the buffer size or more means the name was cut and is
        // refused.
        const int n = std::snprintf(so.name, sizeof(so.name), "IX_%s%d", table.c_str(), s);
        if (n <= 0 || n >= int(sizeof(so.name)) || spec.wNumProps == 0 || spec.wNumProps > kEdbMaxSortProps)
            return ERROR_INVALID_PARAMETER;
        so.keyFlags = spec.wKeyFlags;
        std::string sql = std::string((so.keyFlags & 0x200) ? "CREATE UNIQUE INDEX " : "CREATE INDEX ")
            + edbQuotedIdent(so.name) + " ON " + edbQuotedIdent(table) + "(";
        for (int k = 0; k < spec.wNumProps; ++k) {
            const int ordinal = OrdinalFromPropID(spec.rgPropID[k]);
            // Ordinals count from 1, the property array from 0.
            if (ordinal < 1 || ordinal > e.propCount || !e.props[ordinal - 1].name)
                return ERROR_INVALID_PARAMETER;
            so.ordinals[k] = uint16_t(ordinal & 0xFF);
            if (k)
                sql += ",";
            // Property names are stored with their quotes, so they go into the statement as they
            // are, unlike the table name.
            sql += edbNarrow(e.props[ordinal - 1].name);
        }
        sql += ")";
        std::printf("Exec: %s\n", sql.c_str());
        int err = execSql(v, sql);
        int32_t page = 0;
        // The index has a root page only once the statement has run.
        if (!err)
            err = edbLookupRootPage(v->db, "index", so.name, &page);
        if (err)
            return err;
        so.rootPage = uint32_t(page);
        // Counted last, so sortCount covers only indexes that exist and have a root page: if the
        // third one fails, it stays at 2.
        e.sortCount = s + 1;
    }
    return 0;
}

void fillDescription(const VolumeMetaEntry &e, CEDBASEINFOEX *d)
{
    std::memset(d, 0, sizeof(*d));
    d->wVersion = 2;
    d->dwFlags = DWORD(CEDB_VALIDNAME) | (e.sortCount ? DWORD(CEDB_VALIDSORTSPEC) : 0u);
    // One unit of the field is held back, and the memset above makes it the terminator.
    const size_t n = std::min(edbWcsLen(e.name), size_t(CEDB_MAXDBASENAMELEN - 1));
    std::memcpy(d->szDbaseName, e.name, n * sizeof(char16_t));
    d->wNumSortOrder = WORD(e.sortCount);
    for (int s = 0; s < e.sortCount; ++s) {
        SORTORDERSPECEX &spec = d->rgSortSpecs[s];
        const EdbSortOrder &so = e.sorts[s];
        spec.wVersion = 2;
        spec.wNumProps = WORD(so.propCount());
        spec.wKeyFlags = WORD(so.keyFlags & 0xFFFF);
        // Only the ordinal is stored per sort key; the full property id is put together again from
        // it and the property's type.
        for (int k = 0; k < spec.wNumProps; ++k)
            spec.rgPropID[k] = MakePropID(so.ordinals[k], e.props[so.ordinals[k] - 1].type);
    }
}

// The session handle holds one reference and each open database handle another. Closing a session
// with databases still open therefore only lowers the count, and the last of them to close frees
// the session and gives back its hold on the volume.
void closeSession(EdbHandleHeader *h)
{
    // The cast, like those in the other close routines, relies on the header lying at the start of
    // the handle struct.
    auto *s = reinterpret_cast<EdbSession *>(h);
    if (--s->refCount > 0)
        return;
    // Read before the session is freed, because the pointer lives in it.
    EdbVolume *v = s->header.volume;
    edbFree(s);
    edbReleaseVolume(v);
}

void closeEnum(EdbHandleHeader *h)
{
    auto *e = reinterpret_cast<EdbEnumHandle *>(h);
    // EdbFindNextDatabase clears bound when it runs out of databases and has released the volume
    // by then, so a second release here would be one too many.
    EdbVolume *v = e->bound ? e->header.volume : nullptr;
    edbFree(e);
    if (v)
        edbReleaseVolume(v);
}

// The order matters: record state, open count and read hold all need the volume, and closing the
// session at the end may give up the last reference to it.
void closeDatabase(EdbHandleHeader *h)
{
    auto *d = reinterpret_cast<EdbDatabaseHandle *>(h);
    edbReleaseRecordState(d);
    if (VolumeMetaEntry *e = edbEntryOf(d))
        --e->openCount;
    // The volume goes idle with its last database handle.
    EdbVolume *v = d->header.volume;
    bool open = false;
    // Every database of the volume is looked at, since another one still open keeps the read hold.
    for (int i = 0; i < v->entryCount && !open; ++i)
        open = v->entries[i].openCount > 0;
    if (!open)
        edbReleaseReads(v);
    EdbSession *s = d->session;
    edbFree(d);
    if (s)
        closeSession(&s->header);
}

// A new mount that fails leaves no memory files behind: their slots would
// otherwise hold a place in the layer's fixed table for the whole process.
void discardMountFiles(int mountNumber)
{
    edbList *registry = edbVfsMemoryFiles();
    // The search begins at the head each time because the node just found is removed below.
    while (edbListNode *n = edbFindMemoryFileByMount(registry, nullptr, mountNumber)) {
        const edbMemoryFile *reg = edbMemoryFileOf(n);
        const char *slotName = edbVfsSlotName(reg->slotIndex);
        // The slot is destroyed only while it still carries this registration's name and nobody
        // has it open; a slot index alone does not prove that it holds this file.
        if (slotName && std::strcmp(slotName, reg->name) == 0 && edbVfsSlotOpenCount(reg->slotIndex) == 0)
            edbVfsDestroySlot(reg->slotIndex);
        edbListRemove(registry, n);
    }
}

// Kind 0 accepts a handle of any kind. The kind is read from the handle itself, so a handle must
// not be passed again once its close routine has freed it.
EdbHandleHeader *headerOf(EDBHANDLE h, int kind)
{
    if (!h || h == EDB_INVALID_HANDLE)
        return nullptr;
    auto *header = static_cast<EdbHandleHeader *>(h);
    return (kind == 0 || header->kind == kind) ? header : nullptr;
}

} // namespace

// Finds the entry by oid on every call. The pointer leads into the volume's own array, so do not
// keep it across a change to the entries.
VolumeMetaEntry *edbEntryOf(EdbDatabaseHandle *h)
{
    const int i = findEntryByOid(h->header.volume, h->dbOid);
    return i >= 0 ? &h->header.volume->entries[i] : nullptr;
}

// Each mount, each session and each enumeration bound to a volume holds one count. Unmounting with
// a session open thus leaves the volume in its slot until that session goes.
void edbReleaseVolume(EdbVolume *v)
{
    if (!v || --v->openCount > 0)
        return;
    // The slot is emptied before the database closes, so neither an id nor a mount by name can
    // reach the volume any more.
    unregisterVolume(v);
    closeVolumeDb(v);
}

// Shares a volume already mounted under the same name. Otherwise it checks the file against the
// requested mode, registers the memory files of a new volume, opens the database and takes a slot.
// Any failure after the registration has to undo it.
BOOL EdbMountDBVol(CEGUID *volumeId, const char16_t *name, const CEVOLUMEOPTIONS *, DWORD flags)
{
    const bool copyMode = (flags & EDB_MOUNT_COPY_RECORDS) != 0;
    // The copy flag is split off so that the rest can be compared with the creation modes.
    const DWORD mode = flags & ~DWORD(EDB_MOUNT_COPY_RECORDS);
    if (g_mountCounter == 0) {
        // The copy, compare and destroy routines have to be in place before the first
        // registration, since edbListAdd refuses to work without a copy routine.
        edbInitMemoryFileRegistry(edbVfsMemoryFiles());
        buildMlangTable();
    }
    const int mountNumber = ++g_mountCounter;
    if (!volumeId || !name)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    for (EdbVolume *v : g_volumes) {
        // Names are compared exactly, including case. A further mount gets the same id and keeps
        // the flags the volume already has; the modes that would replace the file are refused.
        if (v && std::u16string(v->name) == std::u16string(name)) {
            if (mode == EDB_CREATE_NEW || mode == EDB_CREATE_ALWAYS)
                return edbFail(ERROR_ACCESS_DENIED, FALSE);
            ++v->openCount;
            fillVolumeId(volumeId, v);
            return TRUE;
        }
    }
    sqlite3_vfs *vfs = edbVfsRegister();
    if (!vfs)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    char utf8[kEdbNameBytes];
    if (!edbVolumeUtf8Name(name, utf8) || !edbVfsProbe(vfs, utf8, nullptr))
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    int exists = 0;
    if (vfs->xAccess(vfs, utf8, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK)
        return edbFail(ERROR_ACCESS_DENIED, FALSE);
    switch (mode) {
    case EDB_CREATE_NEW:
        if (exists)
            return edbFail(ERROR_ACCESS_DENIED, FALSE);
        break;
    case EDB_OPEN_EXISTING:
        if (!exists)
            return edbFail(ERROR_ACCESS_DENIED, FALSE);
        break;
    case EDB_CREATE_ALWAYS:
        // The old file and its sidecar both go, so that the new volume does not start with
        // descriptions of databases it does not hold.
        if (exists && vfs->xDelete(vfs, utf8, 1) != SQLITE_OK)
            return edbFail(ERROR_ACCESS_DENIED, FALSE);
        if (deleteVolumeMeta(utf8) != 0)
            return edbFail(ERROR_ACCESS_DENIED, FALSE);
        break;
    case EDB_OPEN_ALWAYS:
        break;
    default:
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    }
    // exists was read before the deletion above, so a replaced volume has to be recognised by its
    // mode.
    const bool isNew = !exists || mode == EDB_CREATE_ALWAYS;
    if (isNew) {
        edbResetDatabaseOids();
        const std::string meta = std::string(utf8) + ".meta";
        // The volume file and its .meta sidecar are registered before openVolumeDb runs. Their
        // volume id stays zero for now, because the id needs an address and a slot that do not
        // exist yet.
        edbMemoryFile reg{};
        reg.mountNumber = mountNumber;
        reg.slotIndex = -1;
        reg.name = utf8;
        edbRegisterMemoryFile(edbVfsMemoryFiles(), &reg);
        // The cast is harmless to the string: registering only reads the name and stores a
        // duplicate.
        reg.name = const_cast<char *>(meta.c_str());
        edbRegisterMemoryFile(edbVfsMemoryFiles(), &reg);
    }
    EdbVolume *v = nullptr;
    const int err = openVolumeDb(name, isNew, &v);
    if (err) {
        if (isNew)
            discardMountFiles(mountNumber);
        return edbFail(err, FALSE);
    }
    // This count belongs to the mount itself and is given back by EdbUnmountDBVol.
    v->openCount = 1;
    int slot = -1;
    for (int i = 0; i < EDB_MAX_VOLUMES && slot < 0; ++i)
        if (!g_volumes[i])
            slot = i;
    // A full table shows only after the volume was opened, so the volume is closed first and its
    // memory files are dropped afterwards, once nothing has them open.
    if (slot < 0) {
        closeVolumeDb(v);
        if (isNew)
            discardMountFiles(mountNumber);
        return edbFail(EDB_ERROR_CAPACITY, FALSE);
    }
    g_volumes[slot] = v;
    ++g_volumeCount;
    // The slot comes before fillVolumeId, which writes it into the id.
    v->slot = slot;
    fillVolumeId(volumeId, v);
    // The id is complete now, so the files found by mount number receive it; EdbSyncVolume looks
    // them up by these 16 bytes.
    if (isNew)
        edbSetMemoryFileVolume(edbVfsMemoryFiles(), mountNumber, reinterpret_cast<const uint8_t *>(volumeId));
    if (copyMode)
        v->flags |= kEdbVolumeCopyMode;
    return TRUE;
}

BOOL EdbUnmountDBVol(CEGUID *volumeId)
{
    --g_mountCounter;
    // Syncing comes before the release: if this is the last volume, the release empties the
    // registry, and the sync could no longer find the files to move.
    EdbSyncVolume(volumeId, 2);
    EdbVolume *v = volumeFromId(volumeId);
    if (!v)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    edbReleaseReads(v);
    edbReleaseVolume(v);
    return TRUE;
}

// Everything committed is in the file already; the flush lets go of the
// read hold, so that other processes may write until the next read.
BOOL EdbFlushDBVol(CEGUID *volumeId)
{
    // An id that matches no volume is not an error here, as there is nothing to let go of.
    if (EdbVolume *v = volumeFromId(volumeId))
        edbReleaseReads(v);
    return TRUE;
}

// Moves a new volume's files from memory to disk, or drops them when the top bit of mode is set. A
// volume without registrations, such as one opened from an existing file, has nothing to do and
// succeeds.
BOOL EdbSyncVolume(CEGUID *volumeId, DWORD mode)
{
    if (!volumeId)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    edbList *registry = edbVfsMemoryFiles();
    const auto *key = reinterpret_cast<const uint8_t *>(volumeId);
    edbListNode *first = edbFindMemoryFileByVolume(registry, nullptr, key);
    if (!first)
        return TRUE;
    // The files move with no statement of the volume reading.
    if (EdbVolume *v = volumeFromId(volumeId))
        edbReleaseReads(v);
    const bool discard = (mode & 0x80000000u) != 0;
    // The mount number of the first registration stands for all files of the volume. If the move
    // fails, no registration has been removed yet.
    if (!discard && edbSpillMountFiles(edbMemoryFileOf(first)->mountNumber) != SQLITE_OK)
        return edbFail(EDB_ERROR_INCONSISTENT, FALSE);
    int err = 0;
    for (edbListNode *n = first; n;) {
        // The next match is found first because n may be freed below.
        edbListNode *next = edbFindMemoryFileByVolume(registry, n, key);
        edbMemoryFile *reg = edbMemoryFileOf(n);
        const int slot = reg->slotIndex;
        const char *slotName = edbVfsSlotName(slot);
        // Only a slot that still holds this file and is not open can be saved and destroyed here.
        // For a file still open, just the registration goes.
        if (slotName && std::strcmp(slotName, reg->name) == 0 && edbVfsSlotOpenCount(slot) == 0) {
            const int rc = edbSaveSlot(discard ? nullptr : edbVfsPlatform(), slot, true);
            if (rc == SQLITE_OK)
                edbVfsDestroySlot(slot);
            else if (!err)
                err = edbErrorFromSqlite(rc);
        }
        // err keeps the first error, so from that point on the registrations stay in the list and
        // a later sync finds them again.
        if (!err)
            edbListRemove(registry, n);
        n = next;
    }
    return err ? edbFail(err, FALSE) : TRUE;
}

EDBHANDLE EdbCreateSession(CEGUID *volumeId)
{
    EdbVolume *v = volumeFromId(volumeId);
    if (!v)
        return edbFail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    auto *s = edbNewHandle<EdbSession>(EDB_KIND_SESSION, v, closeSession);
    if (!s)
        return edbFail(EDB_ERROR_NO_MEMORY, EDB_INVALID_HANDLE);
    s->number = ++g_sessionCounter;
    // The first reference is the handle's own; EdbOpenDatabase adds one per database.
    s->refCount = 1;
    // Keeps the volume open for the life of the session, even past an unmount.
    ++v->openCount;
    return s;
}

// Fills a new entry, creates the table and its indexes, and then writes the sidecar. Returns the
// new oid, or 0 on failure.
CEOID EdbCreateDatabase(CEGUID *volumeId, const CEDBASEINFOEX *info, WORD propCount, const CEPROPSPEC *props)
{
    if (!info || !props || propCount == 0 || !(info->dwFlags & CEDB_VALIDNAME))
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    EdbVolume *v = volumeFromId(volumeId);
    if (!v)
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    // Checked before an entry is taken, so a refusal here leaves the volume unchanged.
    if (propCount > kEdbMaxProperties || v->entryCount >= kEdbMaxDatabases)
        return edbFail(EDB_ERROR_CAPACITY, CEOID(0));
    // One unit longer than the field and zeroed, so a name that fills the whole field is still
    // terminated.
    char16_t name[CEDB_MAXDBASENAMELEN + 1] = {};
    std::memcpy(name, info->szDbaseName, sizeof(info->szDbaseName));
    // The name becomes an SQL identifier: plain ASCII only.
    if (!edbIsPlainName(name, CEDB_MAXDBASENAMELEN))
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    // The entry counts as part of the volume from here on, so every failure below must leave
    // through failEntry, which takes it out again. e must not be used after that.
    const int index = v->entryCount++;
    VolumeMetaEntry &e = v->entries[index];
    auto failEntry = [&](int error) {
        edbRemoveMetaEntry(v, index);
        return edbFail(error, CEOID(0));
    };
    e.name = edbWcsDup(name);
    e.props = static_cast<EdbPropertyDef *>(edbCalloc(sizeof(EdbPropertyDef) * propCount));
    if (!e.name || !e.props)
        return failEntry(EDB_ERROR_NO_MEMORY);
    // Set only once the array exists, so the count never promises properties without memory behind
    // them.
    e.propCount = propCount;
    const std::string table = edbNarrow(name);
    std::string sql = "CREATE TABLE " + edbQuotedIdent(table) + "(";
    std::printf("Num props: %d\n", int(propCount));
    for (int i = 0; i < propCount; ++i) {
        const CEPROPSPEC &p = props[i];
        const WORD type = TypeFromPropID(p.propid);
        const char *typeName = sqlType(type);
        // Checked before each column: a statement already longer than 982 characters takes no
        // more. The name limit leaves room for the two quotes added below.
        if (sql.size() + 42 > 1024 || !typeName || !edbIsPlainName(p.pwszPropName, kEdbQuotedNameChars - 2))
            return failEntry(ERROR_INVALID_PARAMETER);
        const std::string prop = edbNarrow(p.pwszPropName);
        std::printf("Field: %s\n", prop.c_str());
        // A property Title is kept as 'Title', quotes included. createSortOrders uses that form
        // directly, and EdbGetDatabaseProps strips the quotes again.
        const std::u16string q = u"'" + std::u16string(p.pwszPropName) + u"'";
        e.props[i].name = edbWcsDup(q.c_str());
        if (!e.props[i].name)
            return failEntry(EDB_ERROR_NO_MEMORY);
        e.props[i].type = type;
        e.props[i].flags = WORD(p.dwFlags & 0xFFFF);
        if (i)
            sql += ",";
        sql += "'" + prop + "' " + typeName;
        if (e.props[i].flags & 0x1)
            sql += " NOT NULL";
        // SQLite indexes take over the collation of their column, so the sort orders on this
        // property follow MLANG too.
        if (type == CEVT_LPWSTR && (v->flags & kEdbVolumeMlang))
            sql += " COLLATE MLANG";
    }
    sql += ")";
    std::printf("Exec: %s\n", sql.c_str());
    int err = execSql(v, sql);
    if (!err)
        err = edbLookupRootPage(v->db, "table", table.c_str(), &e.rootPage);
    // The sort orders need the finished table and the property names stored in the loop above.
    if (!err && (info->dwFlags & CEDB_VALIDSORTSPEC))
        err = createSortOrders(v, e, info);
    if (err)
        return failEntry(err);
    e.openCount = 0;
    // The oid is handed out only after the table and its indexes exist.
    e.oid = edbNextDatabaseOid();
    err = writeVolumeMeta(v);
    if (err)
        return failEntry(err);
    return CEOID(e.oid);
}

// The volume comes from the session; the id argument is not used. A nonzero oid decides alone, and
// the name counts only when the oid is 0. The oid found is written back to the caller.
EDBHANDLE EdbOpenDatabase(EDBHANDLE session, CEGUID *, CEOID *oid, const char16_t *name,
                          const SORTORDERSPECEX *sort, DWORD flags, void *)
{
    EdbHandleHeader *sh = headerOf(session, EDB_KIND_SESSION);
    if (!sh || !oid)
        return edbFail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    auto *s = reinterpret_cast<EdbSession *>(sh);
    EdbVolume *v = sh->volume;
    int index = -1;
    if (*oid != 0) {
        index = findEntryByOid(v, *oid);
    } else if (name) {
        for (int i = 0; i < v->entryCount && index < 0; ++i)
            if (v->entries[i].name && std::u16string(v->entries[i].name) == std::u16string(name))
                index = i;
    }
    if (index < 0)
        return edbFail(ERROR_NOT_FOUND, EDB_INVALID_HANDLE);
    VolumeMetaEntry &e = v->entries[index];
    *oid = CEOID(e.oid);
    int chosen = -1;
    // Picks the first sort order containing every requested property, whatever its position or
    // flags. Asking for ordinal 2 with orders (1,3) and (3,2) picks the second, index 1. Without a
    // request the choice stays -1.
    if (sort) {
        for (int so = 0; so < e.sortCount && chosen < 0; ++so) {
            const EdbSortOrder &order = e.sorts[so];
            const int n = order.propCount();
            if (sort->wNumProps > n)
                continue;
            bool covers = true;
            for (int k = 0; k < sort->wNumProps && covers; ++k) {
                const int ordinal = OrdinalFromPropID(sort->rgPropID[k]);
                bool found = false;
                for (int j = 0; j < n && !found; ++j)
                    found = order.ordinals[j] == ordinal;
                covers = found;
            }
            if (covers)
                chosen = so;
        }
        // A requested order that no index covers is an error; the database is not opened unsorted
        // instead.
        if (chosen < 0)
            return edbFail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    }
    auto *d = edbNewHandle<EdbDatabaseHandle>(EDB_KIND_DATABASE, v, closeDatabase);
    if (!d)
        return edbFail(EDB_ERROR_NO_MEMORY, EDB_INVALID_HANDLE);
    d->session = s;
    d->dbOid = CEOID(e.oid);
    d->sortOrder = chosen;
    d->openFlags = flags;
    // Both counts are taken back by closeDatabase. The session's keeps it, and through it the
    // volume, alive while the database is open.
    ++s->refCount;
    ++e.openCount;
    return d;
}

BOOL EdbDeleteDatabase(CEGUID *volumeId, CEOID oid)
{
    EdbVolume *v = volumeFromId(volumeId);
    // An unknown volume and an unknown oid end in the same ERROR_NOT_FOUND.
    const int i = v ? findEntryByOid(v, oid) : -1;
    if (i < 0)
        return edbFail(ERROR_NOT_FOUND, FALSE);
    // Open handles find their entry by oid, so it must not vanish under them.
    if (v->entries[i].openCount > 0)
        return edbFail(ERROR_SHARING_VIOLATION, FALSE);
    // SQLite drops a table's indexes along with it, so the sort orders need no statements of their
    // own.
    int err = execSql(v, "DROP TABLE IF EXISTS " + edbQuotedIdent(edbNarrow(v->entries[i].name)));
    if (err)
        return edbFail(err, FALSE);
    // The entry goes only after the table is gone; a failed drop leaves both in place.
    edbRemoveMetaEntry(v, i);
    err = writeVolumeMeta(v);
    return err ? edbFail(err, FALSE) : TRUE;
}

BOOL EdbSetDatabaseInfo(CEGUID *volumeId, CEOID oid, const CEDBASEINFOEX *info)
{
    EdbVolume *v = volumeFromId(volumeId);
    const int i = v ? findEntryByOid(v, oid) : -1;
    if (i < 0)
        return edbFail(ERROR_NOT_FOUND, FALSE);
    if (!info)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    VolumeMetaEntry &e = v->entries[i];
    char16_t name[CEDB_MAXDBASENAMELEN + 1] = {};
    std::memcpy(name, info->szDbaseName, sizeof(info->szDbaseName));
    // Giving the present name again is no rename, so no statement is run for it.
    const bool rename = (info->dwFlags & CEDB_VALIDNAME) && std::u16string(name) != std::u16string(e.name);
    // Tested ahead of the sort orders, so a name that cannot be used changes nothing.
    if (rename && !edbIsPlainName(name, CEDB_MAXDBASENAMELEN))
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    if (info->dwFlags & CEDB_VALIDSORTSPEC) {
        // All old indexes go before new ones are made: names come from table and position, so the
        // new first index of Items would clash with the old IX_Items0.
        for (int s = 0; s < e.sortCount; ++s) {
            const int err = execSql(v, std::string("DROP INDEX IF EXISTS ") + edbQuotedIdent(e.sorts[s].name));
            if (err)
                return edbFail(err, FALSE);
        }
        edbFree(e.sorts);
        // Cleared because createSortOrders can return before it allocates, and the entry must not
        // keep a freed pointer.
        e.sorts = nullptr;
        e.sortCount = 0;
        const int err = createSortOrders(v, e, info);
        if (err) {
            writeVolumeMeta(v); // the sidecar keeps what is really in the file
            return edbFail(err, FALSE);
        }
    }
    if (rename) {
        // Runs after the sort orders, which were created under the old table name. SQLite leaves
        // index names alone when a table is renamed, so the stored ones stay valid.
        const int err = execSql(v, "ALTER TABLE " + edbQuotedIdent(edbNarrow(e.name)) + " RENAME TO " + edbQuotedIdent(edbNarrow(name)));
        if (err)
            return edbFail(err, FALSE);
        char16_t *copy = edbWcsDup(name);
        if (!copy)
            return edbFail(EDB_ERROR_NO_MEMORY, FALSE);
        edbFree(e.name);
        e.name = copy;
    }
    const int err = writeVolumeMeta(v);
    return err ? edbFail(err, FALSE) : TRUE;
}

BOOL EdbOidGetInfo(CEGUID *volumeId, CEOID oid, CEOIDINFOEX *info)
{
    EdbVolume *v = volumeFromId(volumeId);
    const int i = v ? findEntryByOid(v, oid) : -1;
    if (i < 0)
        return edbFail(ERROR_NOT_FOUND, FALSE);
    if (!info)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    // Databases are the only objects with an oid here, so the type is fixed.
    info->wObjType = OBJTYPE_DATABASE;
    fillDescription(v->entries[i], &info->infDatabase);
    return TRUE;
}

BOOL EdbGetDBInformationByHandle(EDBHANDLE db, BY_HANDLE_DB_INFORMATION *info)
{
    EdbHandleHeader *h = headerOf(db, EDB_KIND_DATABASE);
    if (!h || !info)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    auto *d = reinterpret_cast<EdbDatabaseHandle *>(h);
    VolumeMetaEntry *e = edbEntryOf(d);
    if (!e)
        return edbFail(ERROR_NOT_FOUND, FALSE);
    // Rebuilds the id from the volume, so it equals the one the mount returned.
    fillVolumeId(&info->guidVol, h->volume);
    info->oidDbase = d->dbOid;
    fillDescription(*e, &info->infDatabase);
    return TRUE;
}

BOOL EdbGetDatabaseProps(EDBHANDLE db, WORD *count, const CEPROPID *ids, CEPROPSPEC *specs)
{
    EdbHandleHeader *h = headerOf(db, EDB_KIND_DATABASE);
    if (!h || !count)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    VolumeMetaEntry *e = edbEntryOf(reinterpret_cast<EdbDatabaseHandle *>(h));
    if (!e)
        return edbFail(ERROR_NOT_FOUND, FALSE);
    // Without specs only the number of properties is reported, letting the caller size its array
    // for a second call.
    if (!specs) {
        *count = WORD(e->propCount);
        return TRUE;
    }
    // On input count is the room in specs; it is lowered to the number of properties, never
    // raised.
    if (*count > e->propCount)
        *count = WORD(e->propCount);
    for (int i = 0; i < *count; ++i) {
        // Without ids the properties come in order, ordinals 1, 2, 3 and so on.
        const int ordinal = ids ? OrdinalFromPropID(ids[i]) : i + 1;
        if (ordinal < 1 || ordinal > e->propCount)
            return edbFail(ERROR_INVALID_PARAMETER, FALSE);
        const EdbPropertyDef &p = e->props[ordinal - 1];
        CEPROPSPEC &out = specs[i];
        out.wVersion = 1;
        out.propid = MakePropID(WORD(ordinal), p.type);
        out.dwFlags = p.flags;
        // The name buffer and its length are input: the caller sets them in each spec before the
        // call, and a null buffer skips the name.
        if (out.pwszPropName && out.cchPropName > 0) {
            // The stored name is quoted: copy what lies between the quotes.
            const size_t len = p.name ? edbWcsLen(p.name) : 0;
            const size_t inner = len >= 2 ? len - 2 : 0;
            // The name is cut to fit and always terminated: stored 'Title' has 7 units, 5 between
            // the quotes, and a buffer of 4 receives Tit.
            const size_t n = std::min(inner, size_t(out.cchPropName - 1));
            if (n)
                std::memcpy(out.pwszPropName, p.name + 1, n * sizeof(char16_t));
            out.pwszPropName[n] = 0;
        }
    }
    return TRUE;
}

EDBHANDLE EdbFindFirstDatabase(CEGUID *volumeId, DWORD)
{
    EdbVolume *v = nullptr;
    if (volumeId) {
        v = volumeFromId(volumeId);
        if (!v)
            return edbFail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    }
    auto *e = edbNewHandle<EdbEnumHandle>(EDB_KIND_ENUM, v, closeEnum);
    if (!e)
        return edbFail(EDB_ERROR_NO_MEMORY, EDB_INVALID_HANDLE);
    // A null volume id gives an enumeration bound to nothing, which ends at the first
    // EdbFindNextDatabase. A bound one holds a count on its volume.
    e->bound = v != nullptr;
    if (v)
        ++v->openCount;
    return e;
}

CEOID EdbFindNextDatabase(EDBHANDLE enumeration, CEGUID *volumeId)
{
    EdbHandleHeader *h = headerOf(enumeration, EDB_KIND_ENUM);
    if (!h)
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    auto *e = reinterpret_cast<EdbEnumHandle *>(h);
    EdbVolume *v = e->bound ? h->volume : nullptr;
    if (v && e->next < v->entryCount) {
        if (volumeId)
            fillVolumeId(volumeId, v);
        return CEOID(v->entries[e->next++].oid);
    }
    // At the end the volume is released at once, not when the handle closes. Clearing bound and
    // the pointer keeps closeEnum from releasing it again, and further calls simply report the end
    // once more.
    if (v) {
        e->bound = false;
        h->volume = nullptr;
        edbReleaseVolume(v);
    }
    return edbFail(ERROR_NO_MORE_ITEMS, CEOID(0));
}

BOOL EdbCloseHandle(EDBHANDLE handle)
{
    EdbHandleHeader *h = headerOf(handle, 0);
    if (!h)
        return FALSE;
    // The routine given when the handle was made knows its real type, so one call closes sessions,
    // databases and enumerations alike.
    h->close(h);
    return TRUE;
}

DWORD EdbGetProviderFlags(EDBHANDLE db)
{
    EdbHandleHeader *h = headerOf(db, EDB_KIND_DATABASE);
    if (!h)
        return 0;
    // Copy mode reports 0, the same value as a handle that is not a database, so the caller cannot
    // tell the two apart by the result.
    return (h->volume->flags & kEdbVolumeCopyMode) ? 0 : 1;
}
