// Own EDB provider: rows of an open database. Writes (insert or update with
// the unique check of unique sort orders), reads of the current row into
// property values, deletes, transactions, and moving the current position.
// Rows and index entries go through cached prepared statements with explicit
// rowids, so SQLite stores the same records and index entries the device's
// b-tree writer would. Same conventions as edbProvider.h.
#pragma once

#include "edbProvider.h"

// Seek types (low bits; 0x100 is the prefix modifier).
enum : DWORD {
    EDB_SEEK_OID = 1,
    EDB_SEEK_BEGINNING = 2,
    EDB_SEEK_END = 4,
    EDB_SEEK_CURRENT = 8,
    EDB_SEEK_SMALLER = 0x10,
    EDB_SEEK_FIRST_EQUAL = 0x20,
    EDB_SEEK_GREATER = 0x40,
    EDB_SEEK_NEXT_EQUAL = 0x80,
    EDB_SEEK_PREFIX = 0x100,
    EDB_SEEK_GREATER_OR_EQUAL = 0x200,
    EDB_SEEK_SMALLER_OR_EQUAL = 0x400
};

// Inserts (oid 0) or updates the row; the values must be sorted by ordinal.
// Puts a volume still in memory onto disk first. The record's OID or 0.
CEOID EdbWriteRecordProps(EDBHANDLE db, CEOID oid, WORD count, const CEPROPVAL *values);
// Reads the current row. Default mode: *buffer receives the handle's value
// array (every property, whatever ids were asked for), valid until the caller
// frees it with EdbFreeRecordBuffer; strings end with their stored
// terminator. Copy mode (volume mounted with EDB_MOUNT_COPY_RECORDS): the
// listed ids' values (without ids: every value present) packed into one
// block; with *buffer null only *size and *count are returned and the block
// is kept for the next read with a buffer of *size bytes, which receives it
// (strings and blobs pointing into it) without moving on; a smaller buffer
// gets 122 and the size needed. The current OID or 0.
CEOID EdbReadRecordProps(EDBHANDLE db, DWORD flags, WORD *count, const CEPROPID *ids, LPBYTE *buffer, DWORD *size,
                         void *heap);
BOOL EdbFreeRecordBuffer(LPBYTE buffer);
BOOL EdbDeleteRecord(EDBHANDLE db, CEOID oid);
BOOL EdbBeginTransaction(EDBHANDLE session, DWORD isolation);
BOOL EdbEndTransaction(EDBHANDLE session, BOOL commit);
// Moves the current position; the OID of the row reached or 0 (25 when no
// row is there).
// value: the OID or count for kinds 1, 2 and 8, else the address of a CEPROPVAL
// array of count key values.
CEOID EdbSeekDatabase(EDBHANDLE db, DWORD type, uintptr_t value, WORD count, DWORD *index);
