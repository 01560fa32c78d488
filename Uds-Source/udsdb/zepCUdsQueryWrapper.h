// The OQL query behind a typed query. With a filter set, the filter alone
// prepares, seeks and matches the rows: the statement is neither parsed nor
// tested, and a seek chosen for it earlier is not used.
#pragma once

#include "zepCOQLQuery.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecordFilter.h"

class zepCUdsQueryWrapper : public zepCOQLQuery
{
public:
    int Match(zepCUDSRecord *record) override;
    int Prepare(zepCUDSContext *context, int tableId) override;
    bool GetSeek(zepCUDSContext *context, zepCDbIndexLayout **index, int *kind, zepCDbVariantList **keys) override;
    int NextSeek(int *kind, int *keyCount, zepCStdVariantT<zepCEdbVarData> *firstKey) override;

    // null clears the filter.
    void SetFilter(zepCUDSRecordFilter *filter) { m_Filter = filter; }

private:
    zepCUDSObjectPtr<zepCUDSRecordFilter> m_Filter;
};
