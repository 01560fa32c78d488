// Equal-keys scan: first equal, then next equal.
#include "zepCEdbFkScan.h"

#include "UdsResult.h"

zepCEdbFkScan::zepCEdbFkScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle)
    : zepBCEdbRowsetScroll(restriction, handle)
{
}

zepCEdbFkScan::~zepCEdbFkScan() = default;

int zepCEdbFkScan::First()
{
    zepCDbVariantList *keys = m_Restriction ? m_Restriction->GetKeys() : nullptr;
    zepCStdVariantT<zepCEdbVarData> *first = nullptr;
    if (!keys || !keys->GetAt(0, &first) || !first)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // The list's values lie one after another and each is laid out as a
    // CEPROPVAL.
    return Seek(StoreSeekFirstEqual, reinterpret_cast<std::uintptr_t>(first->AsPropVal()),
                static_cast<unsigned short>(keys->GetCount()));
}

int zepCEdbFkScan::Next()
{
    return Seek(StoreSeekNextEqual, 0, 0);
}
