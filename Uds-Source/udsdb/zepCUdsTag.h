// A row of the device database's Tag table (1001). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsTag : public zepBCUdsObject<zepCUdsTag>
{
public:
    explicit zepCUdsTag(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsTag>(record) {}
    static int GetTableId() { return 1001; }
};
