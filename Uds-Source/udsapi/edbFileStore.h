// The storage behind a slot of the SQLite file-system layer "SQLITE3_EDB_VFS":
// either a chunk-cached real file (journals) or paged memory (the files of a
// volume created new). Results are SQLite result codes.
#pragma once

#include <sqlite3.h>

#include <cstdint>

class edbFileStore
{
public:
    virtual ~edbFileStore() = default;
    // Releases the content. With deleteFile set, a real file behind the
    // store is deleted as well (syncDir asks the platform layer to sync the
    // folder after the delete). SQLITE_OK, or the failed delete's result:
    // the content is released either way.
    virtual int Destroy(bool deleteFile, bool syncDir) = 0;
    // Reads count bytes at offset into buf; *got receives the bytes copied.
    // SQLITE_IOERR_SHORT_READ when the content ends first (the caller fills
    // the rest with zeros).
    virtual int Read(void *buf, sqlite3_int64 offset, int count, int *got) = 0;
    virtual int Write(const void *buf, sqlite3_int64 offset, int count) = 0;
    // Makes the content durable where the store has a real file (flags are
    // SQLite's sync flags).
    virtual int Sync(int flags) = 0;
    // Writes the whole content into target (an open file of another layer);
    // a store with its own real file saves into that instead.
    virtual int Save(sqlite3_file *target) = 0;
    virtual int Truncate(sqlite3_int64 size) = 0;
    virtual int Size(sqlite3_int64 *size) = 0;
};
