// Holds a rowset that may have been lent out by the context's rowset cache
// for the length of a scope, and gives it back to the cache when the scope
// ends, so the cache can lend it out again for the next key.
#pragma once

#include "zepCUDSObjectPtr.h"

#include <cstdint>

class zepCUDSContext;
class zepCUDSRowset;

class zepCCachedRowsetLease
{
public:
    // Holds both; either may be null (then nothing is given back).
    zepCCachedRowsetLease(zepCUDSContext *context, int tableId, zepCUDSRowset *rowset, std::int32_t value);
    // With both set: the context's ReleaseCachedRowset (table id, rowset).
    ~zepCCachedRowsetLease();
    zepCCachedRowsetLease(const zepCCachedRowsetLease &) = delete;
    zepCCachedRowsetLease &operator=(const zepCCachedRowsetLease &) = delete;

private:
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
    zepCUDSObjectPtr<zepCUDSRowset> m_Rowset;
    std::int32_t m_Value;
    std::int32_t m_TableId;
};
