// Range scan (seek kinds 1 to 4): the rows on one side of the restriction's
// key values, walking away from them: downwards for less (1) and less or
// equal (2), upwards for greater (3) and greater or equal (4).
#pragma once

#include "zepBCEdbRowsetScroll.h"
#include "zepcetypes.h"

class zepCEdbRangeScan : public zepBCEdbRowsetScroll
{
public:
    zepCEdbRangeScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle);
    ~zepCEdbRangeScan() override;

    int First() override;
    int Next() override;
    // Frees the prepared key values; the next First prepares them again.
    void Reset() override;

private:
    // Copies the restriction's key values; -65537 when one is missing.
    int Prepare();

    CEPROPVAL *m_Keys;
    std::int32_t m_KeyCount;
    std::int32_t m_Direction;
};
