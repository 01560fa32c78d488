// Passes the rows whose key equals the given key values: the fields of an
// index, in index order, or without an index the row's OID.
#pragma once

#include "zepCDbIndexLayout.h"
#include "zepCDbVariantList.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecordFilter.h"

class zepCUDSKeyFilter : public zepCUDSRecordFilter
{
public:
    // Both are held; a null index means the single key is the row's OID.
    zepCUDSKeyFilter(zepCDbIndexLayout *index, zepCDbVariantList *keys);
    ~zepCUDSKeyFilter() override;

    // 0 when every key equals the row's value, 100020 otherwise; -65570 when
    // the key count is not the index's field count, -65537 for a missing
    // value slot, -65559 for a missing key.
    int Match(zepCUDSRecord *record) override;

private:
    zepCUDSObjectPtr<zepCDbIndexLayout> m_Index;
    zepCUDSObjectPtr<zepCDbVariantList> m_Keys;
};
