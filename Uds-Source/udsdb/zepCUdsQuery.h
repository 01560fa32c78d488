// A typed query: an OQL statement with named parameters, optionally a key
// seek (pivot), a sort order, or a filter that replaces the statement. Copies
// share the query, so a change through one is seen through all.
#pragma once

#include "zepBCUdsQuery.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUdsQueryParam.h"

class zepBCFilter;
class zepCUdsQueryPivot;
class zepCUdsQueryWrapper;

class zepCUdsQuery : public zepBCUdsQuery
{
public:
    zepCUdsQuery();
    // A query seeking the pivot's key.
    explicit zepCUdsQuery(const zepCUdsQueryPivot &pivot);
    zepCUdsQuery(const zepCUdsQuery &other);
    ~zepCUdsQuery() override;

    void GetFilter(zepCUDSRecordFilter **filter) const override;
    void GetQuery(zepCUDSQuery **query) const override;

    // Replaces the statement; the previous parse is forgotten. 8-bit text is
    // taken in the ANSI code page.
    void SetStatement(const char16_t *text);
    void SetStatement(const char *text);
    // true when the statement is parsed.
    bool Parse();
    zepCUdsQueryParam Parameter(const char16_t *name);

    void SetPivot(const zepCUdsQueryPivot &pivot);
    // The query then matches and prepares with filter's record filter alone.
    void SetFilter(const zepBCFilter &filter);
    void ClearFilter();
    // One sort order, replacing an earlier one.
    void SetSort(const char16_t *fieldName, bool descending);
    void SetSort(int fieldOrdinal, bool descending);
    // 1 turns on the outer-join rules of the statement's match.
    bool SetOuterJoin(int value);

private:
    zepCUDSObjectPtr<zepCUdsQueryWrapper> m_Wrapper;
};
