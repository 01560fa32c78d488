// Own EDB provider property streams (see edbProviderStreams.h).
#include "edbProviderStreams.h"

#include "edbAlloc.h"
#include "edbHandles.h"
#include "edbProviderErrors.h"
#include "zwLastError.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace {

struct EdbStreamHandle {
    EdbHandleHeader header;
    sqlite3_blob *blob;
    DWORD position;
};

template <class T>
T fail(int error, T result)
{
    zwSetLastError(error);
    return result;
}

std::string inner(const char16_t *quoted)
{
    std::string n;
    for (; quoted && *quoted; ++quoted)
        n += char(*quoted < 0x80 ? *quoted : '?');
    if (n.size() >= 2 && n.front() == '\'' && n.back() == '\'')
        n = n.substr(1, n.size() - 2);
    return n;
}

void closeStream(EdbHandleHeader *h)
{
    auto *s = reinterpret_cast<EdbStreamHandle *>(h);
    sqlite3_blob_close(s->blob);
    EdbVolume *v = s->header.volume;
    edbFree(s);
    edbReleaseVolume(v);
}

EdbStreamHandle *streamOf(EDBHANDLE h)
{
    if (!h || h == EDB_INVALID_HANDLE)
        return nullptr;
    auto *s = static_cast<EdbStreamHandle *>(h);
    return s->header.kind == EDB_KIND_STREAM ? s : nullptr;
}

} // namespace

EDBHANDLE EdbOpenStream(EDBHANDLE db, CEPROPID prop, DWORD mode)
{
    if (!db || db == EDB_INVALID_HANDLE || static_cast<EdbHandleHeader *>(db)->kind != EDB_KIND_DATABASE)
        return fail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    auto *d = static_cast<EdbDatabaseHandle *>(db);
    VolumeMetaEntry *e = edbEntryOf(d);
    const int ordinal = OrdinalFromPropID(prop);
    if (!e || ordinal < 1 || ordinal > e->propCount || !e->props[ordinal - 1].name || !d->currentOid)
        return fail(ERROR_INVALID_PARAMETER, EDB_INVALID_HANDLE);
    auto *s = static_cast<EdbStreamHandle *>(edbCalloc(sizeof(EdbStreamHandle)));
    if (!s)
        return fail(EDB_ERROR_NO_MEMORY, EDB_INVALID_HANDLE);
    const std::string table = inner(e->name);
    const std::string column = inner(e->props[ordinal - 1].name);
    const int rc = sqlite3_blob_open(d->header.volume->db, "main", table.c_str(), column.c_str(),
                                     sqlite3_int64(d->currentOid & 0x3FFFFF), (mode & EDB_STREAM_WRITE) ? 1 : 0, &s->blob);
    if (rc != SQLITE_OK) {
        sqlite3_blob_close(s->blob);
        edbFree(s);
        return fail(edbErrorFromSqlite(rc), EDB_INVALID_HANDLE);
    }
    s->header.kind = EDB_KIND_STREAM;
    s->header.volume = d->header.volume;
    s->header.close = closeStream;
    ++s->header.volume->openCount;
    return s;
}

BOOL EdbStreamRead(EDBHANDLE stream, LPBYTE buffer, DWORD count, DWORD *done)
{
    EdbStreamHandle *s = streamOf(stream);
    if (!s || !done)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD size = DWORD(sqlite3_blob_bytes(s->blob));
    const DWORD n = std::min(count, size > s->position ? size - s->position : 0);
    *done = 0;
    if (n == 0)
        return TRUE;
    const int rc = sqlite3_blob_read(s->blob, buffer, int(n), int(s->position));
    if (rc != SQLITE_OK)
        return fail(edbErrorFromSqlite(rc), FALSE);
    s->position += n;
    *done = n;
    return TRUE;
}

BOOL EdbStreamWrite(EDBHANDLE stream, const BYTE *buffer, DWORD count, DWORD *done)
{
    EdbStreamHandle *s = streamOf(stream);
    if (!s || !done)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD size = DWORD(sqlite3_blob_bytes(s->blob));
    const DWORD n = std::min(count, size > s->position ? size - s->position : 0);
    *done = 0;
    if (n == 0)
        return TRUE;
    const int rc = sqlite3_blob_write(s->blob, buffer, int(n), int(s->position));
    if (rc != SQLITE_OK)
        return fail(edbErrorFromSqlite(rc), FALSE);
    s->position += n;
    *done = n;
    return TRUE;
}

BOOL EdbStreamSeek(EDBHANDLE stream, DWORD offset, DWORD origin, DWORD *position)
{
    EdbStreamHandle *s = streamOf(stream);
    if (!s)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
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
    return fail(ERROR_NOT_SUPPORTED, FALSE);
}

BOOL EdbStreamSaveChanges(EDBHANDLE)
{
    return TRUE;
}
