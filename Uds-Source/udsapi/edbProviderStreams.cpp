// Own EDB provider property streams (see edbProviderStreams.h).
#include "edbProviderStreams.h"

#include "edbAlloc.h"
#include "edbHandles.h"
#include "edbProviderErrors.h"
#include "edbSqlNames.h"
#include "zwLastError.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace {

// Property streams over SQLite's incremental blob I/O. EdbOpenStream ties a handle to one column
// of the database handle's current row; reads and writes both run through transfer, which shares
// the handle's position with EdbStreamSeek. Data goes straight to the blob handle, with no buffer
// in between. closeStream is given to edbNewHandle as the handle's close routine and undoes what
// opening took.
struct EdbStreamHandle {
    // Must stay first: closeStream casts the header's address back to the whole handle.
    EdbHandleHeader header;
    sqlite3_blob *blob;
    DWORD position;
};


void closeStream(EdbHandleHeader *h)
{
    auto *s = reinterpret_cast<EdbStreamHandle *>(h);
    sqlite3_blob_close(s->blob);
    // Read before the handle is freed; the volume is released last, after the blob on its
    // connection is closed.
    EdbVolume *v = s->header.volume;
    edbFree(s);
    edbReleaseVolume(v);
}

EdbStreamHandle *streamOf(EDBHANDLE h)
{
    if (!h || h == EDB_INVALID_HANDLE)
        return nullptr;
    auto *s = static_cast<EdbStreamHandle *>(h);
    // The kind check keeps a database or other handle from being used as a stream.
    return s->header.kind == EDB_KIND_STREAM ? s : nullptr;
}

} // namespace

EDBHANDLE EdbOpenStream(EDBHANDLE db, CEPROPID prop, DWORD mode)
{
    if (!db || db == EDB_INVALID_HANDLE || static_cast<EdbHandleHeader *>(db)->kind != EDB_KIND_DATABASE)
        return edbFail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    auto *d = static_cast<EdbDatabaseHandle *>(db);
    VolumeMetaEntry *e = edbEntryOf(d);
    const int ordinal = OrdinalFromPropID(prop);
    // Ordinals count from 1, the props array from 0, so ordinal 3 is props[2].
    if (!e || ordinal < 1 || ordinal > e->propCount || !e->props[ordinal - 1].name || !d->currentOid)
        return edbFail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    auto *s = edbNewHandle<EdbStreamHandle>(EDB_KIND_STREAM, d->header.volume, closeStream);
    if (!s)
        return edbFail(EDB_ERROR_NO_MEMORY, EDB_INVALID_HANDLE);
    const std::string table = edbInnerName(e->name);
    const std::string column = edbInnerName(e->props[ordinal - 1].name);
    // Only the low 22 bits of the OID form the rowid: 0x400005 opens row 5.
    const int rc = sqlite3_blob_open(d->header.volume->db, "main", table.c_str(), column.c_str(),
                                     sqlite3_int64(d->currentOid & 0x3FFFFF), (mode & EDB_STREAM_WRITE) ? 1 : 0, &s->blob);
    // The open count is not raised yet, so the handle is freed directly instead of through
    // closeStream.
    if (rc != SQLITE_OK) {
        sqlite3_blob_close(s->blob);
        edbFree(s);
        return edbFail(edbErrorFromSqlite(rc), EDB_INVALID_HANDLE);
    }
    ++s->header.volume->openCount;
    return s;
}

namespace {

// Reads or writes min(count, bytes left from the position) at the position.
BOOL transfer(EDBHANDLE stream, void *buffer, DWORD count, DWORD *done, bool write)
{
    EdbStreamHandle *s = streamOf(stream);
    if (!s || !done)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD size = DWORD(sqlite3_blob_bytes(s->blob));
    // The comparison keeps the unsigned subtraction from wrapping. With 10 bytes, position 8 and
    // count 5, n is 2; at position 10 it is 0.
    const DWORD n = std::min(count, size > s->position ? size - s->position : 0);
    *done = 0;
    if (n == 0)
        return TRUE;
    const int rc = write ? sqlite3_blob_write(s->blob, buffer, int(n), int(s->position))
                         : sqlite3_blob_read(s->blob, buffer, int(n), int(s->position));
    if (rc != SQLITE_OK)
        return edbFail(edbErrorFromSqlite(rc), FALSE);
    // Moves only after success; a failed transfer leaves the position as it was and *done at 0.
    s->position += n;
    *done = n;
    return TRUE;
}

} // namespace

BOOL EdbStreamRead(EDBHANDLE stream, LPBYTE buffer, DWORD count, DWORD *done)
{
    return transfer(stream, buffer, count, done, false);
}

BOOL EdbStreamWrite(EDBHANDLE stream, const BYTE *buffer, DWORD count, DWORD *done)
{
    return transfer(stream, const_cast<BYTE *>(buffer), count, done, true);
}

BOOL EdbStreamSeek(EDBHANDLE stream, DWORD offset, DWORD origin, DWORD *position)
{
    EdbStreamHandle *s = streamOf(stream);
    if (!s)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    // 64-bit sums cannot wrap before the limit applies: size 10, position 6 and offset 20 from the
    // current position give 26, stored as 10.
    const uint64_t size = uint64_t(sqlite3_blob_bytes(s->blob));
    uint64_t at = s->position;
    if (origin == 0)
        at = offset;
    else if (origin == 1)
        at = uint64_t(s->position) + offset;
    else if (origin == 2)
        at = size + offset;
    s->position = DWORD(std::min(at, size));
    if (position)
        *position = s->position;
    return TRUE;
}

BOOL EdbStreamSetSize(EDBHANDLE, DWORD)
{
    // Incremental blob I/O cannot change a blob's length.
    return edbFail(ERROR_NOT_SUPPORTED, FALSE);
}

BOOL EdbStreamSaveChanges(EDBHANDLE)
{
    // Nothing to flush: transfer has already passed each write to SQLite.
    return TRUE;
}
