// The graph of records linked in memory: the walk that writes a graph of
// new related records so that every parent has its OID before its children's
// foreign keys are filled (parents first, an entity before its Root row,
// then each record's children, then a second write of whatever is still
// modified), the walks that collect or unbind a forest, and dropping an
// unsaved record out of its graph.
//
// Walks keep their state on the heap (zepCUDSRecordWriteStack), never on
// the call stack, so a graph of any size walks in constant stack depth.
#include "zepCUDSRecord.h"

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCStackVisitor.h"
#include "zepCUDSCascadeDelete.h"
#include "zepCUDSRecordWriteStack.h"

int zepCUDSRecord::WalkGraph(zepCUDSRecord *record, int flags, zepCUDSRecordWriteStack **out)
{
    if (out)
        *out = nullptr;
    zepCUDSObjectPtr<zepCUDSRecordWriteStack> stack(new zepCUDSRecordWriteStack);
    stack->Push(record);
    int result = 0;
    const bool write = (flags & WalkWrite) != 0;
    while (!stack->IsEmpty()) {
        const std::int32_t pending = stack->GetPendingCount();
        zepCUDSObjectPtr<zepCUDSRecord> top;
        if (!stack->Top(&top)) {
            result = UDS_TRACE_ERROR(UDS_E_INTERNAL);
            break;
        }
        int collected = UDS_S_NOTHING;
        if (top->m_RelatedMap) {
            collected = top->CollectParents(stack, flags);
            if (collected < 0) {
                result = collected;
                break;
            }
        }
        if (collected != 0) {
            // No parent has to come first: the record is processed.
            if (write && !top->IsDeleted()) {
                const int r = top->WriteSelf();
                if (r < 0) {
                    result = r;
                    break;
                }
            }
            if (top->m_ChildMap) {
                zepCUDSObjectPtr<zepCStackVisitor> visitor(new zepCStackVisitor(top, stack, write));
                if (!top->m_ChildMap->VisitChildren(visitor)) {
                    result = visitor->GetResult();
                    break;
                }
            }
        }
        if (stack->GetPendingCount() == pending)
            stack->Pop();
    }
    if (result >= 0) {
        if (write)
            result = stack->FinalPass((flags & WalkRelease) != 0);
        else if (flags & WalkRelease)
            stack->ReleaseAll();
    }
    if (result >= 0) {
        result = 0;
        if (out)
            *out = stack.Detach();
    }
    return result < 0 ? UDS_TRACE_ERROR(result) : result;
}

int zepCUDSRecord::CollectParents(zepCUDSRecordWriteStack *stack, int flags)
{
    if (!m_RelatedMap || !stack)
        return UDS_S_NOTHING;
    const bool write = (flags & WalkWrite) != 0;
    const int rootLink = m_TableId + zepCDbLayout::RootLinkRefIdBase;
    bool pushed = false;
    // The Root row goes right after its entity: it is written after it.
    zepCUDSObjectPtr<zepCUDSRecord> root;
    if (m_RelatedMap->FindRelated(rootLink, &root) && stack->PushBelowTop(root, this))
        pushed = true;

    const int count = m_RelatedMap->GetCount();
    for (int i = 0; i < count; ++i) {
        zepCRelatedEntry *entry = nullptr;
        if (!m_RelatedMap->GetAt(i, &entry))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // Held: writing or linking below may change this map.
        zepCUDSObjectPtr<zepCUDSRecord> parent(entry->GetRecord());
        const int referenceId = entry->Key();
        if (entry->IsRemoved()) {
            if (write && (flags & WalkRelease)) {
                stack->AddToUnlinkList(parent);
                continue;
            }
            if (!(flags & WalkRemoved))
                continue;
        }
        if (referenceId == rootLink || !parent)
            continue;
        const bool pushedNow = stack->Push(parent);
        pushed = pushed || pushedNow;
        if (parent->GetTableId() == zepCDbLayout::RootTableId) {
            // A Root parent brings its entity along.
            int entityTable = 0;
            if (!UdsIntValue(parent->GetValue(1), &entityTable))
                return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
            zepCUDSObjectPtr<zepCUDSRecord> entity;
            if (parent->m_ChildMap &&
                parent->m_ChildMap->GetFirstChild(entityTable + zepCDbLayout::RootLinkRefIdBase, &entity))
                stack->Push(entity);
        } else if (!pushedNow && write) {
            // Already on the stack, so part of a cycle: the parent is
            // written now to get its OID, and the key is filled from it.
            if (parent->GetOid() == 0) {
                const int r = parent->WriteSelf();
                if (r < 0)
                    return UDS_TRACE_ERROR(r);
            }
            if (parent->GetOid() != 0) {
                const int r = parent->SetReference(this, referenceId, false);
                if (r < 0)
                    return UDS_TRACE_ERROR(r);
            }
        }
    }
    return pushed ? 0 : UDS_S_NOTHING;
}

int zepCUDSRecord::WriteGraph()
{
    zepCUDSObjectPtr<zepCUDSRecord> self(this);
    return WalkGraph(this, WalkWrite | WalkRelease, nullptr);
}

void zepCUDSRecord::Unbind()
{
    zepCUDSObjectPtr<zepCUDSRecord> self(this);
    WalkGraph(this, WalkOnly | WalkRemoved | WalkRelease, nullptr);
    if (m_RefCache)
        m_RefCache->Clear();
}

int zepCUDSRecord::DropFromGraph()
{
    zepCUDSObjectPtr<zepCUDSRecord> self(this);
    // Out of every parent's child list (an unsaved Root parent goes with
    // it), then every child loses its link to this record.
    if (m_RelatedMap) {
        m_RelatedMap->UnlinkAll(true, this);
        m_RelatedMap->Clear();
    }
    if (m_ChildMap)
        m_ChildMap->ReleaseAll(true);
    return 0;
}

int zepCUDSRecord::DeleteCascade(zepCDbRefLayout *viaReference)
{
    zepCUDSObjectPtr<zepCUDSRecord> self(this);
    zepCUDSCascadeDelete cascade;
    return cascade.Run(this, viaReference);
}

int zepCUDSRecord::DeleteReferencing(zepCDbRefLayout *reference)
{
    zepCUDSObjectPtr<zepCUDSRecord> self(this);
    zepCUDSCascadeDelete cascade;
    return cascade.RunReferencing(this, reference);
}
