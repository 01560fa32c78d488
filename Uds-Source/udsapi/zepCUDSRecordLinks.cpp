// The record operations that reach past the one record: cascading delete
// and the entry points of the record graph (write walks, unlinking) and of
// references. The graph walk, the reference navigation and the reference
// cache fill these in with the record graph code; until a record has links
// they answer "not implemented" and leave everything as it was.
#include "zepCUDSRecord.h"

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbRefLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCDbTableStatusInfo.h"
#include "zepCUDSContext.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"
#include "zepCUDSTransaction.h"

int zepCUDSRecord::SetReference(zepCUDSRecord *, int, bool)
{
    return UDS_TRACE_ERROR(UDS_E_NOTIMPL);
}

void zepCUDSRecord::Unbind()
{
    ReleaseChildLists();
}

int zepCUDSRecord::GetRelated(int, zepCUDSRecordFilter *, bool, zepCUDSObject **out, int, int *, bool *)
{
    if (out)
        *out = nullptr;
    return UDS_TRACE_ERROR(UDS_E_NOTIMPL);
}

int zepCUDSRecord::WriteGraph()
{
    return UDS_TRACE_ERROR(UDS_E_NOTIMPL);
}

int zepCUDSRecord::DropFromGraph()
{
    return HasRelations() ? UDS_TRACE_ERROR(UDS_E_NOTIMPL) : 0;
}

int zepCUDSRecord::DeleteReferencing(zepCDbRefLayout *)
{
    return UDS_TRACE_ERROR(UDS_E_NOTIMPL);
}

int zepCUDSRecord::DeleteCascade(zepCDbRefLayout *viaReference)
{
    if (!m_Table)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // Cycles of references come back here: the row is being deleted already.
    if (m_Deleting)
        return 0;
    struct Mark
    {
        bool &flag;
        ~Mark() { flag = false; }
    } mark{m_Deleting};
    m_Deleting = true;

    zepCUDSContext *context = Context();
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    if (m_TableId > zepCDbLayout::FirstEntityTableId) {
        const int r = Notify(EventBeforeDelete);
        if (r == SinkCancel)
            return UDS_TRACE_ERROR(UDS_E_CANCELLED);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        if (r == SinkHandled)
            return 0;
    }

    zepCUDSTransaction guard(m_Table->GetDatabase(), true);
    int result = guard.GetBeginResult();
    if (result == 0) {
        zepCUDSObjectPtr<zepCDbTableLayout> layout;
        if (GetTableLayout(&layout)) {
            zepCUDSObjectPtr<zepCDbTableStatusInfo> status;
            context->GetTableStatusInfo(&status);
            for (const zepCUDSObjectPtr<zepCDbRefLayout> &ref : layout->GetRefs()) {
                zepCDbTableLayout *target = ref->GetTargetTable();
                if (status && target) {
                    int known = 0;
                    const int s = status->GetStatus(context, target->GetId(),
                                                    zepCDbTableStatusInfo::CheckForRows, &known);
                    if (s < 0) {
                        result = s;
                        break;
                    }
                    if (known == zepCDbTableStatusInfo::StatusEmpty)
                        continue;
                }
                if (!ref->GetTable() || ref->GetTable()->GetId() != m_TableId)
                    continue;
                if (viaReference && viaReference->GetListId() != 0 && ref->IsSelfReference())
                    continue;
                if (!(ref->GetFlags() & zepCDbRefLayout::FlagDependents))
                    continue;
                if (viaReference && viaReference->GetListId() != 0 &&
                    viaReference->GetListId() == ref->GetListId())
                    continue;
                result = DeleteReferencing(ref);
                if (result != 0)
                    break;
            }
        }
    }
    if (result == 0) {
        result = m_Table->DeleteRecord(this);
        if (result == 0) {
            // A commit that fails leaves the row in storage: the record is
            // not marked deleted then.
            result = guard.End(true);
            if (result == 0) {
                m_Deleted = true;
                if (m_RelatedMap)
                    m_RelatedMap->Clear();
            }
        }
    }
    return result < 0 ? UDS_TRACE_ERROR(result) : result;
}

int zepCUDSRecord::GetReferencedRecord(int, zepCUDSRecord **out, int)
{
    if (out)
        *out = nullptr;
    return UDS_TRACE_ERROR(UDS_E_NOTIMPL);
}

int zepCUDSRecord::OpenRelated(int referenceId, zepCUDSRecordFilter *query, zepCUDSRowset **out, int mode)
{
    *out = nullptr;
    zepCUDSObjectPtr<zepCUDSObject> related;
    const int r = GetRelated(referenceId, query, true, &related, mode, nullptr, nullptr);
    if (r < 0)
        return r;
    if (related) {
        if (!UdsIsRowsetType(related->GetTypeId()))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        *out = static_cast<zepCUDSRowset *>(related.Detach());
    }
    return r;
}

int zepCUDSRecord::GetRelatedByName(const char16_t *name, zepCUDSRecordFilter *query, zepCUDSRowset **out)
{
    *out = nullptr;
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (!m_Table || !GetTableLayout(&table) || !table)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    std::int32_t referenceId = 0;
    if (!table->FindRefId(name, referenceId)) {
        zepCDbLayout *layout = table->GetLayout();
        if (!layout || !layout->FindRefId(name, m_TableId, referenceId))
            return UDS_TRACE_ERROR(UDS_E_NO_RELATION2);
    }
    return OpenRelated(referenceId, query, out, 0);
}
