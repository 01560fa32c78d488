// Enumerator over a container of zepCUDSObjectPtr<T>: hands out the objects,
// each with one reference added for the caller.
#pragma once

#include "zepBCUDSEnum.h"
#include "zepCUDSObjectPtr.h"

template <class T, class C>
class zepCUDSObjectEnum : public zepBCUDSEnum<T, C>
{
public:
    explicit zepCUDSObjectEnum(const C &container) : zepBCUDSEnum<T, C>(container) {}

    // false at the end (out unchanged); otherwise stores the current object
    // with a reference added (null for an empty element) and advances.
    // The caller releases what it receives.
    bool Next(T *&out) const
    {
        if (this->IsEnd())
            return false;
        out = (*this->m_current).Copy();
        ++this->m_current;
        return true;
    }
};
