// Collection cursor: opens the rowset lazily through the context or the
// owner record, walks it and keeps the current row.
#include "zepBCUdsCollectionRW.h"

#include "zepBCUdsQuery.h"
#include "zepCDbTableInfo.h"
#include "zepCUDSContext.h"
#include "zepCUDSDBStream.h"
#include "zepCUDSObjectTypes.h"
#include "zepCUDSQuery.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"
#include "zepCUdsDBStream.h"
#include "zepCUdsObjectTypes.h"
#include "zepudslib.h"

#include <cstdint>

// An empty collection has neither context nor owner, so TryOpen answers UDS_E_NOT_OBJECT until one
// of the Init methods has run.
zepBCUdsCollectionRW::zepBCUdsCollectionRW() : m_ReferenceId(0), m_Fresh(false), m_AtEnd(false), m_TableId(0)
{
}

zepBCUdsCollectionRW::zepBCUdsCollectionRW(const zepBCUdsCollectionRW &other) : zepBCUdsCollectionRW()
{
    *this = other;
}

zepBCUdsCollectionRW &zepBCUdsCollectionRW::operator=(const zepBCUdsCollectionRW &other)
{
    // Without this test Reset would drop the very rowset, owner and query that are about to be
    // copied.
    if (&other == this)
        return *this;
    Reset();
    m_Owner = other.m_Owner;
    m_ReferenceId = other.m_ReferenceId;
    // The position flags are copied while the rowset is shared: a later move through one copy
    // shifts the row under the other, whose own flags stay as they are.
    m_Fresh = other.m_Fresh;
    m_AtEnd = other.m_AtEnd;
    m_Rowset = other.m_Rowset;
    m_RelatedHold = other.m_RelatedHold;
    m_Context = other.m_Context;
    m_TableId = other.m_TableId;
    if (m_TableId == QuickSpellTableId)
        m_QuickSpellText = other.m_QuickSpellText;
    m_Types = other.m_Types;
    m_Query = other.m_Query;
    return *this;
}

zepBCUdsCollectionRW::~zepBCUdsCollectionRW()
{
    Reset();
}

void zepBCUdsCollectionRW::Reset()
{
    // Gives up only this copy's share. The deleter set in TryOpen runs when the last copy lets go.
    m_RelatedHold.reset();
    m_Owner.Release();
    m_ReferenceId = 0;
    m_Fresh = false;
    m_AtEnd = false;
    m_Rowset.Release();
    m_Query.Release();
    m_TableId = 0;
    m_Types.Release();
    m_Current.Release();
}

void zepBCUdsCollectionRW::TakeQuery(zepBCUdsQuery *query)
{
    // Without a query m_Query stays empty, as Reset left it, and the open gets none.
    if (!query)
        return;
    zepCUDSObjectPtr<zepCUDSQuery> taken;
    query->GetQuery(&taken);
    m_Query = taken;
}

// Only notes what to open. The database is first asked in TryOpen, so a bad table or query shows
// up there and not here.
void zepBCUdsCollectionRW::Init(zepCUDSContext *context, int tableId, zepBCUdsQuery *query)
{
    Reset();
    m_Context = context;
    m_TableId = tableId;
    TakeQuery(query);
}

void zepBCUdsCollectionRW::InitRelated(zepCUDSRecord *owner, zepBCUdsQuery *query, int referenceId)
{
    Reset();
    m_Owner = owner;
    m_ReferenceId = referenceId;
    TakeQuery(query);
    // TryOpen takes the owner's path only when m_Context is empty. Reset keeps the context, so one
    // left from an earlier Init has to go here.
    m_Context.Release();
}

void zepBCUdsCollectionRW::InitQuickSpell(zepCUDSContext *context, const zepstring_t &text,
                                          const zepCUdsObjectTypes *types)
{
    Reset();
    m_Context = context;
    m_TableId = QuickSpellTableId;
    m_QuickSpellText = text;
    if (types) {
        zepCUDSObjectPtr<zepCUDSObjectTypes> shared;
        types->GetTypes(&shared);
        m_Types = shared;
    }
}

int zepBCUdsCollectionRW::GetRowset(zepCUDSRowset **rowset)
{
    if (!m_Rowset) {
        // TryNext rather than TryOpen, so a rowset opened here has been moved to its first row.
        // Only negative codes stop the call: a result without rows (100002) still hands out its
        // rowset. One that was already open is handed out where it stands.
        const int rc = TryNext();
        if (rc < 0)
            return rc;
    }
    *rowset = m_Rowset.Copy();
    return 0;
}

int zepBCUdsCollectionRW::TryOpen()
{
    if (m_Rowset)
        return 0;
    zepCUDSObjectPtr<zepCUDSRowset> opened;
    int rc;
    // The missing context marks a related walk; with a context, the table id decides between a
    // QuickSpell search and a plain table, and only the plain table uses m_Query.
    if (!m_Context) {
        // A collection taken from an empty typed context has neither.
        if (!m_Owner)
            return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
        // The rows that point at the owner through the reference.
        rc = m_Owner->OpenRelated(m_ReferenceId, m_Query, &opened, 0);
    } else if (m_TableId == QuickSpellTableId) {
        rc = m_Context->OpenQuickSpell(m_QuickSpellText.c_str(), m_Types, &opened);
    } else {
        rc = m_Context->OpenRowset(m_TableId, m_Query, &opened);
    }
    if (rc == 0) {
        if (!opened)
            return UDSDB_TRACE(UDS_E_INTERNAL);
        m_Rowset = opened;
        // The hold owns a reference of its own, so DetachCached still has a live rowset to work on
        // after every m_Rowset has let go.
        if (!m_Context)
            m_RelatedHold.reset(opened.Copy(), [](zepCUDSRowset *rowset) {
                rowset->DetachCached();
                rowset->Release();
            });
        // The new rowset has not been moved yet; this makes the next TryNext call MoveFirst.
        m_Fresh = true;
        m_AtEnd = false;
    }
    return rc;
}

int zepBCUdsCollectionRW::TryNext()
{
    // The held record belongs to the row being left; if it stayed, TryFetchCurrent would go on
    // returning it after the move.
    m_Current.Release();
    const int opened = TryOpen();
    if (opened < 0)
        return opened;
    // A positive open code leaves no rowset to move, so it goes to the caller unchanged.
    if (!m_Rowset)
        return opened;
    if (m_Fresh) {
        // m_Fresh is cleared only once MoveFirst has reached a row. On an empty result it stays
        // set, and the next call tries MoveFirst again.
        const int rc = m_Rowset->MoveFirst();
        if (rc != 0)
            return rc;
        m_Fresh = false;
        return 0;
    }
    // Past the last row the walk stays at the end: a storage rowset asked to
    // move on from there may answer an error instead of "no more rows".
    if (m_AtEnd)
        return UDS_S_NO_MORE_ROWS;
    const int rc = m_Rowset->MoveNext();
    // With three rows the calls return 0, 0, 0 and then 100002, which sets the flag; a fifth call
    // returns 100002 without asking the rowset.
    if (rc == UDS_S_NO_MORE_ROWS)
        m_AtEnd = true;
    return rc;
}

bool zepBCUdsCollectionRW::Next()
{
    return UdsDbCheck(TryNext()) != UDS_S_NO_MORE_ROWS;
}

void zepBCUdsCollectionRW::Rewind()
{
    // Nothing moves yet: the shared rowset keeps its position until the next TryNext.
    m_Current.Release();
    m_Fresh = true;
    m_AtEnd = false;
}

int zepBCUdsCollectionRW::TryFetchCurrent()
{
    if (m_Current)
        return 0;
    if (!m_Rowset)
        return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
    // After an open or a Rewind there is no current row, so the first one is moved to here. That
    // clears m_Fresh, and a following Next goes to the second row.
    if (m_Fresh) {
        const int rc = TryNext();
        if (rc != 0)
            return rc;
    }
    // m_Current is empty here, so the record's reference goes straight into it.
    return m_Rowset->GetRecord(&m_Current);
}

int zepBCUdsCollectionRW::TryOpenStream(const char16_t *fieldName, int flags, zepCUdsDBStream &stream)
{
    unsigned int property = 0;
    // In this mode fieldName is not used: the property is the owner's OID, so an owner with OID 41
    // gives 41, and a collection without an owner gives 0.
    if (flags & StreamOwnerOid) {
        const int rc = TryOpen();
        if (rc < 0)
            return rc;
        property = m_Owner ? unsigned(m_Owner->GetOid()) : 0u;
    } else {
        // A field stream never opens the rowset itself; the caller must have done so through a
        // move or TryOpen.
        if (!m_Rowset)
            return UDSDB_TRACE(UDS_E_INTERNAL);
        int tableId = m_TableId;
        zepCUDSObjectPtr<zepCUDSContext> context(m_Context);
        // A related collection has table id 0 and no context of its own, so both come from the
        // owner before the field name can be looked up.
        if (m_Owner) {
            // The listed rows are the other end of the owner's reference.
            zepCUDSObjectPtr<zepCUDSContext> ownerContext;
            if (!m_Owner->GetContext(&ownerContext) || !ownerContext)
                return UDSDB_TRACE(UDS_E_INTERNAL);
            zepCUDSObjectPtr<zepCDbTableInfo> related;
            if (!ownerContext->GetRelatedTableInfo(m_Owner->GetTypeId(), m_ReferenceId, &related) || !related)
                return UDSDB_TRACE(UDS_E_INTERNAL);
            tableId = related->GetId();
            context = ownerContext;
        }
        std::uint16_t ordinal = 0;
        if (!context || !context->GetFieldId(tableId, fieldName, &ordinal))
            return UDSDB_TRACE(UDS_E_INTERNAL);
        property = ordinal;
    }
    // Needed for the owner mode, where TryOpen can return a positive code and leave no rowset.
    if (!m_Rowset)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCUDSDBStream> opened;
    const int rc = m_Rowset->OpenStream(property, flags, &opened);
    if (rc < 0)
        return rc;
    // Assigned only on success; on a failure the caller's stream is left alone.
    stream = zepCUdsDBStream(opened);
    return 0;
}

zepCUdsDBStream zepBCUdsCollectionRW::OpenStream(const char16_t *fieldName, int flags)
{
    zepCUdsDBStream stream;
    UdsDbCheck(TryOpenStream(fieldName, flags, stream));
    return stream;
}
