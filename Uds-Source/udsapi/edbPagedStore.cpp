// Paged memory store (see edbPagedStore.h).
#include "edbPagedStore.h"

#include "edbAlloc.h"

#include <algorithm>
#include <cstring>

edbPagedStore *edbPagedStore::create()
{
    return edbNew<edbPagedStore>();
}

edbPagedStore::~edbPagedStore()
{
    // Destroy resets the table pointer and capacity, so a store already destroyed with its content
    // goes through this again without a second free.
    Destroy(true, false);
}

// Makes room for at least the given number of page pointers, in steps of 16: asking for 17 entries
// with a capacity of 16 gives 32. The fields change only after the reallocation succeeds.
bool edbPagedStore::growTable(size_t entries)
{
    if (entries <= m_capacity)
        return true;
    size_t capacity = m_capacity;
    while (capacity < entries)
        capacity += kTableStep;
    auto *table = static_cast<unsigned char **>(edbRealloc(m_pages, capacity * sizeof(unsigned char *)));
    if (!table)
        return false;
    // A null entry means a page not allocated yet. Write, Read and Destroy rely on new entries
    // being null.
    std::fill(table + m_capacity, table + capacity, nullptr);
    m_pages = table;
    m_capacity = capacity;
    return true;
}

int edbPagedStore::Write(const void *buf, sqlite3_int64 offset, int count)
{
    if (offset < 0 || count < 0)
        return SQLITE_ERROR;
    const auto *bytes = static_cast<const unsigned char *>(buf);
    size_t page = size_t(offset / kPageBytes);
    // Pages skipped over by a write past the end read as zeros.
    if (!growTable(page + 1))
        return SQLITE_ERROR;
    // A write at offset 10000 starts in page 2 at byte 1808, so pages 0 and 1 are allocated here
    // if missing.
    for (size_t i = m_pageCount; i < page; ++i) {
        if (!m_pages[i] && !(m_pages[i] = static_cast<unsigned char *>(edbCalloc(kPageBytes))))
            return SQLITE_ERROR;
    }
    m_pageCount = std::max(m_pageCount, page);
    size_t within = size_t(offset % kPageBytes);
    while (count > 0) {
        // page rises by one at a time, so it meets the capacity exactly when the table is full.
        if (page == m_capacity && !growTable(m_capacity + kTableStep))
            return SQLITE_ERROR;
        if (!m_pages[page] && !(m_pages[page] = static_cast<unsigned char *>(edbCalloc(kPageBytes))))
            return SQLITE_ERROR;
        // Each pass stays within one page: 100 bytes at offset 4090 go as 6 bytes into page 0 and
        // 94 into page 1.
        const int n = std::min(count, int(kPageBytes - within));
        std::memcpy(m_pages[page] + within, bytes, size_t(n));
        bytes += n;
        count -= n;
        offset += n;
        // The size follows each piece, so a write that fails for lack of memory midway still
        // counts the bytes already stored.
        m_size = std::max(m_size, offset);
        m_pageCount = std::max(m_pageCount, page + 1);
        within += size_t(n);
        if (within == kPageBytes) {
            within = 0;
            ++page;
        }
    }
    return SQLITE_OK;
}

int edbPagedStore::Read(void *buf, sqlite3_int64 offset, int count, int *got)
{
    *got = 0;
    if (offset < 0 || count < 0)
        return SQLITE_IOERR_READ;
    auto *out = static_cast<unsigned char *>(buf);
    // An offset at or past the end leaves nothing to read, giving a short read with got at 0.
    const sqlite3_int64 available = std::max<sqlite3_int64>(0, m_size - offset);
    int n = int(std::min<sqlite3_int64>(available, count));
    size_t page = size_t(offset / kPageBytes);
    size_t within = size_t(offset % kPageBytes);
    while (n > 0) {
        const int step = std::min(n, int(kPageBytes - within));
        // Pages without memory, or beyond the table, read as zeros.
        if (page < m_capacity && m_pages[page])
            std::memcpy(out, m_pages[page] + within, size_t(step));
        else
            std::memset(out, 0, size_t(step));
        out += step;
        n -= step;
        *got += step;
        within = 0;
        ++page;
    }
    // With a size of 5000, reading 4096 bytes at offset 4096 gives got 904 and a short read. Only
    // the first got bytes of buf are written.
    return *got < count ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int edbPagedStore::Truncate(sqlite3_int64 size)
{
    if (size > m_size || size < 0)
        return SQLITE_ERROR;
    m_size = size;
    m_pageCount = size_t(size / kPageBytes) + 1;
    // Whatever lay beyond the new end must read as zeros when a later write
    // extends the file again.
    const size_t last = size_t(size / kPageBytes);
    // Cutting to 5000 bytes keeps 904 bytes of page 1 and clears the other 3192.
    if (last < m_capacity && m_pages[last])
        std::memset(m_pages[last] + size % kPageBytes, 0, size_t(kPageBytes - size % kPageBytes));
    // The loop runs over the whole capacity, since the table may hold pages beyond the ones still
    // counted. Nulling each entry makes a later write allocate the page anew.
    for (size_t i = last + 1; i < m_capacity; ++i) {
        edbFree(m_pages[i]);
        m_pages[i] = nullptr;
    }
    return SQLITE_OK;
}

int edbPagedStore::Size(sqlite3_int64 *size)
{
    *size = m_size;
    return SQLITE_OK;
}

int edbPagedStore::Sync(int)
{
    // The content lives in memory only, so there is nothing to flush.
    return SQLITE_OK;
}

int edbPagedStore::Save(sqlite3_file *target)
{
    if (!target || !target->pMethods)
        return SQLITE_ERROR;
    // Up to one page is written straight from the page, without a staging buffer. An empty store
    // succeeds without writing anything to the target.
    if (m_size <= kPageBytes) {
        if (m_size == 0)
            return SQLITE_OK;
        static const unsigned char zeros[kPageBytes] = {};
        const unsigned char *page = m_pages && m_pages[0] ? m_pages[0] : zeros;
        return target->pMethods->xWrite(target, page, int(m_size), 0);
    }
    auto *staging = static_cast<unsigned char *>(edbMalloc(kStagingBytes));
    if (!staging)
        return SQLITE_NOMEM;
    int rc = SQLITE_OK;
    sqlite3_int64 written = 0;
    while (written < m_size && rc == SQLITE_OK) {
        // A store of 70000 bytes goes out as 32768, 32768 and 4464. The first write that fails
        // ends the loop and its code is returned.
        const int n = int(std::min<sqlite3_int64>(kStagingBytes, m_size - written));
        int got = 0;
        // n stays within m_size, so the read is always complete and its result need not be looked
        // at.
        Read(staging, written, n, &got);
        rc = target->pMethods->xWrite(target, staging, n, written);
        written += n;
    }
    edbFree(staging);
    return rc;
}

int edbPagedStore::Destroy(bool freeContent, bool)
{
    // Without freeContent the pages and the size stay as they are.
    if (!freeContent)
        return SQLITE_OK;
    for (size_t i = 0; i < m_capacity; ++i)
        edbFree(m_pages[i]);
    edbFree(m_pages);
    m_pages = nullptr;
    m_pageCount = 0;
    m_capacity = 0;
    m_size = 0;
    return SQLITE_OK;
}
