// A row of the device database's AdventureDiary table (1027). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsAdventureDiary : public zepBCUdsObject<zepCUdsAdventureDiary>
{
public:
    explicit zepCUdsAdventureDiary(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsAdventureDiary>(record) {}
    static int GetTableId() { return 1027; }
};
