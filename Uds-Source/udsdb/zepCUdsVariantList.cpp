// Variant-list holder: int access by index with the layer's exceptions.
#include "zepCUdsVariantList.h"

#include "UdsResult.h"
#include "zepCUDSException.h"

// Reads and writes integers in a shared variant list by index, turning the list's false answers
// into exceptions, so a normal return is true. A missing list throws before the index is tried.
bool zepCUdsVariantList::GetInt(int index, int &value) const
{
    if (!m_List)
        UdsThrow(UDS_E_NOT_OBJECT);
    zepCDbVariantList::Value stored;
    if (!m_List->GetValue(index, stored))
        UdsThrow(UDS_E_OUT_OF_RANGE);
    // A null cannot be told from a stored 0.
    value = stored.IsNull() ? 0 : int(stored.AsPropVal()->val.lVal);
    return true;
}

bool zepCUdsVariantList::SetInt(int index, int value)
{
    if (!m_List)
        UdsThrow(UDS_E_NOT_OBJECT);
    if (!m_List->SetAt(index, zepCDbVariantList::Value(value)))
        UdsThrow(UDS_E_OUT_OF_RANGE);
    return true;
}

int zepCUdsVariantList::GetCount() const
{
    return m_List ? m_List->GetCount() : 0;
}
