// Handle records of the own EDB provider. Every handle starts with its kind,
// its volume and its close routine.
#pragma once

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
    int64_t nextRowid[kEdbMaxDatabases]; // per database OID - 1 slot; Part of the record layer
};

struct EdbEnumHandle {
    EdbHandleHeader header;
    int32_t next;       // position of the next database in the volume's list
    bool bound;         // the enumeration holds its volume
};

struct EdbDatabaseHandle {
    EdbHandleHeader header;
    EdbSession *session;
    CEOID dbOid;        // the entry is found by OID: list positions move on delete
    int sortOrder;      // chosen sort order, -1 for rowid order
    DWORD openFlags;    // bit 0 auto-increment
    CEOID currentOid;
};

// The volume's entry of a database handle (null when it is gone).
VolumeMetaEntry *edbEntryOf(EdbDatabaseHandle *h);
// Releases one hold on a volume; the last one closes it.
void edbReleaseVolume(EdbVolume *volume);
