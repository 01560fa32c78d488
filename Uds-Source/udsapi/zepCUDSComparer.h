// Orders two records for a sort: 100100 equal, 100101 the first goes before
// the second, 100102 after it, or a negative error.
#pragma once

#include "zepCUDSObject.h"

class zepCUDSRecord;

class zepCUDSComparer : public zepCUDSObject
{
public:
    zepCUDSComparer();
    ~zepCUDSComparer() override;

    virtual int Compare(zepCUDSRecord *a, zepCUDSRecord *b) = 0;
};
