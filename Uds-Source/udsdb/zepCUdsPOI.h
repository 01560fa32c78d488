// A row of the device database's POI table (1006). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsPOI : public zepBCUdsObject<zepCUdsPOI>
{
public:
    explicit zepCUdsPOI(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsPOI>(record) {}
    static int GetTableId() { return 1006; }
};
