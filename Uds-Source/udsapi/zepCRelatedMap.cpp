// Related-map operations.
#include "zepCRelatedMap.h"

#include "zepCChildMap.h"
#include "zepCDbLayout.h"
#include "zepCUDSRecord.h"

void zepCRelatedMap::SetRelated(zepCUDSRecord *parent, int referenceId)
{
    zepCRelatedEntry *entry = nullptr;
    const int i = FindNext(referenceId, 0);
    if (i >= 0 && GetAt(i, &entry)) {
        entry->GetPayload() = parent;
        return;
    }
    Add(referenceId, zepCRecordRef(parent));
}

void zepCRelatedMap::RemoveRelated(int referenceId)
{
    Remove(referenceId);
}

bool zepCRelatedMap::FindRelated(int referenceId, zepCUDSRecord **out) const
{
    zepCRelatedEntry entry;
    const int i = FindNext(referenceId, 0);
    if (i < 0 || !GetEntry(i, entry))
        return false;
    if (out) {
        zepCUDSRecord *record = entry.GetRecord();
        if (record)
            record->AddRef();
        *out = record;
    }
    return true;
}

void zepCRelatedMap::UnlinkAll(bool unlink, zepCUDSRecord *record)
{
    if (!unlink) {
        Clear();
        return;
    }
    const int rootLink = record ? record->GetTableId() + zepCDbLayout::RootLinkRefIdBase : 0;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        zepCRelatedEntry *entry = nullptr;
        if (!GetAt(i, &entry) || !entry->GetRecord())
            continue;
        // Held: taking the record out may release the last other hold.
        zepCUDSObjectPtr<zepCUDSRecord> parent(entry->GetRecord());
        if (parent->GetChildMap())
            parent->GetChildMap()->RemoveChild(entry->Key(), record, false);
        if (entry->Key() == rootLink)
            parent->SetDeleted(true);
    }
}
