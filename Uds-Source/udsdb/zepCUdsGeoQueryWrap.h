// A query made of a geographic filter (nearby or polygon): the filter
// matches the rows; the table is read in full and the other record-filter
// answers are the base's.
#pragma once

#include "zepCUDSObjectPtr.h"
#include "zepCUDSQuery.h"
#include "zepCUDSRecordFilter.h"

class zepCUdsGeoQueryWrap : public zepCUDSQuery
{
public:
    // Holds filter.
    explicit zepCUdsGeoQueryWrap(zepCUDSRecordFilter *filter);
    ~zepCUdsGeoQueryWrap() override;

    // The filter's answer; every row passes without a filter.
    int Match(zepCUDSRecord *record) override;

private:
    zepCUDSObjectPtr<zepCUDSRecordFilter> m_Filter;
};
