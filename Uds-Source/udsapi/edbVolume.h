// The own EDB provider's volume: one SQLite 3 database in UTF-16 (record
// file format 1) holding one table per EDB database and one index per sort
// order, plus the ".meta" sidecar that keeps what SQL does not (database
// OIDs, quoted property names, flags and EDB types, sort orders). Both files
// live on the device, so their form is a file format.
//
// Names that reach SQL (database, property and index names, from a caller's
// layout or from a sidecar) are checked to be plain ASCII identifiers and
// quoted; values are always bound.
#pragma once

#include "zepcetypes.h"

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

constexpr int kEdbMaxDatabases = 64;
constexpr int kEdbMaxProperties = 64;
constexpr int kEdbMaxSortOrders = 16;
constexpr int kEdbMaxSortProps = 16;
constexpr int kEdbNameBytes = 512;          // UTF-8 volume names, terminator included
constexpr int kEdbQuotedNameChars = 63;     // 'Name' with its quotes
constexpr int kEdbSortOrderRecordBytes = 104;

// One property of a database: its quoted name ('Name'; null for a sidecar
// entry without a name), flags (bit 0 NOT NULL) and EDB type.
struct EdbPropertyDef {
    char16_t *name;
    uint16_t flags;
    uint16_t type;
};

// One sort order: index name "IX_<database><position>", the 1-based ordinals
// of its key properties (0 ends a shorter list), key flags (0x200 unique) and
// the index's root page.
struct EdbSortOrder {
    char name[64];
    uint16_t ordinals[kEdbMaxSortProps];
    uint32_t keyFlags;
    uint32_t rootPage;
    int propCount() const;
};

struct VolumeMetaEntry {
    char16_t *name;
    int32_t oid;
    int32_t rootPage;
    int32_t propCount;
    EdbPropertyDef *props;
    int32_t sortCount;
    EdbSortOrder *sorts;
    int openCount; // open database handles; not stored
};

struct EdbVolume {
    sqlite3 *db = nullptr;
    char16_t *name = nullptr;  // the UTF-16 path given at mount
    char utf8Name[kEdbNameBytes] = {}; // the full path SQLite and the layer see
    VolumeMetaEntry entries[kEdbMaxDatabases] = {};
    int entryCount = 0;
    int slot = -1;
    int openCount = 0;
    unsigned flags = 0;
    bool prefixFunction = false; // the seek's prefix comparison is registered
    // The read hold: a statement stepped to its row and left there, so the
    // connection keeps its shared lock and page cache between reads instead
    // of taking and dropping the lock around every statement (see
    // edbHoldReads).
    sqlite3_stmt *readHold = nullptr;
    bool readHeld = false;
};

constexpr unsigned kEdbVolumeCopyMode = 0x1; // mounted with 0x800000
constexpr unsigned kEdbVolumeMlang = 0x2;    // the schema declares COLLATE MLANG

// The provider's error for a SQLite result: 13 gives -100000, 19 gives 183
// (duplicate key), any other r gives -10000 - r.
int edbErrorFromSqlite(int rc);

// The UTF-8 full path of a UTF-16 volume name as the file-system layer sees
// it; false when it does not fit 512 bytes.
bool edbVolumeUtf8Name(const char16_t *name, char *out);

// Opens the volume file (the file-system layer "SQLITE3_EDB_VFS"), executes
// the encoding pragma and the legacy file format switch, decides and
// registers MLANG, and reads the sidecar. On success *out owns the volume;
// on failure nothing is left open and the provider's error code is returned.
int openVolumeDb(const char16_t *name, bool isNew, EdbVolume **out);
// Closes the connection and frees the volume and its list.
void closeVolumeDb(EdbVolume *volume);

// Reads of a mounted volume run under one shared lock: the first read takes
// it with the read hold and later reads find it taken. The hold is given up
// before a schema change (which SQLite refuses while a statement reads),
// at a flush or sync, when the last database handle of the volume closes and
// at unmount; a write of the connection commits under it as usual. Another
// process can read the volume while it is held, but cannot commit a write
// to it. A hold that cannot be taken (the file busy elsewhere) is left out:
// the read itself then reports what went wrong.
void edbHoldReads(EdbVolume *volume);
void edbReleaseReads(EdbVolume *volume);

// Sidecar: read into the volume's list (a missing sidecar means no
// databases), rewrite from the list, delete. 0 or the provider's error.
int readVolumeMeta(EdbVolume *volume);
int writeVolumeMeta(EdbVolume *volume);
int deleteVolumeMeta(const char *utf8VolumeName);

// Frees what an entry owns and clears it.
void edbFreeMetaEntry(VolumeMetaEntry &entry);
// Removes entry i from the list; later entries move up one position.
void edbRemoveMetaEntry(EdbVolume *volume, int i);

// Root page of a table or index by name ("table" / "index"); 0 or error.
int edbLookupRootPage(sqlite3 *db, const char *type, const char *name, int32_t *rootPage);

// True for a plain ASCII identifier: a letter or '_' first, then letters,
// digits or '_' (at most maxChars).
bool edbIsPlainName(const char16_t *name, int maxChars);
bool edbIsPlainName(const char *name, int maxChars);
// A quoted property name 'Name' whose inside is a plain name.
bool edbIsQuotedPropName(const char16_t *quoted);

// Process-wide database-OID counter: reset when a volume is created new,
// raised by every sidecar read; a new database gets the next value.
int32_t edbNextDatabaseOid();
void edbResetDatabaseOids();
