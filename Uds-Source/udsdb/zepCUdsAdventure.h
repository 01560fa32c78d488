// A row of the device database's Adventure table (1026). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsAdventure : public zepBCUdsObject<zepCUdsAdventure>
{
public:
    explicit zepCUdsAdventure(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsAdventure>(record) {}
    static int GetTableId() { return 1026; }
};
