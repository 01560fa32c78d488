// A row of the device database's GeoCache table (1014). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsGeoCache : public zepBCUdsObject<zepCUdsGeoCache>
{
public:
    explicit zepCUdsGeoCache(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsGeoCache>(record) {}
    static int GetTableId() { return 1014; }
};
