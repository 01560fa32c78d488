// A row of the device database's Track table (1017). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsTrack : public zepBCUdsObject<zepCUdsTrack>
{
public:
    explicit zepCUdsTrack(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsTrack>(record) {}
    static int GetTableId() { return 1017; }
};
