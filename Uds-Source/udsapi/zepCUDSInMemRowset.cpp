// In-memory rowset: fill, sort, walk.
#include "zepCUDSInMemRowset.h"

#include "UdsResult.h"
#include "zepCUDSSortPred.h"

#include <algorithm>

zepCUDSInMemRowset::zepCUDSInMemRowset() : m_Enumerating(false) {}

zepCUDSInMemRowset::~zepCUDSInMemRowset() = default;

int zepCUDSInMemRowset::MoveFirst()
{
    if (!m_Enumerating) {
        Walk(&m_Records);
        m_Enumerating = true;
    }
    return zepCUDSRowsetOnSTL::MoveFirst();
}

int zepCUDSInMemRowset::MoveNext()
{
    if (!m_Enumerating)
        return UDS_TRACE_ERROR(UDS_E_ROWSET_CHANGED);
    return zepCUDSRowsetOnSTL::MoveNext();
}

void zepCUDSInMemRowset::Append(zepCUDSRecord *record)
{
    m_Records.emplace_back(record);
    m_Enumerating = false;
}

int zepCUDSInMemRowset::Fill(zepCUDSRowset *source)
{
    if (!source)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    source->SetFetchMode(1);
    int r = source->MoveFirst();
    while (r == 0) {
        zepCUDSObjectPtr<zepCUDSRecord> record;
        const int g = source->GetRecord(&record);
        if (g < 0)
            return UDS_TRACE_ERROR(g);
        Append(record);
        r = source->MoveNext();
    }
    return r < 0 ? UDS_TRACE_ERROR(r) : 0;
}

int zepCUDSInMemRowset::Sort(zepCUDSSortPred *predicate)
{
    if (!predicate)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSSortPred less(*predicate);
    // A bottom-up merge sort: it only ever reads inside the two runs it
    // merges, so a comparer that is not a strict order (values that cannot
    // be compared, NaN) can misorder records but never lose one or step
    // outside the vector, which std::sort does not promise.
    const std::size_t n = m_Records.size();
    zepCUDSRecordVector buffer(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = less.Less(m_Records[j], m_Records[i]) ? m_Records[j++] : m_Records[i++];
            while (i < mid)
                buffer[k++] = m_Records[i++];
            while (j < hi)
                buffer[k++] = m_Records[j++];
        }
        m_Records.swap(buffer);
    }
    return less.GetError() ? UDS_TRACE_ERROR(less.GetError()) : 0;
}
