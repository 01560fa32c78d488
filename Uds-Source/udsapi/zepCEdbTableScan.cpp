// Full table scan from a start offset.
#include "zepCEdbTableScan.h"

zepCEdbTableScan::zepCEdbTableScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle)
    : zepBCEdbRowsetScroll(restriction, handle), m_StartOffset(restriction ? restriction->GetStartOffset() : 0)
{
}

zepCEdbTableScan::~zepCEdbTableScan() = default;

int zepCEdbTableScan::First()
{
    // A negative offset would wrap to a huge skip count.
    return Seek(StoreSeekBeginning, std::uintptr_t(m_StartOffset > 0 ? m_StartOffset : 0), 0);
}

int zepCEdbTableScan::Next()
{
    return Seek(StoreSeekCurrent, 1, 0);
}
