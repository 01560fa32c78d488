// A read/write accessor for one field of an entity's row, with the value
// type of the field. Reading (conversion to T) throws the read's negative
// code; writing (assignment of a T) throws -65550 when the record refuses
// the value. A read hands its value out; the accessor keeps none for later.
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
    // Stores value into the record; false when unbound or refused.
    bool TryWrite(const T &value);
    zepCUdsFieldRW &operator=(const T &value);

    bool FromVariant(const Value &value) override;
    // The variant a write of value stores.
    static Value MakeVariant(const T &value);

private:
    T m_Value;
};
