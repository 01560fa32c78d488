// Entry of a record's reference cache: the last record reached through one
// reference id, with the change count of that record's table when it was
// cached; trusted only while the count is unchanged.
#pragma once

#include "zepCSmallMapEntryT.h"
#include "zepCUDSObjectPtr.h"

#include <cstdint>

class zepCUDSRecord;

struct zepCRefCacheItem
{
    zepCUDSObjectPtr<zepCUDSRecord> Record;
    std::uint32_t ChangeCount = 0;
};

class zepCRefCacheEntry : public zepCSmallMapEntryT<zepCRefCacheItem>
{
public:
    zepCRefCacheEntry() = default;
    zepCRefCacheEntry(int key, const zepCRefCacheItem &item) : zepCSmallMapEntryT(key, item) {}
    zepCUDSRecord *GetRecord() const { return GetPayload().Record; }
    std::uint32_t GetChangeCount() const { return GetPayload().ChangeCount; }
};

// The record that holds this, which completes the type held here; it includes
// this header first, so it comes after the class.
#include "zepCUDSRecord.h"
