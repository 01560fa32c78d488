// A row of the device database's SynchLog table (1029). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsSynchLog : public zepBCUdsObject<zepCUdsSynchLog>
{
public:
    explicit zepCUdsSynchLog(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsSynchLog>(record) {}
    static int GetTableId() { return 1029; }
};
