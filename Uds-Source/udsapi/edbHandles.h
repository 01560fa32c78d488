// Handle records of the own EDB provider. Every handle starts with its kind,
// its volume and its close routine.
#pragma once

#include "edbAlloc.h"
#include "edbVolume.h"

#include <cstdint>

enum EdbHandleKind : int32_t { EDB_KIND_SESSION = 1, EDB_KIND_ENUM = 2, EDB_KIND_DATABASE = 3, EDB_KIND_STREAM = 4 };

struct EdbHandleHeader {
    int32_t kind;
    EdbVolume *volume;
    void (*close)(EdbHandleHeader *);
};

struct EdbSession {
    EdbHandleHeader header;
    int32_t number;
    int32_t refCount;   // 1 for the session handle, plus one per database handle
    CEOID nextRowidOid[kEdbMaxDatabases]; // which database each memory slot serves (0 free)
    int64_t nextRowid[kEdbMaxDatabases];  // 0 unknown, r last given, -r largest deleted
};

struct EdbEnumHandle {
    EdbHandleHeader header;
    int32_t next;       // position of the next database in the volume's list
    bool bound;         // the enumeration holds its volume
};

struct sqlite3_stmt;

// The values a record read hands out: a header, then one CEPROPVAL per
// property, then one owner pointer per value (blocks a detached array owns).
struct EdbValueArray {
    int32_t refCount;  // the handle's reference plus one per read handed out
    int32_t detached;  // -1 once the handle let go of it
    int32_t count;
    int32_t reserved;
    CEPROPVAL *values() { return reinterpret_cast<CEPROPVAL *>(this + 1); }
    void **owners() { return reinterpret_cast<void **>(values() + count); }
};

struct EdbDatabaseHandle {
    EdbHandleHeader header;
    EdbSession *session;
    CEOID dbOid;        // the entry is found by OID: list positions move on delete
    int sortOrder;      // chosen sort order, -1 for rowid order
    DWORD openFlags;    // bit 0 auto-increment
    CEOID currentOid;
    bool readSinceSeek;
    bool backwards;
    bool prefixMode;    // the last value seek had the prefix modifier
    // Cached prepared statements of this database (finalised at close).
    sqlite3_stmt *readStmt;   // the current row while values point into it
    bool readOnRow;
    sqlite3_stmt *scan;         // the walk the handle steps (rowid, then every column)
    sqlite3_stmt *scanFrom;     // rowid order: the walk on from a rowid
    sqlite3_stmt *scanFromDesc; // ... backwards
    sqlite3_stmt *scanAll;      // ... over the whole index
    sqlite3_stmt *scanAllDesc;  // ... over the whole index, backwards
    sqlite3_stmt *scanEqual;    // ... over the entries equal to a key
    sqlite3_stmt *scanRange;    // ... from a key on, either way
    bool scanValid;             // the scan's current row is the handle's
    bool scanCoversRest;        // forward in index order, through every later entry
    bool equalCheck;            // an equal walk over such a scan: rows must hold equalKey
    int64_t equalKey;           // the integer key of that first-equal seek
    int equalColumn;            // ... and its column in the scan
    uint64_t scanEqualKey;      // the key shape scanEqual was built for
    uint64_t scanRangeKey;      // seek kind and key shape scanRange was built for
    sqlite3_stmt *maxRowid;
    sqlite3_stmt *insertRow;
    sqlite3_stmt *deleteRow;
    sqlite3_stmt *currentRow;   // update: the stored row
    sqlite3_stmt *updateRow;    // update of the columns in updateMask
    uint64_t updateMask;
    sqlite3_stmt *uniqueCheck[kEdbMaxSortOrders];
    EdbValueArray *values;
    unsigned char *decode;    // aligned copies of odd-placed text of the row
    size_t decodeSize;
    // Copy mode: the packed row kept between a read that asks for the size
    // and the read that takes it.
    unsigned char *copy;
    size_t copySize;
    size_t copyUsed;          // 0: no block kept
    WORD copyCount;
};

// Per-session memory of the next rowid of a database, by database OID.
int64_t *edbNextRowidSlot(EdbSession *session, CEOID dbOid);
void edbClearNextRowids(EdbSession *session);
// Fills a volume id the way the mount hands it out.
void edbFillVolumeId(CEGUID *id, const EdbVolume *volume);
// Frees a database handle's statements and values (part of its close).
void edbReleaseRecordState(EdbDatabaseHandle *h);

// A zeroed handle record of kind T with its header filled; null when out of
// memory. The caller takes its hold on the volume.
template <class T>
T *edbNewHandle(EdbHandleKind kind, EdbVolume *volume, void (*close)(EdbHandleHeader *))
{
    auto *h = static_cast<T *>(edbCalloc(sizeof(T)));
    if (h) {
        h->header.kind = kind;
        h->header.volume = volume;
        h->header.close = close;
    }
    return h;
}

// The volume's entry of a database handle (null when it is gone).
VolumeMetaEntry *edbEntryOf(EdbDatabaseHandle *h);
// Releases one hold on a volume; the last one closes it.
void edbReleaseVolume(EdbVolume *volume);
