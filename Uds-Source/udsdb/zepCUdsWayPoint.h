// A row of the device database's WayPoint table (1005). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsWayPoint : public zepBCUdsObject<zepCUdsWayPoint>
{
public:
    explicit zepCUdsWayPoint(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsWayPoint>(record) {}
    static int GetTableId() { return 1005; }
};
