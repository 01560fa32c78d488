// The query base: pivot and sort into a restriction.
#include "zepCUDSQuery.h"

#include "UdsResult.h"
#include "zepCUDSFieldComparer.h"

void zepCUDSQuery::SetSort(zepCUDSComparer *comparer, int direction)
{
    m_sort = new zepCUDSSortPred(comparer, direction);
}

void zepCUDSQuery::SetSortByOrdinal(std::uint16_t ordinal, int direction)
{
    // The local pointer holds the comparer until SetSort has built the predicate from it.
    zepCUDSObjectPtr<zepCUDSComparer> comparer(new zepCUDSFieldComparer(ordinal));
    SetSort(comparer, direction);
}

void zepCUDSQuery::SetSortByName(const char16_t *name, int direction)
{
    zepCUDSObjectPtr<zepCUDSComparer> comparer(new zepCUDSFieldComparer(name));
    SetSort(comparer, direction);
}

int zepCUDSQuery::BuildRestriction(zepCDbTableLayout *table, zepCUDSRestriction *restriction)
{
    if (!table || !restriction)
        return UDS_E_INVALIDARG;
    restriction->SetKind(m_pivot ? m_pivot->GetKind() : zepCUDSRestriction::SeekScan);
    if (m_pivot) {
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        // This has to run before the keys are read below, because it stamps and converts them in
        // place. For kinds 5 and 6, or a pivot that names no index, it answers 100001, which is
        // not negative: the build goes on with a null index.
        const int r = m_pivot->ResolveIndex(table, &index);
        if (r < 0)
            return r;
        restriction->SetIndex(index);
        zepCUDSObjectPtr<zepCDbVariantList> keys;
        m_pivot->GetKeyList(&keys);
        // The kind and the index are already set at this point, so after a failure the restriction
        // is partly filled and should not be used.
        if (!keys)
            return UDS_E_CATASTROPHIC;
        for (int i = 0; i < keys->GetCount(); ++i) {
            zepCStdVariantT<zepCEdbVarData> key;
            keys->GetValue(i, key);
            restriction->AddKey(key);
        }
    }
    restriction->SetSortPredicate(m_sort);
    restriction->SetQuery(this);
    return 0;
}
