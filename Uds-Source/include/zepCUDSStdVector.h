// A std::vector held by value, behind the variant list and the OID list.
// Not reference counted; used by one thread at a time.
#pragma once

#include "zepCUDSEnum.h"
#include "zepCUDSObjectPtr.h"

#include <vector>

template <class T>
class zepCUDSStdVector
{
public:
    // The vector itself.
    void GetVector(std::vector<T> **out) { *out = &m_vector; }
    void Add(const T &value) { m_vector.push_back(value); }
    void Clear() { m_vector.clear(); }
    int GetCount() const { return int(m_vector.size()); }
    // A pointer to the element, valid until the vector changes.
    bool GetAt(int index, T **out)
    {
        if (!InRange(index))
            return false;
        *out = &m_vector[std::size_t(index)];
        return true;
    }
    bool GetValue(int index, T &out) const
    {
        if (!InRange(index))
            return false;
        out = m_vector[std::size_t(index)];
        return true;
    }
    bool SetAt(int index, const T &value)
    {
        if (!InRange(index))
            return false;
        m_vector[std::size_t(index)] = value;
        return true;
    }
    // A new enumerator over the vector itself, with one reference for the
    // caller; the vector must outlive it and stay unchanged meanwhile.
    void CreateEnum(zepCUDSEnum<T, std::vector<T>> **out) const
    {
        zepCUDSObjectPtr<zepCUDSEnum<T, std::vector<T>>> e = new zepCUDSEnum<T, std::vector<T>>(m_vector);
        *out = e.Detach();
    }

private:
    bool InRange(int index) const { return index >= 0 && std::size_t(index) < m_vector.size(); }

    std::vector<T> m_vector;
};
