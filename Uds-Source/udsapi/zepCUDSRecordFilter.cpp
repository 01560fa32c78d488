// The record filter's base answers.
#include "zepCUDSRecordFilter.h"

#include "UdsResult.h"

// Supplies neutral defaults, so a derived filter overrides just what it needs: rows pass,
// preparation succeeds and no index seek is proposed.
zepCUDSRecordFilter::zepCUDSRecordFilter() = default;

zepCUDSRecordFilter::~zepCUDSRecordFilter() = default;

int zepCUDSRecordFilter::Match(zepCUDSRecord *)
{
    return UDS_OK;
}

int zepCUDSRecordFilter::Prepare(zepCUDSContext *, int)
{
    return UDS_OK;
}

bool zepCUDSRecordFilter::GetSeek(zepCUDSContext *, zepCDbIndexLayout **, int *, zepCDbVariantList **)
{
    return false;
}

int zepCUDSRecordFilter::NextSeek(int *, int *, zepCStdVariantT<zepCEdbVarData> *)
{
    // An error, because GetSeek above offers no seek to continue.
    return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
}
