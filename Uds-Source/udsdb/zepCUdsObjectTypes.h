// Typed holder of a set of table ids (for QuickSpell searches). Copies share
// the set.
#pragma once

#include "zepCUDSObjectPtr.h"
#include "zepCUDSObjectTypes.h"

class zepCUdsObjectTypes
{
public:
    // A new empty set.
    zepCUdsObjectTypes();

    void Add(int tableId) { m_Types->Add(tableId); }
    void Clear() { m_Types->Clear(); }
    bool Contains(int tableId) const { return m_Types->Contains(tableId); }
    // The set with one reference for the receiver.
    void GetTypes(zepCUDSObjectTypes **types) const { *types = m_Types.Copy(); }

private:
    zepCUDSObjectPtr<zepCUDSObjectTypes> m_Types;
};
