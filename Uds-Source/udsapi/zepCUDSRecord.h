// One row of one table held in memory: the table it is bound to, its OID,
// its values by field ordinal, and the bookkeeping that lets it be written,
// deleted and linked to related rows (related map, child map, reference
// cache). Records are created by the context and by the storage engine's
// record fetchers and are always held through zepCUDSObjectPtr.
//
// Results are store codes (0 success, 100002 no row, negative errors); a
// record never throws. Every failure goes out through UDS_TRACE_ERROR.
// Nothing here locks: a record belongs to the thread of its context, only
// the typed-wrapper count is interlocked.
#pragma once

#include "zepCChildMap.h"
#include "zepCRecordValues.h"
#include "zepCRefCacheEntry.h"
#include "zepCRelatedMap.h"
#include "zepCSmallMap.h"
#include "zepCStdVariantT.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"

#include <atomic>
#include <cstdint>

class zepCDbIndexLayout;
class zepCDbRefLayout;
class zepCDbTableLayout;
class zepCDbVariantList;
class zepCSeqStream;
class zepCUDSContext;
class zepCUDSRecordFilter;
class zepCUDSRecordWriteStack;
class zepCUDSRestriction;
class zepCUDSRowset;
class zepCUDSTable;

typedef zepCSmallMap<zepCRefCacheEntry> zepCRefCache;

class zepCUDSRecord : public zepCUDSObject
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    // Record event codes raised through the context's sinks.
    enum : int { EventBeforeDelete = 1, EventBeforeWrite = 2, EventDuplicateKey = 3 };
    // Sink answers the record acts on.
    enum : int {
        SinkCancel = 100050,
        SinkHandled = 100051,
        SinkUseExisting = 100052,
        SinkOverwriteExisting = 100053
    };
    // ResolveDuplicate gives up with -65583 after this many rewrites that hit
    // a duplicate again: a sink that keeps answering the same way must not
    // keep the write going forever.
    static constexpr int MaxDuplicateRetries = 16;
    // Directions of a reference seen from a record: its children (the record
    // is the parent), its parent (the record is the child), either.
    enum : int { DirChildren = 1, DirParent = 2, DirEither = 3 };
    // Graph walk flags: write the records and fill foreign keys, only walk,
    // follow removed links too, drop every visited record's maps afterwards.
    enum : int { WalkWrite = 1, WalkOnly = 2, WalkRemoved = 4, WalkRelease = 8 };

    // Unbound, recyclable, everything else zero.
    zepCUDSRecord();
    // Releases the pinned context, the table, the reference cache, the
    // related map and the child map, then frees the values.
    ~zepCUDSRecord() override;

    // The table id.
    int GetTypeId() const override;

    // Virtual slots, in order.
    // Writes the record, and its unsaved related records, in one transaction
    // (joined when the database is already in one).
    virtual int Save();
    // Deletes the stored row with its cascades, or drops an unsaved record
    // from its in-memory graph. -65559 for an unbound record.
    virtual int Delete();
    // Makes this record the parent of child through the reference: a stored
    // parent fills the child's foreign key at once (and is cached by the
    // child unless noCache), an unsaved one links both records in memory
    // and puts them into one forest. -65536 null child, -65565 system-table
    // child, -65545 unknown reference, -65546 one that does not join the
    // two tables or cannot be keyed, -65559 a failed forest join.
    virtual int SetReference(zepCUDSRecord *child, int referenceId, bool noCache);
    // Undoes every in-memory link reachable from the record (through
    // parents, children and removed links) and empties its reference cache.
    virtual void Unbind();
    // Empties the child map, the related map and the reference cache.
    virtual void ReleaseChildLists();
    // -65559.
    virtual int UnsupportedOperation();
    // Writes this one record to its table (see the .cpp for the order of
    // checks, events and the duplicate resolution).
    virtual int WriteSelf();
    // Deletes the stored row and handles the rows that refer to it, in one
    // transaction (joined when one is open), on a heap stack of any depth;
    // viaReference is the reference the cascade came through (may be null).
    // -65548 when a reference refuses, -65573 when a sink cancels; the
    // records are marked deleted only after the commit succeeded.
    virtual int DeleteCascade(zepCDbRefLayout *viaReference);
    // Opens what is reached through a reference in the direction the mode
    // allows (0 either): the parent or the children, from the in-memory
    // graph for unsaved records (or a parent linked in memory), else from
    // storage through the context's rowset cache when no query is given.
    // out receives a rowset, or the parent record itself without
    // wrapSingle; direction and selfReference (may be null) say what it is.
    virtual int GetRelated(int referenceId, zepCUDSRecordFilter *query, bool wrapSingle,
                           zepCUDSObject **out, int mode, int *direction, bool *selfReference);

    // Binding. The default-value form fills one value per field of the table
    // layout (type and ordinal set) and assigns every non-null default with
    // SetValue, so defaults count as modified; false without a layout.
    bool Bind(zepCUDSTable *table);
    // With attach the record takes the storage engine's row buffer over as it
    // is (provider: zepCRecordValues); otherwise it copies the count values.
    // false for a null table.
    bool Bind(zepCUDSTable *table, Value *values, int count, bool attach, int provider);
    // true when bound (a pinned context or a table); out (may be null)
    // receives the pinned context, else the table's database's, referenced.
    bool GetContext(zepCUDSContext **out) const;
    // The table layout with a reference added; false when none.
    bool GetTableLayout(zepCDbTableLayout **out) const;
    zepCUDSTable *GetTable() const { return m_Table; }
    int GetTableId() const { return m_TableId; }

    // Values; ordinals are 1-based.
    int GetValueCount() const { return m_Values.GetCount(); }
    // null for an invalid ordinal or an unbound record.
    Value *GetValue(int ordinal) const;
    Value *GetValueByName(const char16_t *name) const;
    // 0 when unbound or unknown.
    std::uint16_t GetFieldOrdinal(const char16_t *name) const;
    // Marks the record modified (even when the assignment then fails), then
    // converts a non-null value of another type to the field's type and
    // assigns it; false for an invalid ordinal or a failed conversion, the
    // slot then unchanged. An assigned null keeps the field's type.
    bool SetValue(int ordinal, const Value &value);
    // The same; a text of the field's type moves its buffer into the record.
    bool SetValue(int ordinal, Value &&value);
    bool SetValueByName(const char16_t *name, const Value &value);

    std::uint32_t GetOid() const { return m_Oid; }
    void SetOid(std::uint32_t oid) { m_Oid = oid; }
    // The integer value of the last field (the Root link); 0 when missing or
    // null.
    std::uint32_t GetRootOid() const;
    bool SetRootOid(std::uint32_t oid);

    bool IsModified() const { return m_Modified; }
    // false also clears the modified mask.
    void SetModified(bool modified);
    std::uint64_t GetModifiedMask() const { return m_Values.GetModifiedMask(); }
    bool IsDeleted() const { return m_Deleted; }
    void SetDeleted(bool deleted) { m_Deleted = deleted; }
    bool IsHandled() const { return m_Handled; }
    // Never cleared. With withRoot a live Root-link parent is marked too.
    void MarkHandled(bool withRoot);

    // Copies other's values except the Root-link field. -65536 for a null
    // other, -65559 without a table layout, -65537 when a value cannot be
    // copied. Without keepModified a record that was unmodified before stays
    // unmodified.
    int CopyValuesFrom(zepCUDSRecord *other, bool keepModified);
    void FreeValues() { m_Values.Free(); }
    zepCRecordValues &GetValues() { return m_Values; }

    bool GetRecyclable() const { return m_Recyclable; }
    void SetRecyclable(bool recyclable) { m_Recyclable = recyclable; }
    bool IsWritingReferences() const { return m_WritingReferences; }

    // Persistence.
    // After a duplicate unique key: asks the sinks (event 3) what to do and
    // acts on it. 0 when resolved, -65583 when left unresolved.
    int ResolveDuplicate();
    // The stored row that has the same values in one of the table's unique
    // keys: 0 with the row, 100002 when none. -65536 for a stored record, a
    // null out or an unbound record; -65537 without a table layout.
    int FindByUniqueKeys(zepCUDSRecord **out);
    // The sinks' answer to the event; -65536 for a null record, -65537 when
    // unbound.
    static int Notify(zepCUDSRecord *record, int eventCode);
    int Notify(int eventCode) { return Notify(this, eventCode); }

    // Table id, OID, value count and every value in its stream form.
    bool Serialize(zepCSeqStream *stream) const;
    // Reads that form into this fresh record, binds it to the table of the id
    // (opened through context, else the record's own) and marks it modified;
    // oid receives the OID read, the record's own OID stays 0.
    bool Deserialize(zepCUDSContext *context, zepCSeqStream *stream, std::uint32_t *oid);

    // References and navigation (zepCUDSRecordLinks.cpp). Every failure
    // goes out through UDS_TRACE_ERROR.
    // (SetReference, above, belongs here too.)
    //
    // Drops the link through the reference: the in-memory link, and the
    // foreign-key values (nulled, the record marked modified). -65545 for an
    // unknown reference, -65549 for one that does not target this table.
    int ClearReference(int referenceId);
    // GetRelated with single records wrapped in a rowset.
    int OpenRelated(int referenceId, zepCUDSRecordFilter *query, zepCUDSRowset **out, int mode);
    // OpenRelated through the reference of that name this table owns, else
    // the one of that target name targeting this table; -65547 when none.
    int GetRelatedByName(const char16_t *name, zepCUDSRecordFilter *query, zepCUDSRowset **out);
    // The record at the other end of the reference: from the reference
    // cache while its table's change count is unchanged, else the first row
    // of GetRelated. 0, 100002 when there is none, or the error.
    int GetReferencedRecord(int referenceId, zepCUDSRecord **out, int mode);
    // Links the record in memory to parent through the reference, or with
    // unlink drops that link (the element in the parent's queue is nulled).
    void UpdateParentLink(bool unlink, zepCUDSRecord *parent, int referenceId, bool markModified);
    // The direction the reference has from this record, for a mode (1, 2,
    // 3): -65537 for a null reference, target index or direction, -65549
    // when neither end is this table, -65592 when the mode excludes it.
    int ResolveDirection(zepCDbRefLayout *reference, int mode, int *direction, bool *selfReference);
    // The Root record of this entity, a new linked one when there is none
    // in memory; false when it cannot be made.
    bool GetRootRecord(zepCUDSRecord **out);
    // Only a Root record already linked in memory.
    bool FindRootRecord(zepCUDSRecord **out);
    // The record's reference fields (target fields of every reference that
    // targets this table, Root links left out) in ascending ordinal order,
    // as integers (0 for null). SetRefValues needs exactly that many values
    // and marks the record modified.
    bool GetRefValues(zepCDbVariantList **out);
    bool SetRefValues(zepCDbVariantList *list);
    // Reference cache: the last record reached per reference, trusted while
    // its table's change count is the one stored with it.
    void CacheReferencedRecord(int referenceId, zepCUDSRecord *record);
    // Drops the entry for the reference when it holds a record other than
    // record.
    void DropStaleCachedReference(int referenceId, zepCUDSRecord *record);
    // full: every entry; otherwise only entries whose table changed.
    void ClearReferenceCache(bool full);
    // What the in-memory graph holds for the reference in the direction:
    // children as a rowset over the child queue, the parent (wrapped when
    // wrapSingle). 100001 when memory holds nothing.
    int GetPendingRelated(int referenceId, int direction, bool wrapSingle, zepCUDSRecordFilter *query,
                          zepCUDSObject **out);
    // The stored parent through the reference, by this record's foreign-key
    // values; an empty rowset when a single key is null.
    int OpenParentRowset(zepCDbRefLayout *reference, zepCUDSRecordFilter *query, zepCUDSObject **out,
                         bool selfReference);
    // Lets the query build the restriction for the key index's table;
    // useReference is false when the query chose its own seek, the
    // reference's keys then become a key filter beside the query.
    int ApplyQuery(zepCUDSRecordFilter *query, zepCUDSRestriction *restriction, zepCDbIndexLayout *keyIndex,
                   zepCDbVariantList *keys, bool *useReference);

    // The record graph (zepCUDSRecordGraph.cpp).
    //
    // Walks the graph of record with the flags (WalkWrite and friends);
    // stack (may be null) receives the walk's stack. 0 or the first error.
    static int WalkGraph(zepCUDSRecord *record, int flags, zepCUDSRecordWriteStack **stack);
    // Pushes the record's parents that must be processed before it: 0 when
    // one was pushed, 100001 when none, or an error.
    int CollectParents(zepCUDSRecordWriteStack *stack, int flags);
    // WriteGraph writes the record with its related records (write and
    // release walk); DropFromGraph takes an unsaved record out of its
    // parents' child lists and unlinks its children.
    int WriteGraph();
    int DropFromGraph();
    // Handles the rows that refer to this row through the reference before
    // the row is deleted (cascade, clear link or refuse), in a transaction
    // of its own unless one is open.
    int DeleteReferencing(zepCDbRefLayout *reference);

    // The maps, created on demand; null until then.
    zepCRelatedMap *GetRelatedMap() const { return m_RelatedMap; }
    zepCChildMap *GetChildMap() const { return m_ChildMap; }
    zepCRefCache *GetRefCache() const { return m_RefCache; }
    // Creates the related and the child map together.
    void EnsureRelationMaps();
    // Creates the reference cache.
    zepCRefCache *EnsureRefCache();
    // true when the related or the child map holds an entry.
    bool HasRelations() const;

    // Context pinning and typed wrappers.
    void PinContext();
    void UnpinContext();
    int AddWrapperRef();
    // The count left. The last wrapper unpins the context: given unpinned
    // (an empty holder's address), the pinned reference passes to the
    // caller, who must hold the record over the call.
    int ReleaseWrapperRef(zepCUDSContext **unpinned = nullptr);
    int GetWrapperCount() const { return m_WrapperCount.load(); }
    std::uint32_t GetForestId() const { return m_ForestId; }
    void SetForestId(std::uint32_t id) { m_ForestId = id; }

    // Marks of the graph walks.
    bool IsInGraph() const { return m_InGraph; }
    void SetInGraph(bool mark) { m_InGraph = mark; }
    bool IsInUnlinkList() const { return m_InUnlinkList; }
    void SetInUnlinkList(bool mark) { m_InUnlinkList = mark; }
    bool IsDeleting() const { return m_Deleting; }
    void SetDeleting(bool mark) { m_Deleting = mark; }

private:
    // The record's context (pinned, else the database's), not referenced;
    // null when unbound.
    zepCUDSContext *Context() const;
    // Writes the records of the reference cache whose tables did not change
    // since they were cached.
    int WriteCachedReferences();

    bool m_InGraph;
    bool m_WritingReferences;
    bool m_InUnlinkList;
    bool m_Deleting;
    std::uint32_t m_ForestId;
    bool m_Handled;
    std::atomic<int> m_WrapperCount;
    bool m_Modified;
    std::uint32_t m_Oid;
    std::int32_t m_TableId;
    zepCUDSObjectPtr<zepCUDSTable> m_Table;
    zepCRecordValues m_Values;
    zepCRelatedMap *m_RelatedMap;
    zepCChildMap *m_ChildMap;
    bool m_Deleted;
    zepCUDSObjectPtr<zepCUDSContext> m_PinnedContext;
    zepCRefCache *m_RefCache;
    bool m_Recyclable;
};
