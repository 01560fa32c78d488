// Reference accessors: the two record operations every instance uses.
#include "zepCUdsRefField.h"

#include "zepCUDSRecord.h"

int UdsRefFieldLoad(zepCUDSRecord *owner, int referenceId, zepCUDSObjectPtr<zepCUDSRecord> &target)
{
    target.Release();
    zepCUDSObjectPtr<zepCUDSRecord> found;
    const int rc = owner->GetReferencedRecord(referenceId, &found, 0);
    if (rc < 0)
        return rc;
    // 0 found, 100002 nothing there: either way the load succeeded.
    target = found;
    return 0;
}

int UdsRefFieldSet(zepCUDSRecord *owner, int referenceId, zepCUDSRecord *target)
{
    // No entity: the owner's link goes. Otherwise the entity's row becomes
    // the owner's parent through the reference.
    if (!target)
        return owner->ClearReference(referenceId);
    return target->SetReference(owner, referenceId, false);
}
