// A typed collection: walked with Next and Current, each row handed out as
// an entity T (a class with a static GetTableId and a constructor over a
// record).
#pragma once

#include "zepBCUdsCollectionRW.h"
#include "UdsResult.h"
#include "zepCUDSException.h"

template <class T>
class zepCUdsCollectionRW : public zepBCUdsCollectionRW
{
public:
    zepCUdsCollectionRW() = default;
    // Every row of T's table, or those query selects.
    zepCUdsCollectionRW(zepCUDSContext *context, zepBCUdsQuery *query) { Init(context, T::GetTableId(), query); }
    // The rows of T's table that refer to owner through referenceId.
    zepCUdsCollectionRW(zepCUDSRecord *owner, zepBCUdsQuery *query, int referenceId)
    {
        InitRelated(owner, query, referenceId);
    }

    // 0 (or the rowset's code) with entity on the current row; -65557 with
    // no rowset open; 100002 on an empty rowset; negative codes.
    int TryGetCurrent(T &entity)
    {
        const int rc = TryFetchCurrent();
        if (rc < 0 || !GetCurrentRecord())
            return rc;
        entity = T(GetCurrentRecord());
        return rc;
    }
    // The current row (the first one before any Next); throws negative
    // codes, and -65557 when there is no row.
    T Current()
    {
        const int rc = TryFetchCurrent();
        if (rc < 0)
            UdsThrow(rc);
        if (rc == UDS_S_NO_MORE_ROWS)
            UdsThrow(UDS_E_NOT_OBJECT);
        // Made on the row at once: a walk makes one entity per row, not an
        // empty one and a copy.
        return GetCurrentRecord() ? T(GetCurrentRecord()) : T();
    }
};
