// Anything that can hand out the rowset of its rows (a typed collection);
// an IN query takes its OIDs from one.
#pragma once

class zepCUDSRowset;

class zepBCUdsCollection
{
public:
    // 0 with the rowset (one reference for the receiver), or a negative code.
    virtual int GetRowset(zepCUDSRowset **rowset) = 0;

protected:
    ~zepBCUdsCollection() = default;
};
