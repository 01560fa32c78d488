// What every typed filter offers: its record filter, for combining filters
// into chains and for narrowing a query.
#pragma once

class zepCUDSRecordFilter;

class zepBCFilter
{
public:
    // The held record filter with one reference for the receiver.
    virtual void GetFilter(zepCUDSRecordFilter **filter) const = 0;
    virtual ~zepBCFilter() = default;
};
