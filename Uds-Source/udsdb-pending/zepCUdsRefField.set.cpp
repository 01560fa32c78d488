// (to be merged into zepCUdsRefField.cpp once the record's ClearReference stands)

int UdsRefFieldSet(zepCUDSRecord *owner, int referenceId, zepCUDSRecord *target)
{
    if (!target)
        return owner->ClearReference(referenceId);
    return target->SetReference(owner, referenceId, false);
}
