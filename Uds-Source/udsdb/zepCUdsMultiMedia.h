// A row of the device database's MultiMedia table (1025). Its fields are read
// through the entity base only; the typed layer names no field of its own.
#pragma once

#include "zepBCUdsObject.h"

class zepCUdsMultiMedia : public zepBCUdsObject<zepCUdsMultiMedia>
{
public:
    explicit zepCUdsMultiMedia(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsMultiMedia>(record) {}
    static int GetTableId() { return 1025; }
};
