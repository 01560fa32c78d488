// A reference-counted list of 32-bit object ids in the order added,
// duplicates allowed. The IN query fills it and sorts its vector in place
// before it seeks the rows.
#pragma once

#include "zepCUDSStdVector.h"

#include <memory>

class zepCOidList : public zepCUDSObject
{
public:
    zepCOidList() : m_oids(new zepCUDSStdVector<int>) {}
    // A new empty list (no references yet).
    static zepCOidList *Create() { return new zepCOidList; }

    void Add(int oid) { m_oids->Add(oid); }
    void Clear() { m_oids->Clear(); }
    int GetCount() const { return m_oids->GetCount(); }
    // The three accessors answer false, changing nothing, for an index
    // outside [0, count).
    bool GetAt(int index, int &oid) const { return m_oids->GetValue(index, oid); }
    bool GetPtrAt(int index, int **oid) { return m_oids->GetAt(index, oid); }
    bool SetAt(int index, int oid) { return m_oids->SetAt(index, oid); }
    // An enumerator over the list itself, with a reference for the caller;
    // the list must outlive it.
    void CreateEnum(zepCUDSEnum<int, std::vector<int>> **out) const { m_oids->CreateEnum(out); }
    // The underlying vector, for callers that sort or scan it in place.
    void GetVector(std::vector<int> **out) { m_oids->GetVector(out); }

private:
    std::unique_ptr<zepCUDSStdVector<int>> m_oids;
};
