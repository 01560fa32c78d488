// A row of the device database's TrackPoint table (1019). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsTrackPoint : public zepBCUdsObject<zepCUdsTrackPoint>
{
public:
    explicit zepCUdsTrackPoint(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsTrackPoint>(record) {}
    static int GetTableId() { return 1019; }
};
