// A row of the built-in Trail table (65536, served by a pluggable storage
// provider): a point of a recorded track, read only.
#pragma once

#include "zepBCObject.h"
#include "zepCUdsFieldRO.h"

class zepCUdsTrailPoint : public zepBCObject
{
public:
    explicit zepCUdsTrailPoint(zepCUDSRecord *record = nullptr) : zepBCObject(record) {}

    // The OID of the track segment the point belongs to.
    zepCUdsFieldRO<int> TSID() const { return zepCUdsFieldRO<int>(GetRecord(), 1); }
    zepCUdsFieldRO<double> Lat() const { return zepCUdsFieldRO<double>(GetRecord(), 2); }
    zepCUdsFieldRO<double> Lon() const { return zepCUdsFieldRO<double>(GetRecord(), 3); }
    zepCUdsFieldRO<double> Alt() const { return zepCUdsFieldRO<double>(GetRecord(), 4); }
    zepCUdsFieldRO<double> Speed() const { return zepCUdsFieldRO<double>(GetRecord(), 5); }
};
