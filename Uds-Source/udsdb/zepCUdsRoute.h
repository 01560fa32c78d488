// A row of the device database's Route table (1015). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsRoute : public zepBCUdsObject<zepCUdsRoute>
{
public:
    explicit zepCUdsRoute(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsRoute>(record) {}
    static int GetTableId() { return 1015; }
};
