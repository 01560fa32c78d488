// Cursor cache of an EDB database: reuse of idle handles per (table, index),
// bounded by an optional limit with oldest-first eviction.
#include "zepCEdbCursorCache.h"

#include "zepCEdbDatabase.h"
#include "zepCUDSContext.h"

// Keeps cursor handles by table and index, where several entries may share a key. Find hands out
// an idle handle but leaves its entry in place, and Add stamps each entry with a rising serial
// that EvictOldest uses to pick its victim.
zepCEdbCursorCache::zepCEdbCursorCache(zepCEdbDatabase *database) : m_Database(database) {}

zepCEdbCursorCache::~zepCEdbCursorCache() = default;

bool zepCEdbCursorCache::Find(int tableId, int indexId, zepCUDSHandle **out) const
{
    auto range = m_Entries.equal_range(Key(tableId, indexId));
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.Handle && it->second.Handle->IsIdle()) {
            *out = it->second.Handle.Copy();
            return true;
        }
    }
    return false;
}

int zepCEdbCursorCache::Add(int tableId, int indexId, zepCUDSHandle *handle)
{
    if (m_Database) {
        zepCUDSObjectPtr<zepCUDSContext> context;
        m_Database->GetContext(&context);
        // A bypassed cache answers 1 without storing the handle, so 1 does not prove that a later
        // Find can return it.
        if (context && context->IsCursorCacheBypassed())
            return 1;
    }
    if (m_Limit == 0)
        return 0;
    m_Entries.emplace(Key(tableId, indexId), zepCEdbCursorCacheEntry(handle, ++m_Serial));
    // A negative limit means no bound. With a limit of 3 the fourth entry causes one eviction, and
    // the newcomer survives because it has the highest serial.
    if (m_Limit > 0 && m_Entries.size() > std::size_t(m_Limit))
        EvictOldest();
    return 1;
}

void zepCEdbCursorCache::EvictOldest()
{
    // Age counts from Add, since Find does not renew the serial.
    auto oldest = m_Entries.end();
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (oldest == m_Entries.end() || it->second.Serial < oldest->second.Serial)
            oldest = it;
    if (oldest != m_Entries.end())
        m_Entries.erase(oldest);
}
