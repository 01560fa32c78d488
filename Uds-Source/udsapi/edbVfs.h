// The SQLite file-system layer "SQLITE3_EDB_VFS" of the own EDB provider.
//
// Every file SQLite opens for a device volume goes one of three ways:
// - names containing "-journal" go to a slot held in one 32 KB write-back
//   chunk over the real file (written through to disk when SQLite syncs);
// - names in the memory-file registry (the files of a volume created new) go
//   to a slot held in 4 KB memory pages until the provider moves them to disk;
// - every other name goes to the platform layer (SQLite's own unix layer).
// The layer is registered but never made the process default: Qt's SQLite
// driver shares this libsqlite3 and keeps the platform layer. Volumes are
// opened naming kEdbVfsName. Locks on slot files are only recorded. The
// tables have no lock of their own: the provider's callers hold the storage
// interface's lock.
#pragma once

#include "edbList.h"
#include "edbMemoryFileRegistry.h"

#include <sqlite3.h>

constexpr const char *kEdbVfsName = "SQLITE3_EDB_VFS";
constexpr int kEdbVfsSlots = 48;
constexpr int kEdbVfsHandles = 49;
constexpr int kEdbVfsNameBytes = 512; // slot names: at most 511 bytes

// Owner keys of slots: 0 unowned, 1 journal, mount number + 128 memory file.
constexpr int kEdbOwnerJournal = 1;
constexpr int kEdbOwnerMountBase = 128;

// Registers the layer once per process (not as the default) and returns it;
// null when SQLite has no platform layer.
sqlite3_vfs *edbVfsRegister();
// The platform layer the layer forwards to (null before registration).
sqlite3_vfs *edbVfsPlatform();
// The memory-file registry the layer consults on open.
edbList *edbVfsMemoryFiles();

// Layer entries (also reachable through the registered descriptor).
int edbVfsOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags);
int edbVfsDelete(sqlite3_vfs *vfs, const char *name, int syncDir);
int edbVfsAccess(sqlite3_vfs *vfs, const char *name, int flags, int *result);

// Captures the platform's file methods once per process by opening and
// deleting the probe file "0" in the volume's folder; on a medium that
// refuses the probe file, by opening the volume itself read-only. True when
// a copy is held.
bool edbVfsProbe(sqlite3_vfs *vfs, const char *volumePath, sqlite3_io_methods *methodsCopy);

// Moves a SQLite file object that works on a memory slot onto the real file
// of the same name; 0 on success. On failure the file object stays on its
// memory handle with the content in memory.
int edbSpillOpenFile(sqlite3_file *file);
// Spills every open file of the memory slots of one provider mount; 0 or the
// first failure.
int edbSpillMountFiles(int mountNumber);
// Writes a closed memory slot to its real file through platform (none:
// discards the content and destroys the slot); 0 on success. With forced set
// a slot still open is left alone (0).
int edbSaveSlot(sqlite3_vfs *platform, int slot, bool forced);

// Slot inspection for the provider's sync and for tests.
bool edbVfsSlotInUse(int slot);
const char *edbVfsSlotName(int slot);
int edbVfsSlotOpenCount(int slot);
int edbVfsSlotLockLevel(int slot);
// The slot holding exactly this name (highest-numbered), or -1.
int edbVfsFindSlot(const char *name);
// Releases a slot and its content (deleting a journal's real file).
void edbVfsDestroySlot(int slot);

// Test hooks. beforeJournalDelete runs with the journal's name just before
// a journal that reached the disk is removed at the end of a transaction
// (a test takes the volume's folder away there). writeProtected, asked
// for each file the layer opens, stands in for a write-protected medium
// where it answers true: the file opens read-only, a missing one not at
// all, as SQLite's platform layer opens it on such a medium.
extern void (*edbVfsBeforeJournalDelete)(const char *journal);
extern bool (*edbVfsWriteProtected)(const char *name);
