// Seek descriptions of queries and their resolution against a table layout.
#include "zepCUDSQueryPivot.h"

#include "UdsResult.h"
#include "zepCDbFieldLayout.h"

zepCUDSQueryPivot::zepCUDSQueryPivot() : m_kind(zepCUDSRestriction::SeekScan) {}

zepCUDSQueryPivot::zepCUDSQueryPivot(std::int32_t indexId, int kind, zepCDbVariantList *keys)
    : m_kind(kind), m_keys(keys)
{
    SetValue(indexId);
}

zepCUDSQueryPivot::zepCUDSQueryPivot(const char16_t *indexName, int kind, zepCDbVariantList *keys)
    : m_kind(kind), m_keys(keys)
{
    SetValue(indexName);
}

bool zepCUDSQueryPivot::GetIndexId(std::int32_t &id) const
{
    // Type 9 is the integer form of the value, type 3 in GetIndexName the text form. At most one
    // of the two getters can succeed for a given pivot.
    if (m_kind == zepCUDSRestriction::SeekOid || m_kind == zepCUDSRestriction::SeekScan || m_value.GetType() != 9)
        return false;
    id = m_value.GetValue<int>();
    return true;
}

bool zepCUDSQueryPivot::GetIndexName(zepstring_t &name) const
{
    if (m_kind == zepCUDSRestriction::SeekOid || m_kind == zepCUDSRestriction::SeekScan || m_value.GetType() != 3)
        return false;
    name = m_value.GetString();
    return true;
}

int zepCUDSQueryPivot::ResolveIndex(zepCDbTableLayout *table, zepCDbIndexLayout **out)
{
    if (!table)
        return UDS_E_INVALIDARG;
    std::int32_t id = 0;
    zepstring_t name;
    // An id is used directly; a name is first looked up in the layout to get its id, so both ways
    // end in the same FindIndex call.
    if (!GetIndexId(id)) {
        if (!GetIndexName(name))
            return UDS_S_NOTHING;
        if (!table->FindIndexId(name.c_str(), id))
            return UDS_E_INDEX;
    }
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    if (!table->FindIndex(id, &index))
        return UDS_E_INDEX;
    // Stamping precedes the hand-over, so when it fails the index reference is dropped here and
    // *out stays untouched.
    const int r = StampKeys(index);
    if (r < 0)
        return r;
    *out = index.Detach();
    return 0;
}

int zepCUDSQueryPivot::StampKeys(zepCDbIndexLayout *index)
{
    if (!index)
        return UDS_E_INVALIDARG;
    if (!m_keys)
        return UDS_E_CATASTROPHIC;
    // A partial key is refused: an index over three fields needs exactly three keys, with null
    // entries where there is no value.
    if (m_keys->GetCount() != index->GetFieldCount())
        return UDS_E_INDEX2;
    zepCDbTableLayout *table = index->GetTable();
    for (int i = 0; i < m_keys->GetCount(); ++i) {
        zepCStdVariantT<zepCEdbVarData> *key = nullptr;
        zepCUDSObjectPtr<zepCDbFieldLayout> field;
        if (!m_keys->GetAt(i, &key) || !table || !table->FindField(index->GetFieldOrdinal(i), &field))
            return UDS_E_CATASTROPHIC;
        // A key of another type would have its value bytes read as the
        // field's type (an int as a text pointer): convert it instead, and
        // refuse a key that does not convert.
        const unsigned edbType = field->GetType();
        // The low 16 bits of the property id word hold the EDB type. Null keys skip the conversion
        // but are still stamped below.
        if (!key->IsNull() && (key->GetCePropId() & 0xFFFFu) != edbType) {
            const int code = zepCEdbVarData::FromEdbType(edbType);
            if (code == 1 || !key->ChangeType(code))
                return UDS_E_CAST;
        }
        key->SetPropId(std::uint16_t(field->GetOrdinal()));
        // The changes are made in the caller's list. Resolving again with the same list finds
        // matching types and converts nothing, while a failure at a later key leaves the earlier
        // ones converted and stamped.
        key->SetEdbType(std::uint16_t(edbType));
    }
    return 0;
}
