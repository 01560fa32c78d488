// A read/write accessor for one field of an entity's row, with the value
// type of the field. Reading (conversion to T) throws the read's negative
// code; writing (assignment of a T) throws -65550 when the record refuses
// the value. The accessor caches the last value read or written, also when
// a write then fails.
//
// Instantiated for zepstring_t, int, double, bool, _FILETIME, _CEGUID and
// zepSavedRouteType_t.
#pragma once

#include "zepBCUdsFieldRW.h"

template <class T>
class zepCUdsFieldRW : public zepBCUdsFieldRW
{
public:
    zepCUdsFieldRW(zepCUDSRecord *record, int ordinal);
    zepCUdsFieldRW(const zepCUdsFieldRW &other);
    // Copies the binding, not the cached value.
    zepCUdsFieldRW &operator=(const zepCUdsFieldRW &other);

    // Reads the field; throws negative codes.
    operator T();
    // The cache takes value; false when unbound or refused.
    bool TryWrite(const T &value);
    zepCUdsFieldRW &operator=(const T &value);

    bool FromVariant(const Value &value) override;
    // The variant a write of value stores.
    static Value MakeVariant(const T &value);

private:
    T m_Value;
};
