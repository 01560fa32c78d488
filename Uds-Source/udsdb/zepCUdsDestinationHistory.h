// A row of the device database's DestinationHistory table (1031). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsDestinationHistory : public zepBCUdsObject<zepCUdsDestinationHistory>
{
public:
    explicit zepCUdsDestinationHistory(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsDestinationHistory>(record) {}
    static int GetTableId() { return 1031; }
};
