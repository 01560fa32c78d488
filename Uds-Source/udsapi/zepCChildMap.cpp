// Child-map operations.
#include "zepCChildMap.h"

#include "UdsResult.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSRowsetOnSTL.h"
#include "zepCUnbindVisitor.h"
#include "zepBCRecordVisitor.h"

namespace {

// The rowset over a child queue keeps the queue alive while it reads it.
class ChildQueueRowset : public zepCUDSRowsetOnSTL<zepCRecordQueue>
{
public:
    ChildQueueRowset() = default;
    // The base is built before m_Queue, so it takes its raw pointer from the parameter and not
    // from the member.
    ChildQueueRowset(const zepCRecordQueueRef &queue, zepCUDSRecordFilter *query)
        : zepCUDSRowsetOnSTL(queue.get(), query), m_Queue(queue)
    {
    }

private:
    zepCRecordQueueRef m_Queue;
};

} // namespace

void zepCChildMap::AddChild(int referenceId, zepCUDSRecord *record)
{
    int i = FindNext(referenceId, 0);
    // The first child of a reference creates its queue; later ones find the live entry and are
    // appended to the same queue.
    if (i < 0)
        i = Add(referenceId, std::make_shared<zepCRecordQueue>());
    zepCRelatedListEntry *entry = nullptr;
    if (GetAt(i, &entry))
        entry->GetQueue().emplace_back(record);
}

bool zepCChildMap::GetFirstChild(int referenceId, zepCUDSRecord **out) const
{
    const int i = FindNext(referenceId, 0);
    if (i < 0)
        return false;
    zepCRelatedListEntry *entry = nullptr;
    if (!const_cast<zepCChildMap *>(this)->GetAt(i, &entry))
        return false;
    // RemoveChild with nullOut leaves null elements behind, so the first element need not be a
    // child: a queue of null, A, B answers A.
    for (const zepCUDSObjectPtr<zepCUDSRecord> &child : entry->GetQueue()) {
        if (!child)
            continue;
        if (out)
            *out = child.Copy();
        return true;
    }
    return false;
}

void zepCChildMap::RemoveChild(int referenceId, zepCUDSRecord *record, bool nullOut)
{
    const int i = FindNext(referenceId, 0);
    zepCRelatedListEntry *entry = nullptr;
    if (i < 0 || !GetAt(i, &entry))
        return;
    zepCRecordQueue &queue = entry->GetQueue();
    for (zepCRecordQueue::iterator it = queue.begin(); it != queue.end(); ++it) {
        if (*it != record)
            continue;
        // Nulling keeps every position, which VisitChildren counts on. Erasing during a visit
        // would shift the queue: with A, B, C and A erased at k = 0, B moves to 0 and k = 1 reads
        // C, so B is missed.
        if (nullOut)
            it->Release();
        else
            queue.erase(it);
        // Only the first match goes, so a record linked twice stays listed once. The return also
        // matters because erase has made the iterator invalid.
        return;
    }
}

bool zepCChildMap::VisitChildren(zepBCRecordVisitor *visitor)
{
    // Positions, not iterators: a visit may add entries to the map or
    // children to a queue; the queue is held, so it stays where it is.
    for (int i = 0; i < GetCount(); ++i) {
        zepCRelatedListEntry *entry = nullptr;
        if (!GetAt(i, &entry) || entry->IsRemoved())
            continue;
        const int referenceId = entry->Key();
        const zepCRecordQueueRef queue = entry->GetQueueRef();
        // The size is read again each round, so a child appended during the visit is visited too.
        for (std::size_t k = 0; k < queue->size(); ++k) {
            // A reference of its own keeps the child alive even if the visit nulls its element.
            zepCUDSObjectPtr<zepCUDSRecord> child((*queue)[k]);
            if (child && !visitor->VisitRelated(child, 0, referenceId))
                return false;
        }
    }
    return true;
}

void zepCChildMap::ReleaseAll(bool unbindChildren)
{
    if (unbindChildren) {
        // The unbind visit must come before Clear, which drops the queues it walks. Its answer is
        // not used, so the map is emptied in either case.
        zepCUDSObjectPtr<zepCUnbindVisitor> unbind(new zepCUnbindVisitor);
        VisitChildren(unbind);
    }
    Clear();
}

int zepCChildMap::OpenChildRowset(zepCUDSContext *context, int referenceId, zepCUDSRecordFilter *query,
                                  zepCUDSRowset **out)
{
    *out = nullptr;
    const int i = FindNext(referenceId, 0);
    zepCRelatedListEntry *entry = nullptr;
    if (i < 0 || !GetAt(i, &entry) || entry->GetQueue().empty()) {
        zepCUDSObjectPtr<zepCUDSRowset> empty(new ChildQueueRowset);
        *out = empty.Detach();
        // The caller still gets a rowset to read here. A queue holding only null elements is not
        // empty and does not take this path.
        return UDS_S_NOTHING;
    }
    if (query) {
        int tableId = 0;
        for (const zepCUDSObjectPtr<zepCUDSRecord> &child : entry->GetQueue())
            if (child) {
                // The first non-null child stands for the whole queue; if all are null, the filter
                // is prepared with table id 0.
                tableId = child->GetTableId();
                break;
            }
        const int r = query->Prepare(context, tableId);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
    }
    zepCUDSObjectPtr<zepCUDSRowset> rowset(new ChildQueueRowset(entry->GetQueueRef(), query));
    *out = rowset.Detach();
    return 0;
}
