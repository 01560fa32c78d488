// A row of the device database's Directions table (1021). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsDirections : public zepBCUdsObject<zepCUdsDirections>
{
public:
    explicit zepCUdsDirections(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsDirections>(record) {}
    static int GetTableId() { return 1021; }
};
