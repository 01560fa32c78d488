// The cursor behind every typed collection: the rows of one entity table
// (optionally narrowed by a typed query), the rows of a table that refer to
// one owner row through a reference, or a QuickSpell search. The rowset is
// opened on first use; the first move after opening or Rewind goes to the
// first row, every later one to the next. Copies made by assignment share
// the rowset and so its position.
#pragma once

#include "zepBCUdsCollection.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

#include <memory>

class zepBCUdsQuery;
class zepCUDSContext;
class zepCUDSObjectTypes;
class zepCUDSQuery;
class zepCUDSRecord;
class zepCUdsDBStream;
class zepCUdsObjectTypes;

class zepBCUdsCollectionRW : public zepBCUdsCollection
{
public:
    enum { QuickSpellTableId = 11 };
    // Flag of OpenStream: open the rowset first and stream the owner's OID.
    enum { StreamOwnerOid = 4 };

    zepBCUdsCollectionRW();
    zepBCUdsCollectionRW(const zepBCUdsCollectionRW &other);
    // Reset, then the other's rowset (shared), context, owner, reference and
    // query; never its current row.
    zepBCUdsCollectionRW &operator=(const zepBCUdsCollectionRW &other);
    virtual ~zepBCUdsCollectionRW();

    // Lets go of everything but the context and the QuickSpell text.
    void Reset();
    void Init(zepCUDSContext *context, int tableId, zepBCUdsQuery *query);
    void InitRelated(zepCUDSRecord *owner, zepBCUdsQuery *query, int referenceId);
    void InitQuickSpell(zepCUDSContext *context, const zepstring_t &text, const zepCUdsObjectTypes *types);

    // Opens the rowset first when needed (moving to the first row).
    int GetRowset(zepCUDSRowset **rowset) override;
    // 0 when open; -65557 with neither context nor owner; else the open's
    // code.
    int TryOpen();
    // 0 on a row, 100002 at the end, or a negative code.
    int TryNext();
    // TryNext: false at the end, throws negative codes.
    bool Next();
    // The next move goes to the first row again.
    void Rewind();

    // A stream over a field of the current rowset (see StreamOwnerOid).
    int TryOpenStream(const char16_t *fieldName, int flags, zepCUdsDBStream &stream);
    zepCUdsDBStream OpenStream(const char16_t *fieldName, int flags);

protected:
    // Fetches the current row when none is held: 0 (or the rowset's code)
    // with the row in GetCurrentRecord, -65557 with no rowset open, or a
    // move's non-zero code.
    int TryFetchCurrent();
    zepCUDSRecord *GetCurrentRecord() const { return m_Current; }

private:
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
    zepCUDSObjectPtr<zepCUDSRecord> m_Owner;
    int m_ReferenceId;
    bool m_Fresh;
    // The last move went past the last row; only Rewind leaves the end.
    bool m_AtEnd;
    zepCUDSObjectPtr<zepCUDSRowset> m_Rowset;
    // Shared by the copies of a related walk: the last one to go keeps the
    // rowset out of the context's rowset cache, so the cache never lends it
    // to another walk while a copy still reads it.
    std::shared_ptr<zepCUDSRowset> m_RelatedHold;
    zepCUDSObjectPtr<zepCUDSQuery> m_Query;
    int m_TableId;
    zepstring_t m_QuickSpellText;
    zepCUDSObjectPtr<zepCUDSObjectTypes> m_Types;
    zepCUDSObjectPtr<zepCUDSRecord> m_Current;

    void TakeQuery(zepBCUdsQuery *query);
};
