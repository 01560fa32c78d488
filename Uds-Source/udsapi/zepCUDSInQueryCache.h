// The process-wide cache of prepared IN queries of the related-records
// check (UdsIsRecordRelated): it saves building the reference tree again for
// a pair of tables. An entry is keyed by the schema it was prepared on, the
// query's mode, the record's table and the target table: two layouts can
// give the same table ids other references, and the two modes search
// different paths, so none of them may share an entry. The entry holds its
// schema object, so the address in the key is never reused while the entry
// lives. Entries stay until the program exits.
//
// Each operation holds the cache's lock for the map access alone; the
// cached query is then used without a lock, so callers match with a copy
// (zepCUDSInQuery::CopyPrepared) and never refill the cached query itself.
#pragma once

#include "zepCCritSec.h"
#include "zepCUDSInQuery.h"
#include "zepCUDSObjectPtr.h"

#include <map>
#include <tuple>
#include <utility>

class zepCDbLayout;

class zepCUDSInQueryCache
{
public:
    static zepCUDSInQueryCache &Instance();

    zepCUDSInQueryCache();
    ~zepCUDSInQueryCache();
    zepCUDSInQueryCache(const zepCUDSInQueryCache &) = delete;
    zepCUDSInQueryCache &operator=(const zepCUDSInQueryCache &) = delete;

    // Stores the query unless the key has an entry already (the first query
    // stays). Null arguments store nothing.
    void CacheInQuery(zepCDbLayout *layout, int mode, int recordTableId, int targetTableId, zepCUDSInQuery *query);
    // true with the entry's query (one reference for the caller); false
    // with out null.
    bool FindCachedInQuery(zepCDbLayout *layout, int mode, int recordTableId, int targetTableId,
                           zepCUDSInQuery **out);
    // Entries (tests and diagnostics).
    int GetEntryCount();

private:
    typedef std::tuple<const zepCDbLayout *, int, int, int> Key;
    struct Entry
    {
        zepCUDSObjectPtr<zepCDbLayout> layout;
        zepCUDSObjectPtr<zepCUDSInQuery> query;
    };
    zepCCritSec m_Lock;
    std::map<Key, Entry> m_Entries;
};
