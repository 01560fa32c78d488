// Gives a rowset lent by the context's rowset cache back when it goes, so a
// record that reads one row through it never keeps the cached rowset taken.
#pragma once

#include "zepCUDSObjectPtr.h"

class zepCUDSContext;
class zepCUDSRowset;

class zepCCachedRowsetLease
{
public:
    // Holds both; value is kept for the holder and not read here.
    zepCCachedRowsetLease(zepCUDSContext *context, int tableId, zepCUDSRowset *rowset, int value);
    // ReleaseCachedRowset when both are set, then releases them.
    ~zepCCachedRowsetLease();
    zepCCachedRowsetLease(const zepCCachedRowsetLease &) = delete;
    zepCCachedRowsetLease &operator=(const zepCCachedRowsetLease &) = delete;

    int GetValue() const { return m_Value; }
    int GetTableId() const { return m_TableId; }

private:
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
    zepCUDSObjectPtr<zepCUDSRowset> m_Rowset;
    int m_Value;
    int m_TableId;
};
