// Chunk-cached real file (see edbChunkStore.h).
#include "edbChunkStore.h"

#include "edbAlloc.h"
#include "edbVfs.h"

#include <algorithm>
#include <cstring>

namespace {
// Keeps a journal's bytes in 32 KB chunks and puts off opening the real file until it is needed.
// Write uses place to put bytes into a chunk whose window covers the offset, and load when a chunk
// must be reused; Read copies from chunks, falling back to load or a direct file read. Dirty
// chunks reach the file through writeBack, which load calls before reuse and writeBackAll calls
// for the whole set. All of them share m_real, which stays null until ensureRealFile succeeds.
// Destroy drops unwritten chunks, so Sync or Save must come first if the content matters.
constexpr int kRealFlagMask = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB
    | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL
    | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;
}

edbChunkStore *edbChunkStore::create(sqlite3_vfs *platform, const char *name, int openFlags, int chunkCount)
{
    // A name of 512 bytes is refused because the terminator would not fit in m_name.
    if (!platform || !name || std::strlen(name) >= size_t(kNameBytes) || chunkCount < 1)
        return nullptr;
    edbChunkStore *store = edbNew<edbChunkStore>();
    if (!store)
        return nullptr;
    // Zeroed memory gives each chunk status 0, which means not in use.
    store->m_chunks = static_cast<Chunk *>(edbCalloc(sizeof(Chunk) * size_t(chunkCount)));
    if (!store->m_chunks) {
        edbDelete(store);
        return nullptr;
    }
    store->m_chunkCount = chunkCount;
    store->m_platform = platform;
    std::strcpy(store->m_name, name);
    int type = openFlags & kRealFlagMask;
    store->m_openFlags = type ? type : SQLITE_OPEN_MAIN_JOURNAL;
    return store;
}

edbChunkStore::~edbChunkStore()
{
    // Harmless after an explicit Destroy, which leaves the pointers null and the chunk count 0.
    Destroy(false, false);
}

int edbChunkStore::openExisting()
{
    if (m_real)
        return SQLITE_OK;
    int exists = 0;
    // A failed check counts as no file; the open is then left to the first write-back.
    if (m_platform->xAccess(m_platform, m_name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
        return SQLITE_OK;
    int rc = ensureRealFile(false);
    return rc;
}

int edbChunkStore::ensureRealFile(bool create)
{
    if (m_real)
        return SQLITE_OK;
    auto *file = static_cast<sqlite3_file *>(edbCalloc(size_t(m_platform->szOsFile)));
    if (!file)
        return SQLITE_NOMEM;
    int outFlags = 0;
    int flags = m_openFlags | SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = m_platform->xOpen(m_platform, m_name, file, flags, &outFlags);
    if (rc != SQLITE_OK && (m_openFlags & SQLITE_OPEN_MAIN_JOURNAL)) {
        // The platform layer takes a main journal's mode from its database
        // file, which a volume still held in memory does not have yet.
        if (file->pMethods)
            file->pMethods->xClose(file);
        // Cleared so that the pMethods test after the next attempt cannot see methods left by this
        // one.
        std::memset(file, 0, size_t(m_platform->szOsFile));
        flags = (flags & ~SQLITE_OPEN_MAIN_JOURNAL) | SQLITE_OPEN_TEMP_JOURNAL;
        rc = m_platform->xOpen(m_platform, m_name, file, flags, &outFlags);
    }
    if (rc != SQLITE_OK && !create) {
        // A journal left on a read-only medium can still be rolled back from.
        if (file->pMethods)
            file->pMethods->xClose(file);
        std::memset(file, 0, size_t(m_platform->szOsFile));
        rc = m_platform->xOpen(m_platform, m_name, file, m_openFlags | SQLITE_OPEN_READONLY, &outFlags);
    }
    if (rc != SQLITE_OK) {
        // SQLite's xOpen may set pMethods even when it fails, and the file then still has to be
        // closed.
        if (file->pMethods)
            file->pMethods->xClose(file);
        edbFree(file);
        return rc;
    }
    m_real = file;
    return SQLITE_OK;
}

uint32_t edbChunkStore::nextStamp()
{
    // The mask keeps the stamp out of the two flag bits. Stamps are renewed by load and place, not
    // by a read served from a cached chunk.
    return ++m_useCounter & kStampMask;
}

void edbChunkStore::reset(Chunk &c)
{
    c.status = 0;
    c.start = 0;
    c.length = 0;
}

int edbChunkStore::writeBack(Chunk &c)
{
    if ((c.status & kInUse) == 0 || (c.status & kDirty) == 0)
        return SQLITE_OK;
    // The first write-back is what creates a real file that does not exist yet.
    int rc = ensureRealFile(true);
    if (rc != SQLITE_OK)
        return rc;
    if (c.length > 0)
        rc = m_real->pMethods->xWrite(m_real, c.data, c.length, c.start);
    // The chunk stays dirty: its window may still grow and be written again.
    return rc;
}

int edbChunkStore::writeBackAll()
{
    // Ascending file order, so the real file grows front to back.
    Chunk *order[64];
    // Up to 64 chunks are sorted on the stack; a larger set needs a heap block, freed below even
    // when a write fails.
    Chunk **sorted = m_chunkCount <= 64 ? order : static_cast<Chunk **>(edbMalloc(sizeof(Chunk *) * size_t(m_chunkCount)));
    if (!sorted)
        return SQLITE_NOMEM;
    for (int i = 0; i < m_chunkCount; ++i)
        sorted[i] = &m_chunks[i];
    std::stable_sort(sorted, sorted + m_chunkCount, [](const Chunk *a, const Chunk *b) { return a->start < b->start; });
    int rc = SQLITE_OK;
    for (int i = 0; i < m_chunkCount && rc == SQLITE_OK; ++i)
        rc = writeBack(*sorted[i]);
    if (sorted != order)
        edbFree(sorted);
    return rc;
}

int edbChunkStore::realSize(sqlite3_int64 *size)
{
    *size = 0;
    // Without an open real file the stored size is 0, and only the chunks hold content.
    if (!m_real)
        return SQLITE_OK;
    return m_real->pMethods->xFileSize(m_real, size);
}

int edbChunkStore::load(Chunk *c, sqlite3_int64 offset, bool dataRequired, Chunk **loaded)
{
    if (!c) {
        // With no chunk given, a free one is preferred, so cached content is not displaced while
        // there is room.
        for (int i = 0; i < m_chunkCount && !c; ++i)
            if ((m_chunks[i].status & kInUse) == 0)
                c = &m_chunks[i];
        for (int i = 0; i < m_chunkCount && !c; ++i)
            if (!c || (m_chunks[i].status & kStampMask) < (c->status & kStampMask))
                c = &m_chunks[i];
    }
    // Reached when there are no chunks at all, as after Destroy.
    if (!c)
        return SQLITE_ERROR;
    // The old content must be written before the chunk is reused; on failure the chunk keeps its
    // data and window.
    int rc = writeBack(*c);
    if (rc != SQLITE_OK)
        return rc;
    // Reset before the read, so a failed read leaves the chunk unused instead of claiming bytes it
    // does not hold.
    reset(*c);
    // Tested after the write-back, which may just have created the real file.
    if (!m_real && dataRequired)
        return SQLITE_IOERR_SHORT_READ;
    sqlite3_int64 size = 0;
    rc = realSize(&size);
    if (rc != SQLITE_OK)
        return rc;
    // For a file of 100000 bytes and offset 98304 this gives 1696; an offset at or past the end
    // gives 0 or less.
    const sqlite3_int64 count = std::min<sqlite3_int64>(size - offset, kChunkBytes);
    if (count < 1) {
        if (dataRequired)
            return SQLITE_IOERR_SHORT_READ;
    } else {
        rc = m_real->pMethods->xRead(m_real, c->data, int(count), offset);
        if (rc != SQLITE_OK)
            return rc;
    }
    c->start = offset;
    c->length = count > 0 ? int(count) : 0;
    c->status = kInUse | nextStamp();
    if (loaded)
        *loaded = c;
    return SQLITE_OK;
}

int edbChunkStore::fillGap(Chunk &c, int from, int to)
{
    // Bytes between the valid end and a write further on: what the real file
    // holds there, zeros past its end.
    std::memset(c.data + from, 0, size_t(to - from));
    if (!m_real)
        return SQLITE_OK;
    int rc = m_real->pMethods->xRead(m_real, c.data + from, to - from, c.start + from);
    return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc;
}

// Returns the number of bytes taken, 0 when this chunk cannot take the write, or -1 when filling a
// gap fails. An unused chunk is accepted only with mayMove.
int edbChunkStore::place(Chunk &c, const unsigned char *buf, sqlite3_int64 offset, int count, bool mayMove)
{
    const bool inUse = (c.status & kInUse) != 0;
    const bool inWindow = offset >= c.start && offset - c.start < kChunkBytes;
    if (!((!inUse && mayMove) || (inUse && inWindow)))
        return 0;
    if (!inUse) {
        // An unused chunk that already starts at offset keeps its length; Write relies on this
        // after load.
        if (offset != c.start)
            c.length = 0;
        c.start = offset;
    }
    const int at = int(offset - c.start);
    // In a window starting at 0, 20 bytes at offset 32760 are cut to 8, and Write places the other
    // 12 in its next round.
    const int n = std::min(count, kChunkBytes - at);
    // writeBack writes everything from 0 to length, so no byte in between may be left undefined.
    if (at > c.length && fillGap(c, c.length, at) != SQLITE_OK)
        return -1;
    std::memcpy(c.data + at, buf, size_t(n));
    c.length = std::max(c.length, at + n);
    c.status = kInUse | kDirty | nextStamp();
    return n;
}

int edbChunkStore::Write(const void *buf, sqlite3_int64 offset, int count)
{
    const auto *bytes = static_cast<const unsigned char *>(buf);
    while (count > 0) {
        int n = 0;
        Chunk *notInUse = nullptr;
        Chunk *oldest = nullptr;
        for (int i = 0; i < m_chunkCount && n == 0; ++i) {
            Chunk &c = m_chunks[i];
            // First pass: only chunks in use whose window covers the offset may take the bytes.
            n = place(c, bytes, offset, count, false);
            if ((c.status & kInUse) == 0)
                notInUse = &c;
            if (!oldest || (c.status & kStampMask) < (oldest->status & kStampMask))
                oldest = &c;
        }
        if (n == 0 && notInUse)
            n = place(*notInUse, bytes, offset, count, true);
        if (n == 0) {
            Chunk *c = nullptr;
            // Data is not required here, so a write at or past the end of the file gets an empty
            // window.
            int rc = load(oldest, offset, false, &c);
            if (rc != SQLITE_OK)
                return SQLITE_ERROR;
            // The loaded chunk starts at offset, so place keeps its length and overwrites just the
            // leading bytes.
            c->status &= ~kInUse;
            n = place(*c, bytes, offset, count, true);
        }
        // Also keeps the loop from running on without progress.
        if (n <= 0)
            return SQLITE_IOERR_WRITE;
        bytes += n;
        offset += n;
        count -= n;
    }
    return SQLITE_OK;
}

int edbChunkStore::Read(void *buf, sqlite3_int64 offset, int count, int *got)
{
    auto *out = static_cast<unsigned char *>(buf);
    *got = 0;
    while (count > 0) {
        Chunk *best = nullptr;
        sqlite3_int64 bestDistance = 0;
        for (int i = 0; i < m_chunkCount; ++i) {
            Chunk &c = m_chunks[i];
            if ((c.status & kInUse) == 0)
                continue;
            const sqlite3_int64 d = c.start > offset ? c.start - offset : offset - c.start;
            if (!best || d < bestDistance) {
                best = &c;
                bestDistance = d;
            }
        }
        // A chunk serves if its window covers offset, or if it starts further on but inside the
        // requested range.
        const bool usable = best
            && ((best->start <= offset && offset - best->start < kChunkBytes)
                || (best->start > offset && best->start < offset + count));
        int rc = SQLITE_OK;
        if (usable && best->start > offset) {
            if (!m_real) {
                // Other chunks may hold bytes before this one, so they are written out and read
                // back through the file.
                rc = writeBackAll();
                if (rc != SQLITE_OK)
                    return rc;
            }
            // For 4096 bytes at 39936 and a chunk starting at 40960, 1024 come from the file and
            // 3072 are left for the chunk.
            const int direct = int(best->start - offset);
            if (m_real) {
                rc = m_real->pMethods->xRead(m_real, out, direct, offset);
                if (rc == SQLITE_IOERR_SHORT_READ)
                    rc = SQLITE_OK; // a hole before the chunk reads as zeros
            } else {
                std::memset(out, 0, size_t(direct));
            }
            if (rc != SQLITE_OK)
                return rc;
            out += direct;
            offset += direct;
            count -= direct;
            *got += direct;
        }
        Chunk *from = usable ? best : nullptr;
        if (!from) {
            // At the end of the content this returns the short-read result, with *got already
            // counting what was copied.
            rc = load(nullptr, offset, true, &from);
            if (rc != SQLITE_OK)
                return rc;
        }
        // The window can reach beyond the valid bytes; an offset past those counts as the end of
        // the content.
        const sqlite3_int64 available = from->start + from->length - offset;
        if (available < 1)
            return SQLITE_IOERR_SHORT_READ;
        const int n = int(std::min<sqlite3_int64>(available, count));
        std::memcpy(out, from->data + (offset - from->start), size_t(n));
        out += n;
        offset += n;
        count -= n;
        *got += n;
    }
    return SQLITE_OK;
}

int edbChunkStore::Truncate(sqlite3_int64 size)
{
    if (m_real) {
        // The file is cut first, so if that fails the chunks are still unchanged.
        int rc = m_real->pMethods->xTruncate(m_real, size);
        if (rc != SQLITE_OK)
            return rc;
    }
    for (int i = 0; i < m_chunkCount; ++i) {
        Chunk &c = m_chunks[i];
        if ((c.status & kInUse) == 0)
            continue;
        if (c.start < size)
            c.length = int(std::min<sqlite3_int64>(c.length, size - c.start));
        else
            reset(c);
    }
    return SQLITE_OK;
}

int edbChunkStore::Size(sqlite3_int64 *size)
{
    int rc = realSize(size);
    if (rc != SQLITE_OK)
        return rc;
    for (int i = 0; i < m_chunkCount; ++i) {
        const Chunk &c = m_chunks[i];
        if ((c.status & kInUse) != 0)
            *size = std::max<sqlite3_int64>(*size, c.start + c.length);
    }
    return SQLITE_OK;
}

int edbChunkStore::Sync(int flags)
{
    int rc = writeBackAll();
    // With nothing written there may be no real file, and so nothing to sync.
    if (rc == SQLITE_OK && m_real)
        rc = m_real->pMethods->xSync(m_real, flags ? flags : SQLITE_SYNC_NORMAL);
    return rc;
}

int edbChunkStore::Save(sqlite3_file *)
{
    // Writes without syncing; putting the bytes firmly on disk takes Sync.
    return writeBackAll();
}

int edbChunkStore::Destroy(bool deleteFile, bool syncDir)
{
    edbFree(m_chunks);
    m_chunks = nullptr;
    m_chunkCount = 0;
    // Noted before m_real is cleared, because it decides below whether a missing file is an error.
    const bool onDisk = m_real != nullptr;
    if (m_real) {
        m_real->pMethods->xClose(m_real);
        edbFree(m_real);
        m_real = nullptr;
    }
    // The platform is still null when create gives up after a failed chunk allocation.
    if (!deleteFile || !m_platform)
        return SQLITE_OK;
    if (onDisk) {
        if (edbVfsBeforeJournalDelete)
            edbVfsBeforeJournalDelete(m_name);
        const int rc = m_platform->xDelete(m_platform, m_name, syncDir ? 1 : 0);
        return rc == SQLITE_IOERR_DELETE_NOENT ? SQLITE_IOERR_DELETE : rc;
    }
    // The real file was not open, so its absence is no error and a delete is tried only if the
    // name exists.
    int exists = 0;
    if (m_platform->xAccess(m_platform, m_name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && exists)
        return m_platform->xDelete(m_platform, m_name, syncDir ? 1 : 0);
    return SQLITE_OK;
}
