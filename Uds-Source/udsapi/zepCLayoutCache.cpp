// The layout cache. Entries are counted per layout object, not only per path:
// two layouts may live under one path (a context that loaded its own while
// another was loading), and removing the entry of one must never clear the
// other.
#include "zepCLayoutCache.h"

#include "zepCAutoLock.h"
#include "zepCDbLayout.h"

zepCLayoutCache &zepCLayoutCache::Instance()
{
    static zepCLayoutCache cache;
    return cache;
}

zepCLayoutCache::zepCLayoutCache() : m_Lock(true) {}

zepCLayoutCache::~zepCLayoutCache()
{
    zepCAutoLock guard(&m_Lock, true);
    m_Entries.clear();
}

bool zepCLayoutCache::Find(const zepstring_t &path, zepCDbLayout **out)
{
    zepCAutoLock guard(&m_Lock, true);
    *out = nullptr;
    Map::iterator it = m_Entries.find(path);
    if (it == m_Entries.end())
        return false;
    *out = it->second.Copy();
    return true;
}

void zepCLayoutCache::Add(const zepstring_t &path, zepCDbLayout *layout)
{
    zepCAutoLock guard(&m_Lock, true);
    // A multimap accepts equal keys, so a path that already has an entry gains another one and
    // nothing is replaced.
    m_Entries.emplace(path, zepCUDSObjectPtr<zepCDbLayout>(layout));
}

bool zepCLayoutCache::Acquire(const zepstring_t &path, zepCDbLayout *candidate, zepCDbLayout **out)
{
    zepCAutoLock guard(&m_Lock, true);
    Map::iterator it = m_Entries.find(path);
    const bool found = it != m_Entries.end();
    // An existing entry wins over the candidate, which is then neither entered nor released here
    // and stays the caller's to drop.
    zepCDbLayout *layout = found ? static_cast<zepCDbLayout *>(it->second) : candidate;
    *out = nullptr;
    if (!layout)
        return false;
    // Runs on a hit too: three calls that hand out a layout leave three entries, and it takes
    // three Remove calls to undo them.
    m_Entries.emplace(path, zepCUDSObjectPtr<zepCDbLayout>(layout));
    layout->AddRef();
    *out = layout;
    return found;
}

void zepCLayoutCache::Remove(const zepstring_t &path, zepCDbLayout *layout)
{
    zepCAutoLock guard(&m_Lock, true);
    std::pair<Map::iterator, Map::iterator> range = m_Entries.equal_range(path);
    // The end of the range doubles as the "no match" marker, since it is never an entry of this
    // path.
    Map::iterator victim = range.second;
    for (Map::iterator it = range.first; it != range.second; ++it) {
        if (!layout || it->second == layout) {
            victim = it;
            break;
        }
    }
    if (victim == range.second)
        return;
    // Holds the layout across the erase, which may drop the last other reference, so that it can
    // still be compared and cleared below.
    zepCUDSObjectPtr<zepCDbLayout> taken(victim->second);
    m_Entries.erase(victim);
    // Looked up again because the erased entry may have been the start of the old range. With
    // entries A, A, B, removing A once finds the other A and returns; removing it again finds only
    // B, so A is cleared and B is left alone.
    range = m_Entries.equal_range(path);
    for (Map::iterator it = range.first; it != range.second; ++it) {
        if (it->second == taken)
            return;
    }
    if (taken)
        taken->Clear();
}

int zepCLayoutCache::GetEntryCount(const zepstring_t &path)
{
    zepCAutoLock guard(&m_Lock, true);
    return int(m_Entries.count(path));
}
