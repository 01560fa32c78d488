// A rowset over a standard container of records (a vector, or the
// double-ended queue of a record's children), read in place with an
// optional filter: it sees records added to or nulled in the container
// after it was made. Null elements are skipped; the filter's stop (100021)
// ends the rowset, its errors are passed up.
//
// The walk goes by position, not by iterator, so a container that grows
// while it is walked never leaves the rowset on a dangling element. The
// container is not owned: it must outlive the rowset and stay where it is.
#pragma once

#include "UdsResult.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSRowset.h"

#include <cstddef>

template <class C>
class zepCUDSRowsetOnSTL : public zepCUDSRowset
{
public:
    // An empty rowset.
    zepCUDSRowsetOnSTL() : zepCUDSRowset(0), m_Container(nullptr), m_Position(0) {}
    // Walks the container; the filter (may be null) is held.
    zepCUDSRowsetOnSTL(const C *container, zepCUDSRecordFilter *query)
        : zepCUDSRowset(0), m_Container(container), m_Position(0), m_Query(query)
    {
    }
    ~zepCUDSRowsetOnSTL() override = default;

    int MoveFirst() override
    {
        if (!m_Container)
            return UDS_S_NO_MORE_ROWS;
        m_Position = 0;
        return zepCUDSRowsetOnSTL::MoveNext();
    }

    int MoveNext() override
    {
        if (!m_Container)
            return UDS_S_NO_MORE_ROWS;
        for (;;) {
            m_Current.Release();
            if (m_Position >= m_Container->size())
                return UDS_S_NO_MORE_ROWS;
            zepCUDSRecord *record = (*m_Container)[m_Position++];
            if (!record)
                continue;
            if (!m_Query) {
                m_Current = record;
                return 0;
            }
            // Held while the filter looks at it.
            zepCUDSObjectPtr<zepCUDSRecord> held(record);
            const int r = m_Query->Match(held);
            if (r < 0)
                return UDS_TRACE_ERROR(r);
            if (r == UDS_S_SKIP_END)
                return UDS_S_NO_MORE_ROWS;
            if (r == 0) {
                m_Current = held;
                return 0;
            }
        }
    }

    int GetRecord(zepCUDSRecord **out) override
    {
        *out = m_Current.Copy();
        return 0;
    }

protected:
    // Starts walking another container (positioned before its first element).
    void Walk(const C *container)
    {
        m_Container = container;
        m_Position = 0;
        m_Current.Release();
    }

private:
    const C *m_Container;
    std::size_t m_Position;
    zepCUDSObjectPtr<zepCUDSRecord> m_Current;
    zepCUDSObjectPtr<zepCUDSRecordFilter> m_Query;
};
