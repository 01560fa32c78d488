// Entry points of the program's own EDB provider: the Windows CE database
// interface emulated on SQLite volumes (edbVolume.h). Each returns TRUE, a
// non-zero OID or a handle on success, and FALSE, 0 or EDB_INVALID_HANDLE on
// failure after storing the error code as the thread's last error
// (zwSetLastError: Windows numbers, the provider's -20001..-20007, mapped
// SQLite results). The provider starts no thread and takes no lock of its
// own: the storage access interface makes every call under its lock
// (zepCUdaStorageLock.h), so one call runs at a time in the process, and a
// volume's SQLite connection, which every mount of its path shares, goes
// without SQLite's own mutex. Reads keep the volume file share-locked between
// them (edbHoldReads, edbVolume.h).
#pragma once

#include "zepcetypes.h"

#include <cstdint>

typedef void *EDBHANDLE;
#define EDB_INVALID_HANDLE (reinterpret_cast<EDBHANDLE>(intptr_t(-1)))

// Mount modes (low bits of the mount flags) and the copy-mode flag.
enum : DWORD {
    EDB_CREATE_NEW = 1,
    EDB_CREATE_ALWAYS = 2,
    EDB_OPEN_EXISTING = 3,
    EDB_OPEN_ALWAYS = 4,
    EDB_MOUNT_COPY_RECORDS = 0x800000
};

constexpr DWORD EDB_VOLUME_TAG = 0xF0E1D2C3u;
constexpr int EDB_MAX_VOLUMES = 16;

// Mounts the volume file `name` (UTF-16 path) in a mode; fills *volumeId. A
// name already mounted is shared (modes 1 and 2 refuse it). A new volume
// lives in memory until its first record write, a sync or its unmount.
BOOL EdbMountDBVol(CEGUID *volumeId, const char16_t *name, const CEVOLUMEOPTIONS *options, DWORD flags);
// Drops one mount; the last user closes the volume after putting it on disk.
BOOL EdbUnmountDBVol(CEGUID *volumeId);
// Everything committed is on disk already: lets go of the read hold.
BOOL EdbFlushDBVol(CEGUID *volumeId);
// Moves a volume still held in memory onto disk (mode 1 before a record
// write, 2 at unmount; with bit 31 set the memory content is discarded).
BOOL EdbSyncVolume(CEGUID *volumeId, DWORD mode);

EDBHANDLE EdbCreateSession(CEGUID *volumeId);
// Creates a database (SQL table, one index per sort order) from a
// description with the name flag and its properties; the new OID or 0.
CEOID EdbCreateDatabase(CEGUID *volumeId, const CEDBASEINFOEX *info, WORD propCount, const CEPROPSPEC *props);
// Opens a database by OID (or by name when *oid is 0, filling *oid) on a
// session; with a sort-order spec the first sort order covering its
// properties is chosen. Flag bit 0: every record read moves on.
EDBHANDLE EdbOpenDatabase(EDBHANDLE session, CEGUID *volumeId, CEOID *oid, const char16_t *name,
                          const SORTORDERSPECEX *sort, DWORD flags, void *notify);
BOOL EdbDeleteDatabase(CEGUID *volumeId, CEOID oid);
// Replaces the sort orders (flag 0x4) and renames (flag 0x1) a database.
BOOL EdbSetDatabaseInfo(CEGUID *volumeId, CEOID oid, const CEDBASEINFOEX *info);
BOOL EdbOidGetInfo(CEGUID *volumeId, CEOID oid, CEOIDINFOEX *info);
BOOL EdbGetDBInformationByHandle(EDBHANDLE db, BY_HANDLE_DB_INFORMATION *info);
// Without specs: *count becomes the number of properties. Otherwise fills up
// to *count specs (lowered to the number of properties), by the given ids'
// ordinals or in order; names are copied without quotes, bounded by each
// spec's cchPropName (nothing is written for 0).
BOOL EdbGetDatabaseProps(EDBHANDLE db, WORD *count, const CEPROPID *ids, CEPROPSPEC *specs);
EDBHANDLE EdbFindFirstDatabase(CEGUID *volumeId, DWORD type);
CEOID EdbFindNextDatabase(EDBHANDLE enumeration, CEGUID *volumeId);
// Closes a session, enumeration, database or stream handle; FALSE without
// error for a null or invalid handle.
BOOL EdbCloseHandle(EDBHANDLE handle);
// 1 when the provider owns record buffers (volume mounted without
// EDB_MOUNT_COPY_RECORDS), else 0.
DWORD EdbGetProviderFlags(EDBHANDLE db);
