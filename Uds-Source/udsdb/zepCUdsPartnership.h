// A row of the device database's Partnership table (1004). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsPartnership : public zepBCUdsObject<zepCUdsPartnership>
{
public:
    explicit zepCUdsPartnership(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsPartnership>(record) {}
    static int GetTableId() { return 1004; }
};
