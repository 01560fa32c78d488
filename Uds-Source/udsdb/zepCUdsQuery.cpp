// Typed query: a front over its OQL query wrapper.
#include "zepCUdsQuery.h"

#include "zepBCFilter.h"
#include "zepCOQLParameterMap.h"
#include "zepCUDSFieldComparer.h"
#include "zepCUDSQueryPivot.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSSortPred.h"
#include "zepCUdsQueryPivot.h"
#include "zepCUdsQueryWrapper.h"
#include "zepstring_t.h"

// Forwards typed query settings to one shared wrapper object, which holds the statement, pivot,
// sort order and filter. GetFilter() and GetQuery() hand out that same wrapper, in its two roles,
// with a reference for the receiver. Settings made later through this object or a copy therefore
// also reach whoever already holds it.
zepCUdsQuery::zepCUdsQuery() : m_Wrapper(new zepCUdsQueryWrapper)
{
}

// Delegates first so that the wrapper exists before SetPivot uses it.
zepCUdsQuery::zepCUdsQuery(const zepCUdsQueryPivot &pivot) : zepCUdsQuery()
{
    SetPivot(pivot);
}

zepCUdsQuery::zepCUdsQuery(const zepCUdsQuery &other) : zepBCUdsQuery(), m_Wrapper(other.m_Wrapper)
{
}

zepCUdsQuery::~zepCUdsQuery() = default;

void zepCUdsQuery::GetFilter(zepCUDSRecordFilter **filter) const
{
    *filter = m_Wrapper.Copy();
}

void zepCUdsQuery::GetQuery(zepCUDSQuery **query) const
{
    *query = m_Wrapper.Copy();
}

void zepCUdsQuery::SetStatement(const char16_t *text)
{
    m_Wrapper->SetStatement(text);
}

void zepCUdsQuery::SetStatement(const char *text)
{
    // The wrapper takes only UTF-16, so the text is widened into a local string that lives until
    // the call returns.
    zepstring_t wide;
    wide.AssignNarrow(text);
    m_Wrapper->SetStatement(wide.c_str());
}

bool zepCUdsQuery::Parse()
{
    return m_Wrapper->Parse();
}

zepCUdsQueryParam zepCUdsQuery::Parameter(const char16_t *name)
{
    zepCUDSObjectPtr<zepCOQLParameterMap> map;
    m_Wrapper->GetParameterMap(&map);
    // The accessor keeps its own reference to the map, so it stays usable after the local pointer
    // is released. Values bound through it go straight into this query's map and are seen by its
    // copies.
    return zepCUdsQueryParam(map, name);
}

void zepCUdsQuery::SetPivot(const zepCUdsQueryPivot &pivot)
{
    // Receives the reference GetPivot hands out and releases it on return.
    zepCUDSObjectPtr<zepCUDSQueryPivot> taken;
    pivot.GetPivot(&taken);
    m_Wrapper->SetPivot(taken);
}

void zepCUdsQuery::SetFilter(const zepBCFilter &filter)
{
    zepCUDSObjectPtr<zepCUDSRecordFilter> taken;
    filter.GetFilter(&taken);
    // The wrapper holds its own reference, so the caller's filter object may be destroyed
    // afterwards.
    m_Wrapper->SetFilter(taken);
}

void zepCUdsQuery::ClearFilter()
{
    // With no filter, the wrapper's Match, Prepare and GetSeek go back to the statement, which was
    // kept meanwhile.
    m_Wrapper->SetFilter(nullptr);
}

void zepCUdsQuery::SetSort(const char16_t *fieldName, bool descending)
{
    m_Wrapper->SetSortByName(fieldName, descending ? 1 : 0);
}

void zepCUdsQuery::SetSort(int fieldOrdinal, bool descending)
{
    m_Wrapper->SetSortByOrdinal(fieldOrdinal, descending ? 1 : 0);
}

bool zepCUdsQuery::SetOuterJoin(int value)
{
    if (!m_Wrapper)
        return false;
    m_Wrapper->SetOuterJoin(value);
    // Tells only that a wrapper took the setting; a value of 0 also returns true.
    return true;
}
