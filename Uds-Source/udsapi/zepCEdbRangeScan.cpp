// Range scan: a positioning seek, a comparison seek on the prepared keys,
// then single steps.
//
// The own provider refuses the seek from the end and walks a comparison seek
// away from its key, so a downward range steps on with +1 like an upward one.
// A refused seek from the end is not the range's failure: the comparison
// seek positions the handle by itself.
#include "zepCEdbRangeScan.h"

#include "UdsResult.h"

#include <cstring>

zepCEdbRangeScan::zepCEdbRangeScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle)
    : zepBCEdbRowsetScroll(restriction, handle), m_Keys(nullptr), m_KeyCount(0), m_Direction(0)
{
}

zepCEdbRangeScan::~zepCEdbRangeScan()
{
    delete[] m_Keys;
}

void zepCEdbRangeScan::Reset()
{
    delete[] m_Keys;
    m_Keys = nullptr;
    m_KeyCount = 0;
}

int zepCEdbRangeScan::Prepare()
{
    Reset();
    if (!m_Restriction)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    const int count = m_Restriction->GetKeyCount();
    CEPROPVAL *keys = new CEPROPVAL[count > 0 ? count : 1];
    std::memset(keys, 0, sizeof(CEPROPVAL) * std::size_t(count > 0 ? count : 1));
    for (int i = 0; i < count; ++i) {
        const zepCStdVariantT<zepCEdbVarData> *key = m_Restriction->GetKey(i);
        if (!key) {
            delete[] keys;
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        }
        key->ToPropVal(keys[i], 0);
    }
    m_Keys = keys;
    m_KeyCount = count;
    return UDS_OK;
}

int zepCEdbRangeScan::First()
{
    if (!m_Keys) {
        const int r = Prepare();
        if (r < 0)
            return r;
    }
    const int kind = m_Restriction->GetKind();
    unsigned int position = 0, compare = 0;
    switch (kind) {
    case zepCUDSRestriction::SeekLess:
        position = StoreSeekEnd;
        compare = StoreSeekSmaller;
        m_Direction = -1;
        break;
    case zepCUDSRestriction::SeekLessEqual:
        position = StoreSeekEnd;
        compare = StoreSeekSmallerOrEqual;
        m_Direction = -1;
        break;
    case zepCUDSRestriction::SeekGreater:
        position = StoreSeekBeginning;
        compare = StoreSeekGreater;
        m_Direction = 1;
        break;
    case zepCUDSRestriction::SeekGreaterEqual:
        position = StoreSeekBeginning;
        compare = StoreSeekGreaterOrEqual;
        m_Direction = 1;
        break;
    default:
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    }
    int r = Seek(position, 0, 0);
    if (r == UDS_S_NO_MORE_ROWS)
        return r; // an empty table has no range
    if (r < 0 && position != StoreSeekEnd)
        return r;
    return Seek(compare, reinterpret_cast<std::uintptr_t>(m_Keys), static_cast<unsigned short>(m_KeyCount));
}

int zepCEdbRangeScan::Next()
{
    if (!m_Keys || m_KeyCount == 0)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // m_Direction is the walk's sense; the handle already walks that way.
    return Seek(StoreSeekCurrent, 1, 0);
}
