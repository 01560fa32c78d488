// A row of the device database's Destination table (1030). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsDestination : public zepBCUdsObject<zepCUdsDestination>
{
public:
    explicit zepCUdsDestination(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsDestination>(record) {}
    static int GetTableId() { return 1030; }
};
