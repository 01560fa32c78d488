// Equal-keys scan (seek kind 0): the rows whose leading index keys equal
// the restriction's key values, in index order.
#pragma once

#include "zepBCEdbRowsetScroll.h"

class zepCEdbFkScan : public zepBCEdbRowsetScroll
{
public:
    zepCEdbFkScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle);
    ~zepCEdbFkScan() override;

    int First() override;
    int Next() override;
};
