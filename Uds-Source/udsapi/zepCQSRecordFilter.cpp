// Quick-spell row filter.
#include "zepCQSRecordFilter.h"

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCUDSRecord.h"

zepCQSRecordFilter::zepCQSRecordFilter(zepCUDSObjectTypes *allowedTypes) : m_AllowedTypes(allowedTypes) {}

zepCQSRecordFilter::~zepCQSRecordFilter() = default;

int zepCQSRecordFilter::Match(zepCUDSRecord *record)
{
    m_LinkedRecord.Release();
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    if (m_AllowedTypes) {
        const zepCUDSRecord::Value *slot = record->GetValue(TypeField);
        if (!slot)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        int typeId = 0;
        UdsIntValue(slot, &typeId);
        if (!m_AllowedTypes->Contains(typeId))
            return UDS_S_SKIP;
    }
    const int r = record->GetReferencedRecord(zepCDbLayout::QuickSpellRefId, &m_LinkedRecord, 0);
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

void zepCQSRecordFilter::GetLinkedRecord(zepCUDSRecord **out) const
{
    *out = m_LinkedRecord.Copy();
}
