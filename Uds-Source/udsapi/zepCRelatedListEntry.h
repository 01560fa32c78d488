// Entry of a record's child map: the child records of one reference id, in
// the order they were linked. An element can be null after an unlink made
// while the queue was being visited.
#pragma once

#include "zepCSmallMapEntryT.h"
#include "zepCUDSObjectPtr.h"

#include <deque>

class zepCUDSRecord;

typedef std::deque<zepCUDSObjectPtr<zepCUDSRecord>> zepCRecordQueue;

class zepCRelatedListEntry : public zepCSmallMapEntryT<zepCRecordQueue>
{
public:
    zepCRelatedListEntry() = default;
    zepCRelatedListEntry(int key, const zepCRecordQueue &queue) : zepCSmallMapEntryT(key, queue) {}
    zepCRecordQueue &GetQueue() { return GetPayload(); }
    const zepCRecordQueue &GetQueue() const { return GetPayload(); }
};
