// The process-wide cache of loaded layouts, keyed by the layout path as the
// context composed it (compared case-sensitively, so a differently spelled
// path gets its own layout). Every context that uses a layout holds one entry
// for it from the moment it takes the layout until it closes; the layout is
// cleared (its pointer cycles cut) when the last entry holding it goes.
//
// Each operation holds the cache's lock for its whole duration and takes no
// other lock.
#pragma once

#include "zepCCritSec.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

#include <map>

class zepCDbLayout;

class zepCLayoutCache
{
public:
    static zepCLayoutCache &Instance();

    zepCLayoutCache();
    ~zepCLayoutCache();
    zepCLayoutCache(const zepCLayoutCache &) = delete;
    zepCLayoutCache &operator=(const zepCLayoutCache &) = delete;

    // true with the layout of the first entry of that path (one reference for
    // the caller); false with out null.
    bool Find(const zepstring_t &path, zepCDbLayout **out);
    // A new entry holding the layout, also when the path has entries.
    void Add(const zepstring_t &path, zepCDbLayout *layout);
    // Find and Add in one step: when the path has an entry, its layout gets
    // one more entry and is handed out (true); otherwise candidate is entered
    // and handed out (false); a null candidate is not entered (false, out
    // null). So two contexts loading the same path at once end up sharing one
    // layout, and no layout is handed out without an entry.
    bool Acquire(const zepstring_t &path, zepCDbLayout *candidate, zepCDbLayout **out);
    // Erases one entry of the path holding that layout (the first entry of the
    // path for null). When no entry of the path holds that layout any more it
    // is cleared.
    void Remove(const zepstring_t &path, zepCDbLayout *layout = nullptr);
    // Entries of the path (tests and diagnostics).
    int GetEntryCount(const zepstring_t &path);

private:
    typedef std::multimap<zepstring_t, zepCUDSObjectPtr<zepCDbLayout>, zepstring_less> Map;
    zepCCritSec m_Lock;
    Map m_Entries;
};
