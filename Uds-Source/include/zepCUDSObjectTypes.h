// A reference-counted set of object type ids (table ids), each present once.
#pragma once

#include "zepCUDSEnum.h"
#include "zepCUDSObject.h"

#include <set>

class zepCUDSObjectTypes : public zepCUDSObject
{
public:
    zepCUDSObjectTypes();
    ~zepCUDSObjectTypes() override;
    zepCUDSObjectTypes(const zepCUDSObjectTypes &) = delete;
    zepCUDSObjectTypes &operator=(const zepCUDSObjectTypes &) = delete;

    // A new, empty set with count 0: put it into a holder at once.
    static zepCUDSObjectTypes *Create();

    void Add(int typeId);
    void Remove(int typeId);
    bool Contains(int typeId) const;
    int GetCount() const;
    void Clear();
    // A new enumerator over the set itself (not a copy), with one reference
    // for the caller; the set must outlive it and stay unchanged meanwhile.
    void Enumerate(zepCUDSEnum<int, std::set<int>> **out) const;

private:
    std::set<int> *m_ids;
};
