// A row of the device database's RouteSegment table (1016). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsRouteSegment : public zepBCUdsObject<zepCUdsRouteSegment>
{
public:
    explicit zepCUdsRouteSegment(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsRouteSegment>(record) {}
    static int GetTableId() { return 1016; }
};
