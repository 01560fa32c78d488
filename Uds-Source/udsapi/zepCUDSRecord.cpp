// Records: binding to a table, values, single-record writes with their
// events and duplicate resolution, Save and Delete entry points, the
// serialized form. The graph and reference operations the record reaches
// (write walks, cascades, links) live in zepCUDSRecordLinks.cpp.
#include "zepCUDSRecord.h"

#include "UdsResult.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCSeqStream.h"
#include "zepCUDSContext.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"
#include "zepCUDSTransaction.h"

#include <memory>
#include <vector>

namespace {

bool writeInt32(zepCSeqStream *stream, std::int32_t v)
{
    // The low byte goes first whatever the machine's byte order: 0x01020304 is written as 04 03 02
    // 01.
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::uint32_t done = 0;
    // A short write counts as a failure even when the stream reports success.
    return stream->Write(b, 4, &done) >= 0 && done == 4;
}

bool readInt32(zepCSeqStream *stream, std::int32_t &v)
{
    unsigned char b[4];
    std::uint32_t done = 0;
    if (stream->Read(b, 4, &done) < 0 || done != 4)
        return false;
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // overflow a signed int.
    v = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                     std::uint32_t(b[3]) << 24);
    return true;
}

// A value's integer, converting a value of another type; 0 when it has none.
std::uint32_t integerOf(const zepCUDSRecord::Value *value)
{
    if (!value || value->IsNull())
        return 0;
    if (value->GetType() == UDS_VT_INT || value->GetType() == UDS_VT_UINT)
        return value->GetValue<unsigned int>();
    // The conversion works on a copy, because the value belongs to a record and must keep its
    // type.
    zepCUDSRecord::Value copy(*value);
    if (!copy.ChangeType(UDS_VT_UINT))
        return 0;
    return copy.GetValue<unsigned int>();
}

// Opens the table's rowset for the restriction and moves to its first row:
// 0 on a row, 100002 without one, or the error.
int selectFirst(zepCUDSTable *table, zepCUDSRestriction *restriction, zepCUDSObjectPtr<zepCUDSRowset> &rowset)
{
    const int r = table->Select(restriction, &rowset);
    if (r < 0)
        return r;
    // A successful Select that hands out no rowset is treated as an empty result.
    return rowset ? rowset->MoveFirst() : UDS_S_NO_MORE_ROWS;
}

} // namespace

zepCUDSRecord::zepCUDSRecord()
    : m_InGraph(false), m_WritingReferences(false), m_InUnlinkList(false), m_Deleting(false),
      m_ForestId(0), m_Handled(false), m_WrapperCount(0), m_Modified(false), m_Oid(0),
      m_TableId(0), m_RelatedMap(nullptr), m_ChildMap(nullptr), m_Deleted(false),
      m_RefCache(nullptr), m_Recyclable(true)
{
}

namespace {

// The maps of records being destroyed. A map may hold the last reference to
// another record, whose maps then join the outermost destructor's list
// instead of being deleted inside its own destructor: a long chain of
// records is let go in a loop, not one nested destructor per record.
struct DoomedMaps
{
    zepCRefCache *Cache;
    zepCRelatedMap *Related;
    zepCChildMap *Children;
};
// Null except while an outermost record destructor runs its loop on this thread. Being
// thread-local, it keeps destructors on different threads from sharing a list.
thread_local std::vector<DoomedMaps> *doomedMaps = nullptr;

} // namespace

// If A's map holds the last reference to B, and B's map the last one to C, deleting A's maps runs
// B's destructor, which only queues its maps. The loop then deletes those, which queues C's, so
// the stack depth does not grow with the chain.
zepCUDSRecord::~zepCUDSRecord()
{
    m_PinnedContext.Release();
    m_Table.Release();
    // The pointers are copied out because the maps of a nested record are deleted after its
    // destructor has returned and its members are gone.
    const DoomedMaps own{m_RefCache, m_RelatedMap, m_ChildMap};
    m_Values.Free();
    if (doomedMaps) {
        doomedMaps->push_back(own);
        return;
    }
    std::vector<DoomedMaps> pending{own};
    doomedMaps = &pending;
    while (!pending.empty()) {
        // The entry is copied and popped before the deletes, since they may push onto the same
        // vector and move its storage.
        const DoomedMaps maps = pending.back();
        pending.pop_back();
        delete maps.Cache;
        delete maps.Related;
        delete maps.Children;
    }
    // The list is a local of this call, so the pointer has to be cleared before it goes out of
    // scope; the next outermost destructor then starts its own.
    doomedMaps = nullptr;
}

int zepCUDSRecord::GetTypeId() const
{
    return m_TableId;
}

int zepCUDSRecord::UnsupportedOperation()
{
    return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
}

void zepCUDSRecord::ReleaseChildLists()
{
    // The maps stay, emptied; releasing the records in them may release
    // records that hold this one, but never this record itself while a
    // caller holds it.
    if (m_ChildMap)
        m_ChildMap->Clear();
    if (m_RelatedMap)
        m_RelatedMap->Clear();
    if (m_RefCache)
        m_RefCache->Clear();
}

void zepCUDSRecord::EnsureRelationMaps()
{
    if (!m_RelatedMap)
        m_RelatedMap = new zepCRelatedMap;
    if (!m_ChildMap)
        m_ChildMap = new zepCChildMap;
}

zepCRefCache *zepCUDSRecord::EnsureRefCache()
{
    if (!m_RefCache)
        m_RefCache = new zepCRefCache;
    return m_RefCache;
}

bool zepCUDSRecord::HasRelations() const
{
    return (m_RelatedMap && m_RelatedMap->GetCount() > 0) || (m_ChildMap && m_ChildMap->GetCount() > 0);
}

// Binding

bool zepCUDSRecord::Bind(zepCUDSTable *table)
{
    return Bind(table, nullptr, 0, false, zepCRecordValues::HeapProvider);
}

bool zepCUDSRecord::Bind(zepCUDSTable *table, Value *values, int count, bool attach, int provider)
{
    if (!table)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG), false;
    m_Deleted = false;
    m_Table = table;
    m_TableId = table->GetTableId();
    // The previous array goes back to its own volume before the new volume
    // id is taken.
    m_Values.Free();
    zepCUDSDatabase *database = table->GetDatabase();
    m_Values.SetVolumeGuid(database ? database->GetVolumeGuid() : nullptr);

    if (values) {
        const bool ok = attach ? m_Values.Attach(values, count, provider) : m_Values.CopyFrom(values, count);
        if (!ok)
            return UDS_TRACE_ERROR(UDS_E_INVALIDARG), false;
    } else {
        zepCUDSObjectPtr<zepCDbTableLayout> layout;
        if (!table->GetTableLayout(&layout))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL), false;
        const zepCDbFieldLayoutList &fields = layout->GetFields();
        if (!m_Values.Allocate(int(fields.size())))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL), false;
        // Slot i + 1 belongs to field i. Ids and types are set for all slots before any default is
        // assigned, because SetValue converts to the type found in the slot.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Value *slot = m_Values.GetAt(int(i) + 1);
            slot->SetPropId(static_cast<unsigned short>(i + 1));
            slot->SetEdbType(fields[i]->GetType());
        }
        // Defaults go through SetValue, so a record that received at least one of them counts as
        // modified from the start.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!fields[i]->GetDefaultValue().IsNull())
                SetValue(int(i) + 1, fields[i]->GetDefaultValue());
    }
    // Context() prefers a pinned context to the table's, so a pin left from an earlier binding
    // would hide the context of the new table.
    m_PinnedContext.Release();
    return true;
}

zepCUDSContext *zepCUDSRecord::Context() const
{
    if (m_PinnedContext)
        return m_PinnedContext;
    zepCUDSDatabase *database = m_Table ? m_Table->GetDatabase() : nullptr;
    return database ? database->Context() : nullptr; // the database's owner outlives this use
}

// True means that the record is pinned or bound, not that a context was found: *out may still be
// null when the table's database gives none.
bool zepCUDSRecord::GetContext(zepCUDSContext **out) const
{
    if (!m_PinnedContext && !m_Table)
        return false;
    if (out) {
        zepCUDSContext *context = Context();
        if (context)
            context->AddRef();
        *out = context;
    }
    return true;
}

bool zepCUDSRecord::GetTableLayout(zepCDbTableLayout **out) const
{
    return m_Table && m_Table->GetTableLayout(out);
}

void zepCUDSRecord::PinContext()
{
    // An existing pin is kept, so repeated calls do not switch the record to another context.
    if (m_PinnedContext)
        return;
    zepCUDSContext *context = Context();
    m_PinnedContext = context;
}

void zepCUDSRecord::UnpinContext()
{
    m_PinnedContext.Release();
}

int zepCUDSRecord::AddWrapperRef()
{
    // Pinned before the count goes up, so while wrappers exist the context is held by the record
    // itself and not merely reached through its table.
    PinContext();
    const int count = ++m_WrapperCount;
    if (m_ForestId) {
        zepCUDSContext *context = Context();
        zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests;
        if (context)
            context->GetForestManager(&forests);
        if (forests)
            forests->AddForestRef(std::int32_t(m_ForestId));
    }
    return count;
}

// Undoes one AddWrapperRef: the record's own count and, for a record in a forest, the forest's
// count go down together. The context is let go last, because the forest manager is looked up
// through it.
int zepCUDSRecord::ReleaseWrapperRef(zepCUDSContext **unpinned)
{
    // Held for the call: unbinding the forest, or letting the pinned context
    // go, may drop the last link that keeps this record alive.
    zepCUDSObjectPtr<zepCUDSRecord> self;
    if (m_ForestId || !unpinned)
        self = this;
    const int count = --m_WrapperCount;
    if (m_ForestId) {
        zepCUDSContext *context = Context();
        zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests;
        if (context)
            context->GetForestManager(&forests);
        // The forest is unbound only when its own count and this record's count both reach 0;
        // while another record of the forest has a wrapper, the links stay.
        std::int32_t forestCount = -1;
        if (forests && forests->ReleaseForestRef(std::int32_t(m_ForestId), &forestCount) &&
            forestCount == 0 && count == 0)
            Unbind();
    }
    if (count == 0) {
        // The pin is moved to the caller, who then owns that reference and decides when the
        // context may go; without the out parameter it is released here.
        if (unpinned)
            *unpinned = m_PinnedContext.Detach();
        else
            UnpinContext();
    }
    return count;
}

// Values

zepCUDSRecord::Value *zepCUDSRecord::GetValue(int ordinal) const
{
    return m_Values.GetAt(ordinal);
}

std::uint16_t zepCUDSRecord::GetFieldOrdinal(const char16_t *name) const
{
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!name || !GetTableLayout(&layout))
        return 0;
    std::int16_t ordinal = 0;
    // Ordinals start at 1, so 0 can stand for an unknown name, a missing layout or a null name.
    if (!layout->FindFieldOrdinal(name, ordinal) || ordinal < 0)
        return 0;
    return std::uint16_t(ordinal);
}

zepCUDSRecord::Value *zepCUDSRecord::GetValueByName(const char16_t *name) const
{
    const std::uint16_t ordinal = GetFieldOrdinal(name);
    return ordinal ? GetValue(ordinal) : nullptr;
}

bool zepCUDSRecord::SetValue(int ordinal, const Value &value)
{
    // Set before the slot is looked up, so a call that fails on the ordinal or the conversion also
    // leaves the record marked as modified.
    m_Modified = true;
    Value *slot = m_Values.GetAt(ordinal);
    if (!slot)
        return false;
    const int fieldType = zepCEdbVarData::FromEdbType(slot->GetEdbType());
    // A value of another type is converted in a copy, leaving the caller's value alone. Null is
    // assigned as it is, with no conversion.
    if (!value.IsNull() && value.GetType() != fieldType) {
        Value converted(value);
        if (!converted.ChangeType(fieldType))
            return false;
        return m_Values.Assign(ordinal, converted);
    }
    return m_Values.Assign(ordinal, value);
}

bool zepCUDSRecord::SetValue(int ordinal, Value &&value)
{
    const Value *slot = m_Values.GetAt(ordinal);
    // Only text going into a CEVT_LPWSTR slot can be taken over without copying. Everything else,
    // including a missing slot, is left to the copying overload, which does the conversion and
    // reports the failure.
    if (!slot || value.GetType() != UDS_VT_TEXT || slot->GetEdbType() != CEVT_LPWSTR)
        return SetValue(ordinal, static_cast<const Value &>(value));
    m_Modified = true;
    return m_Values.Take(ordinal, value);
}

bool zepCUDSRecord::SetValueByName(const char16_t *name, const Value &value)
{
    const std::uint16_t ordinal = GetFieldOrdinal(name);
    if (!ordinal) {
        // Keeps a failed lookup by name in line with SetValue, which also marks the record when
        // the ordinal is wrong.
        m_Modified = true;
        return false;
    }
    return SetValue(ordinal, value);
}

std::uint32_t zepCUDSRecord::GetRootOid() const
{
    // The root OID is the record's last value: with 5 values it is read from ordinal 5. A null or
    // unconvertible value gives 0.
    return integerOf(GetValue(GetValueCount()));
}

bool zepCUDSRecord::SetRootOid(std::uint32_t oid)
{
    return SetValue(GetValueCount(), Value(int(oid)));
}

void zepCUDSRecord::SetModified(bool modified)
{
    m_Modified = modified;
    // Clearing the flag also clears the per-field mask; setting it leaves the mask as it is.
    if (!modified)
        m_Values.SetModifiedMask(0);
}

void zepCUDSRecord::MarkHandled(bool withRoot)
{
    m_Handled = true;
    if (!withRoot || !m_RelatedMap)
        return;
    // The link to the root record is stored under this table's id plus RootLinkRefIdBase. The root
    // is marked with false, so the marking goes one step and does not search further.
    const int i = m_RelatedMap->FindNext(m_TableId + zepCDbLayout::RootLinkRefIdBase, 0);
    zepCRelatedEntry *entry = nullptr;
    if (i >= 0 && m_RelatedMap->GetAt(i, &entry) && entry->GetRecord())
        entry->GetRecord()->MarkHandled(false);
}

int zepCUDSRecord::CopyValuesFrom(zepCUDSRecord *other, bool keepModified)
{
    if (!other)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    // The root link field is left out so that this record keeps its own link. 0 means no such
    // field, and as the loop starts at ordinal 1 it then excludes nothing.
    int excluded = 0;
    for (const zepCUDSObjectPtr<zepCDbFieldLayout> &field : layout->GetFields())
        if (field->GetFlags() & zepCDbFieldLayout::FlagRootLink)
            excluded = field->GetOrdinal();
    const bool wasModified = m_Modified;
    for (int ordinal = 1; ordinal <= other->GetValueCount(); ++ordinal) {
        if (ordinal == excluded)
            continue;
        const Value *value = other->GetValue(ordinal);
        if (!value || !SetValue(ordinal, *value))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    }
    // The flag is cleared only for a record that was unmodified before the copy; otherwise its
    // pending changes would be lost to the next write.
    if (!keepModified && !wasModified)
        SetModified(false);
    return 0;
}

// Events

int zepCUDSRecord::Notify(zepCUDSRecord *record, int eventCode)
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSContext *context = record->Context();
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSEventArgs args(record, eventCode);
    return context->FireEvent(&args);
}

// Writing

int zepCUDSRecord::WriteSelf()
{
    // An existing row without changes needs no write, whereas a new record, with OID 0, goes on
    // even when no value was set.
    if (m_Handled || (m_Oid != 0 && !m_Modified))
        return 0;
    if (m_Deleted)
        return UDS_TRACE_ERROR(UDS_E_WRITE_DELETED);
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);

    // The row limit, the before-write event and the calculated fields apply only to tables with
    // ids above FirstEntityTableId.
    const bool entity = m_TableId > zepCDbLayout::FirstEntityTableId;
    // A limit of L rows: a row at position L - 1 means the table is full.
    const std::int32_t limit = layout->GetRecordLimit();
    if (m_Oid == 0 && entity && limit > 0) {
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetKind(zepCUDSRestriction::SeekScan);
        // With a limit of 100 the scan starts at offset 99: a row there means that 100 rows exist,
        // while 100002 means there is room for one more.
        restriction->SetStartOffset(limit - 1);
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        const int r = selectFirst(m_Table, restriction, rowset);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        if (r == 0)
            return UDS_TRACE_ERROR(UDS_E_RECORD_LIMIT);
    }

    if (entity) {
        const int r = Notify(EventBeforeWrite);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        if (r == SinkCancel)
            return UDS_TRACE_ERROR(UDS_E_CANCELLED);
        // The sinks have dealt with the record themselves, so no row is written; the handled mark
        // makes later WriteSelf calls return at once.
        if (r == SinkHandled) {
            MarkHandled(false);
            return r;
        }
        // Only 0 and UDS_S_SINK_103 lead on to the write. Another positive answer ends the call
        // without writing and is passed to the caller.
        if (r != 0 && r != UDS_S_SINK_103)
            return r;
        // Runs after the sinks, so the calculations start from any values the sinks changed.
        zepCUDSContext *context = Context();
        for (int i = 0; context && i < layout->GetNotifyFieldCount(); ++i)
            context->CalcField(this, std::uint16_t(layout->GetNotifyField(i)));
    }

    if (m_RefCache) {
        // The flag breaks cycles: if A caches B and B caches A, writing B skips A because A is
        // still marked. It is cleared before the result is checked, so an error does not leave the
        // record marked.
        m_WritingReferences = true;
        const int r = WriteCachedReferences();
        m_WritingReferences = false;
        if (r < 0)
            return UDS_TRACE_ERROR(r);
    }

    // The cached records are written before this row. A duplicate key is not final yet, as
    // ResolveDuplicate may turn it into a success, in some cases without writing a row.
    int r = m_Table->WriteRecord(this);
    if (r == UDS_E_DUPLICATE_KEY)
        r = ResolveDuplicate();
    if (r >= 0)
        SetModified(false);
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

int zepCUDSRecord::WriteCachedReferences()
{
    zepCUDSContext *context = Context();
    int result = 0;
    if (!context || !m_RefCache)
        return 0;
    // The count is read again on each pass, since writing a cached record may change the cache.
    for (int i = 0; i < m_RefCache->GetCount(); ++i) {
        zepCRefCacheEntry *entry = nullptr;
        if (!m_RefCache->GetAt(i, &entry) || entry->IsRemoved() || !entry->GetRecord())
            continue;
        // Held: writing it may change this cache.
        zepCUDSObjectPtr<zepCUDSRecord> cached(entry->GetRecord());
        if (cached->IsWritingReferences())
            continue;
        // An entry counts only while its table's change count still equals the one stored with it;
        // after any difference the cached record is passed over.
        if (context->GetTableChangeCount(cached->GetTableId()) != entry->GetChangeCount())
            continue;
        result = cached->WriteSelf();
        if (result < 0)
            return result;
    }
    return result;
}

// Asks the sinks what to do about a duplicate and acts on the answer: treat it as handled, take
// over the existing row, overwrite it, cancel, or write again with the values the sinks changed.
// The last case repeats until a write ends otherwise or the retries run out.
int zepCUDSRecord::ResolveDuplicate()
{
    // Saved because SetModified(false) below clears the mask, and a later write still has to cover
    // the fields changed before the duplicate.
    std::uint64_t kept = m_Values.GetModifiedMask();
    for (int attempt = 1;; ++attempt) {
        if (m_TableId == zepCDbLayout::RootTableId)
            return 0;
        // Cleared so that m_Modified afterwards tells whether a sink changed the record during
        // this event.
        SetModified(false);
        const int answer = Notify(EventDuplicateKey);
        if (answer == SinkHandled) {
            MarkHandled(true);
            return 0;
        }
        if (answer == SinkUseExisting || answer == SinkOverwriteExisting) {
            zepCUDSObjectPtr<zepCUDSRecord> existing;
            // FindByUniqueKeys refuses a record that already has an OID, so m_Oid must still be 0
            // here and is set only after the lookup.
            const int found = FindByUniqueKeys(&existing);
            if (found < 0)
                return UDS_TRACE_ERROR(found);
            if (found != 0 || !existing)
                return UDS_TRACE_ERROR(UDS_E_DUPLICATE_KEY);
            // From here on the record stands for the existing row. Without an overwrite nothing is
            // written, and that row keeps its values.
            m_Oid = existing->GetOid();
            if (answer == SinkOverwriteExisting) {
                m_Modified = true;
                // Restores the fields that were changed before the event, so the overwrite covers
                // them.
                m_Values.SetModifiedMask(kept);
                const int r = m_Table->WriteRecord(this);
                if (r < 0)
                    return UDS_TRACE_ERROR(r);
            }
            MarkHandled(true);
            return 0;
        }
        if (answer == SinkCancel)
            return UDS_TRACE_ERROR(UDS_E_CANCELLED);
        if (answer < 0)
            return UDS_TRACE_ERROR(answer);
        // Any other answer: the sinks may have changed the record to get
        // past the duplicate; write again with every change so far.
        if (!m_Modified)
            return UDS_TRACE_ERROR(UDS_E_DUPLICATE_KEY);
        // If bits 0 and 1 were set before (0x3) and a sink changed the field of bit 2 (0x4), the
        // next write covers 0x7.
        kept |= m_Values.GetModifiedMask();
        m_Values.SetModifiedMask(kept);
        const int r = m_Table->WriteRecord(this);
        // Success or a different error ends the loop; only another duplicate goes back to the
        // sinks.
        if (r != UDS_E_DUPLICATE_KEY)
            return r < 0 ? UDS_TRACE_ERROR(r) : r;
        // The count starts at 1 and is tested after the write, so MaxDuplicateRetries is the
        // number of rewrites tried.
        if (attempt >= MaxDuplicateRetries)
            return UDS_TRACE_ERROR(UDS_E_DUPLICATE_KEY);
    }
}

// Tries the unique indexes in the order of the enumeration and hands out the first row whose keys
// equal this record's current values; 100002 when none has such a row.
int zepCUDSRecord::FindByUniqueKeys(zepCUDSRecord **out)
{
    if (m_Oid != 0 || !out || !m_Table)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCDbIndexLayoutEnum> indexes;
    layout->EnumDistinctIndexes(&indexes);
    zepCDbIndexLayout *raw = nullptr;
    while (indexes && indexes->Next(raw)) {
        // Next hands over a reference: the smart pointer takes its own, and the raw one is then
        // released, so the index lives until the end of the pass.
        zepCUDSObjectPtr<zepCDbIndexLayout> index(raw);
        if (raw)
            raw->Release();
        if (!index || !(index->GetFlags() & zepCDbIndexLayout::FlagUnique))
            continue;
        // An equal-keys seek on the index with the record's key values, as
        // a query's equal pivot on it would build it.
        zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
        restriction->SetIndex(index);
        restriction->SetKind(zepCUDSRestriction::SeekEqual);
        for (int k = 0; k < index->GetFieldCount(); ++k) {
            const Value *value = GetValue(index->GetFieldOrdinal(k));
            if (!value)
                return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
            restriction->AddKey(*value);
        }
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        int r = selectFirst(m_Table, restriction, rowset);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        if (r == 0) {
            r = rowset->GetRecord(out);
            return r < 0 ? UDS_TRACE_ERROR(r) : 0;
        }
    }
    return UDS_S_NO_MORE_ROWS;
}

int zepCUDSRecord::Save()
{
    if (!m_Table)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // Declared before the guard and so destroyed after it: the record stays alive through the
    // writes, the events and a rollback.
    zepCUDSObjectPtr<zepCUDSRecord> self(this);
    zepCUDSTransaction guard(m_Table->GetDatabase(), true);
    if (guard.GetBeginResult() < 0)
        return UDS_TRACE_ERROR(guard.GetBeginResult());
    // A record with entries in its relation maps is written together with its graph, any other one
    // alone; either way it happens inside the one transaction.
    const int r = HasRelations() ? WriteGraph() : WriteSelf();
    if (r < 0)
        return UDS_TRACE_ERROR(r); // the guard rolls back
    const int c = guard.End(true);
    return c < 0 ? UDS_TRACE_ERROR(c) : c;
}

int zepCUDSRecord::Delete()
{
    zepCUDSObjectPtr<zepCUDSRecord> self(this);
    if (!m_Table)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    // Only a record with an OID has a row to delete. One that was never stored is just taken out
    // of its graph and marked, so that a later write of it is refused.
    if (m_Oid != 0)
        return DeleteCascade(nullptr);
    const int r = DropFromGraph();
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    m_Deleted = true;
    return 0;
}

// Serialized form

bool zepCUDSRecord::Serialize(zepCSeqStream *stream) const
{
    // The head is three 32-bit integers, table id, OID and value count, followed by the values in
    // ordinal order. Deserialize reads the same order, so the two must change together.
    if (!stream || !writeInt32(stream, m_TableId) || !writeInt32(stream, std::int32_t(m_Oid)) ||
        !writeInt32(stream, m_Values.GetCount()))
        return false;
    for (int ordinal = 1; ordinal <= m_Values.GetCount(); ++ordinal)
        if (!m_Values.GetAt(ordinal)->Write(stream))
            return false;
    return true;
}

// Reads everything into locals and opens the table first; the record itself is changed only after
// the last step that can fail, so a false result leaves its old binding and values in place.
bool zepCUDSRecord::Deserialize(zepCUDSContext *context, zepCSeqStream *stream, std::uint32_t *oid)
{
    zepCUDSObjectPtr<zepCUDSContext> own;
    if (!context) {
        // The local pointer owns the reference that GetContext adds and keeps the context alive
        // for the rest of the call.
        GetContext(&own);
        context = own;
    }
    if (!context || !stream)
        return false;
    std::int32_t tableId = 0, storedOid = 0, count = 0;
    if (!readInt32(stream, tableId) || !readInt32(stream, storedOid) || !readInt32(stream, count))
        return false;
    // The count comes from outside: a record has at most 64 values.
    if (count < 0 || count > zepCRecordValues::MaxValues)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG), false;
    std::unique_ptr<Value[]> values(count ? new Value[count] : nullptr);
    for (int i = 0; i < count; ++i)
        if (!values[i].Read(stream))
            return false;

    zepCUDSObjectPtr<zepCUDSDatabase> database;
    context->GetDatabase(&database);
    if (!database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL), false;
    zepCUDSObjectPtr<zepCUDSTable> table;
    const int r = database->OpenTable(tableId, 1, &table);
    if (r < 0 || !table)
        return UDS_TRACE_ERROR(r < 0 ? r : UDS_E_INTERNAL), false;
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!table->GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL), false;

    m_Deleted = false;
    m_Table = table;
    m_TableId = tableId;
    // Ownership of the array passes to m_Values here, so the unique_ptr has to let go of it.
    m_Values.Adopt(values.release(), count);
    m_Values.SetVolumeGuid(database->GetVolumeGuid());
    // The stream form carries no property ids: each slot gets its field's
    // ordinal and type; values beyond the layout keep their own type.
    const zepCDbFieldLayoutList &fields = layout->GetFields();
    for (int i = 0; i < count; ++i) {
        Value *slot = m_Values.GetAt(i + 1);
        slot->SetPropId(static_cast<unsigned short>(i + 1));
        if (std::size_t(i) < fields.size()) {
            const int fieldType = zepCEdbVarData::FromEdbType(fields[i]->GetType());
            // A stored value that does not convert to the field's present type is cleared, and the
            // record is still loaded.
            if (!slot->IsNull() && slot->GetType() != fieldType && !slot->ChangeType(fieldType))
                slot->Clear();
            slot->SetEdbType(fields[i]->GetType());
        }
    }
    // With 3 values the shift is 61 and leaves 0x7; with 64 it is 0 and all bits stay. A count of
    // 0 is handled apart, because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t all = count ? (~std::uint64_t(0) >> (64 - count)) : 0;
    m_Values.SetModifiedMask(all);
    m_Values.SetOwnedMask(all);
    m_PinnedContext.Release();
    // The stored OID goes to the caller only; m_Oid is not changed here.
    if (oid)
        *oid = std::uint32_t(storedOid);
    // Together with the full mask this makes the next write cover every value that was read.
    m_Modified = true;
    return true;
}
