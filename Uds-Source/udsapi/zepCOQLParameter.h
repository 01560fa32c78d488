// The values bound to one named OQL parameter. A statement's @name takes
// exactly one; none or several make its evaluation fail.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSObjectPtr.h"

#include <memory>
#include <vector>

class zepCOQLParameter : public zepCUDSObject
{
public:
    zepCOQLParameter() : m_values(new std::vector<zepCStdVariantT<zepCEdbVarData>>) {}
    // A new empty parameter (no references yet).
    static zepCOQLParameter *Create() { return new zepCOQLParameter; }

    // Appends a copy.
    void Add(const zepCStdVariantT<zepCEdbVarData> &value) { m_values->push_back(value); }
    int GetCount() const { return int(m_values->size()); }
    // false when i is not below the count (out unchanged).
    bool GetAt(int i, zepCStdVariantT<zepCEdbVarData> &out) const
    {
        if (i < 0 || i >= GetCount())
            return false;
        out = (*m_values)[std::size_t(i)];
        return true;
    }
    void Clear() { m_values->clear(); }

private:
    std::unique_ptr<std::vector<zepCStdVariantT<zepCEdbVarData>>> m_values;
};
