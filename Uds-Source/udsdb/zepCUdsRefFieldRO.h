// A reference navigated from its target side (a Root row to its entity row,
// a geo point to its GPS fix): read, never assigned.
#pragma once

#include "zepCUdsRefField.h"

template <class T>
class zepCUdsRefFieldRO : public zepCUdsRefField<T>
{
public:
    zepCUdsRefFieldRO(zepCUDSRecord *owner, int referenceId) : zepCUdsRefField<T>(owner, referenceId) {}

private:
    using zepCUdsRefField<T>::Set;
    using zepCUdsRefField<T>::operator=;
};
