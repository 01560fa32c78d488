// Entry of a record's related map: the parent record reached through one
// reference id.
#pragma once

#include "zepCRecordRef.h"
#include "zepCSmallMapEntryT.h"

class zepCRelatedEntry : public zepCSmallMapEntryT<zepCRecordRef>
{
public:
    zepCRelatedEntry() = default;
    zepCRelatedEntry(int key, const zepCRecordRef &record) : zepCSmallMapEntryT(key, record) {}
    zepCUDSRecord *GetRecord() const { return GetPayload().Get(); }
};

// The holder of this entry, which completes the record type it points at; it
// includes this header first, so it comes after the class.
#include "zepCRelatedMap.h"
