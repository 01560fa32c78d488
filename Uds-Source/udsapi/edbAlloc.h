// Storage allocator and small text utilities of the own EDB provider.
//
// The provider and its SQLite file-system layer allocate through edbMalloc and
// friends, which keep a process-wide count of live blocks. SQLite itself is
// not routed through these routines: SQLite's allocator is process-wide and
// would also capture Qt's SQLite driver in the same process, so the blocks
// SQLite holds are read from SQLite's own status counters instead
// (edbSqliteBlockCount). The counters have no lock of their own: the
// provider's callers hold the storage interface's lock.
#pragma once

#include <cstddef>
#include <cstdint>

// malloc; a returned block is counted. Null when out of memory.
void *edbMalloc(size_t size);
// edbMalloc, then zero-filled.
void *edbCalloc(size_t size);
// realloc of an existing block (count unchanged; a failure leaves the old
// block valid and counted); a null block is allocated with edbMalloc.
void *edbRealloc(void *block, size_t size);
// free; a non-null block is uncounted.
void edbFree(void *block);

// The same routines for blocks held on SQLite's behalf: counted in both
// counts. sqliteRealloc counts a block made from null as a SQLite block.
void *sqliteMalloc(size_t size);
void *sqliteRealloc(void *block, size_t size);
void sqliteFree(void *block);

// Live blocks made by the routines above (all of them, and the sqlite* ones).
long edbLiveBlockCount();
long edbSqliteOwnBlockCount();
// Blocks SQLite's own allocator holds right now (SQLITE_STATUS_MALLOC_COUNT).
long edbSqliteBlockCount();

// A copy of a UTF-16 string in a block of (length + 1) * 2 bytes from
// edbMalloc; null for a null string or when allocation fails.
char16_t *edbWcsDup(const char16_t *s);
// The same for 8-bit strings: length + 1 bytes.
char *edbStrDup(const char *s);
// Length of a UTF-16 string in code units (0 for null).
size_t edbWcsLen(const char16_t *s);
// Copies the code units of src up to its terminator, writes the terminator and
// returns the number of code units copied. dst must be large enough.
size_t edbWcsCpy(char16_t *dst, const char16_t *src);
// UTF-8 form of the whole string with its terminator into buf (bufSize bytes).
// Returns the bytes written including the terminator, or -1 when the buffer is
// too small or s is null. A lone surrogate becomes U+FFFD.
int edbToUtf8(const char16_t *s, char *buf, int bufSize);
// Moves *cursor forward to the next multiple of boundary (a power of two) and
// returns the number of bytes skipped (0 when already aligned).
size_t edbAlignCursor(uint8_t **cursor, size_t boundary);

#include <new>
#include <utility>

// Objects of the storage layer live in blocks from edbMalloc as well.
template <class T, class... Args>
T *edbNew(Args &&...args)
{
    void *p = edbMalloc(sizeof(T));
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void edbDelete(T *object)
{
    if (!object)
        return;
    object->~T();
    edbFree(object);
}
