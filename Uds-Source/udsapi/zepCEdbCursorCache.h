// The database's cache of open database handles (cursors), keyed by table id
// (high 32 bits) and index id (low 32 bits, 0 for no sort order). Several
// handles may share a key; Find hands out the first idle one. With a limit
// above 0 the oldest entry goes when an insertion passes the limit; a limit
// of 0 caches nothing, -1 (the default) has no limit. Evicted handles stay
// open for whoever still holds them and close with their last reference.
#pragma once

#include "zepCEdbCursorCacheEntry.h"
#include "zepCUDSObject.h"

#include <cstdint>
#include <map>

class zepCEdbDatabase;

class zepCEdbCursorCache : public zepCUDSObject
{
public:
    // The database is not referenced: it owns the cache.
    explicit zepCEdbCursorCache(zepCEdbDatabase *database);
    ~zepCEdbCursorCache() override;

    // true and an idle handle of the key, with a reference added; the handle
    // stays marked idle (a rowset marks it busy itself).
    bool Find(int tableId, int indexId, zepCUDSHandle **out) const;
    // 1 when cached, or when the context asks for no caching right now (not
    // cached then); 0 when the limit is 0.
    int Add(int tableId, int indexId, zepCUDSHandle *handle);
    // A negative limit means no limit (-1).
    void SetLimit(int limit) { m_Limit = limit < 0 ? -1 : limit; }
    int GetLimit() const { return m_Limit; }
    void Clear() { m_Entries.clear(); }
    // Drops the entry with the smallest serial, idle or not.
    void EvictOldest();
    int GetCount() const { return int(m_Entries.size()); }

private:
    static std::uint64_t Key(int tableId, int indexId)
    {
        return (std::uint64_t(std::uint32_t(tableId)) << 32) | std::uint32_t(indexId);
    }

    zepCEdbDatabase *m_Database;
    std::multimap<std::uint64_t, zepCEdbCursorCacheEntry> m_Entries;
    int m_Limit = -1;
    std::uint32_t m_Serial = 0;
};
