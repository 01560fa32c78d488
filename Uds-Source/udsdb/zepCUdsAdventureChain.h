// A row of the device database's AdventureChain table (1028). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsAdventureChain : public zepBCUdsObject<zepCUdsAdventureChain>
{
public:
    explicit zepCUdsAdventureChain(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsAdventureChain>(record) {}
    static int GetTableId() { return 1028; }
};
