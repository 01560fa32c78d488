// A row of the device database's Icons table (1009). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsIcons : public zepBCUdsObject<zepCUdsIcons>
{
public:
    explicit zepCUdsIcons(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsIcons>(record) {}
    static int GetTableId() { return 1009; }
};
