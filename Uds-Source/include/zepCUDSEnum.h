// Enumerator that hands out copies of the container's values.
#pragma once

#include "zepBCUDSEnum.h"

template <class T, class C>
class zepCUDSEnum : public zepBCUDSEnum<T, C>
{
public:
    explicit zepCUDSEnum(const C &container) : zepBCUDSEnum<T, C>(container) {}

    // false at the end (out unchanged); otherwise copies the current element
    // into out and advances.
    bool Next(T &out) const
    {
        if (this->IsEnd())
            return false;
        out = *this->m_current;
        ++this->m_current;
        return true;
    }
};
