// A row of the device database's GeoCacheOwner table (1011). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsGeoCacheOwner : public zepBCUdsObject<zepCUdsGeoCacheOwner>
{
public:
    explicit zepCUdsGeoCacheOwner(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsGeoCacheOwner>(record) {}
    static int GetTableId() { return 1011; }
};
