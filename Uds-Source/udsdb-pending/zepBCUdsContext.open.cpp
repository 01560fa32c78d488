// (to be merged into zepBCUdsContext.cpp once the database context keeps
// the sync log and purges tables)
int zepBCUdsContext::TryAddSyncLogEntry(int localOid, int remoteOid)
{
    // The macro returns the traced error from this function when no context is held, so the call
    // below can rely on m_Context.
    UDSDB_NEED_CONTEXT();
    return m_Context->AddSyncLogEntry(localOid, remoteOid);
}

void zepBCUdsContext::AddSyncLogEntry(int localOid, int remoteOid)
{
    UdsDbCheck(TryAddSyncLogEntry(localOid, remoteOid));
}

int zepBCUdsContext::TryRemoveSyncLogEntry(int localOid)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->RemoveSyncLogEntry(localOid);
}

bool zepBCUdsContext::RemoveSyncLogEntry(int localOid)
{
    // True for code 0 alone; any other non-negative code gives false, and a negative one throws.
    return UdsDbCheck(TryRemoveSyncLogEntry(localOid)) == 0;
}

int zepBCUdsContext::TrySeekSyncLogEntry(int oids[2])
{
    if (!oids)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    UDSDB_NEED_CONTEXT();
    // A zero first slot makes the second one the key: {0, 57} seeks remote OID 57, while {12, 99}
    // seeks local OID 12 and ignores the 99.
    const bool byRemote = oids[0] == 0;
    zepCUDSObjectPtr<zepCUDSRecord> row;
    const int rc = m_Context->SeekSyncLogRecord(byRemote ? oids[1] : oids[0], byRemote, &row);
    if (rc != 0)
        return rc;
    const zepCStdVariantT<zepCEdbVarData> *local = row ? row->GetValue(1) : nullptr;
    const zepCStdVariantT<zepCEdbVarData> *remote = row ? row->GetValue(2) : nullptr;
    // Both columns are checked before either slot is written, so a failure leaves the caller's
    // pair as it was.
    if (!local || !remote)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    oids[0] = int(local->AsPropVal()->val.lVal);
    oids[1] = int(remote->AsPropVal()->val.lVal);
    return 0;
}

bool zepBCUdsContext::SeekSyncLogEntry(int oids[2])
{
    return UdsDbCheck(TrySeekSyncLogEntry(oids)) != UDS_S_NOTHING;
}

int zepBCUdsContext::TryGetLocalOid(int remoteOid, int *localOid)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->GetLocalOid(remoteOid, localOid);
}

bool zepBCUdsContext::GetLocalOid(int remoteOid, int *localOid)
{
    const int rc = TryGetLocalOid(remoteOid, localOid);
    // This code has to be picked out before UdsDbCheck, which would throw it like other negative
    // codes; here it only means that no local OID was found.
    if (rc == UDS_E_NOT_OBJECT)
        return false;
    UdsDbCheck(rc);
    return true;
}

int zepBCUdsContext::TryGetRemoteOid(int localOid, int *remoteOid)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->GetRemoteOid(localOid, remoteOid);
}

bool zepBCUdsContext::GetRemoteOid(int localOid, int *remoteOid)
{
    const int rc = TryGetRemoteOid(localOid, remoteOid);
    if (rc == UDS_E_NOT_OBJECT)
        return false;
    UdsDbCheck(rc);
    return true;
}

int zepBCUdsContext::TryPurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->PurgeTable(tableId, flags, exclusions, count);
}

int zepBCUdsContext::PurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count)
{
    // Negative codes throw, so a caller sees only the non-negative result.
    return UdsDbCheck(TryPurgeTable(tableId, flags, exclusions, count));
}
