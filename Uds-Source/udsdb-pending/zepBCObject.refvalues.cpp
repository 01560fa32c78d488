// (to be merged into zepBCObject.cpp once the record's reference values stand)

bool zepBCObject::TryGetRefValues(zepCUdsVariantList &values) const
{
    if (!m_Record)
        return false;
    zepCUDSObjectPtr<zepCDbVariantList> list;
    if (!m_Record->GetRefValues(&list) || !list)
        return false;
    // Assigned only once the list is there, so a failed call leaves the caller's values as they
    // were.
    values = zepCUdsVariantList(list);
    return true;
}

void zepBCObject::GetRefValues(zepCUdsVariantList &values) const
{
    // Each failure raises the same error; callers that can go on without the values use
    // TryGetRefValues.
    if (!TryGetRefValues(values))
        UdsThrow(UDSDB_TRACE(UDS_E_INTERNAL));
}

bool zepBCObject::TrySetRefValues(const zepCUdsVariantList &values)
{
    // Without a record or a list nothing is set and the answer is false.
    return m_Record && values.GetList() && m_Record->SetRefValues(values.GetList());
}

void zepBCObject::SetRefValues(const zepCUdsVariantList &values)
{
    if (!TrySetRefValues(values))
        UdsThrow(UDSDB_TRACE(UDS_E_INTERNAL));
}
