// A row of the device database's Alerts table (1010). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsAlerts : public zepBCUdsObject<zepCUdsAlerts>
{
public:
    explicit zepCUdsAlerts(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsAlerts>(record) {}
    static int GetTableId() { return 1010; }
};
