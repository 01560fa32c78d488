// Restriction: its key list and the completion from the query's seek.
#include "zepCUDSRestriction.h"

// The list exists from the start and SetKeys replaces a null one, so the key methods use m_Keys
// without a check.
zepCUDSRestriction::zepCUDSRestriction()
    : m_Kind(SeekScan), m_Keys(zepCDbVariantList::Create()), m_OidSource(nullptr), m_StartOffset(0)
{
}

zepCUDSRestriction::~zepCUDSRestriction() = default;

void zepCUDSRestriction::AddKey(const zepCStdVariantT<zepCEdbVarData> &value)
{
    m_Keys->Add(value);
}

zepCStdVariantT<zepCEdbVarData> *zepCUDSRestriction::GetKey(int i)
{
    zepCStdVariantT<zepCEdbVarData> *key = nullptr;
    return m_Keys->GetAt(i, &key) ? key : nullptr;
}

bool zepCUDSRestriction::SetKey(int i, const zepCStdVariantT<zepCEdbVarData> &value)
{
    return m_Keys->SetAt(i, value);
}

int zepCUDSRestriction::GetKeyCount() const
{
    return m_Keys->GetCount();
}

void zepCUDSRestriction::ClearKeys()
{
    m_Keys->Clear();
}

void zepCUDSRestriction::SetKeys(zepCDbVariantList *keys)
{
    m_Keys = keys ? keys : zepCDbVariantList::Create();
}

int zepCUDSRestriction::Prepare(zepCUDSContext *context, int tableId)
{
    if (!m_Query)
        return 0;
    const int result = m_Query->Prepare(context, tableId);
    if (result < 0)
        return result;
    // An index already set wins over the query's proposal, so a second Prepare keeps the index
    // adopted by the first.
    if (!m_Index && m_Kind != SeekOid) {
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        zepCUDSObjectPtr<zepCDbVariantList> keys;
        // Locals take the answer, so a query that proposes no seek leaves index, kind and keys
        // untouched.
        int kind = m_Kind;
        if (m_Query->GetSeek(context, &index, &kind, &keys)) {
            m_Index = index;
            m_Kind = kind;
            // Replaces the whole list, dropping keys added earlier through AddKey.
            SetKeys(keys);
        }
    }
    return result;
}
