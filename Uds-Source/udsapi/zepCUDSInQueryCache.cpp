// The IN-query cache.
#include "zepCUDSInQueryCache.h"

#include "zepCAutoLock.h"
#include "zepCDbLayout.h"

zepCUDSInQueryCache &zepCUDSInQueryCache::Instance()
{
    // Built on the first call; C++ lets one thread construct it while others wait.
    static zepCUDSInQueryCache cache;
    return cache;
}

zepCUDSInQueryCache::zepCUDSInQueryCache() : m_Lock(true) {}

zepCUDSInQueryCache::~zepCUDSInQueryCache()
{
    zepCAutoLock guard(&m_Lock, true);
    m_Entries.clear();
}

void zepCUDSInQueryCache::CacheInQuery(zepCDbLayout *layout, int mode, int recordTableId, int targetTableId,
                                       zepCUDSInQuery *query)
{
    if (!layout || !query)
        return;
    zepCAutoLock guard(&m_Lock, true);
    Entry entry;
    entry.layout = layout;
    entry.query = query;
    // If two threads miss the same key and both prepare a query, emplace keeps the first and
    // ignores the second, so a query already handed out is not replaced.
    m_Entries.emplace(Key(layout, mode, recordTableId, targetTableId), std::move(entry));
}

bool zepCUDSInQueryCache::FindCachedInQuery(zepCDbLayout *layout, int mode, int recordTableId, int targetTableId,
                                            zepCUDSInQuery **out)
{
    zepCAutoLock guard(&m_Lock, true);
    *out = nullptr;
    // The layout is compared by address, so an equal schema loaded as another object misses and
    // needs its own entry.
    const auto it = m_Entries.find(Key(layout, mode, recordTableId, targetTableId));
    if (it == m_Entries.end())
        return false;
    *out = it->second.query.Copy();
    return true;
}

int zepCUDSInQueryCache::GetEntryCount()
{
    zepCAutoLock guard(&m_Lock, true);
    return int(m_Entries.size());
}
