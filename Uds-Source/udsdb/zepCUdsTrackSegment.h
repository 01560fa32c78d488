// A row of the device database's TrackSegment table (1018). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsTrackSegment : public zepBCUdsObject<zepCUdsTrackSegment>
{
public:
    explicit zepCUdsTrackSegment(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsTrackSegment>(record) {}
    static int GetTableId() { return 1018; }
};
