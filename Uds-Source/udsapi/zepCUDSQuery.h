// Base of the queries: a record filter that also says how a table is to be
// read for it (its pivot: index, seek kind, keys) and in which order (its
// sort predicate). The context turns it into a restriction through
// BuildRestriction.
#pragma once

#include "zepCUDSComparer.h"
#include "zepCUDSQueryPivot.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSSortPred.h"

#include <cstdint>

class zepCUDSQuery : public zepCUDSRecordFilter
{
public:
    // Fills the restriction for a table: the pivot's kind (6 without pivot),
    // its resolved index and keys, this query's sort predicate and this
    // query as the filter. -65536 without layout or restriction; the pivot's
    // resolution error; -65559 for a pivot without key list.
    virtual int BuildRestriction(zepCDbTableLayout *table, zepCUDSRestriction *restriction);

    void SetPivot(zepCUDSQueryPivot *pivot) { m_pivot = pivot; }
    void GetPivot(zepCUDSQueryPivot **out) const { *out = m_pivot.Copy(); }
    // Sorts by the comparer, descending when direction is not 0.
    void SetSort(zepCUDSComparer *comparer, int direction);
    // Sorts by one field, given by its 1-based ordinal or by name.
    void SetSortByOrdinal(std::uint16_t ordinal, int direction);
    void SetSortByName(const char16_t *name, int direction);
    void GetSort(zepCUDSSortPred **out) const { *out = m_sort.Copy(); }

private:
    zepCUDSObjectPtr<zepCUDSQueryPivot> m_pivot;
    zepCUDSObjectPtr<zepCUDSSortPred> m_sort;
};
