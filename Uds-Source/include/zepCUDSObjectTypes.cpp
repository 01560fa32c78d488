/*
 * Keeps type ids in a heap-allocated std::set, so adding an id twice or removing an absent one
 * changes nothing, and enumeration runs in ascending order.
 */
#include "zepCUDSObjectTypes.h"

#include "zepCUDSObjectPtr.h"

zepCUDSObjectTypes::zepCUDSObjectTypes() : m_ids(new std::set<int>)
{
}

zepCUDSObjectTypes::~zepCUDSObjectTypes()
{
    delete m_ids;
}

zepCUDSObjectTypes *zepCUDSObjectTypes::Create()
{
    return new zepCUDSObjectTypes;
}

void zepCUDSObjectTypes::Add(int typeId)
{
    m_ids->insert(typeId);
}

void zepCUDSObjectTypes::Remove(int typeId)
{
    m_ids->erase(typeId);
}

bool zepCUDSObjectTypes::Contains(int typeId) const
{
    return m_ids->count(typeId) != 0;
}

int zepCUDSObjectTypes::GetCount() const
{
    return int(m_ids->size());
}

void zepCUDSObjectTypes::Clear()
{
    m_ids->clear();
}

void zepCUDSObjectTypes::Enumerate(zepCUDSEnum<int, std::set<int>> **out) const
{
    if (!out)
        return;
    // The holder raises the new enumerator's count from 0 to 1; Detach then passes that reference
    // to the caller instead of dropping it.
    zepCUDSObjectPtr<zepCUDSEnum<int, std::set<int>>> e = new zepCUDSEnum<int, std::set<int>>(*m_ids);
    *out = e.Detach();
}
