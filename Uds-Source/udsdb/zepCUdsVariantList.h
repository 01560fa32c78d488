// Typed holder of a variant list, used for an entity's reference values (one
// int per reference field). Copies share the list.
#pragma once

#include "zepCDbVariantList.h"
#include "zepCUDSObjectPtr.h"

class zepCUdsVariantList
{
public:
    explicit zepCUdsVariantList(zepCDbVariantList *list = nullptr) : m_List(list) {}

    // A null value gives 0, any other its 32-bit integer as stored. Throws
    // -65557 without a list, -65574 for an index out of range.
    bool GetInt(int index, int &value) const;
    // Stores an int value. Throws -65557 without a list, -65574 for an index
    // out of range.
    bool SetInt(int index, int value);
    // 0 without a list.
    int GetCount() const;

    zepCDbVariantList *GetList() const { return m_List; }

private:
    zepCUDSObjectPtr<zepCDbVariantList> m_List;
};
