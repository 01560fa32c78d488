// Write stack of the record graph walks.
#include "zepCUDSRecordWriteStack.h"

#include "zepCUDSRecord.h"

// The visit list is declared before the top, so it already exists when the top is set to its end;
// an empty stack has its top there.
zepCUDSRecordWriteStack::zepCUDSRecordWriteStack() : m_Top(m_Visit.end()), m_Pending(0) {}

zepCUDSRecordWriteStack::~zepCUDSRecordWriteStack()
{
    Clear();
}

bool zepCUDSRecordWriteStack::Push(zepCUDSRecord *record)
{
    if (!record || record->IsInGraph())
        return false;
    record->SetInGraph(true);
    // With A, B listed and B on top, pushing C gives A, C, B with C on top; after C is popped, B
    // is next again.
    m_Top = m_Visit.emplace(m_Top, record);
    ++m_Pending;
    return true;
}

bool zepCUDSRecordWriteStack::PushBelowTop(zepCUDSRecord *record, zepCUDSRecord *owner)
{
    if (!record || !owner || record->IsInGraph() || m_Top == m_Visit.end() || *m_Top != owner)
        return false;
    record->SetInGraph(true);
    VisitList::iterator after = m_Top;
    // A copy of the iterator moves on, so the top stays on the owner. Records added one after
    // another are processed in reverse: with A on top, adding B and then C gives A, C, B.
    m_Visit.emplace(++after, record);
    ++m_Pending;
    return true;
}

bool zepCUDSRecordWriteStack::Top(zepCUDSRecord **out) const
{
    if (m_Pending == 0 || m_Top == m_Visit.end())
        return false;
    *out = m_Top->Copy();
    return *out != nullptr;
}

bool zepCUDSRecordWriteStack::Pop()
{
    if (m_Top == m_Visit.end())
        return false;
    // Only the position moves. The record keeps its place and its in-graph mark, so Push refuses
    // it until the mark is cleared.
    ++m_Top;
    --m_Pending;
    return true;
}

bool zepCUDSRecordWriteStack::AddToUnlinkList(zepCUDSRecord *record)
{
    if (!record || record->IsInUnlinkList())
        return false;
    record->SetInUnlinkList(true);
    m_Unlink.emplace_back(record);
    return true;
}

int zepCUDSRecordWriteStack::FinalPass(bool release)
{
    for (const zepCUDSObjectPtr<zepCUDSRecord> &record : m_Visit) {
        record->SetInGraph(false);
        // Records whose foreign keys were filled after their first write
        // (an entity whose Root row came after it) are written again here.
        if (!record->IsDeleted()) {
            const int r = record->WriteSelf();
            if (r < 0)
                return r;
        }
        if (release)
            record->ReleaseChildLists();
    }
    // Unbinding waits until the whole visit list is written; an error above returns before it.
    if (release)
        for (const zepCUDSObjectPtr<zepCUDSRecord> &record : m_Unlink)
            if (record->HasRelations())
                record->Unbind();
    return 0;
}

void zepCUDSRecordWriteStack::ReleaseAll()
{
    for (const zepCUDSObjectPtr<zepCUDSRecord> &record : m_Visit) {
        record->SetInGraph(false);
        record->ReleaseChildLists();
    }
}

void zepCUDSRecordWriteStack::SetForest(std::uint32_t id, std::int32_t *sum)
{
    std::int32_t total = 0;
    for (const zepCUDSObjectPtr<zepCUDSRecord> &record : m_Visit) {
        // Records already in the forest add nothing: with wrapper counts 2, 3 and 1, the second
        // already having the id, the sum is 3.
        if (record->GetForestId() == id)
            continue;
        record->SetForestId(id);
        total += record->GetWrapperCount();
    }
    if (sum)
        *sum = total;
}

void zepCUDSRecordWriteStack::Clear()
{
    // Marks come off while the lists still hold the records, since a mark left behind would make a
    // later walk refuse the record.
    for (const zepCUDSObjectPtr<zepCUDSRecord> &record : m_Visit)
        record->SetInGraph(false);
    for (const zepCUDSObjectPtr<zepCUDSRecord> &record : m_Unlink)
        record->SetInUnlinkList(false);
    m_Unlink.clear();
    m_Visit.clear();
    m_Top = m_Visit.end();
    m_Pending = 0;
}
