// Key equality filter.
#include "zepCUDSKeyFilter.h"

#include "UdsResult.h"
#include "zepCUDSRecord.h"

zepCUDSKeyFilter::zepCUDSKeyFilter(zepCDbIndexLayout *index, zepCDbVariantList *keys)
    : m_Index(index), m_Keys(keys)
{
}

zepCUDSKeyFilter::~zepCUDSKeyFilter() = default;

int zepCUDSKeyFilter::Match(zepCUDSRecord *record)
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    const int n = m_Index ? m_Index->GetFieldCount() : 1;
    // There is no prefix match: one key for an index of two fields is an error, not a search on
    // the first field.
    if (!m_Keys || m_Keys->GetCount() != n)
        return UDS_TRACE_ERROR(UDS_E_INDEX2);
    for (int i = 0; i < n; ++i) {
        zepCUDSRecord::Value rowValue;
        if (m_Index) {
            const zepCUDSRecord::Value *slot = record->GetValue(m_Index->GetFieldOrdinal(i));
            if (!slot)
                return UDS_TRACE_ERROR(UDS_E_INTERNAL);
            rowValue = *slot;
        } else {
            rowValue = int(record->GetOid());
        }
        zepCUDSRecord::Value key;
        if (!m_Keys->GetValue(i, key))
            return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
        // Any result but equal skips the row, so values that cannot be compared count as a
        // mismatch and not as an error.
        if (rowValue.Compare(key) != zepCUDSRecord::Value::CmpEqual)
            return UDS_S_SKIP;
    }
    return 0;
}
