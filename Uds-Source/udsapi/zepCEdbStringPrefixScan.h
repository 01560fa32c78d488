// Prefix scan (seek kind 7): the rows whose one text key starts with the
// restriction's one key value, in index order (the QuickSpell search).
#pragma once

#include "zepBCEdbRowsetScroll.h"

class zepCEdbStringPrefixScan : public zepBCEdbRowsetScroll
{
public:
    zepCEdbStringPrefixScan(zepCUDSRestriction *restriction, zepCUDSHandle *handle);
    ~zepCEdbStringPrefixScan() override;

    int First() override;
    int Next() override;
};
