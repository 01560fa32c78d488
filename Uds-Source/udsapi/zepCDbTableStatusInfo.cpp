// Table status: array for ids 1000 to 1255, map for the others.
#include "zepCDbTableStatusInfo.h"

#include "UdsResult.h"
#include "zepCUDSContext.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRowset.h"

#include <cstring>

// Remembers for each table id what is known of its rows, so that GetStatus opens a rowset only
// when nothing is stored and the caller passes CheckForRows. Zero doubles as "nothing stored",
// which is why zeroing the array and clearing the map forgets everything.
zepCDbTableStatusInfo::zepCDbTableStatusInfo()
{
    std::memset(m_Status, 0, sizeof m_Status);
}

int zepCDbTableStatusInfo::Get(int tableId) const
{
    // Id 1255 is the last in the array, at slot 255; 1256 and ids below 1000 go to the map.
    if (tableId >= FirstArrayId && tableId < FirstArrayId + ArraySize)
        return m_Status[tableId - FirstArrayId];
    // Uses find because the subscript operator would insert an entry for each unknown id.
    std::map<int, std::int32_t>::const_iterator it = m_Others.find(tableId);
    return it == m_Others.end() ? 0 : it->second;
}

void zepCDbTableStatusInfo::Set(int tableId, int status)
{
    if (tableId >= FirstArrayId && tableId < FirstArrayId + ArraySize)
        m_Status[tableId - FirstArrayId] = status;
    else
        m_Others[tableId] = status;
}

void zepCDbTableStatusInfo::Reset()
{
    m_Others.clear();
    std::memset(m_Status, 0, sizeof m_Status);
}

int zepCDbTableStatusInfo::Compute(zepCUDSContext *context, int tableId, int flags, int *status)
{
    int computed = StatusLooked;
    if (flags & CheckForRows) {
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        int r = context->OpenRowset(tableId, &rowset);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        if (!rowset)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        rowset->DetachCached();
        r = rowset->MoveFirst();
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        // A positive result is no error here: it means that there was no first row to move to.
        computed = r > 0 ? StatusEmpty : StatusHasRows;
    }
    Set(tableId, computed);
    *status = computed;
    return 0;
}

int zepCDbTableStatusInfo::GetStatus(zepCUDSContext *context, int tableId, int flags, int *status)
{
    const int stored = Get(tableId);
    // A stored StatusLooked is returned as well, even when the flags ask for a row check.
    if (stored != 0) {
        *status = stored;
        return 0;
    }
    return Compute(context, tableId, flags, status);
}
