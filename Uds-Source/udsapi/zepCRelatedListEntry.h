// Entry of a record's child map: the child records of one reference id, in
// the order they were linked. An element can be null after an unlink made
// while the queue was being visited.
//
// The queue lives on the heap, shared with the rowsets that read it in
// place, so a rowset over it stays valid when the map grows (which moves
// its entries) or is emptied.
#pragma once

#include "zepCSmallMapEntryT.h"
#include "zepCUDSObjectPtr.h"

#include <deque>
#include <memory>

class zepCUDSRecord;

typedef std::deque<zepCUDSObjectPtr<zepCUDSRecord>> zepCRecordQueue;
typedef std::shared_ptr<zepCRecordQueue> zepCRecordQueueRef;

class zepCRelatedListEntry : public zepCSmallMapEntryT<zepCRecordQueueRef>
{
public:
    zepCRelatedListEntry() = default;
    zepCRelatedListEntry(int key, const zepCRecordQueueRef &queue) : zepCSmallMapEntryT(key, queue) {}
    // The queue, made on first use.
    zepCRecordQueue &GetQueue()
    {
        if (!GetPayload())
            GetPayload() = std::make_shared<zepCRecordQueue>();
        return *GetPayload();
    }
    // The shared queue itself (made on first use), for holders that must
    // outlive the entry.
    const zepCRecordQueueRef &GetQueueRef()
    {
        GetQueue();
        return GetPayload();
    }
};

// The holder of this entry, which completes the record type it points at; it
// includes this header first, so it comes after the class.
#include "zepCChildMap.h"
