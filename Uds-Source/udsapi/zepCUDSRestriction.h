// What a table needs to open a rowset: the seek kind with its index and key
// values, the filter every delivered row must pass, the sort predicate, the
// source of OIDs of an OID seek and the start offset of a full scan. The
// storage engine turns it into a scan; queries, the context and records
// build it.
#pragma once

#include "zepCDbIndexLayout.h"
#include "zepCDbVariantList.h"
#include "zepCStdVariantT.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecordFilter.h"
#include "zepCUDSSortPred.h"

class zepCUDSContext;
class zepCUDSOidSource;

class zepCUDSRestriction : public zepCUDSObject
{
public:
    // Seek kinds.
    enum : int {
        SeekEqual = 0,
        SeekLess = 1,
        SeekLessEqual = 2,
        SeekGreater = 3,
        SeekGreaterEqual = 4,
        SeekOid = 5,
        SeekScan = 6,
        SeekPrefix = 7
    };

    // A full scan (kind 6) from the start, no index, an empty key list.
    zepCUDSRestriction();
    ~zepCUDSRestriction() override;

    void SetIndex(zepCDbIndexLayout *index) { m_Index = index; }
    // The index with a reference added (null without one).
    void GetIndex(zepCDbIndexLayout **out) const { *out = m_Index.Copy(); }
    // The index's id; 0 without an index.
    int GetIndexId() const { return m_Index ? m_Index->GetId() : 0; }
    void SetKind(int kind) { m_Kind = kind; }
    int GetKind() const { return m_Kind; }

    // Appends a copy of the value.
    void AddKey(const zepCStdVariantT<zepCEdbVarData> &value);
    // Key i, or null outside the list.
    zepCStdVariantT<zepCEdbVarData> *GetKey(int i);
    bool SetKey(int i, const zepCStdVariantT<zepCEdbVarData> &value);
    int GetKeyCount() const;
    void ClearKeys();
    // Shares the given list (a null list leaves an empty one).
    void SetKeys(zepCDbVariantList *keys);
    zepCDbVariantList *GetKeys() const { return m_Keys; }

    void SetQuery(zepCUDSRecordFilter *query) { m_Query = query; }
    // The query with a reference added (null without one).
    void GetQuery(zepCUDSRecordFilter **out) const { *out = m_Query.Copy(); }
    void SetSortPredicate(zepCUDSSortPred *predicate) { m_SortPred = predicate; }
    void GetSortPredicate(zepCUDSSortPred **out) const { *out = m_SortPred.Copy(); }
    // Not owned: the source outlives the scan.
    void SetOidSource(zepCUDSOidSource *source) { m_OidSource = source; }
    zepCUDSOidSource *GetOidSource() const { return m_OidSource; }
    void SetStartOffset(int offset) { m_StartOffset = offset; }
    int GetStartOffset() const { return m_StartOffset; }

    // Run by the storage engine before it builds the scan: the query's
    // Prepare (a negative answer is returned), then, when the restriction has
    // no index and is not an OID seek, the query's proposed seek (if any)
    // becomes the restriction's index, kind and keys. Without a query: 0.
    int Prepare(zepCUDSContext *context, int tableId);

private:
    zepCUDSObjectPtr<zepCDbIndexLayout> m_Index;
    int m_Kind;
    zepCUDSObjectPtr<zepCDbVariantList> m_Keys;
    zepCUDSObjectPtr<zepCUDSRecordFilter> m_Query;
    zepCUDSObjectPtr<zepCUDSSortPred> m_SortPred;
    zepCUDSOidSource *m_OidSource;
    int m_StartOffset;
};
