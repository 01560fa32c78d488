// Full scan in the handle's order (rowid, or the index the cursor was
// opened on), starting the restriction's start offset rows after the first
// row (0 without restriction).
#pragma once

#include "zepBCEdbRowsetScroll.h"

class zepCEdbTableScan : public zepBCEdbRowsetScroll
{
public:
    zepCEdbTableScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle);
    ~zepCEdbTableScan() override;

    int First() override;
    int Next() override;

private:
    std::int32_t m_StartOffset;
};
