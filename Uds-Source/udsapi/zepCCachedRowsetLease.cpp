// Cached rowset lease.
#include "zepCCachedRowsetLease.h"

#include "zepCUDSContext.h"
#include "zepCUDSRowset.h"

// Borrows a cached rowset for the length of a scope.
zepCCachedRowsetLease::zepCCachedRowsetLease(zepCUDSContext *context, int tableId, zepCUDSRowset *rowset,
                                             int value)
    : m_Context(context), m_Rowset(rowset), m_Value(value), m_TableId(tableId)
{
}

zepCCachedRowsetLease::~zepCCachedRowsetLease()
{
    // The give-back call needs both pointers, so it comes before either reference is dropped.
    if (m_Context && m_Rowset)
        m_Context->ReleaseCachedRowset(m_TableId, m_Rowset);
    m_Rowset.Release();
    m_Context.Release();
}
