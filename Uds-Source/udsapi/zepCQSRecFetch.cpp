// QuickSpell fetcher: the owner record kept by the filter.
#include "zepCQSRecFetch.h"

#include "UdsResult.h"
#include "zepCUDSRecord.h"

zepCQSRecFetch::zepCQSRecFetch(zepCQSRecordFilter *filter) : m_Filter(filter) {}

zepCQSRecFetch::~zepCQSRecFetch() = default;

int zepCQSRecFetch::Fetch(zepCUDSRecord **out)
{
    *out = nullptr;
    if (m_Filter)
        m_Filter->GetLinkedRecord(out);
    return *out ? UDS_OK : UDS_TRACE_ERROR(UDS_E_INTERNAL);
}

void zepCQSRecFetch::ReleaseCached() {}
