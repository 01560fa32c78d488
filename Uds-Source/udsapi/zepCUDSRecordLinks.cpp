// References of a record: making another record its child (SetReference)
// and dropping that link, the direction a reference has from the record,
// opening what a reference reaches (the stored parent or children, or what
// the in-memory graph holds for records not yet written), the reference
// cache of parents reached, the entity's Root record and the integer values
// of the reference fields.
//
// A stored parent turns a link into foreign-key values in the child at
// once; an unsaved parent keeps it in the two records' maps (and puts both
// into one forest) until the graph walk writes the parent.
#include "zepCUDSRecord.h"

#include "UdsResult.h"
#include "zepCCachedRowsetLease.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbRefLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCDbVariantList.h"
#include "zepCUDSContext.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSFilterChain.h"
#include "zepCUDSKeyFilter.h"
#include "zepCUDSNoRowset.h"
#include "zepCUDSQuery.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowset.h"
#include "zepCUDSRowsetCache.h"
#include "zepCUDSSingleRecordRowset.h"
#include "zepCUDSTable.h"

#include <set>

namespace {

typedef zepCUDSRecord::Value Value;

// The schema of the record's database; null when unbound.
zepCDbLayout *schemaOf(const zepCUDSRecord *record)
{
    zepCUDSTable *table = record->GetTable();
    zepCUDSDatabase *database = table ? table->GetDatabase() : nullptr;
    return database ? database->Layout() : nullptr;
}

// The value as the field of that ordinal holds it: converted to the field's
// type when it can be, with the field's ordinal as property id.
Value asField(const Value &value, zepCDbTableLayout *table, int ordinal)
{
    Value out(value);
    const zepCDbFieldLayoutList *fields = table ? &table->GetFields() : nullptr;
    // Ordinals count from 1 and the list from 0, so ordinal 3 reads entry 2. With no table or an
    // ordinal outside the list, the conversion is skipped and the copy only receives its property
    // id.
    if (fields && ordinal >= 1 && std::size_t(ordinal) <= fields->size()) {
        const unsigned short edbType = (*fields)[std::size_t(ordinal - 1)]->GetType();
        const int type = zepCEdbVarData::FromEdbType(edbType);
        if (!out.IsNull() && out.GetType() != type) {
            // The conversion runs on a second copy, so when it fails the value goes back in its
            // original type.
            Value converted(out);
            if (converted.ChangeType(type))
                out = converted;
        }
    }
    out.SetPropId(static_cast<unsigned short>(ordinal));
    return out;
}

// The OID of a row as a key value.
Value oidValue(std::uint32_t oid)
{
    return Value(static_cast<unsigned int>(oid));
}

// The key of a row for field i of a reference: the row's value of owner
// index field i, or without owner index its OID. false for a missing slot.
bool ownerKey(const zepCUDSRecord *record, zepCDbIndexLayout *owner, int i, Value &key)
{
    // Without an owner index the same OID comes back for every i, so a caller must first make sure
    // that the target index has a single field.
    if (!owner) {
        key = oidValue(record->GetOid());
        return true;
    }
    const Value *own = record->GetValue(owner->GetFieldOrdinal(i));
    if (!own)
        return false;
    key = *own;
    return true;
}

// Passes a fresh object through a holder and detaches it, so that it leaves with the reference the
// receiver of an out parameter has to release.
template <class T>
zepCUDSObject *handOut(T *object)
{
    zepCUDSObjectPtr<zepCUDSObject> held(object);
    return held.Detach();
}

} // namespace

// Called on the parent with the child as argument. The OID of this record picks the path: nonzero
// copies the key into the child right away, zero registers the pair in both relation maps.
// GetRootRecord also uses it to tie a new Root row to its entity.
int zepCUDSRecord::SetReference(zepCUDSRecord *child, int referenceId, bool noCache)
{
    if (!child)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    if (child->GetTableId() < zepCDbLayout::FirstEntityTableId)
        return UDS_TRACE_ERROR(UDS_E_BIND_SYSTEM);
    // Passing this record keeps a cache entry that already holds it; an entry for another parent
    // is dropped, since it would be handed out after the link has moved.
    child->DropStaleCachedReference(referenceId, this);

    zepCUDSContext *context = Context();
    zepCDbLayout *schema = schemaOf(this);
    if (!context || !schema)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCDbRefLayout *reference = schema->GetRef(referenceId);
    if (!reference)
        return UDS_TRACE_ERROR(UDS_E_NO_RELATION);
    // The reference must join these two tables with this record on the parent side; the stored
    // path below writes into the fields of the target index, which belong to the child.
    if (!reference->Connects(m_TableId, child->GetTableId()))
        return UDS_TRACE_ERROR(UDS_E_MULTIPLE_FK);
    zepCDbIndexLayout *target = reference->GetTargetIndex();
    zepCDbIndexLayout *owner = reference->GetOwnerIndex();

    if (m_Oid != 0) {
        // A stored parent: the link becomes the child's foreign-key values.
        if (!owner && target->GetFieldCount() != 1)
            return UDS_TRACE_ERROR(UDS_E_MULTIPLE_FK);
        // Only a real difference counts as a change. If the parent's OID is 7 and the child's
        // field already holds 7, nothing is set and UpdateParentLink is told not to mark the child
        // modified.
        bool changed = false;
        for (int i = 0; i < target->GetFieldCount(); ++i) {
            Value key;
            if (!ownerKey(this, owner, i, key))
                return UDS_TRACE_ERROR(UDS_E_INTERNAL);
            const int ordinal = target->GetFieldOrdinal(i);
            Value *slot = child->GetValue(ordinal);
            if (!slot)
                return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
            // The key is converted to the type of the child's field before the comparison, so that
            // a mere difference of type does not look like a new parent.
            const Value typed = asField(key, reference->GetTargetTable(), ordinal);
            if (*slot != typed) {
                if (!child->SetValue(ordinal, typed))
                    return UDS_TRACE_ERROR(UDS_E_INTERNAL);
                changed = true;
            }
        }
        // Drops an in-memory link to an earlier unsaved parent, which the key values now replace.
        // It has to come before the caching below, because removing such a link also drops the
        // cached parent.
        child->UpdateParentLink(true, this, referenceId, changed);
        if (!noCache)
            child->CacheReferencedRecord(referenceId, this);
        return 0;
    }

    // An unsaved parent: the link lives in memory until the parent is written.
    zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests;
    context->GetForestManager(&forests);
    // Both records must be in one forest before they are linked, so a failure here leaves the
    // child's old link and key values as they were.
    if (!forests || !forests->JoinForests(this, child))
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    // The earlier parent goes first. Run after SetRelated, this call would find the new entry
    // under the same reference id and mark it removed.
    const int r = child->ClearReference(referenceId);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    // The maps are created on demand, and the next lines use the child's related map and this
    // record's child map without a null check.
    EnsureRelationMaps();
    child->EnsureRelationMaps();
    child->m_RelatedMap->SetRelated(this, referenceId);
    child->m_Modified = true;
    m_ChildMap->AddChild(referenceId, child);
    return 0;
}

// Called on the child. It removes the link in three places: the two relation maps, the reference
// cache and the foreign-key fields. SetReference relies on it to clear the way for an unsaved
// parent.
int zepCUDSRecord::ClearReference(int referenceId)
{
    if (m_RelatedMap) {
        const int i = m_RelatedMap->FindNext(referenceId, 0);
        zepCRelatedEntry *entry = nullptr;
        if (i >= 0 && m_RelatedMap->GetAt(i, &entry)) {
            zepCUDSObjectPtr<zepCUDSRecord> parent(entry->GetRecord());
            // Nulled, not erased: the parent's queue may be under a visit.
            if (parent && parent->m_ChildMap)
                parent->m_ChildMap->RemoveChild(referenceId, this, true);
            entry->MarkRemoved();
        }
    }
    // Also without an in-memory link: a stored parent set earlier is cached
    // and would still be handed out after its key is gone.
    DropStaleCachedReference(referenceId, nullptr);
    // A record without a table has no key fields to reset, so dropping the link and the cached
    // parent is enough and counts as success.
    if (!m_Table)
        return 0;
    // The foreign key goes too, also in an unsaved record: a key a stored
    // parent filled in earlier must not be written as a link.
    zepCDbLayout *schema = schemaOf(this);
    zepCDbRefLayout *reference = schema ? schema->GetRef(referenceId) : nullptr;
    if (!reference)
        return UDS_TRACE_ERROR(UDS_E_NO_RELATION);
    zepCDbTableLayout *targetTable = reference->GetTargetTable();
    // Only the child side holds the foreign key. Called on the parent of a reference between two
    // tables, this fails instead of clearing fields of the wrong table.
    if (!targetTable || targetTable->GetId() != m_TableId)
        return UDS_TRACE_ERROR(UDS_E_REF_OTHER_TABLE);
    zepCDbIndexLayout *target = reference->GetTargetIndex();
    for (int i = 0; i < target->GetFieldCount(); ++i) {
        const int ordinal = target->GetFieldOrdinal(i);
        if (!GetValue(ordinal))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // Each field of the target index becomes null, so a key of several fields is cleared as a
        // whole. OpenParentRowset reads a null in a reference without owner index as having no
        // parent.
        SetValue(ordinal, Value());
    }
    m_Modified = true;
    return 0;
}

// Adjusts the child's own side of a link. With unlink false it records the parent and leaves the
// parent's child map alone; with unlink true the parent argument is not used, as the entry for the
// reference id tells which record to detach from.
void zepCUDSRecord::UpdateParentLink(bool unlink, zepCUDSRecord *parent, int referenceId, bool markModified)
{
    if (markModified)
        m_Modified = true;
    EnsureRelationMaps();
    if (!unlink) {
        m_RelatedMap->SetRelated(parent, referenceId);
        return;
    }
    // Without an in-memory entry there is nothing to undo, and the cached parent stays. In
    // SetReference that is right, because its first step has already dropped an entry for a
    // different parent.
    const int i = m_RelatedMap->FindNext(referenceId, 0);
    zepCRelatedEntry *entry = nullptr;
    if (i < 0 || !m_RelatedMap->GetAt(i, &entry))
        return;
    zepCUDSObjectPtr<zepCUDSRecord> linked(entry->GetRecord());
    // Nulled, not erased, so that a visit of that queue is not disturbed.
    if (linked && linked->m_ChildMap)
        linked->m_ChildMap->RemoveChild(referenceId, this, true);
    entry->MarkRemoved();
    DropStaleCachedReference(referenceId, nullptr);
}

// Finds the direction by comparing table ids. The target table holds the foreign key, so a record
// of that table reaches its parent and a record of the owning table reaches its children. The mode
// then acts as a mask: if it excludes the direction found, the call returns UDS_E_DB_REFERENCE.
int zepCUDSRecord::ResolveDirection(zepCDbRefLayout *reference, int mode, int *direction, bool *selfReference)
{
    if (!reference || !reference->GetTargetIndex() || !direction)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    bool self = false;
    *direction = DirChildren;
    const zepCDbTableLayout *owner = reference->GetTable();
    const zepCDbTableLayout *target = reference->GetTargetTable();
    const bool ownedHere = owner && owner->GetId() == m_TableId;
    const bool targetHere = target && target->GetId() == m_TableId;
    // When both ends are the same table, the ids cannot tell the direction and the mode decides.
    // DirEither means the children, so a caller who wants the parent in a self reference must ask
    // for DirParent.
    if (ownedHere && targetHere) {
        self = true;
        *direction = mode == DirEither ? DirChildren : mode;
    } else if (targetHere) {
        *direction = DirParent;
    } else if (!ownedHere) {
        return UDS_TRACE_ERROR(UDS_E_REF_OTHER_TABLE);
    }
    // Set before the mode is tested, so the caller learns of a self reference even when the
    // direction is refused.
    if (selfReference)
        *selfReference = self;
    return (mode & *direction) != 0 ? 0 : UDS_TRACE_ERROR(UDS_E_DB_REFERENCE);
}

// Tries the sources in order: the context's rowset cache, then the relation maps when the link may
// exist only in memory, then the database by key. What comes out can be a rowset or, with
// wrapSingle false, a single parent record, so callers must check the type id.
int zepCUDSRecord::GetRelated(int referenceId, zepCUDSRecordFilter *query, bool wrapSingle, zepCUDSObject **out,
                              int mode, int *direction, bool *selfReference)
{
    if (!out)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    *out = nullptr;
    zepCUDSContext *context = Context();
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (mode == 0)
        mode = DirEither;
    // A record with OID 0 cannot be named by OID in stored rows. A stored record with a parent
    // entry in its map may be linked to an unsaved parent that its key fields do not show yet.
    // Both cases must bypass the rowset cache and ask the maps first.
    const bool inMemory =
        m_Oid == 0 || ((mode & DirParent) && m_RelatedMap && m_RelatedMap->FindNext(referenceId, 0) >= 0);
    zepCUDSObjectPtr<zepCUDSRowsetCache> cache;
    context->GetRowsetCache(&cache);

    // A query narrows the rows, so only requests without one may be answered from the cache.
    if (!inMemory && !query && cache) {
        // A self reference asked for either way means its children, as
        // below; the cache's slot choice must agree.
        zepCUDSObjectPtr<zepCUDSRowset> cached;
        int dir = 0;
        bool self = false;
        if (cache->Lookup(context, referenceId, this, mode == DirEither ? DirChildren : mode, &cached, &dir,
                          &self)) {
            if (mode & dir) {
                if (direction)
                    *direction = dir;
                if (selfReference)
                    *selfReference = self;
                *out = cached.Detach();
                return 0;
            }
            // The cache does not look at the mode: a direction the mode
            // excludes goes back, and the reference is refused below.
            context->ReleaseCachedRowset(m_TableId, cached);
        }
    }

    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    zepCDbLayout *schema = schemaOf(this);
    if (!GetTableLayout(&layout) || !schema)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCDbRefLayout *reference = schema->GetRef(referenceId);
    if (!reference)
        return UDS_TRACE_ERROR(UDS_E_NO_RELATION2);
    int dir = 0;
    bool self = false;
    int r = ResolveDirection(reference, mode, &dir, &self);
    if (r != 0)
        return r;
    if (direction)
        *direction = dir;
    if (selfReference)
        *selfReference = self;

    if (inMemory) {
        r = GetPendingRelated(referenceId, dir, wrapSingle, query, out);
        // UDS_S_NOTHING means that the maps hold no parent, and the search goes on by key values.
        // An unsaved child of a stored parent takes this way: SetReference filled in its foreign
        // key but left no map entry. Other results, errors included, are final.
        if (r != UDS_S_NOTHING)
            return r;
        if (*out) {
            (*out)->Release();
            *out = nullptr;
        }
    }
    if (dir == DirParent)
        return OpenParentRowset(reference, query, out, self);

    // The children: rows of the target table whose target-index fields hold
    // this row's key.
    zepCDbTableLayout *targetTable = reference->GetTargetTable();
    zepCUDSObjectPtr<zepCUDSTable> table;
    r = m_Table->GetDatabase()->OpenTable(targetTable->GetId(), 1, &table);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    if (!table)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCDbIndexLayout *target = reference->GetTargetIndex();
    zepCDbIndexLayout *owner = reference->GetOwnerIndex();
    // Key value i is matched with target field i, so both indexes need the same number of fields.
    // Without an owner index the OID is the only value available, which allows just one target
    // field.
    if ((!owner && target->GetFieldCount() > 1) || (owner && owner->GetFieldCount() != target->GetFieldCount()))
        return UDS_TRACE_ERROR(UDS_E_MULTIPLE_FK);
    zepCUDSObjectPtr<zepCDbVariantList> keys(zepCDbVariantList::Create());
    for (int i = 0; i < target->GetFieldCount(); ++i) {
        Value key;
        if (!ownerKey(this, owner, i, key))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // Each key value takes the type and ordinal of the child field it is compared with, in the
        // field order of the target index.
        keys->Add(asField(key, targetTable, target->GetFieldOrdinal(i)));
    }
    zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
    bool useReference = true;
    // Decides whether the query or the reference steers the seek; useReference comes back false
    // when the query has chosen an index of its own.
    r = ApplyQuery(query, restriction, target, keys, &useReference);
    if (r < 0)
        return r;
    if (useReference) {
        // Keys that building the query may have left in the restriction are cleared first, so that
        // the seek uses the reference's keys alone.
        restriction->ClearKeys();
        restriction->SetKind(zepCUDSRestriction::SeekEqual);
        restriction->SetIndex(target);
        restriction->SetKeys(keys);
    }
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    r = table->Select(restriction, &rowset);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    // Only the plain result is kept: a rowset narrowed by a query or keyed by an owner index never
    // enters the cache. The ordinal 0 goes with children, while OpenParentRowset passes the
    // ordinal of the foreign-key field.
    if (!owner && !query && rowset && cache)
        cache->Store(referenceId, rowset, 0, m_TableId, self);
    *out = rowset.Detach();
    return r;
}

// Asks GetRelated to wrap single records, so an unsaved parent arrives as a rowset of one record.
// On success the reference held by the local pointer passes to the caller.
int zepCUDSRecord::OpenRelated(int referenceId, zepCUDSRecordFilter *query, zepCUDSRowset **out, int mode)
{
    if (!out)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    *out = nullptr;
    zepCUDSObjectPtr<zepCUDSObject> object;
    const int r = GetRelated(referenceId, query, true, &object, mode, nullptr, nullptr);
    if (r < 0)
        return r;
    // Single records come wrapped: everything handed out is a rowset.
    if (object && UdsIsRowsetType(object->GetTypeId()))
        *out = static_cast<zepCUDSRowset *>(static_cast<zepCUDSObject *>(object.Detach()));
    return r;
}

// Turns a reference name into its id and continues in OpenRelated with mode 0, which GetRelated
// treats as DirEither. For a self reference this opens the children.
int zepCUDSRecord::GetRelatedByName(const char16_t *name, zepCUDSRecordFilter *query, zepCUDSRowset **out)
{
    if (out)
        *out = nullptr;
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    zepCDbLayout *schema = schemaOf(this);
    if (!m_Table || !GetTableLayout(&layout) || !schema)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    std::int32_t id = 0;
    // The references of the record's own table layout come first, compared without regard to case,
    // and the first match wins.
    for (const zepCUDSObjectPtr<zepCDbRefLayout> &reference : layout->GetRefs())
        if (name && reference->GetName().EqualsNoCase(name)) {
            id = reference->GetId();
            break;
        }
    // Id 0 stands for not found, so the schema is asked only when the table's own list had no
    // match. A null name matches nothing and ends here with an error.
    if (id == 0 && (!name || !schema->FindRefId(name, m_TableId, id)))
        return UDS_TRACE_ERROR(UDS_E_NO_RELATION2);
    return OpenRelated(id, query, out, 0);
}

// Answers from the relation maps alone. Children always come as a rowset. A parent comes as a
// record or as a one-record rowset, and UDS_S_NOTHING tells GetRelated to look further by key.
int zepCUDSRecord::GetPendingRelated(int referenceId, int direction, bool wrapSingle, zepCUDSRecordFilter *query,
                                     zepCUDSObject **out)
{
    *out = nullptr;
    zepCUDSContext *context = Context();
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (direction == DirChildren) {
        // No child map means that no child was ever linked in memory. An empty rowset with result
        // 0 is a final answer, so GetRelated does not go on to the database.
        if (!m_ChildMap) {
            *out = handOut(new zepCUDSNoRowset);
            return 0;
        }
        zepCUDSRowset *rowset = nullptr;
        const int r = m_ChildMap->OpenChildRowset(context, referenceId, query, &rowset);
        *out = rowset;
        return r;
    }
    zepCUDSObjectPtr<zepCUDSRecord> parent;
    const bool linked = m_RelatedMap && m_RelatedMap->FindRelated(referenceId, &parent);
    // The Root link is the one parent that is made on demand: if the entity has no Root row in its
    // map, GetRootRecord creates and links it.
    if (!linked && referenceId == m_TableId + zepCDbLayout::RootLinkRefIdBase && !GetRootRecord(&parent))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (!parent)
        return UDS_S_NOTHING;
    if (wrapSingle)
        *out = handOut(new zepCUDSSingleRecordRowset(parent));
    else
        *out = parent.Detach();
    return 0;
}

// Opens the parent from the foreign-key values in this record. Without an owner index the single
// value is the parent's OID; with one, the values form a key on that index. The parent lies in the
// reference's owning table, so that table is opened and not the record's own.
int zepCUDSRecord::OpenParentRowset(zepCDbRefLayout *reference, zepCUDSRecordFilter *query, zepCUDSObject **out,
                                    bool selfReference)
{
    *out = nullptr;
    zepCUDSContext *context = Context();
    if (!context || !m_Table || !m_Table->GetDatabase() || !reference || !reference->GetTargetIndex() ||
        !reference->GetTable())
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCDbIndexLayout *owner = reference->GetOwnerIndex();
    zepCDbIndexLayout *target = reference->GetTargetIndex();
    zepCUDSObjectPtr<zepCDbVariantList> keys(zepCDbVariantList::Create());
    const int count = owner ? owner->GetFieldCount() : 1;
    for (int i = 0; i < count; ++i) {
        const Value *foreign = GetValue(target->GetFieldOrdinal(i));
        if (!foreign)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // This shortcut applies only to OID keys; with an owner index a null part goes into the
        // key list like any other value.
        if (!owner && foreign->IsNull()) {
            // A null foreign key: the record has no parent.
            *out = handOut(new zepCUDSNoRowset);
            return 0;
        }
        if (owner) {
            // Here the conversion goes the other way than in SetReference: the child's value takes
            // the type and ordinal of the parent's index field.
            keys->Add(asField(*foreign, reference->GetTable(), owner->GetFieldOrdinal(i)));
        } else {
            Value key(*foreign);
            // The value is sought as an OID and not as a field, so the ordinal it may carry from
            // the child is reset.
            key.SetPropId(0);
            keys->Add(key);
        }
    }
    zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
    bool useReference = true;
    int r = ApplyQuery(query, restriction, owner, keys, &useReference);
    if (r < 0)
        return r;
    if (useReference) {
        restriction->ClearKeys();
        if (owner) {
            // A parent keyed by an index of its own is sought on that index.
            restriction->SetIndex(owner);
            restriction->SetKind(zepCUDSRestriction::SeekEqual);
        } else {
            restriction->SetKind(zepCUDSRestriction::SeekOid);
        }
        restriction->SetKeys(keys);
    }
    zepCUDSObjectPtr<zepCUDSTable> table;
    r = m_Table->GetDatabase()->OpenTable(reference->GetTable()->GetId(), 1, &table);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    if (!table)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    r = table->Select(restriction, &rowset);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    zepCUDSObjectPtr<zepCUDSRowsetCache> cache;
    context->GetRowsetCache(&cache);
    // The cached rowset is filed with the ordinal of the foreign-key field. As for the children, a
    // query or an owner index keeps it out of the cache.
    if (!owner && !query && rowset && cache)
        cache->Store(reference->GetId(), rowset, target->GetFieldOrdinal(0), m_TableId, selfReference);
    *out = rowset.Detach();
    return r;
}

// Combines an optional query with the keys of a reference. If useReference stays true, the caller
// puts the reference's keys into the restriction; if it turns false, the restriction already seeks
// by the query's index and the keys have become a filter. Callers must not overwrite the keys in
// that case.
int zepCUDSRecord::ApplyQuery(zepCUDSRecordFilter *query, zepCUDSRestriction *restriction,
                              zepCDbIndexLayout *keyIndex, zepCDbVariantList *keys, bool *useReference)
{
    if (useReference)
        *useReference = true;
    if (!query)
        return 0;
    if (!restriction)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSQuery *built = dynamic_cast<zepCUDSQuery *>(query);
    if (!built) {
        // A plain filter only filters the rows the reference reaches.
        restriction->SetQuery(query);
        return 0;
    }
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (keyIndex && keyIndex->GetTable())
        table = keyIndex->GetTable();
    else
        GetTableLayout(&table);
    // Lets the query fill the restriction. Whether an index is set afterwards shows if the query
    // can seek by itself.
    const int r = built->BuildRestriction(table, restriction);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    zepCUDSObjectPtr<zepCDbIndexLayout> chosen;
    restriction->GetIndex(&chosen);
    if (!chosen)
        return 0;
    // The query seeks by itself: the reference's keys filter its rows.
    if (useReference)
        *useReference = false;
    if (!keys)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCUDSQueryPivot> pivot;
    built->GetPivot(&pivot);
    if (!pivot)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    // Both conditions must hold for a row. If the query seeks a name and the reference's key is 7,
    // the rows with that name are read and only those whose key fields hold 7 remain.
    zepCUDSObjectPtr<zepCUDSFilterChain> chain(zepCUDSFilterChain::Create(zepCUDSFilterChain::ModeAll));
    chain->Add(query);
    chain->Add(zepCUDSObjectPtr<zepCUDSRecordFilter>(new zepCUDSKeyFilter(keyIndex, keys)));
    restriction->SetQuery(chain);
    return 0;
}

// Returns one record: the parent, or the first child when the reference leads to children. The
// reference cache is tried first, then GetRelated. When there is no row, the result is a
// non-negative status and out stays null, so callers must test both.
int zepCUDSRecord::GetReferencedRecord(int referenceId, zepCUDSRecord **out, int mode)
{
    if (!out)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    *out = nullptr;
    zepCUDSContext *context = Context();
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (m_RefCache) {
        const int i = m_RefCache->FindNext(referenceId, 0);
        zepCRefCacheEntry *entry = nullptr;
        if (i >= 0 && m_RefCache->GetAt(i, &entry) && entry->GetRecord()) {
            zepCUDSRecord *cached = entry->GetRecord();
            // A cached parent counts as current only while its table's change count equals the one
            // stored with it. Cached at count 5, it is dropped once the count reads 6, and the
            // parent is fetched again.
            if (context->GetTableChangeCount(cached->GetTableId()) == entry->GetChangeCount()) {
                *out = cached;
                // The cache keeps its own reference, so the caller needs another one to release.
                cached->AddRef();
                return 0;
            }
            DropStaleCachedReference(referenceId, nullptr);
        }
    }

    zepCUDSObjectPtr<zepCUDSObject> object;
    int direction = 0;
    bool self = false;
    // With wrapSingle false a parent held in memory comes back as the record itself, without the
    // detour through a one-record rowset.
    int r = GetRelated(referenceId, nullptr, false, &object, mode, &direction, &self);
    if (r < 0)
        return r;
    if (!object)
        return UDS_S_NO_MORE_ROWS;
    zepCUDSObjectPtr<zepCUDSRecord> record;
    if (UdsIsRowsetType(object->GetTypeId())) {
        zepCUDSRowset *rowset = static_cast<zepCUDSRowset *>(static_cast<zepCUDSObject *>(object));
        // A rowset lent out by the rowset cache goes back when this ends.
        zepCCachedRowsetLease lease(context, m_TableId, rowset, 0);
        // The lease exists before this first move, so the early returns below also give the rowset
        // back. A positive result means there is no row and is passed on as it is.
        r = rowset->MoveFirst();
        if (r != 0)
            return r < 0 ? UDS_TRACE_ERROR(r) : r;
        r = rowset->GetRecord(&record);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
    } else {
        record = static_cast<zepCUDSRecord *>(static_cast<zepCUDSObject *>(object));
    }
    if (!record)
        return UDS_S_NO_MORE_ROWS;
    // Only parents are cached: a child caching its parent and the parent
    // caching that child would keep each other alive.
    if (record->GetOid() != 0 && !self && direction == DirParent)
        CacheReferencedRecord(referenceId, record);
    *out = record.Detach();
    return 0;
}

// Keeps one entry per reference id, with the record and its table's current change count, which
// GetReferencedRecord and ClearReferenceCache compare later.
void zepCUDSRecord::CacheReferencedRecord(int referenceId, zepCUDSRecord *record)
{
    // Records of the same table are not cached: in a self reference two rows could otherwise come
    // to hold each other.
    if (!record || record->GetTableId() == m_TableId)
        return;
    zepCUDSContext *context = Context();
    // Later callers receive this same object, so it is taken out of recycling before the cache
    // keeps it.
    record->SetRecyclable(false);
    zepCRefCacheItem item;
    item.Record = record;
    item.ChangeCount = context ? context->GetTableChangeCount(record->GetTableId()) : 0;
    zepCRefCache *cache = EnsureRefCache();
    const int i = cache->FindNext(referenceId, 0);
    zepCRefCacheEntry *entry = nullptr;
    // An entry found under the id is overwritten, because lookups start at 0 and would keep
    // meeting the old one if a second were added.
    if (i >= 0 && cache->GetAt(i, &entry))
        entry->GetPayload() = item;
    else
        cache->Add(referenceId, item);
}

// Drops the cached parent of one reference. A given record protects the entry that holds it; null
// drops the entry whatever it holds. The change count is not looked at here, that is left to the
// callers.
void zepCUDSRecord::DropStaleCachedReference(int referenceId, zepCUDSRecord *record)
{
    if (!m_RefCache)
        return;
    const int i = m_RefCache->FindNext(referenceId, 0);
    zepCRefCacheEntry *entry = nullptr;
    if (i < 0 || !m_RefCache->GetAt(i, &entry) || (record && entry->GetRecord() == record))
        return;
    // The entry stays marked removed; the record it held goes now.
    entry->GetPayload().Record.Release();
    entry->MarkRemoved();
}

// With full the cache is emptied; otherwise only the entries go whose table has changed since they
// were stored.
void zepCUDSRecord::ClearReferenceCache(bool full)
{
    if (!m_RefCache)
        return;
    if (full) {
        m_RefCache->Clear();
        return;
    }
    zepCUDSContext *context = Context();
    for (int i = 0; i < m_RefCache->GetCount(); ++i) {
        zepCRefCacheEntry *entry = nullptr;
        if (!m_RefCache->GetAt(i, &entry) || entry->IsRemoved())
            continue;
        zepCUDSRecord *cached = entry->GetRecord();
        // Without a context the change count cannot be checked, so the entry is treated as
        // outdated. Entries are marked and not erased, which keeps the index of this loop valid.
        if (!cached || !context || context->GetTableChangeCount(cached->GetTableId()) != entry->GetChangeCount()) {
            entry->GetPayload().Record.Release();
            entry->MarkRemoved();
        }
    }
}

// Returns the Root row linked to this entity and creates it on first use. The link is kept in the
// related map, where later calls find it. Callers that must not create a row use FindRootRecord.
bool zepCUDSRecord::GetRootRecord(zepCUDSRecord **out)
{
    if (!out)
        return false;
    *out = nullptr;
    EnsureRelationMaps();
    const int rootLink = m_TableId + zepCDbLayout::RootLinkRefIdBase;
    if (m_RelatedMap->FindRelated(rootLink, out))
        return true;
    zepCUDSContext *context = Context();
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL), false;
    zepCUDSObjectPtr<zepCUDSRecord> root;
    int r = context->NewTableRecord(zepCDbLayout::RootTableId, &root);
    if (r < 0 || !root)
        return UDS_TRACE_ERROR(r < 0 ? r : UDS_E_INTERNAL), false;
    // Field 1 of the Root row receives the entity's table id, before the row is linked.
    if (!root->SetValue(1, Value(m_TableId)))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL), false;
    // The Root row is the parent and this record the child. While the new row has no OID,
    // SetReference records the link in the maps, and the entity's key field is left for the write.
    r = root->SetReference(this, rootLink, false);
    if (r < 0)
        return false;
    *out = root.Detach();
    return true;
}

// Only looks: it neither creates a Root row nor the relation maps, and returns false when the
// record has no maps.
bool zepCUDSRecord::FindRootRecord(zepCUDSRecord **out)
{
    if (out)
        *out = nullptr;
    return m_RelatedMap && m_RelatedMap->FindRelated(m_TableId + zepCDbLayout::RootLinkRefIdBase, out);
}

namespace {

// The ordinals of the record's reference fields, ascending: the target
// fields of every reference that targets its table, Root links left out.
std::set<int> referenceOrdinals(const zepCUDSRecord *record, zepCDbTableLayout *layout)
{
    // The set sorts the ordinals and drops duplicates: references on fields 5, 3 and 5 give 3, 5.
    // GetRefValues and SetRefValues depend on this common order to pair values with fields.
    std::set<int> ordinals;
    zepCDbLayout *schema = schemaOf(record);
    if (!schema)
        return ordinals;
    for (const auto &entry : schema->GetRefs()) {
        zepCDbRefLayout *reference = entry.second;
        zepCDbTableLayout *target = reference->GetTargetTable();
        if (!target || target->GetId() != record->GetTableId())
            continue;
        zepCDbIndexLayout *index = reference->GetTargetIndex();
        for (int i = 0; i < index->GetFieldCount(); ++i) {
            const int ordinal = index->GetFieldOrdinal(i);
            const zepCDbFieldLayoutList &fields = layout->GetFields();
            if (ordinal < 1 || std::size_t(ordinal) > fields.size() ||
                (fields[std::size_t(ordinal - 1)]->GetFlags() & zepCDbFieldLayout::FlagRootLink))
                continue;
            ordinals.insert(ordinal);
        }
    }
    return ordinals;
}

} // namespace

// Lists the reference fields as integers in ascending order of their ordinals, the order in which
// SetRefValues takes them back.
bool zepCUDSRecord::GetRefValues(zepCDbVariantList **out)
{
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!out || !GetTableLayout(&layout))
        return false;
    zepCUDSObjectPtr<zepCDbVariantList> list(zepCDbVariantList::Create());
    for (int ordinal : referenceOrdinals(this, layout)) {
        // Starts at 0, which is what the list receives if UdsIntValue stores no number.
        int number = 0;
        UdsIntValue(GetValue(ordinal), &number);
        list->Add(Value(number));
    }
    *out = list.Detach();
    return true;
}

bool zepCUDSRecord::SetRefValues(zepCDbVariantList *list)
{
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!list || !GetTableLayout(&layout))
        return false;
    const std::set<int> ordinals = referenceOrdinals(this, layout);
    // The list carries no ordinals, only positions, so a different count would assign values to
    // the wrong fields and is refused before the first one is set.
    if (int(ordinals.size()) != list->GetCount())
        return false;
    int i = 0;
    for (int ordinal : ordinals) {
        Value value;
        if (!list->GetValue(i++, value) || !SetValue(ordinal, value))
            return false;
    }
    m_Modified = true;
    return true;
}
