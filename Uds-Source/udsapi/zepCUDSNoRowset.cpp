// The empty rowset.
#include "zepCUDSNoRowset.h"

#include "UdsResult.h"

zepCUDSNoRowset::zepCUDSNoRowset() : zepCUDSRowset(0) {}

zepCUDSNoRowset::~zepCUDSNoRowset() = default;

int zepCUDSNoRowset::MoveFirst()
{
    // A positive code, so a loop that runs while the result is 0 ends without seeing an error.
    return UDS_S_NO_MORE_ROWS;
}

int zepCUDSNoRowset::MoveNext()
{
    return UDS_S_NO_MORE_ROWS;
}

int zepCUDSNoRowset::GetRecord(zepCUDSRecord **out)
{
    // Cleared before failing, so the caller is not left with a stale pointer.
    if (out)
        *out = nullptr;
    return UDS_TRACE_ERROR(UDS_E_INTERNAL);
}
