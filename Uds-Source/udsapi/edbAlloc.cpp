// Counting allocator and text utilities (see edbAlloc.h).
#include "edbAlloc.h"

#include "UdsText.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace {
// Wraps the C heap with two running counts: the sqlite routines call the edb ones and add their
// own tally on top. A block must therefore go back through the family that made it, or one count
// drifts. The string copies come from edbMalloc and are released with edbFree.
long g_liveBlocks = 0;
long g_sqliteBlocks = 0;
} // namespace

void *edbMalloc(size_t size)
{
    // malloc(0) may return null, so one byte is requested and null keeps meaning out of memory.
    void *p = std::malloc(size ? size : 1);
    if (p)
        ++g_liveBlocks;
    return p;
}

void *edbCalloc(size_t size)
{
    void *p = edbMalloc(size);
    if (p)
        std::memset(p, 0, size);
    return p;
}

void *edbRealloc(void *block, size_t size)
{
    if (!block)
        return edbMalloc(size);
    // realloc to size 0 may free the block, which would leave it counted; one byte keeps it live.
    return std::realloc(block, size ? size : 1);
}

void edbFree(void *block)
{
    if (!block)
        return;
    --g_liveBlocks;
    std::free(block);
}

void *sqliteMalloc(size_t size)
{
    void *p = edbMalloc(size);
    if (p)
        ++g_sqliteBlocks;
    return p;
}

void *sqliteRealloc(void *block, size_t size)
{
    void *p = edbRealloc(block, size);
    // edbRealloc has already updated the total; a block that existed before is in this count too.
    if (p && !block)
        ++g_sqliteBlocks;
    return p;
}

void sqliteFree(void *block)
{
    if (block)
        --g_sqliteBlocks;
    edbFree(block);
}

long edbLiveBlockCount()
{
    return g_liveBlocks;
}

long edbSqliteOwnBlockCount()
{
    return g_sqliteBlocks;
}

long edbSqliteBlockCount()
{
    sqlite3_int64 current = 0;
    sqlite3_int64 highwater = 0;
    if (sqlite3_status64(SQLITE_STATUS_MALLOC_COUNT, &current, &highwater, 0) != SQLITE_OK)
        return -1;
    return long(current);
}

size_t edbWcsLen(const char16_t *s)
{
    return size_t(UdsWcsLen(s));
}

char16_t *edbWcsDup(const char16_t *s)
{
    if (!s)
        return nullptr;
    const size_t bytes = (edbWcsLen(s) + 1) * sizeof(char16_t);
    auto *copy = static_cast<char16_t *>(edbMalloc(bytes));
    if (copy)
        std::memcpy(copy, s, bytes);
    return copy;
}

char *edbStrDup(const char *s)
{
    if (!s)
        return nullptr;
    const size_t bytes = std::strlen(s) + 1;
    auto *copy = static_cast<char *>(edbMalloc(bytes));
    if (copy)
        std::memcpy(copy, s, bytes);
    return copy;
}

size_t edbWcsCpy(char16_t *dst, const char16_t *src)
{
    size_t n = 0;
    while (src[n]) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = 0;
    return n;
}

int edbToUtf8(const char16_t *s, char *buf, int bufSize)
{
    if (!s || !buf || bufSize <= 0)
        return -1;
    int out = 0;
    auto put = [&](uint32_t cp) {
        char tmp[4];
        int n;
        if (cp < 0x80) {
            tmp[0] = char(cp);
            n = 1;
        } else if (cp < 0x800) {
            tmp[0] = char(0xC0 | (cp >> 6));
            tmp[1] = char(0x80 | (cp & 0x3F));
            n = 2;
        } else if (cp < 0x10000) {
            tmp[0] = char(0xE0 | (cp >> 12));
            tmp[1] = char(0x80 | ((cp >> 6) & 0x3F));
            tmp[2] = char(0x80 | (cp & 0x3F));
            n = 3;
        } else {
            tmp[0] = char(0xF0 | (cp >> 18));
            tmp[1] = char(0x80 | ((cp >> 12) & 0x3F));
            tmp[2] = char(0x80 | ((cp >> 6) & 0x3F));
            tmp[3] = char(0x80 | (cp & 0x3F));
            n = 4;
        }
        // A character goes in whole or not at all, so a full buffer does not end in a partial
        // sequence.
        if (out + n > bufSize)
            return false;
        std::memcpy(buf + out, tmp, size_t(n));
        out += n;
        return true;
    };
    for (size_t i = 0;; ++i) {
        uint32_t cp = s[i];
        // Reading s[i + 1] stays within the string: s[i] is a surrogate, so at worst the next unit
        // is the terminator.
        if (cp >= 0xD800 && cp <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (!put(cp))
            return -1;
        // The terminator has passed through put by now, so it is stored and included in the
        // result.
        if (cp == 0)
            return out;
    }
}

size_t edbAlignCursor(uint8_t **cursor, size_t boundary)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(*cursor);
    // With boundary 8, an address ending in 5 skips 3; an aligned one gives 8, which the outer
    // mask turns into 0.
    const size_t skip = size_t((boundary - (at & (boundary - 1))) & (boundary - 1));
    *cursor += skip;
    return skip;
}
