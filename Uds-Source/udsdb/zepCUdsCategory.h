// A row of the device database's Category table (1008). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsCategory : public zepBCUdsObject<zepCUdsCategory>
{
public:
    explicit zepCUdsCategory(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsCategory>(record) {}
    static int GetTableId() { return 1008; }
};
