// Prefix scan: first equal with prefix comparison, then next equal.
#include "zepCEdbStringPrefixScan.h"

#include "UdsResult.h"

zepCEdbStringPrefixScan::zepCEdbStringPrefixScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle)
    : zepBCEdbRowsetScroll(restriction, handle)
{
}

zepCEdbStringPrefixScan::~zepCEdbStringPrefixScan() = default;

int zepCEdbStringPrefixScan::First()
{
    if (!m_Restriction || m_Restriction->GetKeyCount() != 1)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    const zepCStdVariantT<zepCEdbVarData> *key = m_Restriction->GetKey(0);
    if (!key)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // The seek gets the address of this local as an integer, so value has to live until Seek
    // returns.
    CEPROPVAL value;
    key->ToPropVal(value, 0);
    return Seek(StoreSeekFirstEqual | StoreSeekPrefix, reinterpret_cast<std::uintptr_t>(&value), 1);
}

int zepCEdbStringPrefixScan::Next()
{
    // No key is passed: the storage goes on from the match First made, so First must have
    // succeeded before.
    return Seek(StoreSeekNextEqual, 0, 0);
}
