// How a query wants its table read: the seek kind, the index to seek on
// (by id or by name) and the key values in the order of the index's fields.
#pragma once

#include "zepCDbIndexLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCDbVariantList.h"
#include "zepCStdVariantT.h"
#include "zepCUDSRestriction.h"

#include <cstdint>

class zepCUDSQueryPivot : public zepCUDSObject
{
public:
    // Kind 6 (full table scan), no index, no keys.
    zepCUDSQueryPivot();
    zepCUDSQueryPivot(std::int32_t indexId, int kind, zepCDbVariantList *keys);
    zepCUDSQueryPivot(const char16_t *indexName, int kind, zepCDbVariantList *keys);
    static zepCUDSQueryPivot *Create() { return new zepCUDSQueryPivot; }

    void SetValue(std::int32_t indexId) { m_value = int(indexId); }
    void SetValue(const char16_t *indexName) { m_value = indexName; }
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    void SetKeys(zepCDbVariantList *keys) { m_keys = keys; }
    // The key list with a reference for the caller (null when none).
    void GetKeyList(zepCDbVariantList **out) const { *out = m_keys.Copy(); }

    // true when the kind is neither 5 nor 6 and the index is named by id
    // (GetIndexId) or by name (GetIndexName).
    bool GetIndexId(std::int32_t &id) const;
    bool GetIndexName(zepstring_t &name) const;

    // The named index of the table layout, its keys stamped (StampKeys),
    // with a reference for the caller: 0. 100001 (nothing handed out)
    // without an index value or for kinds 5 and 6; -65569 when the index is
    // not in the layout; -65536 without a layout; StampKeys' failure.
    int ResolveIndex(zepCDbTableLayout *table, zepCDbIndexLayout **out);
    // Gives key i the ordinal of the index's field i as property id and that
    // field's type as EDB type. A key of another type is converted to the
    // field's type (-65552 when it does not convert). -65536 without an
    // index, -65570 when the key count is not the index's field count,
    // -65559 for a missing key list or field.
    int StampKeys(zepCDbIndexLayout *index);

private:
    int m_kind;
    zepCStdVariantT<zepCEdbVarData> m_value;
    zepCUDSObjectPtr<zepCDbVariantList> m_keys;
};
