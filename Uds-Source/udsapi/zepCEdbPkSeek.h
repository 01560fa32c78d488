// OID seek (seek kind 5): the row of the restriction's first key, or one
// row for every OID its OID source gives. An OID of 0 ends the seek.
#pragma once

#include "zepBCEdbRowsetScroll.h"

class zepCEdbPkSeek : public zepBCEdbRowsetScroll
{
public:
    zepCEdbPkSeek(zepCUDSRestriction *restriction, zepCUDSHandle *handle);
    ~zepCEdbPkSeek() override;

    int First() override;
    int Next() override;
};
