// A read-only field accessor: the read of zepCUdsFieldRW<T>, no write.
#pragma once

#include "zepCUdsFieldRW.h"

template <class T>
class zepCUdsFieldRO : public zepCUdsFieldRW<T>
{
public:
    zepCUdsFieldRO(zepCUDSRecord *record, int ordinal) : zepCUdsFieldRW<T>(record, ordinal) {}

private:
    using zepCUdsFieldRW<T>::TryWrite;
    using zepCUdsFieldRW<T>::operator=;
};
