// Forest bookkeeping.
#include "zepCUDSRecordForestMgr.h"

#include "zepCUDSRecord.h"
#include "zepCUDSRecordWriteStack.h"

// Keeps wrapper and record counts per forest id, while a record itself carries just the id, with 0
// meaning no forest. JoinForests creates, extends or merges entries before two records are linked,
// and AdjustWrappers moves the wrapper count afterwards. Ids start at 1 so that none is mistaken
// for 0.
zepCUDSRecordForestMgr::zepCUDSRecordForestMgr() : m_NextId(1) {}

zepCUDSRecordForestMgr::~zepCUDSRecordForestMgr() = default;

std::int32_t zepCUDSRecordForestMgr::NewForest(std::int32_t wrappers, std::int32_t records)
{
    const std::int32_t id = m_NextId++;
    m_Forests[id] = Forest{wrappers, records};
    return id;
}

bool zepCUDSRecordForestMgr::AdjustWrappers(std::int32_t id, std::int32_t delta, std::int32_t *count)
{
    std::map<std::int32_t, Forest>::iterator it = m_Forests.find(id);
    if (it == m_Forests.end())
        return false;
    // Rising from 0 stays allowed, since a forest can start from records that have no wrappers.
    if (it->second.Wrappers == 0 && delta < 0)
        return false;
    it->second.Wrappers += delta;
    if (count)
        *count = it->second.Wrappers;
    return true;
}

void zepCUDSRecordForestMgr::RemoveForest(std::int32_t id)
{
    m_Forests.erase(id);
}

bool zepCUDSRecordForestMgr::GetForest(std::int32_t id, Forest *out) const
{
    std::map<std::int32_t, Forest>::const_iterator it = m_Forests.find(id);
    if (it == m_Forests.end())
        return false;
    *out = it->second;
    return true;
}

bool zepCUDSRecordForestMgr::JoinForests(zepCUDSRecord *a, zepCUDSRecord *b)
{
    if (!a || !b)
        return false;
    const std::int32_t fa = std::int32_t(a->GetForestId());
    const std::int32_t fb = std::int32_t(b->GetForestId());
    const std::int32_t wa = a->GetWrapperCount();
    const std::int32_t wb = b->GetWrapperCount();
    if (fa == 0 && fb == 0) {
        // Wrappers already on both records count from the start: 1 on a and 2 on b give 3.
        const std::int32_t id = NewForest(wa + wb, 2);
        a->SetForestId(std::uint32_t(id));
        b->SetForestId(std::uint32_t(id));
        return true;
    }
    if (fa == 0 || fb == 0) {
        const std::int32_t id = fa ? fa : fb;
        zepCUDSRecord *joining = fa ? b : a;
        std::map<std::int32_t, Forest>::iterator it = m_Forests.find(id);
        if (it == m_Forests.end())
            return false;
        it->second.Wrappers += fa ? wb : wa;
        it->second.Records += 1;
        joining->SetForestId(std::uint32_t(id));
        return true;
    }
    // Already together; adding anything would count the same records twice.
    if (fa == fb)
        return true;
    std::map<std::int32_t, Forest>::iterator ita = m_Forests.find(fa);
    std::map<std::int32_t, Forest>::iterator itb = m_Forests.find(fb);
    if (ita == m_Forests.end() || itb == m_Forests.end())
        return false;
    // The smaller forest goes into the larger; on equal counts b's into a's.
    const bool intoA = ita->second.Records >= itb->second.Records;
    // With 2 records in a's forest and 5 in b's, b's survives and a's is walked.
    std::map<std::int32_t, Forest>::iterator survivor = intoA ? ita : itb;
    std::map<std::int32_t, Forest>::iterator merged = intoA ? itb : ita;
    zepCUDSObjectPtr<zepCUDSRecordWriteStack> stack;
    // The walk starts on the merged side and relies on a and b not being linked yet, or it would
    // reach the survivor's records too. No count has changed so far, so a failure leaves both
    // forests as they were.
    if (zepCUDSRecord::WalkGraph(intoA ? b : a, zepCUDSRecord::WalkOnly, &stack) < 0 || !stack)
        return false;
    std::int32_t wrappers = 0;
    stack->SetForest(std::uint32_t(survivor->first), &wrappers);
    survivor->second.Records += merged->second.Records;
    survivor->second.Wrappers += wrappers;
    // Erased last because its record count is read above; erasing from a map keeps the survivor
    // iterator valid.
    m_Forests.erase(merged);
    return true;
}
