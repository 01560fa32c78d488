// The state of one record graph walk: the visit list (every record the walk
// met, in final write order, each held once), the position of the record to
// be processed next (the top) with the number of records still pending from
// there, and the unlink list of records whose removed links are undone after
// a write. A listed record carries the in-graph or in-unlink-list mark;
// Clear and the destructor take every mark off and let the records go.
#pragma once

#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"

#include <cstdint>
#include <list>
#include <vector>

class zepCUDSRecord;

class zepCUDSRecordWriteStack : public zepCUDSObject
{
public:
    typedef std::list<zepCUDSObjectPtr<zepCUDSRecord>> VisitList;

    zepCUDSRecordWriteStack();
    ~zepCUDSRecordWriteStack() override;

    // false for a null record or one already on the visit list; otherwise it
    // goes in before the top and becomes the top (it is processed first).
    bool Push(zepCUDSRecord *record);
    // false for a null record or owner, a listed record, or when the top is
    // not owner; otherwise the record goes in right after the owner (it is
    // processed when the owner is done) and the top stays on the owner.
    bool PushBelowTop(zepCUDSRecord *record, zepCUDSRecord *owner);
    // The top record with a reference; false when nothing is pending.
    bool Top(zepCUDSRecord **out) const;
    // The top moves on to the next record (which stays listed); false at
    // the end of the visit list.
    bool Pop();
    bool IsEmpty() const { return m_Pending == 0; }
    std::int32_t GetPendingCount() const { return m_Pending; }
    // false for a null or already listed record; otherwise appended.
    bool AddToUnlinkList(zepCUDSRecord *record);

    // Every record of the visit list in order: mark cleared, written again
    // unless deleted (a negative result ends the pass and is returned), with
    // release its maps dropped. With release the records of the unlink list
    // that still have links are unbound. 0.
    int FinalPass(bool release);
    // Every record of the visit list: mark cleared, maps dropped.
    void ReleaseAll();
    // Every record of the visit list whose forest id differs gets id; sum
    // (when given) receives the sum of their wrapper counts.
    void SetForest(std::uint32_t id, std::int32_t *sum);
    // As the destructor: marks cleared, records released, lists emptied.
    void Clear();

    const VisitList &GetVisitList() const { return m_Visit; }
    const std::vector<zepCUDSObjectPtr<zepCUDSRecord>> &GetUnlinkList() const { return m_Unlink; }

private:
    VisitList m_Visit;
    std::vector<zepCUDSObjectPtr<zepCUDSRecord>> m_Unlink;
    VisitList::iterator m_Top;
    std::int32_t m_Pending;
};
