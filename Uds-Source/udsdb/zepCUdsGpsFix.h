// A row of the device database's GpsFix table (1002). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsGpsFix : public zepBCUdsObject<zepCUdsGpsFix>
{
public:
    explicit zepCUdsGpsFix(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsGpsFix>(record) {}
    static int GetTableId() { return 1002; }
};
