// A row of the device database's TravelBug table (1013). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsTravelBug : public zepBCUdsObject<zepCUdsTravelBug>
{
public:
    explicit zepCUdsTravelBug(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsTravelBug>(record) {}
    static int GetTableId() { return 1013; }
};
