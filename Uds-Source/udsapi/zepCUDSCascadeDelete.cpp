// Cascading delete on a heap stack of frames.
#include "zepCUDSCascadeDelete.h"

#include "UdsResult.h"
#include "udaapi.h"
#include "zepCDbLayout.h"
#include "zepCDbRefLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCDbTableStatusInfo.h"
#include "zepCUDSContext.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"
#include "zepCUDSTransaction.h"

// Deletes a record depth first without recursion. Enter vets a row and pushes its frame, Loop
// keeps working on the top frame, and OpenReferring and NextRow bring in the referring rows, which
// get frames of their own. A row is therefore deleted only once the frames above it are gone: with
// C referring to B and B to A, the order is C, B, A. RunGuarded puts the loop inside the
// transaction and marks the records gathered in m_Deleted after the commit.
zepCUDSCascadeDelete::zepCUDSCascadeDelete() = default;

zepCUDSCascadeDelete::~zepCUDSCascadeDelete()
{
    Unwind();
}

int zepCUDSCascadeDelete::Run(zepCUDSRecord *record, zepCDbRefLayout *viaReference)
{
    if (!record || !record->GetTable())
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    bool pushed = false;
    const int r = Enter(record, viaReference, &pushed);
    // Without a frame Enter has given the final answer: an error, or 0 for a row that a sink
    // handled or that is already being deleted.
    if (!pushed)
        return r;
    return RunGuarded(record);
}

int zepCUDSCascadeDelete::RunReferencing(zepCUDSRecord *record, zepCDbRefLayout *reference)
{
    if (!record || !record->GetTable() || !reference)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // Enter, which otherwise sets m_Context, is bypassed here, and RunGuarded needs the context
    // before its loop starts.
    record->GetContext(&m_Context);
    if (!m_Context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    Frame frame;
    frame.Record = record;
    frame.Refs.emplace_back(reference);
    // Loop then follows this one reference without asking Wanted and pops the frame without
    // deleting the record.
    frame.DeleteSelf = false;
    m_Frames.push_back(frame);
    return RunGuarded(record);
}

int zepCUDSCascadeDelete::RunGuarded(zepCUDSRecord *record)
{
    zepCUDSTransaction guard(record->GetTable()->GetDatabase(), true);
    int result = guard.GetBeginResult();
    if (result == 0) {
        // What the status knew may be stale (rows written since it was
        // asked): a table taken for empty would let dependants stay behind.
        zepCUDSObjectPtr<zepCDbTableStatusInfo> status;
        m_Context->GetTableStatusInfo(&status);
        if (status)
            status->Reset();
        result = Loop();
    }
    // After a failure this clears the deleting marks and gives the lent rowsets back; after a
    // complete loop the stack is already empty and nothing happens.
    Unwind();
    // A positive result from Loop skips the commit as an error does, since only 0 means that every
    // frame was worked off.
    if (result == 0) {
        result = guard.End(true);
        // Only a committed delete marks the records: after a failed commit
        // every row is still stored.
        if (result == 0)
            for (const zepCUDSObjectPtr<zepCUDSRecord> &deleted : m_Deleted) {
                deleted->SetDeleted(true);
                if (deleted->GetRelatedMap())
                    deleted->GetRelatedMap()->Clear();
            }
    }
    m_Deleted.clear();
    return result < 0 ? UDS_TRACE_ERROR(result) : result;
}

int zepCUDSCascadeDelete::Enter(zepCUDSRecord *record, zepCDbRefLayout *via, bool *pushed)
{
    *pushed = false;
    if (!record->GetTable())
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // Cycles of references come back here: the row is being deleted already.
    if (record->IsDeleting() || m_Seen.count({record->GetTableId(), record->GetOid()}))
        return 0;
    zepCUDSObjectPtr<zepCUDSContext> context;
    record->GetContext(&context);
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    if (!m_Context)
        m_Context = context;
    // Only ids above FirstEntityTableId raise the event; rows of the table with exactly that id,
    // or a lower one, are deleted without asking a sink.
    if (record->GetTableId() > zepCDbLayout::FirstEntityTableId) {
        const int r = record->Notify(zepCUDSRecord::EventBeforeDelete);
        if (r == zepCUDSRecord::SinkCancel)
            return UDS_TRACE_ERROR(UDS_E_CANCELLED);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        // No frame is pushed, so neither this row nor its dependants are touched, and an enclosing
        // cascade goes on with its next row.
        if (r == zepCUDSRecord::SinkHandled)
            return 0;
    }
    Frame frame;
    frame.Record = record;
    frame.Via = via;
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (record->GetTableLayout(&layout))
        frame.Refs = layout->GetRefs();
    m_Frames.push_back(frame);
    // The pair stays in m_Seen after Loop has cleared the deleting mark, so a row reached again by
    // another path after its deletion is still skipped.
    m_Seen.insert({record->GetTableId(), record->GetOid()});
    record->SetDeleting(true);
    *pushed = true;
    return 0;
}

int zepCUDSCascadeDelete::Loop()
{
    while (!m_Frames.empty()) {
        Frame &frame = m_Frames.back();
        if (frame.Rows) {
            const int r = NextRow();
            if (r != 0)
                return r;
            continue;
        }
        if (frame.NextRef < frame.Refs.size()) {
            zepCUDSObjectPtr<zepCDbRefLayout> reference(frame.Refs[frame.NextRef++]);
            bool wanted = true;
            int r = frame.DeleteSelf ? Wanted(frame, reference, &wanted) : 0;
            if (r == 0 && wanted)
                r = OpenReferring(frame, reference);
            if (r != 0)
                return r;
            continue;
        }
        // Every dependant is handled: the row itself goes.
        zepCUDSObjectPtr<zepCUDSRecord> record(frame.Record);
        // Both values are copied out because pop_back destroys the frame. The mark is cleared here
        // since Unwind only reaches records still on the stack.
        const bool deleteSelf = frame.DeleteSelf;
        record->SetDeleting(false);
        m_Frames.pop_back();
        if (deleteSelf) {
            const int r = record->GetTable()->DeleteRecord(record);
            if (r != 0)
                return r;
            m_Deleted.push_back(record);
        }
    }
    return 0;
}

int zepCUDSCascadeDelete::Wanted(const Frame &frame, zepCDbRefLayout *reference, bool *wanted)
{
    *wanted = false;
    zepCDbTableLayout *target = reference->GetTargetTable();
    zepCUDSObjectPtr<zepCDbTableStatusInfo> status;
    m_Context->GetTableStatusInfo(&status);
    if (status && target) {
        int known = 0;
        const int s = status->GetStatus(m_Context, target->GetId(), zepCDbTableStatusInfo::CheckForRows, &known);
        if (s < 0)
            return s;
        if (known == zepCDbTableStatusInfo::StatusEmpty)
            return 0;
    }
    if (!reference->GetTable() || reference->GetTable()->GetId() != frame.Record->GetTableId())
        return 0;
    // If the row was itself reached through a reference with a non-zero list id, neither self
    // references nor references of that same list are followed from it.
    const zepCDbRefLayout *via = frame.Via;
    if (via && via->GetListId() != 0 && reference->IsSelfReference())
        return 0;
    if (!(reference->GetFlags() & zepCDbRefLayout::FlagDependents))
        return 0;
    if (via && via->GetListId() != 0 && via->GetListId() == reference->GetListId())
        return 0;
    *wanted = true;
    return 0;
}

int zepCUDSCascadeDelete::OpenReferring(Frame &frame, zepCDbRefLayout *reference)
{
    zepCUDSRecord *record = frame.Record;
    // A pluggable provider serving the referring table may do the work.
    zepCUDSDatabase *database = record->GetTable()->GetDatabase();
    const std::intptr_t session = database ? database->GetSession() : -1;
    zepCDbTableLayout *target = reference->GetTargetTable();
    // Sessions 0 and -1 are not offered to a provider. When the provider answers true, Rows stays
    // empty and Loop moves on to the next reference.
    if (session != 0 && session != -1 && target &&
        UdaDeleteRelated(reinterpret_cast<UDAHANDLE>(session), 0, target->GetName().c_str(), record->GetOid()))
        return 0;

    zepCUDSObjectPtr<zepCUDSObject> object;
    int r = record->GetRelated(reference->GetId(), nullptr, true, &object, zepCUDSRecord::DirChildren, nullptr,
                               nullptr);
    if (r != 0)
        return r == UDS_S_NO_MORE_ROWS ? 0 : r;
    if (!object || !UdsIsRowsetType(object->GetTypeId()))
        return 0;
    zepCUDSObjectPtr<zepCUDSRowset> rowset(static_cast<zepCUDSRowset *>(static_cast<zepCUDSObject *>(object)));
    // The rowset stays lent out while its rows are handled, so the rowset
    // cache cannot hand it to a dependant's cascade and move it elsewhere.
    r = rowset->MoveFirst();
    if (r != 0) {
        rowset->DetachCached();
        return r == UDS_S_NO_MORE_ROWS ? 0 : r;
    }
    // The flag is tested after MoveFirst, so a reference that forbids cascading refuses the delete
    // only when a referring row really exists.
    if (!(reference->GetFlags() & zepCDbRefLayout::FlagCascadeAllowed)) {
        rowset->DetachCached();
        return UDS_TRACE_ERROR(UDS_E_REF_INTEGRITY);
    }
    frame.Current = reference;
    frame.Rows = rowset;
    frame.Handled = false;
    return 0;
}

int zepCUDSCascadeDelete::NextRow()
{
    Frame &frame = m_Frames.back();
    // MoveFirst already stands on the first row, so that one is taken without moving. With three
    // rows, calls two and three move on, and call four gets UDS_S_NO_MORE_ROWS and closes the
    // rowset.
    if (frame.Handled) {
        const int r = frame.Rows->MoveNext();
        if (r != 0) {
            CloseRows(frame);
            return r == UDS_S_NO_MORE_ROWS ? 0 : r;
        }
    }
    frame.Handled = true;
    zepCUDSObjectPtr<zepCUDSRecord> row;
    int r = frame.Rows->GetRecord(&row);
    if (r < 0)
        return r;
    if (!row)
        return 0;
    // The record lives on in a frame and later in m_Deleted while the rowset moves to other rows.
    row->SetRecyclable(false);
    zepCUDSObjectPtr<zepCDbRefLayout> reference(frame.Current);
    // Clearing the link keeps the row stored, so it gets no frame and its own dependants are left
    // alone.
    if (reference->GetFlags() & zepCDbRefLayout::FlagClearLink) {
        r = row->ClearReference(reference->GetId());
        if (r == 0)
            r = row->Save();
        return r;
    }
    // The frame reference is not used after this: a push may move it.
    bool pushed = false;
    return Enter(row, reference, &pushed);
}

void zepCUDSCascadeDelete::CloseRows(Frame &frame)
{
    if (frame.Rows)
        frame.Rows->DetachCached();
    frame.Rows.Release();
    frame.Current.Release();
}

void zepCUDSCascadeDelete::Unwind()
{
    while (!m_Frames.empty()) {
        Frame &frame = m_Frames.back();
        CloseRows(frame);
        frame.Record->SetDeleting(false);
        m_Frames.pop_back();
    }
}
