// A row of the device database's GeoCacheLog table (1012). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsGeoCacheLog : public zepBCUdsObject<zepCUdsGeoCacheLog>
{
public:
    explicit zepCUdsGeoCacheLog(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsGeoCacheLog>(record) {}
    static int GetTableId() { return 1012; }
};
