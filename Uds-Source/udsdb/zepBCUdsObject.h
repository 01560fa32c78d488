// The typed entity base: an entity class E derives from zepBCUdsObject<E>.
#pragma once

#include "zepBCObject.h"

template <class T>
class zepBCUdsObject : public zepBCObject
{
public:
    explicit zepBCUdsObject(zepCUDSRecord *record = nullptr) : zepBCObject(record) {}
    zepBCUdsObject(const zepBCUdsObject &other) = default;
    zepBCUdsObject &operator=(const zepBCUdsObject &other) = default;

    operator T &() { return static_cast<T &>(*this); }
};
