// A row of the device database's ViaPoint table (1020). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsViaPoint : public zepBCUdsObject<zepCUdsViaPoint>
{
public:
    explicit zepCUdsViaPoint(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsViaPoint>(record) {}
    static int GetTableId() { return 1020; }
};
