// Query pivot holder: builds the access layer's pivot for a key seek.
#include "zepCUdsQueryPivot.h"

#include "zepCDbVariantList.h"
#include "zepCUDSQueryPivot.h"

// Describes a key seek by filling an access-layer pivot with an index, a seek kind and a key list.
// The constructors differ only in how they name the index, and both finish in Fill(), which cuts
// the keys at the first empty value. ForKey() reuses them but appends its keys itself, so empty
// values count there. Copies and GetPivot() share one pivot, so a change to it shows in all
// holders.
zepCUdsQueryPivot::zepCUdsQueryPivot(int seekKind, int indexId, const Value &k1, const Value &k2, const Value &k3,
                                     const Value &k4, const Value &k5)
    : m_Pivot(zepCUDSQueryPivot::Create())
{
    m_Pivot->SetValue(indexId);
    Fill(seekKind, k1, k2, k3, k4, k5);
}

// Picks the SetValue overload for a name, leaving the index to be found by that name instead of by
// id.
zepCUdsQueryPivot::zepCUdsQueryPivot(int seekKind, const char16_t *indexName, const Value &k1, const Value &k2,
                                     const Value &k3, const Value &k4, const Value &k5)
    : m_Pivot(zepCUDSQueryPivot::Create())
{
    m_Pivot->SetValue(indexName);
    Fill(seekKind, k1, k2, k3, k4, k5);
}

zepCUdsQueryPivot::zepCUdsQueryPivot(const zepCUdsQueryPivot &other) : m_Pivot(other.m_Pivot)
{
}

zepCUdsQueryPivot::~zepCUdsQueryPivot() = default;

void zepCUdsQueryPivot::Fill(int seekKind, const Value &k1, const Value &k2, const Value &k3, const Value &k4,
                             const Value &k5)
{
    m_Pivot->SetKind(seekKind);
    zepCUDSObjectPtr<zepCDbVariantList> keys(zepCDbVariantList::Create());
    for (const Value *key : {&k1, &k2, &k3, &k4, &k5}) {
        // An empty value ends the list instead of being skipped, as keys match index fields by
        // position. With 48.5, 9.25, empty, 7 and empty, the list is 48.5, 9.25 and the 7 is
        // dropped.
        if (key->GetType() == UDS_VT_EMPTY)
            break;
        keys->Add(*key);
    }
    m_Pivot->SetKeys(keys);
}

void zepCUdsQueryPivot::GetPivot(zepCUDSQueryPivot **pivot) const
{
    *pivot = m_Pivot.Copy();
}

zepCUdsQueryPivot zepCUdsQueryPivot::ForKey(int seekKind, const char16_t *indexName,
                                            std::initializer_list<const Value *> keys)
{
    const Value empty;
    // Five empty values make Fill() set the kind and attach a list with no keys.
    zepCUdsQueryPivot pivot(seekKind, indexName, empty, empty, empty, empty, empty);
    zepCUDSObjectPtr<zepCDbVariantList> list;
    // This is the pivot's own list, so the keys added below reach the pivot without another
    // SetKeys call. The key pointers are dereferenced unchecked and must not be null.
    pivot.m_Pivot->GetKeyList(&list);
    for (const Value *key : keys)
        list->Add(*key);
    return pivot;
}
